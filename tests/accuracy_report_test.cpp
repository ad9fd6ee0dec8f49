// The tallies of a checked listing on a small fixture (the first steps of
// phase 1 with two texts changed), a value whose true double lies so close to
// the midpoint of two doubles that 64 bits cannot tell which, and the true
// values themselves against a plain evaluation at far higher precision.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/number_text.h"
#include "tools/accuracy/true_values.h"
#include "tools/lib/listing_check_flow.h"
#include "tools/lib/listing_layout.h"

namespace {

// Phase 7, x = 970, B: sine(970) + r + 3.1415926 is 4.49010289488558411715...,
// 4.5e-5 units of the last place from the midpoint of two doubles whose texts
// differ; rounded to 64 bits first, it lands on the wrong side.
constexpr double boundary_value = 0x1.1f5dd8884d583p+2;
const char* const boundary_text = " 4.49010289488558";
const char* const boundary_wrong = " 4.49010289488559";

// A listing of the first 22 steps of phase 1 in the true values' texts, with
// two of them changed: the record counts the texts, keeps the worst errors
// where they are, and names the first value outside its bound.
TEST(AccuracyTally, CountsTheTextsAndKeepsTheWorstErrors) {
    std::string data =
        "Quillfen bench test [KT]\r\nWritten by the Quillfen bench team\r\n"
        "Copyright (C) 2026 the Quillfen bench authors\r\n";
    for (long x = 1; x <= 22; ++x) {
        std::string texts[3];
        for (int c = 0; c < 3; ++c)
            texts[c] = std::string(format_double(true_value(1, x, c).value).view());
        if (x == 1) {
            EXPECT_EQ(texts[2], " 1.5574077246549");  // tan 1 is 1.5574077246549022...
            texts[2] = " 1.55740772465491";           // 0.78 units off, beyond the text's rounding
        }
        if (x == 3) texts[1] = texts[1] == "-.989992496600445" ? "-.989992496600446" : texts[1];
        data += layout_step(texts[0], texts[1], texts[2], "    ");
    }
    CheckOptions options;
    options.threads = 2;
    const CheckedListing record = check_listing_bytes(data, options);
    ASSERT_TRUE(record.has_true_values);
    EXPECT_EQ(record.steps, 22);
    EXPECT_EQ(record.phases[0].values, 66);
    EXPECT_EQ(record.phases[0].equal, 64);
    EXPECT_EQ(record.phases[1].values, 0);

    const FunctionTally& tangent = record.functions[static_cast<int>(Function::tangent)];
    EXPECT_EQ(tangent.values, 22);
    EXPECT_EQ(tangent.equal, 21);
    EXPECT_NEAR(static_cast<double>(tangent.units.value), 0.7769, 0.001);
    EXPECT_EQ(tangent.units.x, 1);
    EXPECT_EQ(tangent.units.column, 2);
    EXPECT_EQ(tangent.units.printed, " 1.55740772465491");
    EXPECT_EQ(tangent.units.truth, " 1.5574077246549");
    EXPECT_NEAR(static_cast<double>(tangent.relative.value), 7.7695e-15 / 1.5574077246549, 1e-18);
    const FunctionTally& cosine = record.functions[static_cast<int>(Function::cosine)];
    EXPECT_EQ(cosine.equal, 21);
    EXPECT_EQ(cosine.units.x, 3);

    // The first value outside its bound decides before the listing's end.
    EXPECT_EQ(record.verdict, Verdict::wrong);
    EXPECT_TRUE(record.fault.bound_fault);
    EXPECT_EQ(record.fault.line, 4);
    EXPECT_EQ(record.fault.step, 1);
    EXPECT_EQ(record.fault.column, 2);
    EXPECT_GT(record.fault.error_units, record.fault.bound_units);
    EXPECT_LT(record.fault.bound_units, 0.7L);  // little but the text's 0.551 units
}

TEST(AccuracyReport, DecidesAValueNearAMidpointByRaisingThePrecision) {
    const TrueValue truth = true_value(7, 970, 1);
    EXPECT_TRUE(truth.decided);
    EXPECT_GT(truth.precision, 64);
    EXPECT_EQ(truth.value, boundary_value);
    EXPECT_EQ(std::string(format_double(truth.value).view()), boundary_text);
    EXPECT_NE(std::string(format_double(truth.value).view()), boundary_wrong);
    // Starting below double precision, the loop climbs to the same answer.
    EXPECT_EQ(true_value(7, 970, 1, 24).value, boundary_value);
}

// The exact value of a listing value straight from MPFR at 1024 bits, each
// operation rounded to nearest: an independent route to the same double.
double plain_true_value(int phase, long x, int column) {
    mpfr_t r, a;
    mpfr_inits2(1024, r, a, static_cast<mpfr_ptr>(nullptr));
    const bool late = phase >= 5;
    mpfr_set_si(a, late && column == 0 ? 2 * x : late && column == 2 ? x + 1 : x, MPFR_RNDN);
    switch (function_of(phase, x, column)) {
        case Function::sine:
            mpfr_sin(r, a, MPFR_RNDN);
            break;
        case Function::cosine:
            mpfr_cos(r, a, MPFR_RNDN);
            break;
        case Function::tangent:
            mpfr_tan(r, a, MPFR_RNDN);
            break;
        case Function::arctangent:
            mpfr_atan(r, a, MPFR_RNDN);
            break;
        case Function::natural_log:
            mpfr_log(r, a, MPFR_RNDN);
            break;
        case Function::exponential:
            mpfr_exp(r, a, MPFR_RNDN);
            break;
        case Function::power:
            mpfr_mul(r, a, a, MPFR_RNDN);
            break;
        case Function::none:
            ADD_FAILURE() << "phase " << phase << " is exact: it has no true value";
            break;
    }
    if (phase == 1 && column == 0) mpfr_mul_ui(r, r, 2, MPFR_RNDN);
    if (phase == 2 ? column < 2 : late) mpfr_add_d(r, r, listing_draw(phase, x, column), MPFR_RNDN);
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
        SCOPED_TRACE(testing::Message()
                     << "phase " << p.phase << " x " << p.x << " col " << p.column);
        const TrueValue truth = true_value(p.phase, p.x, p.column);
        ASSERT_TRUE(truth.decided);
        EXPECT_EQ(truth.value, plain_true_value(p.phase, p.x, p.column));
    }
    EXPECT_EQ(plain_true_value(1, 25469, 1), -0x1.fcff4617398a1p-1);
    EXPECT_EQ(plain_true_value(2, 188, 0), 0x1.11f6bb4c7f1fbp+1);
}

TEST(TrueValues, DrawsFollowThePhasesInOrder) {
    // The first draws of a run go to phase 2, x = 1 (A then B); phase 3 starts at draw 100,001.
    EXPECT_EQ(listing_draw(2, 1, 0), 11837123.0f / 16777216.0f);
    EXPECT_EQ(listing_draw(2, 1, 1), 8949370.0f / 16777216.0f);
    EXPECT_EQ(listing_draw(2, 50000, 1), listing_draws()[99999]);
    EXPECT_EQ(listing_draw(5, 1, 0), listing_draws()[400000]);
    EXPECT_EQ(listing_draw(8, 50000, 2), listing_draws().back());
}

}  // namespace
