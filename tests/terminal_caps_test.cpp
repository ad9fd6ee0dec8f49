// The capability record read from terminfo entries of the base database:
// the xterm family and unknown types keep the xterm bytes exactly, other
// types get their own strings without padding, a type without cursor
// addressing cannot show the surface.
#include "platform/terminal_caps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct CapsCase {
    const char* term;
    bool entry;  // the type has an entry
    bool can_address, ansi_moves;
    const char* take;
    const char* give_back;
    const char* update_begin;
    const char* update_end;
    const char* clear;
};

constexpr const char* xterm_take = "\x1b[?1049h\x1b[?25l";
constexpr const char* xterm_give_back = "\x18\x1b[?2026l\x1b[0m\x1b[?1049l\x1b[H\x1b[2J\x1b[?25h";
constexpr const char* xterm_begin = "\x1b[?2026h\x1b[0;97;40m\x1b[38;5;231;48;5;16m";

const CapsCase caps_cases[] = {
    {"xterm", true, true, true, xterm_take, xterm_give_back, xterm_begin, "\x1b[?2026l", "\x1b[2J"},
    {"xterm-256color", true, true, true, xterm_take, xterm_give_back, xterm_begin, "\x1b[?2026l",
     "\x1b[2J"},
    {"screen", true, true, true, xterm_take, xterm_give_back, xterm_begin, "\x1b[?2026l",
     "\x1b[2J"},
    {"tmux-256color", true, true, true, xterm_take, xterm_give_back, xterm_begin, "\x1b[?2026l",
     "\x1b[2J"},
    {"no-such-terminal-type", false, true, true, xterm_take, xterm_give_back, xterm_begin,
     "\x1b[?2026l", "\x1b[2J"},
    {"", false, true, true, xterm_take, xterm_give_back, xterm_begin, "\x1b[?2026l", "\x1b[2J"},
    // No alternate screen; eight colours: white (7) on black (0).
    {"linux", true, true, true, "\x1b[?25l\x1b[?1c", "\x18\x1b[m\x0f\x1b[H\x1b[J\x1b[?25h\x1b[?0c",
     "\x1b[m\x0f\x1b[37m\x1b[40m", "", "\x1b[H\x1b[J"},
    // No colours, no cursor visibility; the padding ($<50>) removed.
    {"vt100", true, true, true, "", "\x18\x1b[m\x0f\x1b[H\x1b[J", "\x1b[m\x0f", "", "\x1b[H\x1b[J"},
    {"vt52", true, true, false, "", "\x1bH\x1bJ", "", "", "\x1bH\x1bJ"},
};

TEST(TerminalCaps, EachTypeGetsItsOwnBytes) {
    if (!terminal_caps_read_terminfo()) GTEST_SKIP() << "built without terminfo";
    static TerminalCapabilities caps;
    for (const CapsCase& c : caps_cases) {
        EXPECT_EQ(read_terminal_capabilities(c.term, caps), c.entry) << c.term;
        EXPECT_EQ(caps.can_address, c.can_address) << c.term;
        EXPECT_EQ(caps.ansi_moves, c.ansi_moves) << c.term;
        EXPECT_EQ(std::string(caps.take), c.take) << c.term;
        EXPECT_EQ(std::string(caps.give_back), c.give_back) << c.term;
        EXPECT_EQ(std::string(caps.update_begin), c.update_begin) << c.term;
        EXPECT_EQ(std::string(caps.update_end), c.update_end) << c.term;
        EXPECT_EQ(std::string(caps.clear), c.clear) << c.term;
        EXPECT_EQ(std::string(caps.name), c.term);
    }
}

// The grid is the caller's: every cell of the table it gives, and nothing
// outside it.
TEST(TerminalCaps, MovesInAnotherFormAreExpandedForEveryCellOfTheCallersGrid) {
    if (!terminal_caps_read_terminfo()) GTEST_SKIP() << "built without terminfo";
    static TerminalCapabilities caps;
    static char moves[25 * 80][cursor_move_room];
    ASSERT_TRUE(read_terminal_capabilities("vt52", caps, {25, 80, moves}));
    // ESC Y, then row and column each offset by 32.
    EXPECT_STREQ(cursor_move(caps, 0, 0), "\x1bY  ");
    EXPECT_STREQ(cursor_move(caps, 9, 14), "\x1bY).");
    EXPECT_STREQ(cursor_move(caps, 24, 79), "\x1bY8o");
    EXPECT_EQ(cursor_move(caps, 25, 0), nullptr);
    EXPECT_EQ(cursor_move(caps, 0, 80), nullptr);
    EXPECT_EQ(cursor_move(caps, -1, 0), nullptr);

    // A narrower grid: row 1 starts right after column 2 of row 0.
    static char small[2 * 3][cursor_move_room];
    ASSERT_TRUE(read_terminal_capabilities("vt52", caps, {2, 3, small}));
    EXPECT_STREQ(small[3], "\x1bY! ");
    EXPECT_STREQ(cursor_move(caps, 1, 2), "\x1bY!\"");
    EXPECT_EQ(cursor_move(caps, 2, 0), nullptr);

    // No room: nothing is expanded, and the record says so.
    ASSERT_TRUE(read_terminal_capabilities("vt52", caps));
    EXPECT_FALSE(caps.ansi_moves);
    EXPECT_EQ(cursor_move(caps, 0, 0), nullptr);
}

// Without terminfo every type, known or not, is taken as xterm-compatible.
TEST(TerminalCaps, WithoutTerminfoEveryTypeIsXterm) {
    if (terminal_caps_read_terminfo()) GTEST_SKIP() << "built with terminfo";
    static TerminalCapabilities caps;
    EXPECT_FALSE(read_terminal_capabilities("dumb", caps));
    EXPECT_TRUE(caps.can_address);
    EXPECT_EQ(std::string(caps.take), xterm_take);
}

TEST(TerminalCaps, ATypeWithoutCursorAddressingCannotShowTheSurface) {
    if (!terminal_caps_read_terminfo()) GTEST_SKIP() << "built without terminfo";
    static TerminalCapabilities caps;
    EXPECT_TRUE(read_terminal_capabilities("dumb", caps));
    EXPECT_FALSE(caps.can_address);
    EXPECT_EQ(std::string(caps.name), "dumb");
}

// Entries the fuzz target found to break the terminfo library (an overrun,
// a double free, a null name, string parameters read as pointers, a leak
// on a refused entry), each found through TERMINFO: refused before the
// library is harmed, the xterm record in their place. Under the sanitizers
// a fault here is a report, not a pass.
TEST(TerminalCaps, DamagedEntriesGetTheXtermRecord) {
    if (!terminal_caps_read_terminfo()) GTEST_SKIP() << "built without terminfo";
    const char* const found[] = {"overrun-in-library",          "double-free-in-library",
                                 "extended-name-absent",        "string-parameter-in-cup",
                                 "string-parameter-with-width", "leak-on-refused-entry"};
    char dir[] = "/tmp/quillfen-caps-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string f = std::string(dir) + "/f";
    mkdir(f.c_str(), 0700);
    const char* old = std::getenv("TERMINFO");
    const std::string saved = old != nullptr ? old : "";
    setenv("TERMINFO", dir, 1);
    static TerminalCapabilities caps;
    for (const char* name : found) {
        std::ifstream in(
            std::string(QUILLFEN_SOURCE_DIR) + "/tests/fuzz/corpus/terminal_caps/" + name,
            std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        ASSERT_FALSE(bytes.empty()) << name;
        std::ofstream(f + "/fz-found", std::ios::binary) << bytes;
        EXPECT_FALSE(read_terminal_capabilities("fz-found", caps)) << name;
        EXPECT_TRUE(caps.can_address && caps.ansi_moves) << name;
        EXPECT_EQ(std::string(caps.take), xterm_take) << name;
        EXPECT_EQ(std::string(caps.give_back), xterm_give_back) << name;
    }
    if (old != nullptr)
        setenv("TERMINFO", saved.c_str(), 1);
    else
        unsetenv("TERMINFO");
    std::remove((f + "/fz-found").c_str());
    rmdir(f.c_str());
    rmdir(dir);
}

}  // namespace
