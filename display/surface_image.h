// SurfaceImage: the surface as a PNG file, for tests and for pictures of a run.
//
// Method: a 1-bit greyscale PNG (foreground white, background black), its
// image data in a zlib stream of stored (uncompressed) deflate blocks, so no
// compressor is needed; the CRC-32 of each chunk and the Adler-32 of the zlib
// stream are computed here. Each pixel row can be written several times:
// the surface's pixels are about twice as tall as wide on a 4:3 screen, so a
// repeat of 2 (640 x 400) shows it in roughly its true proportions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/screen_surface.h"

// CRC-32 (reflected polynomial 0xEDB88320) of bytes, continuing from crc
// (0 to start a new one), as PNG chunks carry it.
std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);

// Adler-32 of bytes, as a zlib stream ends with it.
std::uint32_t adler32(const std::uint8_t* bytes, std::size_t count);

// The complete PNG file of the surface, each pixel row written row_repeat
// times (at least 1).
std::vector<std::uint8_t> surface_png(const ScreenSurface& surface, int row_repeat = 1);

// Writes surface_png to a file; false when the file cannot be written whole.
bool write_surface_png(const ScreenSurface& surface, const std::string& path, int row_repeat = 1);
