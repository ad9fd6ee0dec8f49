// SurfaceBits: the surface's pixels as the pixel encoders read them, and the
// size of the picture they draw of it.
//
// The surface keeps its pixels cell by cell (see screen_surface.h); a pixel
// row is read across the 80 cell words of its text row, one byte each, the
// leftmost pixel in the high bit. The picture draws each surface pixel as
// scale x 2*scale screen pixels: the surface's pixels were about twice as
// tall as wide, so scale 1 gives 640 x 400.
#pragma once

#include <cstdint>

#include "display/screen_surface.h"

// Screen pixels of the picture at a scale (1 or more).
constexpr int pixel_image_width(int scale) {
    return surface_width * scale;
}
constexpr int pixel_image_height(int scale) {
    return surface_height * 2 * scale;
}

// Byte `column` (0 .. 79) of surface row y (0 .. 199): bit 7 - i is the pixel
// at x = 8 * column + i.
inline std::uint8_t surface_row_byte(const SurfaceCells& cells, int y, int column) {
    return static_cast<std::uint8_t>(cells[y >> 3][column] >> (8 * (y & 7)));
}
