// Frames for the terminal: what a terminal shows after taking them, and that
// a frame after a small change sends only that change.
#include "display/terminal_refresh.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/services.h"
#include "display/display_state.h"
#include "display/font.h"
#include "display/screen_surface.h"

namespace {

// A minimal terminal for the byte forms a frame uses: CSI row;col H, CSI 2J,
// SGR and private modes (accepted and ignored), and UTF-8 characters; and
// the VT52 forms ESC Y row column, ESC H and ESC J. Any other byte fails the
// test, as does a character outside the screen.
struct FixtureTerminal {
    // Keep these within 200 columns and 60 rows, the size of screen: take() bounds its writes by
    // these two numbers, not by the array.
    int columns, rows;
    char32_t screen[60][200];
    // The cursor counts from 0 and carries over from one take() to the next, as on a real
    // terminal.
    int row = 0, column = 0;
    // Both counters add up over all frames taken, so a test sets them to 0 before the frame it
    // measures.
    int cursor_moves = 0;
    int characters = 0;

    FixtureTerminal(int c, int r) : columns(c), rows(r) { clear(); }
    void clear() {
        for (auto& line : screen)
            for (char32_t& ch : line) ch = U'?';  // never painted
    }
    // The range is half open and its default end is 80, so a narrower terminal must be read with
    // its own width as the end.
    std::u32string line(int r, int from = 0, int to = 80) const {
        return std::u32string(screen[r] + from, screen[r] + to);
    }

    // A failed ASSERT leaves only this function; the calling test goes on and compares a partly
    // painted screen.
    void take(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            // Without the cast a UTF-8 lead byte would be negative where char is signed, and the
            // length tests below would take it for a one-byte character.
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            // An ESC as the last byte falls through to the CSI branch, where the first assertion
            // fails on it.
            if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] != '[') {
                const char kind = bytes[i + 1];
                if (kind == 'Y') {
                    ASSERT_LT(i + 3, bytes.size());
                    // Both coordinates are sent as one byte offset by 32 and count from 0: ')' and
                    // '.' are 41 and 46, so row 9, column 14.
                    row = bytes[i + 2] - 32;
                    column = bytes[i + 3] - 32;
                    ++cursor_moves;
                    i += 4;
                } else {
                    ASSERT_TRUE(kind == 'H' || kind == 'J') << kind;
                    // Homing is not counted in cursor_moves, which holds addressed moves only.
                    if (kind == 'H') row = column = 0;
                    // Blanks from the cursor to the end of the screen: the cursor's row from its
                    // column, later rows from column 0. After ESC H that is the whole screen.
                    if (kind == 'J')
                        for (int r = row; r < rows; ++r)
                            for (int c = r == row ? column : 0; c < columns; ++c)
                                screen[r][c] = U' ';
                    i += 2;
                }
                continue;
            }
            if (b == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[');
                std::size_t j = i + 2;
                bool private_mode = j < bytes.size() && bytes[j] == '?';
                if (private_mode) ++j;
                // Room for eight parameters; a colour setting such as 38;5;231;48;5;16 uses six. A
                // parameter that is left out stays 0.
                int params[8] = {};
                int count = 0;
                while (j < bytes.size() && (std::isdigit(bytes[j]) || bytes[j] == ';')) {
                    if (bytes[j] == ';') {
                        ++count;
                    } else {
                        params[count] = params[count] * 10 + (bytes[j] - '0');
                    }
                    ++j;
                }
                ASSERT_LT(j, bytes.size());
                char final_byte = bytes[j];
                if (private_mode) {
                    ASSERT_TRUE(final_byte == 'h' || final_byte == 'l');
                } else if (final_byte == 'H') {
                    // CSI coordinates count from 1, so 10;15 becomes row 9, column 14; the
                    // sequence must carry both numbers.
                    row = params[0] - 1;
                    column = params[1] - 1;
                    ++cursor_moves;
                } else if (final_byte == 'J') {
                    // Only the full clear is accepted, and it leaves the cursor where it was.
                    ASSERT_EQ(params[0], 2);
                    for (int r = 0; r < rows; ++r)
                        for (int c = 0; c < columns; ++c) screen[r][c] = U' ';
                } else {
                    ASSERT_EQ(final_byte, 'm');
                }
                i = j + 1;
                continue;
            }
            char32_t ch;
            int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
            // Control bytes, line ends included, fail here: a frame may reach another row only by
            // a cursor move.
            ASSERT_GE(b, 0x20u);
            if (length == 1) {
                ch = b;
            } else if (length == 2) {
                ch = ((b & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
            } else {
                // The rule character U+2500 arrives as E2 94 80: 0x2000, 0x500 and 0 join to
                // 0x2500. Longer forms are not decoded.
                ch = ((b & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
            }
            // The column may stand one past the last cell after a write there. The fixture does
            // not wrap, so another character without a move fails.
            ASSERT_LT(row, rows);
            ASSERT_LT(column, columns);
            screen[row][column++] = ch;
            ++characters;
            i += static_cast<std::size_t>(length);
        }
    }
};

// Each frame is built against shown, which lives from one frame() to the next. A test must hand
// every frame to its terminal, or later frames would build on cells that terminal never received.
class TerminalRefreshTest : public ::testing::Test {
   protected:
    void SetUp() override {
        build_cell_glyph_index(glyphs, font_glyphs, font_first, font_last - font_first + 1);
        // Zeroing also clears shown.valid, so the first frame of each test is a full one.
        std::memset(&shown, 0, sizeof shown);
        surface_enter();
    }
    std::string frame(int columns = 80, int rows = 25, CellCharset set = CellCharset::utf8,
                      const TerminalCapabilities* caps = nullptr) {
        RefreshTarget target = {columns, rows, set, &glyphs, caps};
        build_terminal_refresh(surface_cells(), shown, target, out);
        // Copied out because the next call builds into the same buffer.
        return std::string(out.bytes, out.length);
    }
    // The expectation comes from the surface's cells, not from the frame's bytes, and is 80
    // characters wide whatever the terminal's size.
    std::u32string expected_line(int r, CellCharset set = CellCharset::utf8) const {
        std::u32string s;
        for (int c = 0; c < 80; ++c) s += map_cell_character(glyphs, surface_cells()[r][c], set);
        return s;
    }
    CellGlyphIndex glyphs;
    ShownCells shown;
    RefreshBytes out;
};

// The box has equal top and bottom, so it is a single line. Cells are 8 pixels high (200 / 25),
// which puts y = 25 in row 3, counted from 0.
void draw_banner_and_rule() {
    locate(1, 1);
    print_text("Quillfen", Separator::line_end);
    draw_box(0, 25, 639, 25, 1, -1);
}

TEST_F(TerminalRefreshTest, FirstFrameShowsTheWholeSurface) {
    draw_banner_and_rule();
    for (CellCharset set : {CellCharset::utf8, CellCharset::ascii}) {
        // The surface does not change between the two passes, so without this the ASCII pass would
        // get an empty frame.
        shown.valid = false;
        FixtureTerminal terminal(80, 25);
        std::string bytes = frame(80, 25, set);
        ASSERT_TRUE(bytes.starts_with("\x1b[?2026h"));
        ASSERT_TRUE(bytes.ends_with("\x1b[?2026l"));
        terminal.take(bytes);
        for (int r = 0; r < 25; ++r) EXPECT_EQ(terminal.line(r), expected_line(r, set)) << r;
        EXPECT_EQ(terminal.line(0, 0, 8), U"Quillfen");
        EXPECT_EQ(terminal.line(3), std::u32string(80, set == CellCharset::utf8 ? U'─' : U'-'));
    }
}

TEST_F(TerminalRefreshTest, LaterFramesSendOnlyWhatChanged) {
    draw_banner_and_rule();
    FixtureTerminal terminal(80, 25);
    terminal.take(frame());

    EXPECT_EQ(frame(), "") << "an unchanged surface sends nothing";

    struct Change {
        const char* name;
        int row, column;  // from 1
        char character;
        int characters_sent;
    };
    // A blank must be sent like any other character, or the old 'Q' would stay. The last cell must
    // go out without a second move after it.
    const Change changes[] = {
        {"one cell", 10, 15, 'R', 1},
        {"the last cell of the screen", 25, 80, 'x', 1},
        {"a cell back to blank", 1, 1, ' ', 1},
    };
    for (const Change& change : changes) {
        draw_glyph(change.row, change.column, change.character);
        terminal.cursor_moves = 0;
        terminal.characters = 0;
        terminal.take(frame());
        EXPECT_EQ(terminal.characters, change.characters_sent) << change.name;
        EXPECT_EQ(terminal.cursor_moves, 1) << change.name;
        // The whole screen is compared, so a character sent to the wrong cell shows even when the
        // counts are right.
        for (int r = 0; r < 25; ++r) ASSERT_EQ(terminal.line(r), expected_line(r)) << change.name;
    }

    // Two changes close together go as one run, far apart as two.
    draw_glyph(6, 1, 'a');
    draw_glyph(6, 4, 'b');
    draw_glyph(6, 70, 'c');
    terminal.cursor_moves = 0;
    terminal.characters = 0;
    terminal.take(frame());
    // Columns 1 to 4 go as one run of four characters, the two unchanged cells between 'a' and 'b'
    // included; 'c' is the fifth character and needs the second move.
    EXPECT_EQ(terminal.cursor_moves, 2);
    EXPECT_EQ(terminal.characters, 5);
    EXPECT_EQ(terminal.line(5), expected_line(5));
}

TEST_F(TerminalRefreshTest, ASmallerTerminalGetsOnlyTheCellsItHas) {
    draw_banner_and_rule();
    // This box reaches row 24 and column 79, so there is something to cut off on both sides of a
    // 60 x 20 screen.
    draw_box(0, 25, 639, 199, 1, -1);
    FixtureTerminal terminal(60, 20);
    terminal.take(frame(60, 20));  // the fixture fails on any cell outside 60 x 20
    for (int r = 0; r < 20; ++r) EXPECT_EQ(terminal.line(r, 0, 60), expected_line(r).substr(0, 60));
}

// A terminal whose cursor addressing is not the ANSI form (a VT52) gets the
// moves its entry gives, and never a control sequence it does not know.
TEST_F(TerminalRefreshTest, AnotherCursorAddressingIsUsedForEveryMove) {
    if (!terminal_caps_read_terminfo()) GTEST_SKIP() << "built without terminfo";
    static TerminalCapabilities vt52;
    static CellMoves moves;
    // The VT52 moves are expanded into the table given here; without a table, cursor_move returns
    // null for this type.
    ASSERT_TRUE(read_terminal_capabilities("vt52", vt52, cell_move_table(moves)));
    ASSERT_FALSE(vt52.ansi_moves);
    draw_banner_and_rule();
    FixtureTerminal terminal(80, 25);
    std::string bytes = frame(80, 25, CellCharset::ascii, &vt52);
    // This also rules out colour settings and the synchronized update marks, which are control
    // sequences too.
    EXPECT_EQ(bytes.find("\x1b["), std::string::npos);
    terminal.take(bytes);
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(terminal.line(r), expected_line(r, CellCharset::ascii)) << r;
    // The later cell is drawn first; the two cells are far apart, so each needs its own move.
    draw_glyph(25, 80, 'x');
    draw_glyph(10, 15, 'R');
    terminal.cursor_moves = 0;
    terminal.take(frame(80, 25, CellCharset::ascii, &vt52));
    EXPECT_EQ(terminal.cursor_moves, 2);
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(terminal.line(r), expected_line(r, CellCharset::ascii)) << r;
}

TEST_F(TerminalRefreshTest, AFullFrameAfterAResizeRepaintsEverything) {
    draw_banner_and_rule();
    FixtureTerminal terminal(80, 25);
    terminal.take(frame());
    terminal.clear();  // a terminal that lost its picture
    // Clearing the terminal does not touch shown, which still matches the surface; only dropping
    // valid makes the next frame a full one.
    shown.valid = false;
    terminal.take(frame());
    for (int r = 0; r < 25; ++r) EXPECT_EQ(terminal.line(r), expected_line(r)) << r;
}

}  // namespace
