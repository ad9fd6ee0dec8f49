// PixelProtocol: the table of the pixel protocols the surface can be shown
// through, one row each: its name for QUILLFEN_DISPLAY, the environment
// variables by which a terminal that draws it by default announces itself,
// its encoder, what removes its picture at the end, the largest picture it
// draws and whether each change resends the whole picture. Everything that
// differs between protocols is here; the choice (display_choice), the
// presenter (pixel_presenter) and the display's record (display_state) read
// the row and know no protocol by name.
//
// Adding a protocol: its encoder file pair (pure bytes over the surface's
// bits, as sixel_encoder and kitty_encoder are) and one row in
// pixel_protocol.cpp, with its cases in the tests of the choice, the scale
// and the presenter.
//
// Special cases: a terminal's variables are inherited by every program it
// starts, a second terminal among them, so the environment can announce
// more than one protocol; the row with the lowest announce_rank wins.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "display/surface_bits.h"

// How one environment variable shows a terminal. An unset variable and an
// empty one are alike: neither shows anything.
struct EnvironmentSign {
    enum class Match { set, equals, starts_with };
    const char* variable;
    Match match;
    const char* value;  // for equals and starts_with
};

struct PixelProtocol {
    const char* name;  // its QUILLFEN_DISPLAY value
    std::span<const EnvironmentSign> announced_by;
    int announce_rank;  // among protocols announced at once, the lowest wins
    // Appends the bytes that bring a screen showing `shown` (nullptr:
    // unknown) to the picture of `cells` at `scale`; nothing when shown is
    // given and nothing changed.
    void (*encode)(const SurfaceCells& cells, const SurfaceCells* shown, int scale,
                   std::string& out);
    // Appends what removes the picture before the screen is cleared at the
    // end; null when clearing the screen removes it.
    void (*remove)(std::string& out);
    int largest_picture;  // pixels each way the terminal draws at most; 0: no limit
    bool whole_pictures;  // a change resends the whole picture, not only what changed
};

// Every row, in the order names are listed to the user.
std::span<const PixelProtocol> pixel_protocols();

// The row named name; null when none is.
const PixelProtocol* find_pixel_protocol(std::string_view name);
