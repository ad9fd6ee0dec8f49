// The listing on the surface: where the steps of the phases land, how the
// page returns home, and that the banner never moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "bench/bench_driver.h"
#include "bench/listing_area.h"
#include "bench/phases.h"
#include "common/services.h"
#include "common/soft_extended.h"
#include "display/display_state.h"
#include "display/screen_surface.h"
#include "display/text_cursor.h"
#include "numeric/random_source.h"

namespace {

class Listing : public ::testing::Test {
   protected:
    void SetUp() override {
        reset_display_state();
        surface_enter();
        random_state = 0x050000;
    }
    // Rows 5..24 filled with a marker, to show which cells a step writes.
    static void fill_marker(char marker) {
        for (int row = 5; row <= 24; ++row)
            for (int column = 1; column <= 80; ++column) draw_glyph(row, column, marker);
    }
    // The number whose text starts at a column of a row (sign position first).
    static double number_at(int row, int column) {
        std::string text = text_row(row).substr(column - 1);
        for (char& ch : text)
            if (ch == 'D') ch = 'e';
        return std::strtod(text.c_str(), nullptr);
    }
    // The column where the item after the one at `column` starts.
    static int next_item(int row, int column) {
        std::string text = text_row(row);
        size_t end = text.find(' ', column);  // the item's own blank, after the sign
        size_t next = text.find_first_not_of(' ', end);
        return static_cast<int>(next);  // 0-based position of the digit = 1-based sign column
    }
};

// Phase 1, x = 1: A from column 1 (its blank in 18), B from 29, C from 57, tail 74..77.
TEST_F(Listing, FirstStepOfPhaseOneFillsItsZones) {
    fill_marker('#');
    begin_listing<native_extended>();
    run_phase_to<native_extended>(1, 1.0f);
    std::string row = text_row(5);
    EXPECT_NEAR(number_at(5, 1), 2 * std::sin(1.0L), 1e-14);
    EXPECT_EQ(row.substr(17, 11), std::string(11, ' '));
    EXPECT_NEAR(number_at(5, 29), std::cos(1.0L), 1e-15);
    EXPECT_EQ(row.substr(45, 11), std::string(11, ' '));
    EXPECT_NEAR(number_at(5, 57), std::tan(1.0L), 1e-14);
    EXPECT_EQ(row.substr(73, 4), "    ");
    EXPECT_EQ(row.substr(77), "###") << "cells after the tail keep what they held";
    EXPECT_EQ(display_state.text.row, 6);
    EXPECT_EQ(display_state.text.column, 1);
}

// x = 22 is the 7th step of the second page: C in exponent form ends in column
// 78, the tail goes to row 12, x = 23 prints on row 13 and x = 30 on row 20.
TEST_F(Listing, ExponentFormTangentPushesTheTailToTheNextRow) {
    fill_marker('#');
    begin_listing<native_extended>();
    run_phase_to<native_extended>(1, 21.0f);
    const std::string row12_before = text_row(12);  // x = 8's line, from the first page

    SetUp();
    fill_marker('#');
    begin_listing<native_extended>();
    run_phase_to<native_extended>(1, 22.0f);
    EXPECT_NEAR(number_at(11, 1), 2 * std::sin(22.0L), 1e-14);
    std::string row11 = text_row(11);
    EXPECT_EQ(row11.substr(56, 1), " ");
    EXPECT_EQ(row11.substr(73, 5).find('D'), 0u) << row11;  // "D-03" from column 74
    EXPECT_NEAR(number_at(11, 57), std::tan(22.0L), 1e-16);
    EXPECT_EQ(row11.substr(78), "##");
    EXPECT_EQ(text_row(12).substr(0, 4), "    ");
    EXPECT_EQ(text_row(12).substr(4), row12_before.substr(4))
        << "the tail row keeps the rest of its line";
    EXPECT_EQ(display_state.text.row, 13);

    SetUp();
    begin_listing<native_extended>();
    run_phase_to<native_extended>(1, 30.0f);
    EXPECT_NEAR(number_at(20, 1), 2 * std::sin(30.0L), 1e-14);
    EXPECT_EQ(display_state.text.row, 5) << "the page of x = 16..30 ends with a return home";

    SetUp();
    begin_listing<native_extended>();
    run_phase_to<native_extended>(1, 45.0f);
    EXPECT_NEAR(number_at(20, 1), 2 * std::sin(45.0L), 1e-14) << "x = 44's tail went to row 19";
    EXPECT_EQ(text_row(19).substr(0, 4), "    ");
}

// Phase 1 leaves the counter at 5, so phase 2's first page has ten steps.
TEST_F(Listing, PhaseTwoStartsWithAShortPage) {
    begin_listing<native_extended>();
    run_phase<native_extended>(1);
    EXPECT_EQ(row_counter, 5.0f);
    locate(5, 1);
    run_phase_to<native_extended>(2, 10.0f);
    EXPECT_EQ(display_state.text.row, 5);
    double b10 = number_at(14, 29);
    EXPECT_GE(b10, std::log(10.0));
    EXPECT_LT(b10, std::log(10.0) + 1);

    SetUp();
    begin_listing<native_extended>();
    run_phase<native_extended>(1);
    locate(5, 1);
    run_phase_to<native_extended>(2, 11.0f);
    double b11 = number_at(5, 29);
    EXPECT_GE(b11, std::log(11.0));
    EXPECT_LT(b11, std::log(11.0) + 1);
    EXPECT_EQ(display_state.text.row, 6);
}

// Phase 2, x from 231 to 708: C in exponent form with a three-digit exponent
// starts in column 57; with all 15 digits it fills 57..79 and the tail lands
// in column 80, with fewer it ends sooner; either way the step takes one row.
TEST_F(Listing, LargeExponentialsTakeOneRowEach) {
    begin_listing<native_extended>();
    run_phase<native_extended>(1);
    locate(5, 1);
    run_phase_to<native_extended>(2, 256.0f);  // the 6th step of its page: row 10
    std::string row = text_row(10);
    const size_t letter = row.find('D', 56);
    ASSERT_NE(letter, std::string::npos) << row;
    EXPECT_EQ(row.substr(letter, 5), "D+111");
    EXPECT_NEAR(number_at(10, 57) / std::exp(256.0L), 1.0, 1e-14);
    EXPECT_EQ(row[letter + 5], ' ') << "the item's blank";
    EXPECT_EQ(row[letter + 6], ' ') << "the one-blank tail";
    EXPECT_EQ(display_state.text.row, 11);
    EXPECT_EQ(display_state.text.column, 1);

    SetUp();
    begin_listing<native_extended>();
    run_phase<native_extended>(1);
    locate(5, 1);
    run_phase_to<native_extended>(2, 708.0f);
    EXPECT_GT(value_c, 3.02e307);
    EXPECT_EQ(display_state.text.column, 1);
    EXPECT_EQ(display_state.text.row, 5 + (708 - 10) % 15) << "one row per step throughout";
}

// Phase 3, x = 32203: B is exactly 32265.5, an item of 9 columns, so C starts
// in column 43. Phase 3 starts with the counter at 10; x = 32203 is the 8th
// step of its page, on row 12.
TEST_F(Listing, NarrowValueMovesTheNextToAnEarlierZone) {
    begin_listing<native_extended>();
    run_phase<native_extended>(1);
    locate(5, 1);
    run_phase<native_extended>(2);
    locate(5, 1);
    run_phase_to<native_extended>(3, 32203.0f);
    std::string row = text_row(12);
    EXPECT_EQ(row.substr(28, 9), " 32265.5 ");
    EXPECT_EQ(next_item(12, 29), 43) << row;
    EXPECT_EQ(value_b, 32265.5);
    EXPECT_GE(value_c, 32203.0 * 32203.0) << "x*x + r*100";
    EXPECT_LT(value_c, 32203.0 * 32203.0 + 100.0);
}

// The whole listing: the banner and the rule stay, nothing below row 21 is written.
TEST_F(Listing, TheListingNeverLeavesRowsFiveToTwentyOne) {
    print_text(title_line, Separator::line_end);
    print_text(credit_line, Separator::line_end);
    print_text(notice_line, Separator::line_end);
    draw_box(0, 25, 639, 25, 1, -1);
    begin_listing<native_extended>();
    run_phase<native_extended>(1);
    for (int n = 2; n <= phase_count; ++n) {
        locate(5, 1);
        run_phase<native_extended>(n);
    }
    EXPECT_EQ(row_counter, 10.0f);
    EXPECT_EQ(text_row(1).substr(0, title_line.size()), title_line);
    EXPECT_EQ(text_row(2).substr(0, credit_line.size()), credit_line);
    EXPECT_EQ(text_row(3).substr(0, notice_line.size()), notice_line);
    for (int x = 0; x < 640; ++x) ASSERT_TRUE(surface_pixel(x, 25)) << x;
    EXPECT_NE(text_row(21).find_first_not_of(std::string(" \0", 2)), std::string::npos);
    for (int row = 22; row <= 25; ++row)
        EXPECT_EQ(text_row(row), std::string(80, ' ')) << "row " << row;
}

}  // namespace
