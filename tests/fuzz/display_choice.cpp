// Fuzz target: the display chosen from the environment. The input is split at
// NUL bytes into the values of the variables the choice reads, in the order
// of the list below, then those of any other variable a protocol's signs
// read; a value of a single 0x01 byte stands for an unset variable, and
// variables past the end of the input are unset.
//
// Whatever the environment, the choice is cells or a row of the protocol
// table, cells inside a multiplexer, and the warning for standard error is
// empty or one line of printable text ending in a new line.
#include "display/display_choice.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The first nine in the order the seed corpus was written for.
std::vector<std::string> variable_names() {
    std::vector<std::string> names = {
        "QUILLFEN_DISPLAY", "TERM",   "TERM_PROGRAM", "TMUX", "STY", "KITTY_WINDOW_ID",
        "KONSOLE_VERSION",  "MLTERM", "WT_SESSION"};
    for (const PixelProtocol& row : pixel_protocols())
        for (const EnvironmentSign& sign : row.announced_by)
            if (std::find(names.begin(), names.end(), sign.variable) == names.end())
                names.emplace_back(sign.variable);
    return names;
}
const std::vector<std::string> names = variable_names();
const std::size_t name_count = names.size();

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
            if (names[i] == name) return set[i] ? values[i].c_str() : nullptr;
        return nullptr;
    };
    const DisplayChoice choice = choose_display(lookup);

    if (choice.pixels != nullptr) {
        bool in_table = false;
        for (const PixelProtocol& row : pixel_protocols()) in_table |= choice.pixels == &row;
        require(in_table);
    }
    const bool multiplexed = (set[3] && !values[3].empty()) || (set[4] && !values[4].empty());
    if (multiplexed) require(choice.pixels == nullptr);
    if (!choice.warning.empty()) {
        require(choice.warning.back() == '\n');
        for (std::size_t i = 0; i + 1 < choice.warning.size(); ++i) {
            const auto c = static_cast<unsigned char>(choice.warning[i]);
            require(c >= 32 && c < 127);
        }
    }
    return 0;
}
