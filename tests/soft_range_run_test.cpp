// The range claims of the specialised series operations on every call of a
// whole run: the probe (tests/soft_range_probe.cpp) runs the benchmark in
// software arithmetic with the range watch set and reports its counts. No
// operation may fall outside its claims, every series must have run on the
// specialised operations, the sine and cosine never on the general ones
// (the program's reduced arguments are at least 2^-17.5, far above 2^-27),
// and the watched run must print the listing of a plain NO87 run.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "child_process.h"

namespace {

struct Counts {
    long multiplies = 0, steps = 0, general = 0;
};

// The text before the result line: the listing without its timing.
std::string before_result(const std::string& listing) {
    return listing.substr(0, listing.find("Result:"));
}

TEST(SoftRangeRun, EveryStepOfAWholeRunIsInsideTheClaims) {
    child_process::Launch probe;
    probe.arguments = {std::string(QUILLFEN_BINARY_DIR) + "/soft_range_probe"};
    probe.extra_environment = {"NO87="};
    probe.limit = std::chrono::seconds{120};
    const child_process::Outcome watched = child_process::run(probe);
    ASSERT_TRUE(watched.ended);
    ASSERT_EQ(watched.exit_status, 0) << watched.errors;

    std::map<std::string, Counts> series;
    long outside = -1;
    std::istringstream report(watched.errors);
    std::string line;
    while (std::getline(report, line)) {
        std::istringstream words(line);
        std::string word, name;
        words >> word;
        if (word == "series") {
            Counts c;
            words >> name >> word >> c.multiplies >> word >> c.steps >> word >> c.general;
            series[name] = c;
        } else if (word == "outside") {
            words >> outside;
        }
    }
    EXPECT_EQ(outside, 0) << watched.errors;
    ASSERT_EQ(series.size(), 6u) << watched.errors;
    for (const auto& [name, c] : series) {
        SCOPED_TRACE(name);
        EXPECT_GT(c.steps, 0);
        // 2^g's series is all steps: its products are the steps' own.
        if (name != "power_of_two") {
            EXPECT_GT(c.multiplies, 0);
        }
    }
    // Phase 1: two sines and a cosine of x for 50000 x; phases 5 to 8 one
    // of each: 300000 sines and 250000 cosines, split by the octant between
    // the two kernels; nine steps a sine kernel, ten a cosine kernel.
    const Counts& sine = series["sine"];
    const Counts& cosine = series["cosine"];
    EXPECT_EQ(sine.steps % 9, 0);
    EXPECT_EQ(cosine.steps % 10, 0);
    EXPECT_EQ(sine.steps / 9 + cosine.steps / 10, 550000);
    // The tangent's pair: the cosine's first step, eight of each, two last ones.
    EXPECT_EQ(series["sine_cosine"].steps, 50000 * 19);
    EXPECT_EQ(sine.general + cosine.general + series["sine_cosine"].general, 0);

    child_process::Launch plain;
    plain.arguments = {std::string(QUILLFEN_BINARY_DIR) + "/quillfen"};
    plain.extra_environment = {"NO87="};
    const child_process::Outcome run = child_process::run(plain);
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(before_result(watched.output) == before_result(run.output))
        << "the watched run's listing differs from a plain NO87 run's";
    EXPECT_GT(before_result(run.output).size(), 30000000u);
}

}  // namespace
