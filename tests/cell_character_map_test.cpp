// The character that shows each cell: glyphs read back as their characters,
// the program's rule and frame as joined lines, and no set pixel lost.
#include "display/cell_character_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/services.h"
#include "display/display_state.h"
#include "display/font.h"
#include "display/screen_surface.h"

namespace {

// Pixel row k of a cell set to byte b (bit 7 the leftmost pixel).
constexpr std::uint64_t row(int k, unsigned b) {
    return std::uint64_t{b} << (8 * k);
}

// Rows from .. to all set to byte b.
constexpr std::uint64_t rows(int from, int to, unsigned b) {
    std::uint64_t cell = 0;
    for (int k = from; k <= to; ++k) cell |= row(k, b);
    return cell;
}

bool is_block_element(char32_t c) {
    return c >= U'\u2580' && c <= U'\u259F';
}

class CellCharacterMapTest : public ::testing::Test {
   protected:
    void SetUp() override {
        build_cell_glyph_index(index, font_glyphs, font_first, font_last - font_first + 1);
    }
    char32_t utf8(std::uint64_t cell) const {
        return map_cell_character(index, cell, CellCharset::utf8);
    }
    char32_t ascii(std::uint64_t cell) const {
        return map_cell_character(index, cell, CellCharset::ascii);
    }
    CellGlyphIndex index;
};

TEST_F(CellCharacterMapTest, EveryGlyphIsItsOwnCharacter) {
    for (int code = font_first; code <= font_last; ++code) {
        std::uint64_t glyph = font_glyphs[code - font_first];
        EXPECT_EQ(utf8(glyph), static_cast<char32_t>(code)) << "character " << code;
        EXPECT_EQ(ascii(glyph), static_cast<char32_t>(code)) << "character " << code;
    }
}

struct LineCase {
    const char* name;
    std::uint64_t cell;
    char32_t utf8;
    char ascii;
};

// The shapes the program draws (header rule, the final frame's edges and corners)
// and the other joins a box can make in a cell.
const LineCase line_cases[] = {
    {"rule on pixel row 1", row(1, 0xFF), U'─', '-'},
    {"bottom edge on pixel row 7", row(7, 0xFF), U'─', '-'},
    {"left side in pixel column 0", rows(0, 7, 0x80), U'│', '|'},
    {"right side in pixel column 7", rows(0, 7, 0x01), U'│', '|'},
    {"top-left corner", row(1, 0xFF) | rows(2, 7, 0x80), U'┌', '+'},
    {"top-right corner", row(1, 0xFF) | rows(2, 7, 0x01), U'┐', '+'},
    {"bottom-left corner", rows(0, 6, 0x80) | row(7, 0xFF), U'└', '+'},
    {"bottom-right corner", rows(0, 6, 0x01) | row(7, 0xFF), U'┘', '+'},
    {"cross", rows(0, 7, 0x10) | row(3, 0xFF), U'┼', '+'},
    {"tee down", row(0, 0xFF) | rows(1, 7, 0x10), U'┬', '+'},
    {"tee right", rows(0, 7, 0x80) | row(4, 0x7F), U'├', '+'},
    {"line ending mid-cell, to the right", row(2, 0x1F), U'╶', '-'},
    {"line ending mid-cell, to the left", row(2, 0xF0), U'╴', '-'},
    {"side ending mid-cell, downwards", rows(3, 7, 0x04), U'╷', '|'},
};

TEST_F(CellCharacterMapTest, LineShapesAreLineCharacters) {
    for (const LineCase& c : line_cases) {
        EXPECT_EQ(utf8(c.cell), c.utf8) << c.name;
        EXPECT_EQ(ascii(c.cell), static_cast<char32_t>(c.ascii)) << c.name;
    }
}

struct BlockCase {
    const char* name;
    std::uint64_t cell;
    char32_t utf8;  // 0: any block element
};

const BlockCase block_cases[] = {
    {"full cell", rows(0, 7, 0xFF), U'█'},
    {"lower half", rows(4, 7, 0xFF), U'▄'},
    {"left half", rows(0, 7, 0xF0), U'▌'},
    {"upper-right quadrant", rows(0, 3, 0x0F), U'▝'},
    {"two quadrants on a diagonal", rows(0, 3, 0xF0) | rows(4, 7, 0x0F), U'▚'},
    {"lowest two pixel rows", rows(6, 7, 0xFF), U'▂'},
    {"a thick rule", rows(3, 4, 0xFF), 0},
    {"two rules that do not meet", row(0, 0xFF) | row(7, 0xFF), 0},
    {"a rule over a letter", font_glyph('A') | row(7, 0xFF), 0},
    {"a letter with one pixel more", font_glyph('Q') | row(0, 0x01), 0},
};

TEST_F(CellCharacterMapTest, OtherShapesAreTheNearestBlock) {
    for (const BlockCase& c : block_cases) {
        char32_t shown = utf8(c.cell);
        if (c.utf8 != 0) {
            EXPECT_EQ(shown, c.utf8) << c.name;
        } else {
            EXPECT_TRUE(is_block_element(shown))
                << c.name << ": U+" << std::hex << static_cast<std::uint32_t>(shown);
        }
        EXPECT_EQ(ascii(c.cell), U'#') << c.name;
    }
}

TEST_F(CellCharacterMapTest, NoSetPixelShowsAsBlank) {
    EXPECT_EQ(utf8(0), U' ');
    EXPECT_EQ(ascii(0), U' ');
    for (int bit = 0; bit < 64; ++bit) {
        std::uint64_t cell = std::uint64_t{1} << bit;
        EXPECT_NE(utf8(cell), U' ') << "pixel " << bit;
        EXPECT_NE(ascii(cell), U' ') << "pixel " << bit;
        // Every glyph with one pixel less (or more) is no longer a glyph, but still shows.
        for (int code = font_first + 1; code <= font_last; ++code) {
            std::uint64_t changed = font_glyphs[code - font_first] ^ cell;
            if (changed != 0) {
                ASSERT_NE(utf8(changed), U' ') << code << " pixel " << bit;
            }
        }
    }
}

// The program's own picture, drawn by the surface: rule, then the end boxes.
std::u32string shown_row(const CellGlyphIndex& index, int r) {
    std::u32string s;
    for (int c = 0; c < 80; ++c)
        s += map_cell_character(index, surface_cells()[r][c], CellCharset::utf8);
    return s;
}

TEST_F(CellCharacterMapTest, TheRuleAndTheFrameReadAsLines) {
    surface_enter();
    draw_box(0, 25, 639, 25, 1, -1);
    EXPECT_EQ(shown_row(index, 3), std::u32string(80, U'─'));

    fill_box(0, 25, 639, 199, 0);
    draw_box(0, 25, 639, 199, 1, -1);
    const std::u32string inner(78, U'─');
    EXPECT_EQ(shown_row(index, 3), U"┌" + inner + U"┐");
    for (int r = 4; r < 24; ++r)
        EXPECT_EQ(shown_row(index, r), U"│" + std::u32string(78, U' ') + U"│") << "row " << r + 1;
    EXPECT_EQ(shown_row(index, 24), U"└" + inner + U"┘");
}

}  // namespace
