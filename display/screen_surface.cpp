// ScreenSurface: the 640 x 200 two-colour surface, its boxes and its text cells.
//
// Method: the pixels live cell by cell (screen_surface.h), and text, the hot
// path, is a character code per cell and a bit in its row's mask; the glyphs
// are drawn from the codes when the cells are read, or before anything sets
// pixels, so boxes always draw over the picture as it stands. Scrolling moves
// whole rows of pixels, codes and masks. Boxes are rare and are drawn pixel
// by pixel (edges) or as byte masks per pixel row (fills); both clip to the
// graphics viewport, which never leaves the surface.
//
// Special cases: a colour of -1 is the foreground; otherwise only the low
// byte of a colour counts and any non-zero byte draws the foreground. Boxes
// on the start-up display raise error 5, as does any mode other than 2, which
// this display cannot show. Entering mode 2 a second time changes nothing.
#include "display/screen_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/services.h"
#include "display/display_state.h"
#include "display/font.h"
#include "display/text_cursor.h"

namespace {

// Bit of pixel (x, y) within its cell word.
inline std::uint64_t pixel_bit(int x, int y) {
    return std::uint64_t{1} << (8 * (y & 7) + 7 - (x & 7));
}

// Writes one pixel, known to lie on the surface.
inline void put_pixel(int x, int y, int colour) {
    std::uint64_t& cell = display_state.surface.pixels[y >> 3][x >> 3];
    if (colour)
        cell |= pixel_bit(x, y);
    else
        cell &= ~pixel_bit(x, y);
}

// The drawing colour that a box colour argument stands for.
int box_colour(int colour) {
    if (colour == -1) return 1;
    return (colour & 0xFF) != 0 ? 1 : 0;
}

// The part of the viewport that lies on the surface.
struct Clip {
    int x_lo, x_hi, y_lo, y_hi;
    bool contains(int x, int y) const { return x >= x_lo && x <= x_hi && y >= y_lo && y <= y_hi; }
};

Clip viewport_clip() {
    return {std::max<int>(display_state.surface.x_min, 0),
            std::min<int>(display_state.surface.x_max, surface_width - 1),
            std::max<int>(display_state.surface.y_min, 0),
            std::min<int>(display_state.surface.y_max, surface_height - 1)};
}

// Draws a horizontal or vertical edge from (xa, ya) to (xb, yb), both ends
// included. Bit 15 of the style governs the first pixel, bit 14 the next, and
// so on cyclically; pixels outside the clip are skipped but keep their place
// in the pattern, so the dashes do not shift when a box is clipped.
void draw_edge(int xa, int ya, int xb, int yb, int colour, std::uint16_t style, const Clip& clip) {
    int dx = xb > xa ? 1 : (xb < xa ? -1 : 0);
    int dy = yb > ya ? 1 : (yb < ya ? -1 : 0);
    int steps = std::max(std::abs(xb - xa), std::abs(yb - ya));
    int x = xa, y = ya;
    for (int i = 0; i <= steps; ++i, x += dx, y += dy) {
        bool on = (style >> (15 - (i & 15))) & 1;
        if (on && clip.contains(x, y)) put_pixel(x, y, colour);
    }
}

// Every operation that draws needs the surface in place, with the glyphs of
// its text drawn, since the new pixels go over them.
void require_surface() {
    if (!display_state.surface.graphics_mode) raise_error(error_illegal_function_call);
    draw_characters(display_state.surface);
}

// Every cell blank: no pixels and no characters.
void blank_surface() {
    std::memset(display_state.surface.pixels, 0, sizeof(display_state.surface.pixels));
    std::memset(display_state.surface.undrawn, 0, sizeof(display_state.surface.undrawn));
}

}  // namespace

std::uint64_t cell_word(const ScreenSurface& surface, int r, int c) {
    if (static_cast<bool>((surface.undrawn[r] >> c) & 1))
        return glyphs_by_code[surface.codes[r][c]];
    return surface.pixels[r][c];
}

void draw_characters(ScreenSurface& surface) {
    for (int r = 0; r < text_rows; ++r) {
        const unsigned __int128 marked = surface.undrawn[r];
        if (marked == 0) continue;
        surface.undrawn[r] = 0;
        for (int c = 0; c < text_columns; ++c)
            if (static_cast<bool>((marked >> c) & 1))
                surface.pixels[r][c] = glyphs_by_code[surface.codes[r][c]];
    }
}

const SurfaceCells& surface_cells() {
    draw_characters(display_state.surface);
    return display_state.surface.pixels;
}

bool surface_pixel(int x, int y) {
    if (x < 0 || x >= surface_width || y < 0 || y >= surface_height) return false;
    return (cell_word(display_state.surface, y >> 3, x >> 3) & pixel_bit(x, y)) != 0;
}

void draw_glyph(int row, int column, char character) {
    put_characters(display_state.surface, row - 1, column - 1, &character, 1);
}

void scroll_text_window(int top, int bottom) {
    ScreenSurface& s = display_state.surface;
    if (bottom > top) {
        const std::size_t rows = static_cast<std::size_t>(bottom - top);
        std::memmove(s.pixels[top - 1], s.pixels[top], sizeof(s.pixels[0]) * rows);
        std::memmove(s.codes[top - 1], s.codes[top], sizeof(s.codes[0]) * rows);
        std::memmove(&s.undrawn[top - 1], &s.undrawn[top], sizeof(s.undrawn[0]) * rows);
    }
    std::memset(s.pixels[bottom - 1], 0, sizeof(s.pixels[0]));
    s.undrawn[bottom - 1] = 0;
}

char cell_character(int row, int column) {
    return glyph_character(cell_word(display_state.surface, row - 1, column - 1));
}

std::string text_row(int row) {
    std::string text(text_columns, '\0');
    for (int column = 1; column <= text_columns; ++column)
        text[column - 1] = cell_character(row, column);
    return text;
}

void surface_enter() {
    blank_surface();
    display_state.surface.graphics_mode = true;
    display_state.surface.x_min = 0;
    display_state.surface.x_max = surface_width - 1;
    display_state.surface.y_min = 0;
    display_state.surface.y_max = surface_height - 1;
    display_state.surface.line_style = -1;
    display_state.surface.drawing_colour = 1;
    text_state_reset();
}

void set_graphics_mode(int mode) {
    display_state.surface.display_touched = true;
    // Mode 2 is the only surface this display offers: every other mode, within
    // 0..255 or not, is refused before anything changes.
    if (mode != 2) raise_error(error_illegal_function_call);
    if (display_state.surface.graphics_mode) return;
    if (!presenter_enter()) raise_error(error_illegal_function_call);
    surface_enter();
}

void clear_screen() {
    display_state.surface.display_touched = true;
    blank_surface();
    display_state.text.row = display_state.text.window_top;
    display_state.text.column = 1;
}

void draw_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int colour,
              std::int16_t style) {
    display_state.surface.display_touched = true;
    require_surface();
    display_state.surface.drawing_colour = box_colour(colour);
    display_state.surface.line_style = style;
    const Clip clip = viewport_clip();
    const int c = display_state.surface.drawing_colour;
    const auto pattern = static_cast<std::uint16_t>(style);
    draw_edge(x1, y2, x2, y2, c, pattern, clip);
    draw_edge(x1, y1, x2, y1, c, pattern, clip);
    draw_edge(x2, y1, x2, y2, c, pattern, clip);
    draw_edge(x1, y1, x1, y2, c, pattern, clip);
    display_state.surface.line_style = -1;
}

void fill_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int colour) {
    display_state.surface.display_touched = true;
    require_surface();
    display_state.surface.drawing_colour = box_colour(colour);
    const Clip clip = viewport_clip();
    int x_lo = std::min(x1, x2), x_hi = std::max(x1, x2);
    int y_lo = std::min(y1, y2), y_hi = std::max(y1, y2);
    display_state.surface.line_style = -1;
    if (x_hi < clip.x_lo || x_lo > clip.x_hi || y_hi < clip.y_lo || y_lo > clip.y_hi) return;
    x_lo = std::max(x_lo, clip.x_lo);
    x_hi = std::min(x_hi, clip.x_hi);
    y_lo = std::max(y_lo, clip.y_lo);
    y_hi = std::min(y_hi, clip.y_hi);
    for (int y = y_lo; y <= y_hi; ++y) {
        const int shift = 8 * (y & 7);
        for (int cx = x_lo >> 3; cx <= x_hi >> 3; ++cx) {
            // Pixel columns first .. last of this cell are inside the box.
            int first = std::max(x_lo - 8 * cx, 0);
            int last = std::min(x_hi - 8 * cx, 7);
            std::uint64_t mask = std::uint64_t((0xFFu >> first) & (0xFFu << (7 - last)) & 0xFFu)
                                 << shift;
            std::uint64_t& cell = display_state.surface.pixels[y >> 3][cx];
            if (display_state.surface.drawing_colour)
                cell |= mask;
            else
                cell &= ~mask;
        }
    }
}
