// SixelEncoder: the bytes that show the surface as a sixel image at the top
// left of the screen, white on black, each surface pixel drawn as scale x
// 2*scale screen pixels (scale 1: 640 x 400, the surface's pixels being
// about twice as tall as wide).
//
// Method: one sixel image (DCS q ... ST) placed by moving the cursor to the
// top left first. Raster attributes fix the pixel aspect at 1:1 and the size;
// background select 1 makes pixels that a band does not set stay as the
// screen has them, so a band that did not change is skipped with a single
// graphics new line ('-') and the terminal keeps its old pixels there. That
// is how only changed bands are sent, without knowing the cell size in
// pixels (a band six rows high rarely starts on a cell boundary, so separate
// images placed by cursor addressing could not put it back exactly). Each
// changed band is drawn in both colours, black (register 0) and white
// (register 1), explicitly, so the picture is white on black whatever the
// terminal's own colours. Runs of four or more equal sixels are sent as a
// repeat ("!count"); a colour pass stops at its last drawn sixel.
//
// Special cases: with shown given and no band changed, nothing is appended.
// The last band of an image whose height is not a multiple of six draws only
// its rows inside the image. Scale is at least 1.
//
// This is pure computation over the surface's bits: no host calls.
#pragma once

#include <string>

#include "display/surface_bits.h"

// Appends to out the bytes that bring a screen showing `shown` (nullptr:
// unknown, so every band is sent) to the picture of `cells` at `scale`.
void encode_sixel(const SurfaceCells& cells, const SurfaceCells* shown, int scale,
                  std::string& out);
