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

// Whether the environment shows the sign; an empty value shows nothing.
bool shows(const EnvironmentLookup& lookup, const EnvironmentSign& sign) {
    const std::string_view value = value_of(lookup, sign.variable);
    if (value.empty()) return false;
    switch (sign.match) {
        case EnvironmentSign::Match::set:
            return true;
        case EnvironmentSign::Match::equals:
            return value == sign.value;
        case EnvironmentSign::Match::starts_with:
            return starts_with(value, sign.value);
    }
    return false;
}

// Whether the environment shows any of the protocol's signs.
bool announces(const EnvironmentLookup& lookup, const PixelProtocol& protocol) {
    for (const EnvironmentSign& sign : protocol.announced_by)
        if (shows(lookup, sign)) return true;
    return false;
}

// The protocol the terminal's own variables announce; null for cells.
const PixelProtocol* from_terminal(const EnvironmentLookup& lookup) {
    const std::string_view term = value_of(lookup, "TERM");
    if (is_set(lookup, "TMUX") || is_set(lookup, "STY") || starts_with(term, "screen") ||
        starts_with(term, "tmux"))
        return nullptr;
    const PixelProtocol* found = nullptr;
    for (const PixelProtocol& protocol : pixel_protocols())
        if ((found == nullptr || protocol.announce_rank < found->announce_rank) &&
            announces(lookup, protocol))
            found = &protocol;
    return found;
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

// "cells, sixel or kitty": every name QUILLFEN_DISPLAY takes.
std::string every_name() {
    std::string names = display_name(nullptr);
    const auto protocols = pixel_protocols();
    for (std::size_t i = 0; i < protocols.size(); ++i)
        names += std::string(i + 1 < protocols.size() ? ", " : " or ") + protocols[i].name;
    return names;
}

}  // namespace

DisplayChoice choose_display(const EnvironmentLookup& lookup) {
    const std::string_view chosen = value_of(lookup, "QUILLFEN_DISPLAY");
    if (chosen.empty()) return {from_terminal(lookup), ""};
    if (chosen == display_name(nullptr)) return {nullptr, "", true};
    if (const PixelProtocol* protocol = find_pixel_protocol(chosen)) {
        const char* inside = multiplexer(lookup);
        if (inside == nullptr) return {protocol, "", true};
        // The multiplexer draws the pane itself from the text it is sent;
        // images sent to it do not reach the terminal around it.
        return {nullptr, "quillfen: QUILLFEN_DISPLAY=" + std::string(chosen) + ": inside " +
                             inside + ", which passes no " + std::string(chosen) +
                             " images through by default; shown in cells\n"};
    }
    return {nullptr, "quillfen: QUILLFEN_DISPLAY=" + printable(chosen) + " is not " + every_name() +
                         "; shown in cells\n"};
}

const char* display_name(const PixelProtocol* pixels) {
    return pixels != nullptr ? pixels->name : "cells";
}
