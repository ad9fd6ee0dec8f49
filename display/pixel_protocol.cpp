// PixelProtocol: the rows. Each one's signs are the variables its terminals
// set for themselves, for terminals known to draw it without being asked
// (xterm draws sixels only when started as a VT340, which no variable shows,
// so it is not among them).
#include "display/pixel_protocol.h"

#include <cstdint>

#include "display/kitty_encoder.h"
#include "display/sixel_encoder.h"

namespace {

using Match = EnvironmentSign::Match;

// WezTerm, foot, mlterm, iTerm2, Windows Terminal and a VT340's own TERM.
constexpr EnvironmentSign sixel_signs[] = {
    {"TERM_PROGRAM", Match::equals, "WezTerm"},
    {"TERM", Match::equals, "wezterm"},
    {"TERM", Match::starts_with, "foot"},
    {"TERM", Match::starts_with, "mlterm"},
    {"MLTERM", Match::set, nullptr},
    {"TERM_PROGRAM", Match::equals, "iTerm.app"},
    {"WT_SESSION", Match::set, nullptr},
    {"TERM", Match::starts_with, "vt340"},
};

// kitty, Ghostty and Konsole.
constexpr EnvironmentSign kitty_signs[] = {
    {"KITTY_WINDOW_ID", Match::set, nullptr}, {"TERM", Match::equals, "xterm-kitty"},
    {"TERM", Match::equals, "xterm-ghostty"}, {"TERM_PROGRAM", Match::equals, "ghostty"},
    {"KONSOLE_VERSION", Match::set, nullptr},
};

// The kitty image id of the picture (fixed, so a later run replaces it).
constexpr std::uint32_t kitty_image_id = 0x51460001;

void encode_kitty_picture(const SurfaceCells& cells, const SurfaceCells* shown, int scale,
                          std::string& out) {
    encode_kitty(cells, shown, scale, kitty_image_id, out);
}

void remove_kitty_picture(std::string& out) {
    encode_kitty_delete(kitty_image_id, out);
}

// kitty ranks before sixel: an environment that announces both gets kitty.
// Sixel pictures stay within 1000 x 1000 pixels: xterm by default draws
// nothing at all of a larger one, and the terminal cannot be asked its limit
// (the answer would be read from the keyboard input). The kitty protocol
// replaces a whole image, so every change sends the whole picture again.
constexpr PixelProtocol rows[] = {
    {.name = "sixel",
     .announced_by = sixel_signs,
     .announce_rank = 2,
     .encode = encode_sixel,
     .remove = nullptr,
     .largest_picture = 1000,
     .whole_pictures = false},
    {.name = "kitty",
     .announced_by = kitty_signs,
     .announce_rank = 1,
     .encode = encode_kitty_picture,
     .remove = remove_kitty_picture,
     .largest_picture = 0,
     .whole_pictures = true},
};

}  // namespace

std::span<const PixelProtocol> pixel_protocols() {
    return rows;
}

const PixelProtocol* find_pixel_protocol(std::string_view name) {
    for (const PixelProtocol& row : rows)
        if (name == row.name) return &row;
    return nullptr;
}
