// The accuracy report on a small fixture of printed values: right texts, texts
// one unit off in their last digit, and values whose true double lies so
// close to the midpoint of two doubles that 64 bits cannot tell which; and the
// true values themselves against a plain evaluation at far higher precision.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/accuracy/accuracy_report.h"

namespace {

// Phase 7, x = 970, B: sine(970) + r + 3.1415926 is 4.49010289488558411715...,
// 4.5e-5 units of the last place from the midpoint of two doubles whose texts
// differ; rounded to 64 bits first, it lands on the wrong side.
constexpr double boundary_value = 0x1.1f5dd8884d583p+2;
const char* const boundary_text = " 4.49010289488558";
const char* const boundary_wrong = " 4.49010289488559";

TEST(AccuracyReport, CountsTheTextsOfTheTrueValuesPerPhase) {
    const std::vector<PrintedValue> values = {
        // Right: values known from their exact definitions.
        {1, 1, 0, " 1.68294196961579"},       // 2 sin 1
        {1, 1, 1, " .54030230586814"},        // cos 1
        {1, 22, 2, " 8.85165604168446D-03"},  // tan 22
        {2, 1, 1, " .533424019813538"},       // ln 1 + 8949370/2^24, exact
        {2, 708, 2, " 3.02338314427606D+307"},
        {2, 709, 2, " 502681"},
        {7, 970, 1, boundary_text},
        // One unit off in the last digit.
        {1, 1, 2, " 1.55740772465491"},       // tan 1 is 1.5574077246549022...
        {2, 1, 0, " 1.49094567497506"},       // atan 1 + r is 1.490945674975054...
        {2, 1, 2, " 2.71828182845906"},       // e is 2.718281828459045...
        {8, 3, 0, "junk"},
    };
    const AccuracyReport report = assess_accuracy(values, 2);
    ASSERT_EQ(report.phases.size(), 4u);
    const long expected[][3] = {{1, 3, 4}, {2, 3, 5}, {7, 1, 1}, {8, 0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(report.phases[i].phase, expected[i][0]);
        EXPECT_EQ(report.phases[i].right, expected[i][1]);
        EXPECT_EQ(report.phases[i].values, expected[i][2]);
    }
    EXPECT_EQ(report.unreadable, 1);
    EXPECT_EQ(report.undecided, 0);
    const std::vector<std::string> lines = report.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "phase 2: 3 of 5 texts are the true value's (60.000%)"),
              lines.end());

    // The worst tangent: 1.55740772465491 against 1.5574077246549022: 0.78 units,
    // less than one unit and still not the true value's text.
    const FunctionAccuracy& tangent = report.functions[static_cast<int>(Function::tangent)];
    EXPECT_EQ(tangent.values, 2);
    EXPECT_EQ(tangent.right, 1);
    EXPECT_NEAR(static_cast<double>(tangent.units.value), 0.7769, 0.001);
    EXPECT_EQ(tangent.units.phase, 1);
    EXPECT_EQ(tangent.units.x, 1);
    EXPECT_EQ(tangent.units.column, 2);
    EXPECT_NEAR(static_cast<double>(tangent.relative.value), 7.7695e-15 / 1.5574077246549, 1e-18);
    // The worst exponential: 2.71828182845906 - e = 1.48 units; power is exact.
    const FunctionAccuracy& exponential =
        report.functions[static_cast<int>(Function::exponential)];
    EXPECT_NEAR(static_cast<double>(exponential.units.value), 1.4765, 0.001);
    EXPECT_EQ(exponential.units.x, 1);
    EXPECT_EQ(report.functions[static_cast<int>(Function::power)].units.value, 0);
}

TEST(AccuracyReport, DecidesAValueNearAMidpointByRaisingThePrecision) {
    const TrueValue truth = true_value(7, 970, 1);
    EXPECT_TRUE(truth.decided);
    EXPECT_GT(truth.precision, 64);
    EXPECT_EQ(truth.value, boundary_value);
    // Starting below double precision, the loop climbs to the same answer.
    EXPECT_EQ(true_value(7, 970, 1, 24).value, boundary_value);

    const AccuracyReport right = assess_accuracy({{7, 970, 1, boundary_text}});
    const AccuracyReport wrong = assess_accuracy({{7, 970, 1, boundary_wrong}});
    EXPECT_EQ(right.phases[0].right, 1);
    EXPECT_EQ(wrong.phases[0].right, 0);
    EXPECT_GT(right.most_precision, 64);
    EXPECT_EQ(right.raised, 1);
}

// The exact value of a listing value straight from MPFR at 1024 bits, each
// operation rounded to nearest: an independent route to the same double.
double plain_true_value(int phase, long x, int column) {
    mpfr_t r, a;
    mpfr_inits2(1024, r, a, static_cast<mpfr_ptr>(nullptr));
    const bool late = phase >= 5;
    mpfr_set_si(a, late && column == 0 ? 2 * x : late && column == 2 ? x + 1 : x, MPFR_RNDN);
    switch (function_of(phase, x, column)) {
        case Function::sine: mpfr_sin(r, a, MPFR_RNDN); break;
        case Function::cosine: mpfr_cos(r, a, MPFR_RNDN); break;
        case Function::tangent: mpfr_tan(r, a, MPFR_RNDN); break;
        case Function::arctangent: mpfr_atan(r, a, MPFR_RNDN); break;
        case Function::natural_log: mpfr_log(r, a, MPFR_RNDN); break;
        case Function::exponential: mpfr_exp(r, a, MPFR_RNDN); break;
        case Function::power: mpfr_mul(r, a, a, MPFR_RNDN); break;
    }
    if (phase == 1 && column == 0) mpfr_mul_ui(r, r, 2, MPFR_RNDN);
    if (phase == 2 ? column < 2 : late) mpfr_add_d(r, r, draw_of(phase, x, column), MPFR_RNDN);
    if (phase == 7) mpfr_add_d(r, r, 3.1415926, MPFR_RNDN);
    if (phase == 8) mpfr_add_d(r, r, static_cast<double>(2.7f), MPFR_RNDN);
    const double value = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clears(r, a, static_cast<mpfr_ptr>(nullptr));
    return value;
}

TEST(TrueValues, AgreeWithAPlainEvaluationAtHighPrecision) {
    // A spread of steps, and values that needed more than 64 bits.
    struct Place {
        int phase;
        long x;
        int column;
    };
    std::vector<Place> places = {{1, 25469, 1}, {2, 188, 0}, {7, 970, 1}, {1, 108, 1}};
    for (int phase : {1, 2, 5, 6, 7, 8})
        for (long x = 1; x <= 50000; x += 997)
            for (int column = 0; column < 3; ++column) places.push_back({phase, x, column});
    for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << "phase " << p.phase << " x " << p.x << " col " << p.column);
        const TrueValue truth = true_value(p.phase, p.x, p.column);
        ASSERT_TRUE(truth.decided);
        EXPECT_EQ(truth.value, plain_true_value(p.phase, p.x, p.column));
    }
    EXPECT_EQ(plain_true_value(1, 25469, 1), -0x1.fcff4617398a1p-1);
    EXPECT_EQ(plain_true_value(2, 188, 0), 0x1.11f6bb4c7f1fbp+1);
}

TEST(TrueValues, DrawsFollowThePhasesInOrder) {
    // The first draws of a run go to phase 2, x = 1 (A then B); phase 3 starts at draw 100,001.
    EXPECT_EQ(draw_of(2, 1, 0), 11837123.0f / 16777216.0f);
    EXPECT_EQ(draw_of(2, 1, 1), 8949370.0f / 16777216.0f);
    EXPECT_EQ(draw_of(2, 50000, 1), run_draws()[99999]);
    EXPECT_EQ(draw_of(5, 1, 0), run_draws()[400000]);
    EXPECT_EQ(draw_of(8, 50000, 2), run_draws().back());
}

}  // namespace
