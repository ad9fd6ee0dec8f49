// The picture at the key wait: banner kept, frame drawn, the result line at
// row 10, column 15, no listing row left; with the clock fed by the test.
#include <gtest/gtest.h>

#include <string>

#include "bench/bench_driver.h"
#include "common/soft_extended.h"
#include "display/display_state.h"
#include "display/screen_surface.h"
#include "display/text_cursor.h"
#include "numeric/day_clock.h"
#include "numeric/random_source.h"

namespace {

// 13:45:10.37 and 13:46:35.88: singles 49510.37109375 and 49595.87890625.
TimeOfDay fed_clock() {
    static int calls = 0;
    return ++calls % 2 == 1 ? TimeOfDay{13, 45, 10, 37} : TimeOfDay{13, 46, 35, 88};
}

TEST(KeyWaitPicture, ShowsBannerFrameAndResultOnly) {
    reset_display_state();
    surface_enter();  // the surface in place, so no host display is asked for
    random_state = 0x050000;
    time_of_day_source = fed_clock;
    run_to_result<native_extended>();
    time_of_day_source = read_time_of_day;

    EXPECT_EQ(elapsed_time, 85.5078125);
    const std::string_view banner[] = {title_line, credit_line, notice_line};
    for (int row = 1; row <= 3; ++row) {
        std::string expected(banner[row - 1]);
        expected.resize(80, ' ');
        EXPECT_EQ(text_row(row), expected) << "row " << row;
    }
    const std::string result = "Result:  85.5078125 ";
    // Every pixel from row 24 down: the frame, the result cells, nothing else.
    for (int y = 24; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool frame = y >= 25 && (y == 25 || y == 199 || x == 0 || x == 639);
            const int row = y / 8 + 1, column = x / 8 + 1;
            const bool result_cell =
                row == 10 && column >= 15 && column < 15 + static_cast<int>(result.size());
            if (result_cell) continue;
            ASSERT_EQ(surface_pixel(x, y), frame) << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(text_row(10).substr(14, result.size()), result);
    EXPECT_EQ(display_state.text.row, 11);
    EXPECT_EQ(display_state.text.column, 1);
}

}  // namespace
