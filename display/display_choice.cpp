#include "display/display_choice.h"

#include <string_view>

namespace {

// The variable's value, "" when unset.
std::string_view value_of(const EnvironmentLookup& lookup, const char* name) {
    const char* value = lookup(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

bool is_set(const EnvironmentLookup& lookup, const char* name) {
    return !value_of(lookup, name).empty();
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

DisplayKind from_terminal(const EnvironmentLookup& lookup) {
    const std::string_view term = value_of(lookup, "TERM");
    const std::string_view program = value_of(lookup, "TERM_PROGRAM");
    if (is_set(lookup, "TMUX") || is_set(lookup, "STY") || starts_with(term, "screen") ||
        starts_with(term, "tmux"))
        return DisplayKind::cells;
    if (is_set(lookup, "KITTY_WINDOW_ID") || term == "xterm-kitty" || term == "xterm-ghostty" ||
        program == "ghostty" || is_set(lookup, "KONSOLE_VERSION"))
        return DisplayKind::kitty;
    if (program == "WezTerm" || term == "wezterm" || starts_with(term, "foot") ||
        starts_with(term, "mlterm") || is_set(lookup, "MLTERM") || program == "iTerm.app" ||
        is_set(lookup, "WT_SESSION") || starts_with(term, "vt340"))
        return DisplayKind::sixel;
    return DisplayKind::cells;
}

// The multiplexer the program runs in, by what it sets; null outside one.
const char* multiplexer(const EnvironmentLookup& lookup) {
    const std::string_view term = value_of(lookup, "TERM");
    if (is_set(lookup, "TMUX") || starts_with(term, "tmux")) return "tmux";
    if (is_set(lookup, "STY")) return "screen";
    if (starts_with(term, "screen")) return "a terminal multiplexer (TERM=screen)";
    return nullptr;
}

// value for a message: printable ASCII kept, every other byte as \xNN, cut
// after 40 bytes, so that the line cannot drive the terminal.
std::string printable(std::string_view value) {
    constexpr std::size_t longest = 40;
    std::string out;
    for (std::size_t i = 0; i < value.size() && i < longest; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    if (value.size() > longest) out += "...";
    return out;
}

}  // namespace

DisplayChoice choose_display(const EnvironmentLookup& lookup) {
    const std::string_view chosen = value_of(lookup, "QUILLFEN_DISPLAY");
    if (chosen.empty()) return {from_terminal(lookup), ""};
    for (DisplayKind kind : {DisplayKind::cells, DisplayKind::sixel, DisplayKind::kitty}) {
        if (chosen != display_kind_name(kind)) continue;
        const char* inside = multiplexer(lookup);
        if (kind == DisplayKind::cells || inside == nullptr) return {kind, "", true};
        // The multiplexer draws the pane itself from the text it is sent;
        // images sent to it do not reach the terminal around it.
        return {DisplayKind::cells, "quillfen: QUILLFEN_DISPLAY=" + std::string(chosen) +
                                        ": inside " + inside + ", which passes no " +
                                        std::string(chosen) +
                                        " images through by default; shown in cells\n"};
    }
    return {DisplayKind::cells, "quillfen: QUILLFEN_DISPLAY=" + printable(chosen) +
                                    " is not cells, sixel or kitty; shown in cells\n"};
}

const char* display_kind_name(DisplayKind kind) {
    switch (kind) {
        case DisplayKind::sixel:
            return "sixel";
        case DisplayKind::kitty:
            return "kitty";
        case DisplayKind::cells:
            break;
    }
    return "cells";
}
