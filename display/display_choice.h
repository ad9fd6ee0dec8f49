// DisplayChoice: which presenter shows the surface, cells or pixels through
// one of the pixel protocols (pixel_protocol.h: sixel, the kitty graphics
// protocol), chosen from the environment alone.
//
// Method: QUILLFEN_DISPLAY, when set and not empty, decides: "cells" or a
// protocol's name. Otherwise the variables that terminals set for
// themselves do, by each protocol's signs (its row of the table); where
// several protocols are announced, the lowest announce_rank wins. Anything
// else is cells, xterm included: it draws sixels only when started as a
// VT340 (-ti vt340), which no variable shows. Inside tmux or screen (TMUX or
// STY set, or TERM screen... / tmux...) it is cells, because the outer
// terminal's variables are inherited there but its graphics do not pass
// through the multiplexer. The terminal is never asked: its answer would be
// read from the keyboard input, where keys typed during the run must stay
// queued for the shell.
//
// Special cases: an unknown QUILLFEN_DISPLAY value gives cells and a warning
// line for standard error (the value in printable form, and the names that
// would do); so does a protocol chosen inside tmux or screen, which draw the
// pane from text and pass no images through by default. The caller prints
// the line. Pure: no host calls.
#pragma once

#include <functional>
#include <string>

#include "display/pixel_protocol.h"

struct DisplayChoice {
    const PixelProtocol* pixels;  // null: cells
    std::string warning;          // empty, or one line (ending in a new line) for stderr
    bool chosen = false;          // QUILLFEN_DISPLAY named it (and it can be had)
};

// Looks up an environment variable as getenv does: nullptr when unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

DisplayChoice choose_display(const EnvironmentLookup& lookup);

// "cells" for null, else the protocol's name.
const char* display_name(const PixelProtocol* pixels);
