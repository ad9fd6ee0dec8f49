// Fuzz target: the NO87 text made visible. The first byte picks the
// terminal's kind (its low bit: UTF-8 or not), the rest is the text.
//
// Whatever the text, what reaches the terminal must carry no control
// character, no lone or malformed UTF-8 and no C1 control; printable ASCII
// comes through unchanged. Any breach aborts, which libFuzzer reports.
#include "frame/visible_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Length of the well-formed UTF-8 character at the front of s (not a C1
// control), 0 when there is none. Written apart from the code under test.
std::size_t well_formed(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::size_t n;
    std::uint32_t c;
    if (b(0) >> 5 == 0x6) {
        n = 2;
        c = b(0) & 0x1F;
    } else if (b(0) >> 4 == 0xE) {
        n = 3;
        c = b(0) & 0x0F;
    } else if (b(0) >> 3 == 0x1E) {
        n = 4;
        c = b(0) & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (b(i) >> 6 != 0x2) return 0;
        c = c << 6 | (b(i) & 0x3F);
    }
    const std::uint32_t least = n == 2 ? 0xA0 : n == 3 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool utf8 = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string shown = visible_text(text, utf8);

    bool printable_ascii = true;
    for (unsigned char c : text) printable_ascii = printable_ascii && c >= 32 && c < 127;
    if (printable_ascii) require(shown == text);
    require(shown.size() >= text.size());

    std::string_view rest = shown;
    while (!rest.empty()) {
        const auto c = static_cast<unsigned char>(rest[0]);
        if (c < 128) {
            require(c >= 32 && c != 127);
            rest.remove_prefix(1);
            continue;
        }
        require(utf8);
        const std::size_t n = well_formed(rest);
        require(n > 0);
        rest.remove_prefix(n);
    }
    return 0;
}
