// Print items when standard output is not the console: the bytes that reach
// the file, the second column counter, and a run that survives a closed pipe
// or a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/services.h"
#include "display/display_state.h"
#include "display/number_text.h"
#include "display/screen_surface.h"
#include "display/text_cursor.h"

namespace {

// Runs `print` with standard output sent to a temporary file and the
// redirected path on, and returns the bytes the file received.
std::string captured(const std::function<void()>& print) {
    std::fflush(stdout);
    char path[] = "/tmp/quillfen-redirected-XXXXXX";
    const int file = mkstemp(path);
    EXPECT_GE(file, 0);
    const int saved = dup(STDOUT_FILENO);
    dup2(file, STDOUT_FILENO);
    text_output_init(true);
    print();
    flush_redirected_output();
    dup2(saved, STDOUT_FILENO);
    close(saved);
    text_output_init(false);
    std::string bytes;
    lseek(file, 0, SEEK_SET);
    char chunk[4096];
    for (ssize_t n; (n = read(file, chunk, sizeof(chunk))) > 0;) bytes.append(chunk, n);
    close(file);
    unlink(path);
    return bytes;
}

std::string item(char letter, int n) {
    return std::string(n - 1, letter) + " ";
}
std::string blanks(int n) {
    return std::string(n, ' ');
}

struct RedirectedCase {
    const char* name;
    std::function<void()> print;
    std::string bytes;
    bool locates = false;  // the case moves the surface cursor to (10, 15)
};

std::string many_lines() {
    std::string all;
    for (int i = 0; i < 3000; ++i) all += std::string(40, static_cast<char>('a' + i % 26)) + "\r\n";
    return all;
}

// A line of three longest number items, zones and a tail, as many times as
// it takes to pass the output buffer's size more than once.
constexpr double longest = -1.23456789012345e-100;  // "-1.23456789012345D-100"
constexpr int long_lines = 4000;
void print_long_lines() {
    for (int i = 0; i < long_lines; ++i) {
        print_number(longest, Separator::zone);
        print_number(longest, Separator::zone);
        print_number(longest, Separator::join);
        print_text(" ", Separator::line_end);
    }
}
std::string long_lines_bytes() {
    const std::string number = "-1.23456789012345D-100 ";
    const std::string line = number + blanks(5) + number + blanks(5) + number + " \r\n";
    std::string all;
    for (int i = 0; i < long_lines; ++i) all += line;
    return all;
}

const std::vector<RedirectedCase> redirected_cases = {
    {"banner lines end in CR LF",
     [] {
         print_text("first", Separator::line_end);
         print_text("second", Separator::line_end);
         print_text("", Separator::line_end);
     },
     "first\r\nsecond\r\n\r\n"},
    {"a listing line keeps its zone blanks",
     [] {
         print_text(item('a', 19), Separator::zone);
         print_text(item('b', 19), Separator::zone);
         print_text(item('c', 19), Separator::join);
         print_text("    ", Separator::line_end);
     },
     item('a', 19) + blanks(9) + item('b', 19) + blanks(9) + item('c', 19) + "    \r\n"},
    {"a tail that does not fit goes after a line end",
     [] {
         print_text(item('a', 19), Separator::zone);
         print_text(item('b', 19), Separator::zone);
         print_text(item('c', 22), Separator::join);
         print_text("    ", Separator::line_end);
     },
     item('a', 19) + blanks(9) + item('b', 19) + blanks(9) + item('c', 22) + "\r\n    \r\n"},
    {"zone from column 57 ends the line without blanks",
     [] {
         print_text(std::string(56, 'x'), Separator::zone);
         print_text("y", Separator::join);
     },
     std::string(56, 'x') + "\r\ny"},
    {"no wrap past column 80, then the next item starts a line",
     [] {
         print_text(std::string(100, 'x'), Separator::join);
         print_text("ab", Separator::join);
     },
     std::string(100, 'x') + "\r\nab"},
    {"past column 80 an empty item fits and ends no line",
     [] {
         print_text(std::string(100, 'x'), Separator::join);
         print_text("", Separator::join);
         print_text("", Separator::line_end);
     },
     std::string(100, 'x') + "\r\n"},
    {"locate leaves the column counter alone",
     [] {
         print_text("abc", Separator::join);
         locate(10, 15);
         print_text("d", Separator::zone);
         print_text("e", Separator::join);
     },
     "abcd" + blanks(10) + "e", true},
    {"the result line",
     [] {
         locate(10, 15);
         print_text("Result: ", Separator::join);
         print_number(12.5, Separator::line_end);
     },
     "Result:  12.5 \r\n", true},
    {"a listing line of numbers keeps its zone blanks",
     [] {
         print_number(1.5, Separator::zone);
         print_number(-2.25, Separator::zone);
         print_number(0.125, Separator::join);
         print_text(" ", Separator::line_end);
     },
     " 1.5 " + blanks(9) + "-2.25 " + blanks(8) + " .125  \r\n"},
    {"a number that does not fit goes after a line end",
     [] {
         print_text(std::string(70, 'x'), Separator::join);
         print_number(longest, Separator::join);
         print_number(2.0, Separator::line_end);
     },
     std::string(70, 'x') + "\r\n-1.23456789012345D-100  2 \r\n"},
    {"a number that fits exactly needs no line end",
     [] {
         print_text(std::string(57, 'x'), Separator::join);
         print_number(longest, Separator::line_end);
     },
     std::string(57, 'x') + "-1.23456789012345D-100 \r\n"},
    {"numbers past the buffer's size arrive whole and in order", print_long_lines,
     long_lines_bytes()},
    {"more than one buffer's worth arrives whole and in order",
     [] {
         for (int i = 0; i < 3000; ++i)
             print_text(std::string(40, static_cast<char>('a' + i % 26)), Separator::line_end);
     },
     many_lines()},
};

TEST(Redirected, ItemsGoToStandardOutputAndNothingIsDrawn) {
    for (const RedirectedCase& c : redirected_cases) {
        surface_enter();
        locate(3, 7);
        const std::string bytes = captured(c.print);
        EXPECT_EQ(bytes, c.bytes) << c.name;
        int lit_cells = 0;
        for (auto& row : surface_cells())
            for (std::uint64_t cell : row) lit_cells += cell != 0;
        EXPECT_EQ(lit_cells, 0) << c.name;
        // Only locate moves the surface cursor.
        EXPECT_EQ(display_state.text.row, c.locates ? 10 : 3) << c.name;
        EXPECT_EQ(display_state.text.column, c.locates ? 15 : 7) << c.name;
    }
}

TEST(Redirected, TheColumnCounterFollowsThePrintedCharacters) {
    captured([] {
        print_text("abc", Separator::zone);
        EXPECT_EQ(display_state.text.redirected_column, 15);
        print_text(std::string(70, 'x'), Separator::join);  // 14 + 70 > 80: a line end first
        EXPECT_EQ(display_state.text.redirected_column, 71);
        print_text("", Separator::line_end);
        EXPECT_EQ(display_state.text.redirected_column, 1);
    });
}

// A listing line laid out at once sends the bytes that its four items send
// one after another and leaves the column counter where they leave it: from
// any column (set by a text printed before it), with texts of every length,
// tails of every length that is copied at once, a tail that does not fit,
// zones past column 80 on a wider line, and lines enough to pass the
// buffer's size.
struct StepLine {
    const char* what;
    int lead;  // characters printed with join before the line
    double a, b, c;
    const char* tail;
    int times;
    int width = text_columns;
};

const StepLine step_lines[] = {
    {"the first step of the run", 0, 1.682941969615793, 0.5403023058681398, 1.5574077246549023,
     "    ", 1},
    {"C in the exponent form: the tail after a line end", 0, -0.01770261858080775,
     -0.9999608263946371, 8.85165604168446e-3, "    ", 1},
    {"a short B", 0, 1.682941969615793, 32265.5, 2.0, " ", 1},
    {"a tail that just fits after C", 0, 1.682941969615793, 0.5403023058681398, 1.234567890123e-5,
     "    ", 1},
    {"a tail one column too long after C", 0, 1.682941969615793, 0.5403023058681398,
     1.2345678901234e-5, "    ", 1},
    {"A does not fit after column 60", 59, longest, 1.0, 2.0, " ", 1},
    {"A from column 57: its zone ends the line", 56, 1.0, 2.0, 3.0, " ", 1},
    {"past column 80", 100, 1.0, 2.0, 3.0, "    ", 1},
    {"an empty tail and a control character", 0, 1.0, 2.0, 3.0, "\x01", 1},
    {"a tail too long to lay out at once", 0, 1.0, 2.0, 3.0, "                 x", 1},
    {"a tail of 2", 0, 1.0, 2.0, 3.0, "ab", 1},
    {"a tail of 3", 0, 1.0, 2.0, 3.0, "abc", 1},
    {"a tail of 5", 0, 1.0, 2.0, 3.0, "abcde", 1},
    {"a tail of 8", 0, 1.0, 2.0, 3.0, "abcdefgh", 1},
    {"a tail of 13", 0, 1.0, 2.0, 3.0, "abcdefghijklm", 1},
    {"a tail of 16, the longest laid out at once", 0, 1.0, 2.0, 3.0, "abcdefghijklmnop", 1},
    {"a zone from column 105 to 113 on a line of 126", 81, longest, 1.0, 2.0, " ", 1, 126},
    {"A ends in column 127 on a line of 126", 103, longest, 1.0, 2.0, " ", 1, 126},
    {"a line of 127 columns", 104, longest, 1.0, 2.0, " ", 1, 127},
    {"longest lines across the buffer's end", 0, longest, longest, longest, " ", long_lines},
};

TEST(Redirected, AListingLineAtOnceIsItsFourItems) {
    for (const StepLine& l : step_lines) {
        display_state.text.line_width = l.width;
        int column_by_items = 0, column_at_once = 0;
        const std::string by_items = captured([&] {
            if (l.lead > 0) print_text(std::string(l.lead, '='), Separator::join);
            for (int i = 0; i < l.times; ++i) {
                print_number(l.a, Separator::zone);
                print_number(l.b, Separator::zone);
                print_number(l.c, Separator::join);
                print_text(l.tail, Separator::line_end);
            }
            column_by_items = display_state.text.redirected_column;
        });
        const std::string at_once = captured([&] {
            if (l.lead > 0) print_text(std::string(l.lead, '='), Separator::join);
            for (int i = 0; i < l.times; ++i) print_step_line(l.a, l.b, l.c, l.tail);
            column_at_once = display_state.text.redirected_column;
            // The line is complete, so a signal now would write all of it.
            EXPECT_EQ(display_state.output.current->committed,
                      static_cast<std::sig_atomic_t>(display_state.output.used))
                << l.what;
        });
        EXPECT_EQ(at_once, by_items) << l.what;
        EXPECT_EQ(column_at_once, column_by_items) << l.what;
    }
    display_state.text.line_width = text_columns;
}

// A reader that has gone away, or a disk that is full, must not end the run.
TEST(RedirectedDeathTest, WriteErrorsOnStandardOutputAreIgnored) {
    auto flood = [] {
        text_output_init(true);
        for (int i = 0; i < 5000; ++i) print_text(std::string(70, 'z'), Separator::line_end);
        flush_redirected_output();
        print_text("after", Separator::line_end);
        flush_redirected_output();
    };
    EXPECT_EXIT(
        {
            int ends[2];
            if (pipe(ends) != 0) std::_Exit(3);
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            flood();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "closed pipe";
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to fill";
    EXPECT_EXIT(
        {
            dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
            flood();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "full disk";
}

}  // namespace
