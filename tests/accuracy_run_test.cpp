// The accuracy report on whole runs: the software arithmetic's listing is the
// same on every machine, so its counts are known to the value; an x87 run's
// depend on the processor, but its logarithm, arctangent and exponential are
// accurate on every make and its x × x is exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "tools/accuracy/accuracy_report.h"
#include "tools/lib/listing_layout.h"

namespace {

AccuracyReport report_of_run(bool software) {
    child_process::Launch launch;
    launch.arguments = {std::string(QUILLFEN_BINARY_DIR) + "/quillfen"};
    if (software) launch.extra_environment = {"NO87="};
    const child_process::Outcome outcome = child_process::run(launch);
    EXPECT_EQ(outcome.exit_status, 0);
    std::vector<std::string> texts;
    const ListingReport listing = check_listing(outcome.output, software, &texts);
    EXPECT_TRUE(listing.ok) << listing.message;
    EXPECT_EQ(texts.size(), 1200000u);
    return assess_accuracy(function_values(texts), 4);
}

void expect_every_value_decided(const AccuracyReport& report) {
    EXPECT_EQ(report.undecided, 0);
    EXPECT_EQ(report.unreadable, 0);
    EXPECT_GT(report.raised, 0);  // some true values needed more than 64 bits
}

TEST(AccuracyRun, SoftwareArithmeticHasItsKnownCounts) {
    const AccuracyReport report = report_of_run(true);
    const long expected[][2] = {{1, 98697},  {2, 149997}, {5, 117556},
                                {6, 117395}, {7, 146197}, {8, 146017}};
    ASSERT_EQ(report.phases.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(expected[i][0]);
        EXPECT_EQ(report.phases[i].phase, expected[i][0]);
        EXPECT_EQ(report.phases[i].values, 150000);
        EXPECT_EQ(report.phases[i].right, expected[i][1]);
    }
    expect_every_value_decided(report);
}

#if defined(__x86_64__) || defined(__i386__)
TEST(AccuracyRun, X87LogarithmArctangentAndExponentialAreWithinAUnit) {
    const AccuracyReport report = report_of_run(false);
    ASSERT_EQ(report.phases.size(), 6u);
    for (const PhaseCount& p : report.phases) EXPECT_EQ(p.values, 150000) << p.phase;
    for (Function f : {Function::arctangent, Function::natural_log, Function::exponential}) {
        const FunctionAccuracy& a = report.functions[static_cast<int>(f)];
        EXPECT_LT(a.units.value, 1.0L) << function_name(f);
        EXPECT_LE(a.values - a.right, a.values / 1000 + 1) << function_name(f);
    }
    const FunctionAccuracy& power = report.functions[static_cast<int>(Function::power)];
    EXPECT_EQ(power.values, 49292);
    EXPECT_EQ(power.right, 49292);
    expect_every_value_decided(report);
}
#endif

}  // namespace
