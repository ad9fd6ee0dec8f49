// Fuzz target: the display chosen from the environment. The input is split at
// NUL bytes into the values of the variables the choice reads, in the order
// of the list below; a value of a single 0x01 byte stands for an unset
// variable, and variables past the end of the input are unset.
//
// Whatever the environment, the choice is one of the three kinds, cells
// inside a multiplexer, and the warning for standard error is empty or one
// line of printable text ending in a new line.
#include "display/display_choice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const names[] = {
    "QUILLFEN_DISPLAY", "TERM",   "TERM_PROGRAM", "TMUX", "STY", "KITTY_WINDOW_ID",
    "KONSOLE_VERSION",  "MLTERM", "WT_SESSION"};
constexpr std::size_t name_count = sizeof names / sizeof names[0];

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> values;
    std::vector<bool> set;
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    while (p < end && values.size() < name_count) {
        const char* nul = static_cast<const char*>(std::memchr(p, '\0', end - p));
        const char* stop = nul != nullptr ? nul : end;
        values.emplace_back(p, stop);
        set.push_back(values.back() != "\x01");
        p = nul != nullptr ? nul + 1 : end;
    }
    values.resize(name_count);
    set.resize(name_count, false);

    const auto lookup = [&](const char* name) -> const char* {
        for (std::size_t i = 0; i < name_count; ++i)
            if (std::strcmp(name, names[i]) == 0) return set[i] ? values[i].c_str() : nullptr;
        return nullptr;
    };
    const DisplayChoice choice = choose_display(lookup);

    require(choice.kind == DisplayKind::cells || choice.kind == DisplayKind::sixel ||
            choice.kind == DisplayKind::kitty);
    const bool multiplexed = (set[3] && !values[3].empty()) || (set[4] && !values[4].empty());
    if (multiplexed) require(choice.kind == DisplayKind::cells);
    if (!choice.warning.empty()) {
        require(choice.warning.back() == '\n');
        for (std::size_t i = 0; i + 1 < choice.warning.size(); ++i) {
            const auto c = static_cast<unsigned char>(choice.warning[i]);
            require(c >= 32 && c < 127);
        }
    }
    return 0;
}
