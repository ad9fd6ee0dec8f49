// The display chosen from the environment: QUILLFEN_DISPLAY first, then the
// variables terminals set, cells inside multiplexers and by default.
#include "display/display_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// One row: the whole environment the choice gets to see, and what must come of it. A variable
// missing from the map counts as unset, which differs from one present but empty.
struct Case {
    std::map<std::string, std::string> environment;
    const char* shown;  // "cells" or the protocol's name
    bool warns;
};

// Each row's map is served to choose_display through a lookup function, so no row has to change
// the variables of the test process itself.
TEST(DisplayChoice, FromTheEnvironment) {
    const char *cells = "cells", *sixel = "sixel", *kitty = "kitty";
    // A warning is expected only where QUILLFEN_DISPLAY holds a value that cannot be followed,
    // either an unknown name or images inside a multiplexer. The same fallback to cells is silent
    // when the terminal was merely recognised from its own variables: KITTY_WINDOW_ID with TMUX
    // gives cells and no warning.
    const Case cases[] = {
        {{}, cells, false},
        {{{"TERM", "xterm-256color"}}, cells, false},
        {{{"TERM", "dumb"}}, cells, false},
        {{{"QUILLFEN_DISPLAY", "sixel"}}, sixel, false},
        {{{"QUILLFEN_DISPLAY", "kitty"}, {"TERM", "xterm"}}, kitty, false},
        {{{"QUILLFEN_DISPLAY", "cells"}, {"KITTY_WINDOW_ID", "1"}}, cells, false},
        // Chosen, but a multiplexer would swallow the images.
        {{{"QUILLFEN_DISPLAY", "sixel"}, {"TMUX", "/tmp/x,1,0"}}, cells, true},
        {{{"QUILLFEN_DISPLAY", "kitty"}, {"STY", "1.pts-0.host"}}, cells, true},
        {{{"QUILLFEN_DISPLAY", "kitty"}, {"TERM", "tmux-256color"}}, cells, true},
        {{{"QUILLFEN_DISPLAY", "sixel"}, {"TERM", "screen.xterm-256color"}}, cells, true},
        {{{"QUILLFEN_DISPLAY", "cells"}, {"TMUX", "/tmp/x,1,0"}}, cells, false},
        {{{"QUILLFEN_DISPLAY", "sixel"}, {"TMUX", ""}}, sixel, false},
        {{{"QUILLFEN_DISPLAY", "Sixel"}}, cells, true},
        {{{"QUILLFEN_DISPLAY", "pixels"}, {"KITTY_WINDOW_ID", "1"}}, cells, true},
        {{{"QUILLFEN_DISPLAY", ""}, {"TERM", "foot"}}, sixel, false},  // empty: as unset
        {{{"KITTY_WINDOW_ID", "3"}, {"TERM", "xterm-256color"}}, kitty, false},
        {{{"TERM", "xterm-kitty"}}, kitty, false},
        {{{"TERM", "xterm-ghostty"}}, kitty, false},
        {{{"TERM_PROGRAM", "ghostty"}}, kitty, false},
        {{{"KONSOLE_VERSION", "230804"}, {"TERM", "xterm-256color"}}, kitty, false},
        {{{"TERM_PROGRAM", "WezTerm"}, {"TERM", "xterm-256color"}}, sixel, false},
        {{{"TERM", "foot-extra"}}, sixel, false},
        {{{"TERM", "mlterm"}}, sixel, false},
        {{{"TERM_PROGRAM", "iTerm.app"}}, sixel, false},
        {{{"WT_SESSION", "abc"}}, sixel, false},
        {{{"TERM", "vt340"}}, sixel, false},
        {{{"XTERM_VERSION", "XTerm(379)"}, {"TERM", "xterm"}}, cells, false},
        {{{"KITTY_WINDOW_ID", "3"}, {"TMUX", "/tmp/x,1,0"}}, cells, false},
        {{{"TERM", "tmux-256color"}, {"TERM_PROGRAM", "WezTerm"}}, cells, false},
        {{{"TERM", "screen"}, {"KITTY_WINDOW_ID", "3"}}, cells, false},
        {{{"STY", "1.pts-0.host"}, {"TERM", "foot"}}, cells, false},
        {{{"TMUX", ""}, {"TERM", "foot"}}, sixel, false},  // empty: not inside tmux
        // Announced as both (one terminal started from the other): kitty.
        {{{"KITTY_WINDOW_ID", "3"}, {"TERM", "foot"}}, kitty, false},
        {{{"TERM_PROGRAM", "WezTerm"}, {"TERM", "xterm-kitty"}}, kitty, false},
        {{{"WT_SESSION", "abc"}, {"KONSOLE_VERSION", "230804"}}, kitty, false},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message by its variables; the row with an empty environment
        // has an empty label.
        std::string label;
        for (const auto& [name, value] : c.environment) label += name + "=" + value + " ";
        // The returned pointer refers to the string held in the row's map, which outlives the
        // choice because the table lasts for the whole test.
        const DisplayChoice choice = choose_display([&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        // The std::string makes this a comparison of text and not of two pointers.
        EXPECT_EQ(display_name(choice.pixels), std::string(c.shown)) << label;
        // Only the presence of a warning is checked here; its wording is the next test's matter.
        EXPECT_EQ(!choice.warning.empty(), c.warns) << label;
    }
}

// Both variables are handed over as they stand, so a null tmux reaches choose_display as an unset
// variable.
struct WarningCase {
    const char* chosen;
    const char* tmux;  // null: unset
    const char* warning;
};

// The whole line is compared, final newline included. Control bytes and each byte of a non-ASCII
// character appear as \x and two hex digits. The backslash is escaped too, as \x5c, so an escape
// in the message cannot be confused with the same characters typed in the value. The 41-character
// value is cut to its first 40, followed by three dots.
TEST(DisplayChoice, WarningSaysWhyInPrintableText) {
    const WarningCase cases[] = {
        {"sixels", nullptr,
         "quillfen: QUILLFEN_DISPLAY=sixels is not cells, sixel or kitty; shown in cells\n"},
        // Whatever the value holds, the line cannot drive the terminal.
        {"pix\x1b]2;x\x07\\\xc3\xa9", nullptr,
         "quillfen: QUILLFEN_DISPLAY=pix\\x1b]2;x\\x07\\x5c\\xc3\\xa9 is not cells, sixel or "
         "kitty; "
         "shown in cells\n"},
        {"0123456789012345678901234567890123456789+", nullptr,
         "quillfen: QUILLFEN_DISPLAY=0123456789012345678901234567890123456789... is not cells, "
         "sixel or kitty; shown in cells\n"},
        {"sixel", "/tmp/tmux-0/default,1,0",
         "quillfen: QUILLFEN_DISPLAY=sixel: inside tmux, which passes no sixel images through by "
         "default; shown in cells\n"},
    };
    for (const WarningCase& c : cases) {
        // Every variable but these two reads as unset, so neither TERM nor STY can affect which
        // reason is given.
        const DisplayChoice choice = choose_display([&](const char* name) -> const char* {
            if (std::string(name) == "QUILLFEN_DISPLAY") return c.chosen;
            if (std::string(name) == "TMUX") return c.tmux;
            return nullptr;
        });
        EXPECT_EQ(choice.warning, c.warning) << c.chosen;
    }
}

// The table's rows are told apart by name and by rank, or the choice would
// depend on their order; each is found by its name and nothing else is.
TEST(PixelProtocols, NamesAndRanksAreTheirOwn) {
    const auto protocols = pixel_protocols();
    for (std::size_t i = 0; i < protocols.size(); ++i) {
        const PixelProtocol& row = protocols[i];
        // Compares addresses: the lookup must return the row of this very table, not an equal
        // copy.
        EXPECT_EQ(find_pixel_protocol(row.name), &row) << row.name;
        // "cells" is the name for showing no pixel protocol, so a row called that could not be
        // told from the fallback.
        EXPECT_STRNE(row.name, "cells");
        EXPECT_FALSE(row.announced_by.empty()) << row.name;
        // Starting at i + 1 compares each pair once and no row with itself.
        for (std::size_t j = i + 1; j < protocols.size(); ++j) {
            EXPECT_STRNE(row.name, protocols[j].name);
            // Ranks settle the case where two protocols are announced at once, as with
            // KITTY_WINDOW_ID and TERM=foot above; equal ranks would leave that to the table's
            // order.
            EXPECT_NE(row.announce_rank, protocols[j].announce_rank) << row.name;
        }
    }
    // Null means no such protocol. The match is exact in case, in line with the "Sixel" row above,
    // which falls back to cells with a warning.
    EXPECT_EQ(find_pixel_protocol("cells"), nullptr);
    EXPECT_EQ(find_pixel_protocol("Sixel"), nullptr);
    EXPECT_EQ(find_pixel_protocol(""), nullptr);
}

}  // namespace
