// Where print items land: the fit check, zones, the pending column, line ends
// and scrolling on the surface, locate and its refusals, number items, and the
// plain-text path when standard output is redirected.
#include "display/text_cursor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/services.h"
#include "display/display_state.h"
#include "display/number_text.h"
#include "display/screen_surface.h"

namespace {

// Every cell of the screen is first set to this visible character, so that a
// written blank shows as a change and an untouched cell as no change.
constexpr char untouched = '.';

// A row of 80 cells of `base` with texts laid over it from the given columns.
std::string row_with(char base, std::initializer_list<std::pair<int, std::string>> parts) {
    // Positions in a part count from 1 as screen columns do, while the string counts from 0, so
    // {78, "xyz"} replaces the characters at 77 to 79. Parts are laid in list order and a later
    // one covers an earlier one. A part has to end by column 80, or replace makes the row longer
    // than 80 characters.
    std::string row(text_columns, base);
    for (const auto& [column, text] : parts) row.replace(column - 1, text.size(), text);
    return row;
}

// Called with no parts it gives a wholly untouched row, which is what the tests expect of a row no
// item reached.
std::string dots(std::initializer_list<std::pair<int, std::string>> parts = {}) {
    return row_with(untouched, parts);
}

// A listing-like item of n columns: n - 1 copies of a letter and the blank.
std::string item(char letter, int n) {
    // n must be at least 1, since n - 1 becomes an unsigned length. item('a', 19) is 18 letters
    // and a blank; printed from column 1 it leaves the cursor in column 20.
    return std::string(n - 1, letter) + " ";
}

std::string blanks(int n) {
    return std::string(n, ' ');
}

// 100 distinct-looking characters, so a misplaced slice shows.
std::string hundred() {
    std::string s;
    // The codes run from '!' to 'z' and start again after 90 characters, so the last ten repeat
    // the first ten. Character 81, the first one past a full row, is 'q', which tells the wrapped
    // part from the start of the text.
    for (int i = 0; i < 100; ++i) s += static_cast<char>('!' + i % 90);
    return s;
}

// Draws cell by cell without going through the print items, so no fit check, wrap or scroll takes
// part. Row 25 is filled as well, although scrolling leaves that row alone.
void fill_screen(char character) {
    for (int row = 1; row <= text_rows; ++row)
        for (int column = 1; column <= text_columns; ++column) draw_glyph(row, column, character);
}

// Gives each test a reset display state and an entered surface full of dots. Tests that loop over
// cases call SetUp again themselves, because googletest runs it just once per test and the cells
// and cursor of one case would otherwise leak into the next.
class Print : public ::testing::Test {
   protected:
    void SetUp() override {
        reset_display_state();
        surface_enter();
        fill_screen(untouched);
    }
};

// One print_text call: the text, and the separator that says whether the cursor then stays behind
// it, goes to the next zone or goes to a new line.
struct Item {
    std::string text;
    Separator separator;
};

struct PrintCase {
    const char* name;
    int row, column;  // the cursor before the items
    std::vector<Item> items;
    // An end column of 81 is the pending column: a text has filled column 80 and the cursor has
    // not yet gone to the next row. The next nonempty item, zone or line end makes that move.
    int end_row, end_column;
    std::vector<std::pair<int, std::string>> rows;  // rows not listed stay untouched
};

// Must stay above print_cases, whose rows are built from it. Both are initialised at run time in
// the order they are defined, so a later s100 would still be unconstructed when the table takes
// its slices.
const std::string s100 = hundred();

// Zones start in columns 1, 15, 29, 43 and 57; a zone separator writes blanks up to the next
// start, and from column 57 on it ends the line instead. An item that would pass column 80 first
// goes to a new row: four characters at column 78 would need column 81, three just fit. At column
// 1 a longer text simply runs on. In the 22-column case the third item fills columns 57 to 78, so
// a four-blank tail from 79 would need column 82 and moves down.
const std::vector<PrintCase> print_cases = {
    {"zone from a zone start moves a whole zone",
     3,
     15,
     {{"", Separator::zone}},
     3,
     29,
     {{3, dots({{15, blanks(14)}})}}},
    {"zone from column 1", 3, 1, {{"", Separator::zone}}, 3, 15, {{3, dots({{1, blanks(14)}})}}},
    {"zone from column 56 writes one blank",
     3,
     56,
     {{"", Separator::zone}},
     3,
     57,
     {{3, dots({{56, " "}})}}},
    {"zone from column 57 ends the line and writes nothing",
     3,
     57,
     {{"", Separator::zone}},
     4,
     1,
     {}},
    {"zone from column 70 ends the line", 3, 70, {{"", Separator::zone}}, 4, 1, {}},
    {"three 19-column items and a four-blank tail",
     5,
     1,
     {{item('a', 19), Separator::zone},
      {item('b', 19), Separator::zone},
      {item('c', 19), Separator::join},
      {"    ", Separator::line_end}},
     6,
     1,
     {{5, dots({{1, item('a', 19)},
                {20, blanks(9)},
                {29, item('b', 19)},
                {48, blanks(9)},
                {57, item('c', 19)},
                {76, blanks(4)}})}}},
    {"a 22-column third item pushes the tail onto the next row",
     5,
     1,
     {{item('a', 19), Separator::zone},
      {item('b', 19), Separator::zone},
      {item('c', 22), Separator::join},
      {"    ", Separator::line_end}},
     7,
     1,
     {{5, dots({{1, item('a', 19)},
                {20, blanks(9)},
                {29, item('b', 19)},
                {48, blanks(9)},
                {57, item('c', 22)}})},
      {6, dots({{1, blanks(4)}})}}},
    {"a 23-column third item and a one-blank tail end in column 80",
     5,
     1,
     {{item('a', 19), Separator::zone},
      {item('b', 19), Separator::zone},
      {item('c', 23), Separator::join},
      {" ", Separator::line_end}},
     6,
     1,
     {{5, dots({{1, item('a', 19)},
                {20, blanks(9)},
                {29, item('b', 19)},
                {48, blanks(9)},
                {57, item('c', 23)},
                {80, " "}})}}},
    {"a 13-column first item sends the next to column 15",
     5,
     1,
     {{item('a', 13), Separator::zone}, {"b", Separator::join}},
     5,
     16,
     {{5, dots({{1, item('a', 13)}, {14, " "}, {15, "b"}})}}},
    {"a 14-column first item sends the next to column 29",
     5,
     1,
     {{item('a', 14), Separator::zone}, {"b", Separator::join}},
     5,
     30,
     {{5, dots({{1, item('a', 14)}, {15, blanks(14)}, {29, "b"}})}}},
    {"four characters at column 78 go to the next row",
     5,
     78,
     {{"wxyz", Separator::join}},
     6,
     5,
     {{6, dots({{1, "wxyz"}})}}},
    {"three characters at column 78 fit",
     5,
     78,
     {{"xyz", Separator::join}},
     5,
     81,
     {{5, dots({{78, "xyz"}})}}},
    {"an item ending in column 80, then a line end, moves one row",
     5,
     77,
     {{"wxyz", Separator::line_end}},
     6,
     1,
     {{5, dots({{77, "wxyz"}})}}},
    {"an item ending in column 80, then another item, starts the next row",
     5,
     77,
     {{"wxyz", Separator::join}, {"q", Separator::join}},
     6,
     2,
     {{5, dots({{77, "wxyz"}})}, {6, dots({{1, "q"}})}}},
    {"an empty item in the pending column leaves the cursor there",
     5,
     77,
     {{"wxyz", Separator::join}, {"", Separator::join}},
     5,
     81,
     {{5, dots({{77, "wxyz"}})}}},
    {"zone from the pending column ends the line",
     5,
     77,
     {{"wxyz", Separator::zone}},
     6,
     1,
     {{5, dots({{77, "wxyz"}})}}},
    {"100 characters from column 1 run on with no line end before them",
     5,
     1,
     {{s100, Separator::join}},
     6,
     21,
     {{5, s100.substr(0, 80)}, {6, dots({{1, s100.substr(80)}})}}},
    {"100 characters from column 5 start on the next row",
     5,
     5,
     {{s100, Separator::join}},
     7,
     21,
     {{6, s100.substr(0, 80)}, {7, dots({{1, s100.substr(80)}})}}},
    {"80 characters from column 1 leave the cursor pending",
     5,
     1,
     {{s100.substr(0, 80), Separator::line_end}},
     6,
     1,
     {{5, s100.substr(0, 80)}}},
    {"an empty text with a line end only ends the line",
     5,
     30,
     {{"", Separator::line_end}},
     6,
     1,
     {}},
    {"a line end on row 23 just moves down",
     23,
     1,
     {{"ab", Separator::line_end}},
     24,
     1,
     {{23, dots({{1, "ab"}})}}},
};

TEST_F(Print, ItemsLandWhereTheRulesPutThem) {
    for (const PrintCase& c : print_cases) {
        SetUp();
        // locate refuses column 81, so the cases that need the pending column reach it by printing
        // four characters from column 77.
        locate(c.row, c.column);
        for (const Item& it : c.items) print_text(it.text, it.separator);
        EXPECT_EQ(display_state.text.row, c.end_row) << c.name;
        EXPECT_EQ(display_state.text.column, c.end_column) << c.name;
        // Every row is compared, not just the listed ones, so a character or blank written to a
        // wrong row fails the case too.
        for (int row = 1; row <= text_rows; ++row) {
            std::string want = dots();
            for (const auto& [r, text] : c.rows)
                if (r == row) want = text;
            EXPECT_EQ(text_row(row), want) << c.name << ", row " << row;
        }
        // Expected even where no cell changes, as with the zone from column 57.
        EXPECT_TRUE(display_state.surface.display_touched) << c.name;
    }
}

// The cursor ends on row 24 in each case, so only its column is stored. An empty text stands for a
// bare line end.
struct ScrollCase {
    const char* name;
    int row;
    std::string text;
    int end_column;
    std::string row_23, row_24, row_25;  // rows 1..22 always show old rows 2..23
};

// A text is drawn in runs taken several characters at a time with a rest
// one by one: every length up to three of the widest steps, from columns
// that start them at every offset, puts each distinct character in its own
// cell and nothing past the run.
TEST_F(Print, EveryRunLengthPutsEachCharacterInItsCell) {
    // The longest run from the last column, 26 characters from column 38, ends in column 63, so
    // the fit check never moves a text to another row.
    for (int column : {1, 2, 5, 8, 11, 38}) {
        for (int length = 1; length <= 26; ++length) {
            SetUp();
            // The slice starts at an index equal to its length, so each length draws different
            // characters. The largest index used is 51, below the 90 where hundred() begins to
            // repeat, so no character occurs twice in a run.
            const std::string text = s100.substr(static_cast<std::size_t>(length), length);
            locate(7, column);
            print_text(text, Separator::join);
            EXPECT_EQ(text_row(7), dots({{column, text}}))
                << "column " << column << ", length " << length;
            EXPECT_EQ(display_state.text.column, column + length);
        }
    }
}

TEST_F(Print, LineEndsAtTheWindowBottomAndBelowItScrollRowsOneTo24) {
    // Row 1 is all 'A' and row 25 all 'Y', so the letter found in a row tells which row it came
    // from.
    auto letters = [](int row) { return std::string(80, static_cast<char>('A' + row - 1)); };
    // The base is blank, not a dot, because scrolling clears the row it frees. The 20 characters
    // left over from 100 then start that row and leave the cursor in column 21.
    const std::string wrapped = row_with(' ', {{1, s100.substr(80)}});
    // From row 24 the first 80 characters are written there and the scroll lifts them to row 23.
    // From row 25 they stay where they were written, since that row does not scroll; old row 24
    // moves to 23 and the rest of the text goes to the cleared row 24.
    const ScrollCase cases[] = {
        {"line end on row 24", 24, "", 1, letters(24), blanks(80), letters(25)},
        {"line end on row 25", 25, "", 1, letters(24), blanks(80), letters(25)},
        {"100 characters on row 24", 24, s100, 21, s100.substr(0, 80), wrapped, letters(25)},
        {"100 characters on row 25", 25, s100, 21, letters(24), wrapped, s100.substr(0, 80)},
    };
    for (const ScrollCase& c : cases) {
        SetUp();
        for (int row = 1; row <= text_rows; ++row)
            for (int column = 1; column <= text_columns; ++column)
                draw_glyph(row, column, static_cast<char>('A' + row - 1));
        locate(c.row, 1);
        // An empty text needs line_end here: with join it would move nothing and the case would
        // not scroll.
        print_text(c.text, c.text.empty() ? Separator::line_end : Separator::join);
        EXPECT_EQ(display_state.text.row, 24) << c.name;
        EXPECT_EQ(display_state.text.column, c.end_column) << c.name;
        for (int row = 1; row <= 22; ++row)
            EXPECT_EQ(text_row(row), letters(row + 1)) << c.name << ", row " << row;
        EXPECT_EQ(text_row(23), c.row_23) << c.name;
        EXPECT_EQ(text_row(24), c.row_24) << c.name;
        EXPECT_EQ(text_row(25), c.row_25) << c.name;
    }
}

// A line end writes no blanks over the rest of its row. The second text covers columns 1 to 20,
// the old one still shows in 21 to 60, and dots remain from 61.
TEST_F(Print, AShorterLineOverALongerOneLeavesItsEndVisible) {
    locate(5, 1);
    print_text(std::string(60, 'L'), Separator::line_end);
    locate(5, 1);
    print_text(std::string(20, 's'), Separator::line_end);
    EXPECT_EQ(text_row(5), dots({{1, std::string(20, 's')}, {21, std::string(40, 'L')}}));
}

TEST_F(Print, LocateMovesTheCursorAndDrawsNothing) {
    // Row 25 is a valid target although it lies below the scrolling window.
    const std::pair<int, int> accepted[] = {{1, 1}, {24, 80}, {25, 1}, {25, 80}, {10, 15}};
    for (auto [row, column] : accepted) {
        SetUp();
        locate(row, column);
        EXPECT_EQ(display_state.text.row, row);
        EXPECT_EQ(display_state.text.column, column);
        EXPECT_TRUE(display_state.surface.display_touched);
        // ASSERT_EQ leaves the test at the first differing row, so one stray drawing does not
        // report every row of every position.
        for (int r = 1; r <= text_rows; ++r) ASSERT_EQ(text_row(r), dots());
    }
}

// EXPECT_EXIT matches its pattern against the child's standard error only. Joining standard output
// to it lets a message sent to either one be found. It is called inside the death statement, so
// the test program's own output stays as it was.
void report_to_stderr() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

TEST(PrintDeathTest, LocateRefusesPositionsOffTheScreen) {
    // Includes the nearest values outside the accepted ranges, rows 0 and 26 and columns 0 and 81,
    // besides negative and much larger ones.
    const std::pair<int, int> refused[] = {{26, 1},  {0, 1},   {5, 0},   {5, 81},
                                           {-1, 1},  {1, -1},  {256, 1}, {1, 256},
                                           {255, 1}, {5, 255}, {0, 0},   {70000, 1}};
    for (auto [row, column] : refused) {
        // Each position runs in a child process, because a refusal ends the program. If locate
        // returned instead, the child would not exit with code 255 and the check would fail.
        EXPECT_EXIT(
            {
                report_to_stderr();
                locate(row, column);
            },
            ::testing::ExitedWithCode(255), "Illegal function call")
            << row << ", " << column;
    }
}

TEST_F(Print, NumberItemsAreTheirTextAndAWrittenBlank) {
    const double values[] = {-2.5, 2.5, 1e100, -8.85165604168446e-3, 0.0};
    for (double v : values) {
        SetUp();
        // The string copies the characters, so the text does not depend on how long the object
        // returned by format_double lives.
        const std::string text(format_double(v).view());
        locate(5, 10);
        print_number(v, Separator::join);
        EXPECT_EQ(text_row(5), dots({{10, text + " "}})) << v;
        // The first cell is the sign place: a minus, or a blank for zero and positive numbers. So
        // 2.5 and -2.5 take equally many columns.
        EXPECT_EQ(cell_character(5, 10), v < 0 ? '-' : ' ') << v;
        EXPECT_EQ(display_state.text.column, 10 + static_cast<int>(text.size()) + 1) << v;
    }
}

TEST_F(Print, TheFitCheckCountsTheBlankOfANumberItem) {
    const double v = -8.85165604168446e-3;
    // The item is the formatted text and its blank, here 21 + 1 = 22 columns. From column 59 it
    // ends in column 80 and fits; from column 60 it would need column 81. If the check left out
    // the blank, the second item would stay on row 7.
    const int length = format_double(v).length + 1;
    locate(5, 81 - length);  // exactly room for it
    print_number(v, Separator::join);
    EXPECT_EQ(display_state.text.row, 5);
    EXPECT_EQ(display_state.text.column, 81);
    locate(7, 82 - length);  // one column short
    print_number(v, Separator::join);
    EXPECT_EQ(text_row(7), dots());
    EXPECT_EQ(text_row(8), dots({{1, std::string(format_double(v).view()) + " "}}));
}

// Lines of the listing with the program's own values.
TEST_F(Print, ListingLinesPutTheirValuesInTheirZones) {
    // b_column and c_column are the zone starts where B and C must begin, and tail_on_next_row
    // tells whether the tail fails the fit check after C.
    struct Line {
        double a, b, c;
        const char* tail;
        int b_column, c_column;
        bool tail_on_next_row;
    };
    // In the third line B is " 32265.5 ", nine columns from 29 to 37, so its zone ends at 43 and
    // not at 57. In the second, C takes 22 columns from 57 and leaves no room for four blanks.
    const Line lines[] = {
        {1.682941969615793, 0.5403023058681398, 1.5574077246549023, "    ", 29, 57, false},
        {-0.01770261858080775, -0.9999608263946371, 8.85165604168446e-3, "    ", 29, 57, true},
        {1.682941969615793, 32265.5, 2.0, " ", 29, 43, false},
    };
    for (const Line& l : lines) {
        SetUp();
        locate(5, 1);
        print_number(l.a, Separator::zone);
        print_number(l.b, Separator::zone);
        print_number(l.c, Separator::join);
        print_text(l.tail, Separator::line_end);
        auto text = [](double v) { return std::string(format_double(v).view()) + " "; };
        // Each of these ends is the first column after an item, where its zone blanks or the tail
        // begin. An 18-column A gives 19, which leaves 10 blanks before B in column 29.
        const int a_end = 1 + static_cast<int>(text(l.a).size());
        const int b_end = l.b_column + static_cast<int>(text(l.b).size());
        const int c_end = l.c_column + static_cast<int>(text(l.c).size());
        std::string row5 = dots({{1, text(l.a)},
                                 {a_end, blanks(l.b_column - a_end)},
                                 {l.b_column, text(l.b)},
                                 {b_end, blanks(l.c_column - b_end)},
                                 {l.c_column, text(l.c)}});
        if (!l.tail_on_next_row) row5.replace(c_end - 1, std::strlen(l.tail), l.tail);
        EXPECT_EQ(text_row(5), row5) << l.a;
        EXPECT_EQ(text_row(6), l.tail_on_next_row ? dots({{1, l.tail}}) : dots()) << l.a;
        // A tail that does not fit causes two line ends, one before it and its own after it, so
        // the cursor goes from row 5 to row 7.
        EXPECT_EQ(display_state.text.row, l.tail_on_next_row ? 7 : 6) << l.a;
        EXPECT_EQ(display_state.text.column, 1) << l.a;
    }
    // The first line of the run, column by column.
    SetUp();
    locate(5, 1);
    print_number(1.682941969615793, Separator::zone);
    print_number(0.5403023058681398, Separator::zone);
    print_number(1.5574077246549023, Separator::join);
    print_text("    ", Separator::line_end);
    // These texts are written out rather than taken from format_double, so a change in the number
    // format shows here, while the loop above would follow it unnoticed.
    EXPECT_EQ(text_row(5), dots({{1, " 1.68294196961579 "},
                                 {19, blanks(10)},
                                 {29, " .54030230586814 "},
                                 {46, blanks(11)},
                                 {57, " 1.5574077246549 "},
                                 {74, blanks(4)}}));
}

}  // namespace

// A listing line laid out at once leaves every cell, the cursor and the row
// it ends on exactly as its four items do one after another: from any
// column, on the window's last row and below it, with texts of every length,
// tails that do not fit, and a tail too long to be laid out at once.
struct StepLineCase {
    const char* what;
    int row, column;
    int lead;  // characters printed with join before the line, to move the column on
    double a, b, c;
    const char* tail;
};

// With its blank it takes 23 columns. Three of them start in columns 1, 29 and 57, the last ends
// in column 79, and a one-blank tail still fits in column 80.
constexpr double longest_text = -1.23456789012345e-100;  // 22 characters

// The cases sit on both sides of each limit. The two tails after C differ by one digit: C takes 20
// or 21 columns from 57, so four blanks end in column 80 or would need 81. From column 57, A and
// its blank end in 59 and its zone ends the line, which puts B in column 1 of the next row and C
// in column 15. The pending column comes from a lead of 80 characters, since locate cannot set it.
const StepLineCase step_line_cases[] = {
    {"the first step of the run", 5, 1, 0, 1.682941969615793, 0.5403023058681398,
     1.5574077246549023, "    "},
    {"C in the exponent form pushes the tail to the next row", 5, 1, 0, -0.01770261858080775,
     -0.9999608263946371, 8.85165604168446e-3, "    "},
    {"a short B puts C in column 43", 5, 1, 0, 1.682941969615793, 32265.5, 2.0, " "},
    {"a tail that just fits after C", 5, 1, 0, 1.682941969615793, 0.5403023058681398,
     1.234567890123e-5, "    "},
    {"a tail one column too long after C", 5, 1, 0, 1.682941969615793, 0.5403023058681398,
     1.2345678901234e-5, "    "},
    {"short texts reach the zones at 15 and 29", 7, 1, 0, 1.0, -2.0, 0.5, " "},
    {"three longest texts", 5, 1, 0, longest_text, longest_text, longest_text, " "},
    {"C fills to column 79, the tail lands in 80", 5, 1, 0, 1.5, 2.5, 1e300 * 1.2345678901234567,
     " "},
    {"from column 2", 9, 2, 0, 1.25, 2.5, 3.75, " "},
    {"A does not fit after column 60", 9, 60, 0, longest_text, 1.0, 2.0, " "},
    {"A from column 57: its zone ends the line", 9, 57, 0, 1.0, 2.0, 3.0, " "},
    {"from the pending column", 9, 1, 80, 1.0, 2.0, 3.0, "    "},
    {"on the window's last row: the line end scrolls", 24, 1, 0, 1.0, 2.0, 8.85165604168446e-3,
     "    "},
    {"on row 25, below the window", 25, 1, 0, 1.0, 2.0, 3.0, " "},
    {"an empty tail", 5, 1, 0, 1.0, 2.0, 3.0, ""},
    {"a tail with a control character", 5, 1, 0, 1.0, 2.0, 3.0, "\x01 "},
    {"a tail too long to lay out at once", 5, 1, 0, 1.0, 2.0, 3.0, "                 x"},
    {"words in place of digits", 5, 1, 0, -__builtin_nan(""), __builtin_inf(), 0.0, " "},
};

// The item-by-item path, whose placing the tests above check, serves as the reference, so this
// table needs no expected rows of its own.
TEST_F(Print, AListingLineAtOnceIsItsFourItems) {
    // A copy of the screen and cursor, taken because the second run wipes the surface that the
    // first one drew on.
    struct Picture {
        std::vector<std::string> rows;
        int row, column;
    };
    auto picture = [] {
        Picture p{{}, display_state.text.row, display_state.text.column};
        for (int row = 1; row <= text_rows; ++row) p.rows.push_back(text_row(row));
        return p;
    };
    auto start = [](const StepLineCase& c) {
        reset_display_state();
        surface_enter();
        fill_screen(untouched);
        // Column 80 gets a different letter in each row, 'B' to 'Z'. Rows of dots look alike, so
        // without these marks a missing or extra scroll could pass unseen.
        for (int row = 1; row <= text_rows; ++row)
            draw_glyph(row, 80, static_cast<char>('A' + row));
        locate(c.row, c.column);
        if (c.lead > 0) print_text(std::string(c.lead, '='), Separator::join);
    };
    for (const StepLineCase& c : step_line_cases) {
        start(c);
        print_number(c.a, Separator::zone);
        print_number(c.b, Separator::zone);
        print_number(c.c, Separator::join);
        print_text(c.tail, Separator::line_end);
        const Picture by_items = picture();
        // The same start is built again, so that both runs begin with equal cells and cursor and
        // any difference comes from print_step_line alone.
        start(c);
        print_step_line(c.a, c.b, c.c, c.tail);
        const Picture at_once = picture();
        EXPECT_EQ(at_once.rows, by_items.rows) << c.what;
        EXPECT_EQ(at_once.row, by_items.row) << c.what;
        EXPECT_EQ(at_once.column, by_items.column) << c.what;
    }
}
