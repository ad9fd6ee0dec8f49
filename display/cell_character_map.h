// CellCharacterMap: the one terminal character that shows an 8 x 8 cell.
//
// Method, in order of precedence:
//   1. A blank cell is a blank.
//   2. A cell that is exactly the glyph of a font character is that character
//      (looked up in a small open-addressing index of the font).
//   3. Line art: a cell whose set pixels are one horizontal run of at least
//      three pixels on one pixel row and/or one vertical run of at least three
//      on one pixel column, the two crossing, is the light box-drawing
//      character with the same arms (left, right, up, down), measured from
//      where the runs cross. So a rule on any pixel row is a horizontal line,
//      a side on any pixel column a vertical line, and a box drawn across
//      many cells joins up, corners included, even though the box-drawing
//      characters sit mid-cell.
//   4. Anything else (graphics of other shapes, text with graphics over it)
//      is the block element, quadrant or eighth, nearest to the pixels in
//      Hamming distance, ties going to the earlier candidate; a cell with any
//      set pixel never becomes a blank.
// With the ASCII character set the lines become '-', '|' and '+' and the
// blocks '#', so a terminal without UTF-8 gets nothing it would garble.
#pragma once

#include <cstdint>

enum class CellCharset { utf8, ascii };

// Font index: the glyph patterns and the character of each; code 0 marks a free slot.
struct CellGlyphIndex {
    std::uint64_t patterns[256];
    unsigned char codes[256];
};

// Builds the index of a font: glyphs[i] is the glyph of character first + i.
// A pattern that two characters share keeps the first of them.
void build_cell_glyph_index(CellGlyphIndex& index, const std::uint64_t* glyphs, int first,
                            int count);

// The character (a Unicode code point; ASCII for CellCharset::ascii) that shows the cell.
char32_t map_cell_character(const CellGlyphIndex& index, std::uint64_t cell, CellCharset charset);
