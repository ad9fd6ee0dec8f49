// The summary of several runs' scores.
#include "tools/lib/score_summary.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs summarise_scores over small tables and compares count, minimum, median, maximum, mean and
// deviation, then feeds its result to summary_line and compares the finished text. Input order
// must not matter. The deviation divides by the count less one: for 0.25, 0.125, 0.1875 and
// 0.15625 the squares sum to 0.008545, a third of that is 0.002848, and its root is 0.05337.
TEST(ScoreSummary, FindsTheEndsTheMiddleAndTheSpread) {
    struct Case {
        const char* name;
        std::vector<double> scores;
        double minimum, median, maximum, mean, deviation;
    } cases[] = {
        {"odd count, unsorted",
         {0.109375, 0.09765625, 0.1015625},
         0.09765625,
         0.1015625,
         0.109375,
         0.102864583333333,
         0.005966},
        {"even count: the mean of the middle two",
         {0.25, 0.125, 0.1875, 0.15625},
         0.125,
         0.171875,
         0.25,
         0.1796875,
         0.05337},
        {"one score has no spread", {0.2}, 0.2, 0.2, 0.2, 0.2, 0},
        {"equal scores", {0.5, 0.5, 0.5, 0.5}, 0.5, 0.5, 0.5, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScoreSummary s = summarise_scores(c.scores);
        EXPECT_EQ(s.count, static_cast<int>(c.scores.size()));
        EXPECT_DOUBLE_EQ(s.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.maximum, c.maximum);
        EXPECT_NEAR(s.mean, c.mean, 1e-12);
        EXPECT_NEAR(s.deviation, c.deviation, 1e-5);
    }
    // No scores at all is valid input, and count 0 is what tells it apart.
    EXPECT_EQ(summarise_scores({}).count, 0);
}

// The wording follows the count: several scores give the full line, one gives just its value with
// "listing" in the singular, and none gives a sentence without numbers.
TEST(ScoreSummary, LineKeepsTheScoresExact) {
    // Scores are multiples of 1/256 s: four decimals would round them.
    EXPECT_EQ(summary_line(summarise_scores({0.109375, 0.09765625, 0.1015625})),
              "score of 3 listings: median 0.1015625 s, range 0.09765625 s to 0.109375 s; "
              "mean 0.1029 s, standard deviation 0.0060 s");
    EXPECT_EQ(summary_line(summarise_scores({0.1796875})), "score of 1 listing: 0.1796875 s");
    EXPECT_EQ(summary_line(summarise_scores({})), "score: no listing gave one");
}

}  // namespace
