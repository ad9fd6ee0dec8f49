// Pixel-exact checks of the surface: boxes with clipping and colours, glyph
// cells, scrolling, and entering and clearing the surface.
#include "display/screen_surface.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/services.h"
#include "display/display_state.h"
#include "display/font.h"
#include "display/text_cursor.h"

namespace {

// Draws through the box, glyph, text, scroll and mode functions, which all work on the one shared
// display_state, and compares the outcome with a picture worked out separately, as a predicate
// over pixels or as expected cell words. The surface is 640 by 200 pixels and also 25 rows of 80
// text cells, each cell one 64-bit word. Printed characters are kept as codes and become pixels
// when the cells are read, so when a test reads is part of what it checks. The fixture starts each
// test on a blank surface, and the tests that loop over cases call SetUp again to do the same for
// each case.
class Surface : public ::testing::Test {
   protected:
    // The state is reset before the surface is entered, so nothing a previous case left in the
    // viewport, the cursor or the cells carries over.
    void SetUp() override {
        reset_display_state();
        surface_enter();
    }
};

// Every pixel that differs from what `expected` says, as "(x,y)" texts (at
// most a few, so a failure stays readable).
std::vector<std::string> pixel_mismatches(const std::function<bool(int, int)>& expected) {
    std::vector<std::string> wrong;
    for (int y = 0; y < surface_height; ++y)
        for (int x = 0; x < surface_width; ++x)
            if (surface_pixel(x, y) != expected(x, y) && wrong.size() < 8)
                wrong.push_back("(" + std::to_string(x) + "," + std::to_string(y) + ")");
    // An empty list means the whole surface matches. Callers compare with an empty vector rather
    // than test a bool, so that a failure prints the coordinates.
    return wrong;
}

// Both bounds are inclusive pixel rows: (0, 199) counts the whole surface, (25, 199) all that lies
// below the first 25 rows.
int lit_pixels(int y_from, int y_to) {
    int count = 0;
    for (int y = y_from; y <= y_to; ++y)
        for (int x = 0; x < surface_width; ++x) count += surface_pixel(x, y);
    return count;
}

// The predicate answers for all 640 by 200 pixels, so a case fails for a stray pixel as well as
// for a missing one.
struct BoxCase {
    const char* name;
    std::function<void()> draw;              // from a blank, freshly entered surface
    std::function<bool(int, int)> expected;  // the whole surface afterwards
};

// Corners are inclusive and may come in either order. The last argument of draw_box is a 16-bit
// dash pattern used from its top bit: -1 is solid, 0xAAAA lights every other pixel. The pattern
// counts from the unclipped start, so an edge from x = -3 lights -3, -1, 1, 3 and so on, which is
// why the odd columns are expected there.
const std::vector<BoxCase> box_cases = {
    {"header rule", [] { draw_box(0, 25, 639, 25, 1, -1); }, [](int, int y) { return y == 25; }},
    {"frame after blanking a lit area",
     [] {
         // Rows 0 to 24 stay lit from the first fill, and the frame's top edge adds row 25, hence
         // y <= 25 in the expected picture.
         fill_box(0, 0, 639, 199, 1);
         fill_box(0, 25, 639, 199, 0);
         draw_box(0, 25, 639, 199, 1, -1);
     },
     [](int x, int y) { return y <= 25 || y == 199 || x == 0 || x == 639; }},
    {"frame with corners swapped",
     [] {
         // The same three shapes as the case above with their corners exchanged; the picture must
         // not change.
         fill_box(639, 199, 0, 0, 1);
         fill_box(639, 199, 0, 25, 0);
         draw_box(639, 199, 0, 25, 1, -1);
     },
     [](int x, int y) { return y <= 25 || y == 199 || x == 0 || x == 639; }},
    {"frame with the other diagonal", [] { draw_box(639, 25, 0, 199, 1, -1); },
     [](int x, int y) { return (y == 25 || y == 199) || ((x == 0 || x == 639) && y >= 25); }},
    {"single vertical line", [] { draw_box(17, 190, 17, 3, 1, -1); },
     [](int x, int y) { return x == 17 && y >= 3 && y <= 190; }},
    {"fill not aligned to cells", [] { fill_box(12, 9, 3, 2, 1); },
     [](int x, int y) { return x >= 3 && x <= 12 && y >= 2 && y <= 9; }},
    {"box partly off the top left", [] { draw_box(-10, -10, 20, 20, 1, -1); },
     [](int x, int y) { return (y == 20 && x <= 20) || (x == 20 && y <= 20); }},
    {"fill partly off the bottom right", [] { fill_box(630, 190, 700, 300, 1); },
     [](int x, int y) { return x >= 630 && y >= 190; }},
    {"box wholly off the surface", [] { draw_box(700, 10, 800, 20, 1, -1); },
     [](int, int) { return false; }},
    {"fill wholly off the surface", [] { fill_box(-100, -50, -1, -1, 1); },
     [](int, int) { return false; }},
    {"box around the surface from the coordinate limits",
     [] { draw_box(-32768, -32768, 32767, 32767, 1, -1); }, [](int, int) { return false; }},
    {"fill from the coordinate limits", [] { fill_box(-32768, 32767, 32767, -32768, 1); },
     [](int, int) { return true; }},
    {"a narrower viewport clips boxes",
     [] {
         // The viewport limits are inclusive surface coordinates, and they clip fills and box
         // edges alike.
         display_state.surface.x_min = 100;
         display_state.surface.x_max = 199;
         display_state.surface.y_min = 50;
         display_state.surface.y_max = 99;
         draw_box(150, 60, 300, 120, 1, -1);
         fill_box(0, 0, 120, 55, 1);
     },
     [](int x, int y) {
         // The right edge at x = 300 and the bottom edge at y = 120 are outside the viewport and
         // vanish. Clipping cuts edges off; it does not draw new ones along the limit.
         bool box = (y == 60 && x >= 150 && x <= 199) || (x == 150 && y >= 60 && y <= 99);
         bool fill = x >= 100 && x <= 120 && y >= 50 && y <= 55;
         return box || fill;
     }},
    {"dashed line, every other pixel from the first",
     [] { draw_box(0, 5, 31, 5, 1, static_cast<std::int16_t>(0xAAAA)); },
     // the two one-pixel side edges each start their pattern afresh
     [](int x, int y) { return y == 5 && x <= 31 && (x % 2 == 0 || x == 31); }},
    {"dashes keep their place when clipped",
     [] { draw_box(-3, 5, 12, 5, 1, static_cast<std::int16_t>(0xAAAA)); },
     [](int x, int y) { return y == 5 && x <= 12 && (x % 2 == 1 || x == 12); }},
    {"style 0 draws nothing", [] { draw_box(0, 0, 639, 199, 1, 0); },
     [](int, int) { return false; }},
};

TEST_F(Surface, BoxesWriteExactlyTheirClippedPixels) {
    for (const BoxCase& c : box_cases) {
        // Without this, the pixels and the narrowed viewport of one case would leak into the next.
        SetUp();
        c.draw();
        EXPECT_EQ(pixel_mismatches(c.expected), std::vector<std::string>{}) << c.name;
        // The dashed cases and the style 0 case pass another style, yet line_style must read -1
        // afterwards.
        EXPECT_EQ(display_state.surface.line_style, -1) << c.name;
        EXPECT_TRUE(display_state.surface.display_touched) << c.name;
    }
}

// The frame's 1626 pixels are two edges of 640 plus two sides of 173: rows 25 to 199 are 175 rows,
// and the corners already belong to the top and bottom edges.
TEST_F(Surface, HeaderRuleAndFrameLightTheNumberOfPixelsTheyShould) {
    draw_box(0, 25, 639, 25, 1, -1);
    EXPECT_EQ(lit_pixels(0, 199), 640);
    fill_box(0, 25, 639, 199, 0);
    draw_box(0, 25, 639, 199, 1, -1);
    EXPECT_EQ(lit_pixels(25, 199), 1626);
}

struct ColourCase {
    int colour;
    bool draws_foreground;
};

TEST_F(Surface, OnlyTheLowByteOfAColourCountsAndMinusOneIsTheForeground) {
    // 256, 512 and -256 have a low byte of 0 and so draw black, while 257 has a low byte of 1 and
    // -1 one of 255, and both draw white.
    const ColourCase cases[] = {{1, true},    {0, false},  {2, true},  {255, true},  {256, false},
                                {512, false}, {257, true}, {-1, true}, {-256, false}};
    for (const ColourCase& c : cases) {
        // The left half lit, so a box shows both what it writes and what it spares.
        SetUp();
        fill_box(0, 0, 319, 199, 1);
        fill_box(100, 100, 500, 150, c.colour);
        draw_box(50, 20, 600, 40, c.colour, -1);
        // The fill and the box share no pixels, so their order does not matter here; whatever
        // neither covers must keep the half-lit background.
        auto expected = [&](int x, int y) {
            bool in_fill = x >= 100 && x <= 500 && y >= 100 && y <= 150;
            bool on_edge = ((y == 20 || y == 40) && x >= 50 && x <= 600) ||
                           ((x == 50 || x == 600) && y >= 20 && y <= 40);
            if (in_fill || on_edge) return c.draws_foreground;
            return x < 320;
        };
        EXPECT_EQ(pixel_mismatches(expected), std::vector<std::string>{}) << "colour " << c.colour;
        // The colour is stored reduced to 0 or 1, not as passed: 255 leaves 1 and 512 leaves 0.
        EXPECT_EQ(display_state.surface.drawing_colour, c.draws_foreground ? 1 : 0);
    }
}

TEST_F(Surface, GlyphReplacesTheWholeCellAndNothingElse) {
    for (char character : {' ', 'A', 'g', '~'}) {
        SetUp();
        // On a lit surface the glyph's zero bits show too: they must write black, not leave the
        // old pixel.
        fill_box(0, 0, 639, 199, 1);
        draw_glyph(3, 4, character);  // pixels x 24..31, y 16..23
        const std::uint64_t glyph = font_glyph(character);
        auto expected = [&](int x, int y) {
            if (x < 24 || x > 31 || y < 16 || y > 23) return true;
            // The lowest byte of a glyph is its top pixel row, and bit 7 of a byte is the leftmost
            // pixel. Pixel (24, 16) is therefore bit 7 and pixel (31, 23) is bit 56.
            return ((glyph >> (8 * (y - 16) + 7 - (x - 24))) & 1) != 0;
        };
        EXPECT_EQ(pixel_mismatches(expected), std::vector<std::string>{}) << character;
        EXPECT_EQ(cell_character(3, 4), character);
    }
}

TEST_F(Surface, EveryPrintableCharacterReadsBackFromItsCell) {
    for (int code = font_first; code <= font_last; ++code) {
        draw_glyph(7, 9, static_cast<char>(code));
        EXPECT_EQ(cell_character(7, 9), static_cast<char>(code)) << code;
    }
    // Turns the kept characters into pixels first, so that the word written next is not hidden by
    // a glyph still waiting to be drawn.
    draw_characters(display_state.surface);
    // The arrays count from 0 while draw_glyph and cell_character count from 1, so [6][8] is row
    // 7, column 9.
    display_state.surface.pixels[6][8] = 0x0102040810204080u;  // a diagonal no character has
    EXPECT_EQ(cell_character(7, 9), 0);
    // A control character has no glyph and leaves the cell blank, replacing the diagonal.
    draw_glyph(7, 9, '\t');
    EXPECT_EQ(surface_cells()[6][8], 0u);
}

// Glyphs keep their right column blank, and their bottom row unless they
// descend, so that neighbouring cells never run together.
TEST(Font, GlyphsLeaveTheirRightColumnAndBottomRowFree) {
    // The characters allowed to reach the bottom pixel row; the test also demands that they do.
    const std::string descenders = ",_gjpqy";
    for (int code = font_first; code <= font_last; ++code) {
        const std::uint64_t glyph = font_glyph(static_cast<char>(code));
        // The mask picks bit 0 of each byte, the rightmost pixel of each of the eight rows.
        EXPECT_EQ(glyph & 0x0101010101010101u, 0u) << static_cast<char>(code);
        const char name = static_cast<char>(code);
        if (descenders.find(name) == std::string::npos) {
            // The top byte is the bottom pixel row.
            EXPECT_EQ(glyph >> 56, 0u) << name;
        } else {
            EXPECT_NE(glyph >> 56, 0u) << name;
        }
        if (code != ' ') {
            EXPECT_NE(glyph, 0u) << name;
        }
    }
}

// Text rows counted from 1, both inside the window.
struct ScrollCase {
    int top, bottom;
};

// Each row holds pixels that tell its cells apart and one character, not
// yet drawn, at a column of its own: both must move with the row.
TEST_F(Surface, ScrollMovesRowsInsideTheWindowOnlyAndBlanksItsBottom) {
    // A window short of the last row, the whole screen, a window in the middle, and a single row,
    // which has nothing to move up and is just blanked.
    const ScrollCase cases[] = {{1, 24}, {1, 25}, {3, 10}, {5, 5}};
    auto letter_column = [](int row) { return 2 * row; };  // from 1
    for (const ScrollCase& c : cases) {
        SetUp();
        // The word holds the row above bit 32 and the column below it, both from 1, so a cell that
        // ends up in the wrong place names where it came from.
        for (int r = 0; r < text_rows; ++r)
            for (int col = 0; col < text_columns; ++col)
                display_state.surface.pixels[r][col] = (std::uint64_t(r + 1) << 32) | (col + 1);
        for (int row = 1; row <= text_rows; ++row)
            draw_glyph(row, letter_column(row), static_cast<char>('a' + row - 1));
        // Nothing has read the cells yet, so the letters are scrolled as waiting characters, not
        // as pixels.
        scroll_text_window(c.top, c.bottom);
        const SurfaceCells& cells = surface_cells();
        for (int row = 1; row <= text_rows; ++row) {
            // The row whose content should now be here, or 0 for blank. With window 3 to 10, row 2
            // keeps its own, row 3 takes row 4, row 10 is blank and row 11 keeps its own.
            const int from = row < c.top || row > c.bottom ? row : row == c.bottom ? 0 : row + 1;
            for (int col = 0; col < text_columns; ++col) {
                std::uint64_t want = 0;
                if (from != 0 && col + 1 == letter_column(from))
                    want = font_glyph(static_cast<char>('a' + from - 1));
                else if (from != 0)
                    want = (std::uint64_t(from) << 32) | (col + 1);
                ASSERT_EQ(cells[row - 1][col], want)
                    << "scroll " << c.top << ".." << c.bottom << ", row " << row;
            }
        }
    }
}

// A run of characters lands on exactly its cells, whatever its length and
// column: the cells around it keep their pixels and their characters.
TEST_F(Surface, ARunOfCharactersTakesExactlyItsCells) {
    std::string text;
    for (int i = 0; i < text_columns; ++i) text += static_cast<char>('!' + i % 90);
    for (int first : {0, 1, 7, 30, 64}) {
        // Counts from an empty run, which must change nothing, up to one that ends exactly at the
        // last column.
        for (int count = 0; first + count <= text_columns; ++count) {
            SetUp();
            for (int col = 0; col < text_columns; ++col)
                display_state.surface.pixels[3][col] = 0x0102040810204080u;  // no glyph
            // Row 4 here is row 3 for put_characters, which counts rows and columns from 0.
            draw_glyph(4, 1, '<');  // characters on both sides of some runs
            draw_glyph(4, text_columns, '>');
            put_characters(display_state.surface, 3, first, text.data(), count);
            for (int col = 0; col < text_columns; ++col) {
                std::uint64_t want = 0x0102040810204080u;
                // The run is tested first because it may cover column 0 or the last column, and
                // then it replaces the '<' or '>' there.
                if (col >= first && col < first + count)
                    want = font_glyph(text[col - first]);
                else if (col == 0)
                    want = font_glyph('<');
                else if (col == text_columns - 1)
                    want = font_glyph('>');
                ASSERT_EQ(cell_word(display_state.surface, 3, col), want)
                    << "run of " << count << " from column " << first + 1 << ", cell " << col + 1;
            }
        }
    }
}

// Text keeps its characters and draws their glyphs only when the cells are
// read: whatever mix of text, boxes, scrolling and clearing a run makes, the
// picture must be the one that drawing each glyph as it is printed gives.
// Each case runs twice, once reading the cells after every step (so that
// every glyph is drawn at once), once reading them only at the end.
struct MixCase {
    const char* name;
    std::vector<std::function<void()>> steps;  // from a blank, freshly entered surface
};

// Steps rely on what earlier steps left behind, above all the cursor, so their order within a case
// matters.
const std::vector<MixCase> mix_cases = {
    {"a rule through a line of text",
     {[] { locate(4, 1); }, [] { print_text("rule over text", Separator::line_end); },
      [] { draw_box(0, 27, 639, 27, 1, -1); }}},
    {"a black fill over part of a listing line",
     {[] { locate(5, 1); }, [] { print_step_line(1.5, -2.25e-7, 3e300, "    "); },
      [] { fill_box(20, 34, 150, 37, 0); }}},
    {"text over a lit area",
     {[] { fill_box(0, 0, 639, 199, 1); }, [] { locate(9, 3); },
      [] { print_text("on white", Separator::zone); },
      [] { print_number(42.0, Separator::join); }}},
    {"a box, text over it, a box again",
     {[] { draw_box(4, 4, 100, 60, 1, 0x00FF); }, [] { locate(2, 2); },
      [] { print_text("inside", Separator::line_end); }, [] { draw_box(8, 8, 90, 50, 1, -1); },
      [] { print_text("after", Separator::join); }}},
    {"lines that scroll past a rule and the last row",
     [] {
         // The list is built by a lambda called on the spot, since it needs a loop: thirty lines
         // printed from the bottom make the text and the rule scroll.
         std::vector<std::function<void()>> steps = {
             [] { draw_box(0, 100, 639, 100, 1, -1); }, [] { locate(25, 1); },
             [] { print_text("bottom row", Separator::line_end); }};
         // i is captured by value because the steps run long after this loop has ended.
         for (int i = 0; i < 30; ++i)
             steps.push_back([i] { print_step_line(i * 0.1, -i * 1e10, 1.0 / (i + 1), " "); });
         steps.push_back([] { draw_box(0, 60, 639, 60, 1, -1); });
         steps.push_back([] { print_text("last", Separator::line_end); });
         return steps;
     }()},
    {"a line that wraps past column 80",
     {[] { locate(12, 70); }, [] { print_text(std::string(95, 'w'), Separator::line_end); },
      [] { fill_box(0, 96, 639, 96, 1); }}},
    {"clear screen between texts and a fill",
     {[] { locate(3, 1); }, [] { print_text("gone", Separator::line_end); },
      [] { fill_box(0, 190, 639, 199, 1); }, [] { clear_screen(); },
      [] { print_text("kept", Separator::zone); }}},
    {"single glyphs, control characters, a fill over them",
     {[] { draw_glyph(20, 40, 'Q'); }, [] { draw_glyph(20, 41, '\t'); }, [] { locate(20, 42); },
      [] { print_text(std::string("a\x01b"), Separator::join); },
      [] { fill_box(316, 152, 340, 155, 1); }, [] { draw_glyph(20, 40, 'R'); }}},
};

TEST_F(Surface, TextAndDrawingMixAsIfEachGlyphWereDrawnAtOnce) {
    for (const MixCase& c : mix_cases) {
        SetUp();
        for (const auto& step : c.steps) {
            step();
            // Called for its effect: reading the cells draws the characters still waiting.
            surface_cells();
        }
        static SurfaceCells at_once;
        // surface_cells returns a reference to shared cells that the second pass overwrites, so
        // the first picture has to be copied.
        std::memcpy(at_once, surface_cells(), sizeof at_once);

        SetUp();
        for (const auto& step : c.steps) step();
        const SurfaceCells& late = surface_cells();
        int lit = 0;
        for (int r = 0; r < text_rows; ++r)
            for (int col = 0; col < text_columns; ++col) {
                ASSERT_EQ(late[r][col], at_once[r][col])
                    << c.name << ": row " << r + 1 << ", column " << col + 1;
                lit += late[r][col] != 0;
            }
        // Two blank pictures would also be equal; at least one lit cell shows that the case drew
        // something.
        EXPECT_GT(lit, 0) << c.name;
    }
}

TEST_F(Surface, ScrollMovesGraphicsUpOneTextRow) {
    fill_box(0, 184, 639, 199, 1);  // text rows 24 and 25 lit
    // A lone pixel in text row 4 ends 8 pixels higher, at y = 22.
    fill_box(5, 30, 5, 30, 1);
    scroll_text_window(1, 24);
    // Row 24 moves to pixel rows 176 to 183 and leaves blank behind it, while row 25, from y =
    // 192, is outside the window and stays.
    auto expected = [](int x, int y) {
        return (x == 5 && y == 22) || (y >= 176 && y <= 183) || y >= 192;
    };
    EXPECT_EQ(pixel_mismatches(expected), std::vector<std::string>{});
}

TEST_F(Surface, EnteringTheSurfaceBlanksItAndResetsTheTextState) {
    // Mode 2 must not be in force already, because asking for it again changes nothing.
    display_state.surface.graphics_mode = false;
    std::memset(display_state.surface.pixels, 0xA5, sizeof(display_state.surface.pixels));
    std::memset(display_state.surface.codes, 'A', sizeof(display_state.surface.codes));
    // Pixels, codes and the undrawn marks are all dirtied, since a leftover in any of them could
    // show up as lit pixels later.
    std::memset(display_state.surface.undrawn, 0xA5, sizeof(display_state.surface.undrawn));
    display_state.surface.x_min = 100;
    display_state.surface.line_style = 7;
    display_state.surface.drawing_colour = 0;
    display_state.text.row = 17;
    display_state.text.column = 81;
    display_state.text.window_bottom = 12;
    display_state.text.line_width = 40;

    set_graphics_mode(2);

    EXPECT_TRUE(display_state.surface.graphics_mode);
    EXPECT_TRUE(display_state.surface.display_touched);
    EXPECT_EQ(lit_pixels(0, 199), 0);
    EXPECT_EQ(display_state.surface.x_min, 0);
    EXPECT_EQ(display_state.surface.x_max, 639);
    EXPECT_EQ(display_state.surface.y_min, 0);
    EXPECT_EQ(display_state.surface.y_max, 199);
    EXPECT_EQ(display_state.surface.line_style, -1);
    EXPECT_EQ(display_state.surface.drawing_colour, 1);
    EXPECT_EQ(display_state.text.row, 1);
    EXPECT_EQ(display_state.text.column, 1);
    EXPECT_EQ(display_state.text.window_top, 1);
    // The scroll window ends at row 24, one short of the 25 screen rows, so row 25 does not
    // scroll.
    EXPECT_EQ(display_state.text.window_bottom, 24);
    EXPECT_EQ(display_state.text.screen_rows, 25);
    EXPECT_EQ(display_state.text.line_width, 80);
}

TEST_F(Surface, EnteringModeTwoAgainChangesNothing) {
    display_state.surface.graphics_mode = false;
    set_graphics_mode(2);
    draw_box(0, 25, 639, 25, 1, -1);
    locate(7, 9);
    print_text("kept", Separator::join);
    // A copy of the whole surface, taken while the text may still be waiting to be drawn;
    // cell_word then compares what each cell shows.
    ScreenSurface before = display_state.surface;
    set_graphics_mode(2);
    for (int r = 0; r < text_rows; ++r)
        for (int c = 0; c < text_columns; ++c)
            ASSERT_EQ(cell_word(display_state.surface, r, c), cell_word(before, r, c));
    EXPECT_EQ(display_state.text.row, 7);
    // Column 9 plus the four letters of "kept": Separator::join leaves the cursor right behind the
    // text.
    EXPECT_EQ(display_state.text.column, 13);
}

TEST_F(Surface, ClearScreenBlanksRowTwentyFiveTooAndHomesTheCursor) {
    draw_box(0, 25, 639, 199, 1, -1);
    locate(25, 30);
    print_text("bottom row", Separator::join);
    // Moves the cursor away from the bottom row and from home, so that homing it is visible.
    locate(9, 9);
    // Lowered by hand, so that the flag checked at the end can come only from clear_screen.
    display_state.surface.display_touched = false;
    clear_screen();
    EXPECT_EQ(lit_pixels(0, 199), 0);
    EXPECT_EQ(display_state.text.row, 1);
    EXPECT_EQ(display_state.text.column, 1);
    EXPECT_EQ(display_state.text.window_bottom, 24);
    EXPECT_EQ(display_state.surface.x_max, 639);
    EXPECT_TRUE(display_state.surface.display_touched);
}

// The error report goes to standard output; the child sends it to standard
// error so the death test can read which error it was.
void report_to_stderr() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

struct RefusedCase {
    const char* name;
    std::function<void()> call;
};

// These tests use no fixture, so a case sets the state it needs itself. They expect the error sink
// that tests/run_hooks_test.cpp installs during static initialisation: without a sink an error
// aborts with SIGABRT instead of exiting with 255.
TEST(SurfaceDeathTest, RefusedCallsRaiseIllegalFunctionCall) {
    const RefusedCase cases[] = {
        {"mode 0", [] { set_graphics_mode(0); }},
        {"mode 1", [] { set_graphics_mode(1); }},
        {"mode 255", [] { set_graphics_mode(255); }},
        {"mode 256", [] { set_graphics_mode(256); }},
        {"mode -1", [] { set_graphics_mode(-1); }},
        {"box on the start-up display",
         [] {
             // Runs in the death test's child process, so the flag stays unchanged for the tests
             // that follow.
             display_state.surface.graphics_mode = false;
             draw_box(0, 25, 639, 25, 1, -1);
         }},
        {"fill on the start-up display",
         [] {
             display_state.surface.graphics_mode = false;
             fill_box(0, 25, 639, 199, 0);
         }},
    };
    for (const RefusedCase& c : cases) {
        EXPECT_EXIT(
            {
                report_to_stderr();
                c.call();
            },
            ::testing::ExitedWithCode(255), "Illegal function call")
            << c.name;
    }
}

}  // namespace
