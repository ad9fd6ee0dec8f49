// ScreenSurface: the 640 x 200 two-colour surface everything is drawn on.
//
// The pixels are kept cell by cell, the way text uses them: pixels[r][c] is
// the 8 x 8 text cell at row r + 1, column c + 1. Within a cell, byte k of the
// 64-bit word (bits 8k .. 8k+7) is pixel row k of the cell, top row first, and
// within that byte bit 7 - i is the pixel i columns from the cell's left edge.
// A glyph is therefore one 64-bit word; boxes and scrolling are plain loops.
//
// Text is kept as characters until something reads pixels: printing stores a
// character code per cell and marks the cell in its row's `undrawn` mask, and
// the glyph words are made only when the cells are read (surface_cells, which
// the presenters and encoders get, or cell_word for one cell). The listing
// rewrites each of its rows hundreds of times between two refreshes, so most
// glyphs are never drawn at all. A marked cell holds its character and
// nothing else (a character replaces the whole cell); an unmarked cell holds
// its pixel word. Everything that sets pixels draws the marked cells first,
// so a box over text, or text over a box, ends exactly as if each glyph had
// been drawn when it was printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "display/short_copy.h"

constexpr int surface_width = 640;
constexpr int surface_height = 200;
constexpr int text_rows = 25;
constexpr int text_columns = 80;

struct ScreenSurface {
    std::uint64_t pixels[25][80];             // the cells not marked in `undrawn`
    bool graphics_mode;                       // false: still the start-up display
    std::int16_t x_min, x_max, y_min, y_max;  // graphics viewport
    int drawing_colour;
    std::int16_t line_style;
    bool display_touched;
    unsigned char codes[25][80] = {};    // the characters of the marked cells
    unsigned __int128 undrawn[25] = {};  // per row, bit c: cell c holds codes[r][c]
};

using SurfaceCells = std::uint64_t[text_rows][text_columns];

// Bits first .. first + count - 1 of a row's mask (first + count <= 80).
inline unsigned __int128 cell_run_bits(std::size_t first, std::size_t count) {
    return ((static_cast<unsigned __int128>(1) << count) - 1) << first;
}

// Puts `count` characters into row r (from 0) from column c (from 0) on, as
// text: their glyphs are drawn when the cells are read. c + count <= 80.
inline void put_characters(ScreenSurface& surface, int r, int c, const char* chars,
                           std::size_t count) {
    // In line (a listing line is one run of about 60 cells), and no cell
    // past the run is written.
    copy_short(&surface.codes[r][c], chars, count);
    surface.undrawn[r] |= cell_run_bits(static_cast<std::size_t>(c), count);
}

// The pixel word of the cell at row r, column c (both from 0) of a surface:
// its glyph when it holds a character, else its pixels. Changes nothing.
std::uint64_t cell_word(const ScreenSurface& surface, int r, int c);

// Draws the glyphs of every cell that holds a character, so that `pixels`
// is the whole picture.
void draw_characters(ScreenSurface& surface);

// The surface's cells as pixel words, every character drawn: what the
// presenters, the encoders and the tools read.
const SurfaceCells& surface_cells();

// For tests and tools: the pixel at surface coordinates (x 0..639, y 0..199).
bool surface_pixel(int x, int y);

// Replaces the cell at (row, column), both from 1, with the glyph of a character.
// The surface's primitive for one character; the print items put whole runs
// of characters themselves, so only tests and tools call it.
void draw_glyph(int row, int column, char character);

// Moves text rows top+1 .. bottom up one row and blanks row bottom.
void scroll_text_window(int top, int bottom);

// Puts the surface in the state that entering mode 2 gives (all pixels 0, the
// whole surface as viewport, style -1, colour 1, text state reset) without
// asking the presenter; set_graphics_mode uses it, and tests start from it.
void surface_enter();

// For tests and tools: the character whose glyph the cell at (row, column)
// holds exactly, or 0.
char cell_character(int row, int column);

// For tests and tools: the 80 characters of a text row read back by
// cell_character (0 where a cell holds no glyph).
std::string text_row(int row);
