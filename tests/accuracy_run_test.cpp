// The accuracy report on whole runs: the software arithmetic's listing is the
// same on every machine, so its counts are known to the value; an x87 run's
// depend on the processor, but its logarithm, arctangent and exponential are
// accurate on every make and its x × x is exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "tools/lib/listing_check_flow.h"

namespace {

CheckedListing record_of_run(bool software) {
    child_process::Launch launch;
    launch.arguments = {std::string(QUILLFEN_BINARY_DIR) + "/quillfen"};
    if (software) launch.extra_environment = {"NO87="};
    const child_process::Outcome outcome = child_process::run(launch);
    EXPECT_EQ(outcome.exit_status, 0);
    CheckedListing record = check_listing_bytes(outcome.output, CheckOptions{});
    EXPECT_EQ(record.verdict, Verdict::right) << record.summary;
    EXPECT_TRUE(record.has_true_values);
    EXPECT_EQ(record.printed.size(), 1200000u);
    return record;
}

TEST(AccuracyRun, SoftwareArithmeticHasItsKnownCounts) {
    const CheckedListing record = record_of_run(true);
    const long expected[][2] = {{1, 98697},  {2, 149997}, {3, 150000}, {4, 150000},
                                {5, 117556}, {6, 117395}, {7, 146197}, {8, 146017}};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i][0]);
        EXPECT_EQ(record.phases[i].phase, expected[i][0]);
        EXPECT_EQ(record.phases[i].values, 150000);
        EXPECT_EQ(record.phases[i].equal, expected[i][1]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
TEST(AccuracyRun, X87LogarithmArctangentAndExponentialAreWithinAUnit) {
    const CheckedListing record = record_of_run(false);
    for (const PhaseTally& p : record.phases) EXPECT_EQ(p.values, 150000) << p.phase;
    for (Function f : {Function::arctangent, Function::natural_log, Function::exponential}) {
        const FunctionTally& a = record.functions[static_cast<int>(f)];
        EXPECT_LT(a.units.value, 1.0L) << function_name(f);
        EXPECT_LE(a.values - a.equal, a.values / 1000 + 1) << function_name(f);
    }
    const FunctionTally& power = record.functions[static_cast<int>(Function::power)];
    EXPECT_EQ(power.values, 49292);
    EXPECT_EQ(power.equal, 49292);
    // The worst error is where the record says, and its texts are that value's.
    const FunctionTally& sine = record.functions[static_cast<int>(Function::sine)];
    ASSERT_TRUE(sine.units.found);
    EXPECT_EQ(sine.units.printed,
              record.printed_text(sine.units.phase, sine.units.x, sine.units.column));
    EXPECT_EQ(sine.units.truth,
              record.true_text(sine.units.phase, sine.units.x, sine.units.column));
    EXPECT_EQ(sine.units.value,
              record.error_units(sine.units.phase, sine.units.x, sine.units.column));
    EXPECT_GT(sine.units.value, 1.0L);  // an x87's reduction shows in the sine
}
#endif

}  // namespace
