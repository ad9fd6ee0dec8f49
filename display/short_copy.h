// ShortCopy: a copy of a few bytes written in line, for the print paths,
// whose runs are one to a few dozen bytes: a call of the library's copy
// costs more than such a run.
//
// Method: blocks of 16 bytes, the last one ending exactly at the run's end
// (overlapping the one before it); a run under 16 bytes as two loads and
// stores of the widest word that fits (8, 4 or 2 bytes), the second ending
// at the run's end; a single byte alone. No byte past the run is read or
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies `count` bytes (0 or more) from `from` to `to`, which do not overlap.
// Forced inline: out of line, the call is what the copy is there to save.
[[gnu::always_inline]] inline void copy_short(void* to, const void* from, std::size_t count) {
    auto* const out = static_cast<unsigned char*>(to);
    const auto* const in = static_cast<const unsigned char*>(from);
    auto two = [&]<class Word>(Word) {
        Word head, last;
        std::memcpy(&head, in, sizeof head);
        std::memcpy(&last, in + count - sizeof last, sizeof last);
        std::memcpy(out, &head, sizeof head);
        std::memcpy(out + count - sizeof last, &last, sizeof last);
    };
    // One byte first: the listing's commonest tail.
    if (count == 1) {
        out[0] = in[0];
    } else if (count >= 16) {
        for (std::size_t i = 0; i + 16 < count; i += 16) std::memcpy(out + i, in + i, 16);
        std::memcpy(out + count - 16, in + count - 16, 16);
    } else if (count >= 8) {
        two(std::uint64_t{});
    } else if (count >= 4) {
        two(std::uint32_t{});
    } else if (count >= 2) {
        two(std::uint16_t{});
    }
}
