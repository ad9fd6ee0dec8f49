// KittyEncoder: the bytes that show the surface through the kitty graphics
// protocol, at the top left of the screen, white on black, each surface
// pixel drawn as scale x 2*scale screen pixels (as the sixel encoder does).
//
// Method: the picture is a 1-bit greyscale PNG of the screen pixels (format
// 100), its image data compressed by fixed_deflate, base64-encoded and sent
// in chunks of at most 4,096 characters, the first one carrying the keys:
// transmit and display (a=T) as a fixed image id and placement id, so each
// new picture replaces the last one in place; the cursor is not moved (C=1)
// and the terminal is asked for no answer at all (q=2), because an answer
// would arrive as input and reach the shell as typed keys. The cursor goes
// to the top left first, where the placement is anchored. A 1-bit PNG is
// 1/24 of the raw RGB the protocol's other formats take, before compression.
//
// Special cases: with shown given and no pixel changed, nothing is appended.
// The protocol replaces a whole image, so any change sends the whole
// picture; its compression is what keeps that small. Scale is at least 1.
//
// This is pure computation over the surface's bits: no host calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/surface_bits.h"

// The PNG file of the surface at a scale (pixel_image_width x _height).
std::vector<std::uint8_t> kitty_png(const SurfaceCells& cells, int scale);

// Appends to out the bytes that bring a screen showing `shown` (nullptr:
// unknown) to the picture of `cells` at `scale`, as image image_id (not 0).
void encode_kitty(const SurfaceCells& cells, const SurfaceCells* shown, int scale,
                  std::uint32_t image_id, std::string& out);

// Appends the bytes that delete image image_id, its placements and its data.
void encode_kitty_delete(std::uint32_t image_id, std::string& out);
