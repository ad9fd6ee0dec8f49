// ScreenSurface: the 640 x 200 two-colour surface everything is drawn on.
//
// The pixels are kept cell by cell, the way text uses them: cells[r][c] is the
// 8 x 8 text cell at row r + 1, column c + 1. Within a cell, byte k of the
// 64-bit word (bits 8k .. 8k+7) is pixel row k of the cell, top row first, and
// within that byte bit 7 - i is the pixel i columns from the cell's left edge.
// A glyph is therefore one 64-bit store; boxes and scrolling are plain loops.
#pragma once

#include <cstdint>
#include <string>

constexpr int surface_width = 640;
constexpr int surface_height = 200;
constexpr int text_rows = 25;
constexpr int text_columns = 80;

struct ScreenSurface {
    std::uint64_t cells[25][80];
    bool graphics_mode;                       // false: still the start-up display
    std::int16_t x_min, x_max, y_min, y_max;  // graphics viewport
    int drawing_colour;
    std::int16_t line_style;
    bool display_touched;
};

// For tests and tools: the pixel at surface coordinates (x 0..639, y 0..199).
bool surface_pixel(int x, int y);

// Replaces the cell at (row, column), both from 1, with the glyph of a character.
// The surface's primitive for one character; the print items store whole runs
// of glyphs themselves, so only tests and tools call it.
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
