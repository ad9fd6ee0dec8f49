// The 8 x 8 font for the printable characters 32 .. 126, in the cell layout
// of the surface (byte k = pixel row k, bit 7 = leftmost pixel).
#pragma once

#include <array>
#include <cstdint>

constexpr int font_first = 32;
constexpr int font_last = 126;

extern const std::uint64_t font_glyphs[font_last - font_first + 1];

// The glyph of a character; codes outside 32..126 draw as a blank.
inline std::uint64_t font_glyph(char character) {
    unsigned code = static_cast<unsigned char>(character);
    return (code >= font_first && code <= font_last) ? font_glyphs[code - font_first] : 0;
}

// The character whose glyph is exactly this cell word, or 0 when none is; the
// empty cell reads as a blank.
char glyph_character(std::uint64_t cell);

// The glyph of every 8-bit code, blank where font_glyph gives a blank: one
// load with no range test, for drawing runs of text.
extern const std::array<std::uint64_t, 256> glyphs_by_code;
