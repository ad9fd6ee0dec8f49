// DisplayChoice: which presenter shows the surface, cells or pixels (sixel
// or the kitty graphics protocol), chosen from the environment alone.
//
// Method: QUILLFEN_DISPLAY, when set and not empty, decides: "cells",
// "sixel" or "kitty". Otherwise the variables that terminals set for
// themselves do, for terminals known to draw that encoding by default:
//   kitty: KITTY_WINDOW_ID, TERM xterm-kitty;  Ghostty: TERM xterm-ghostty
//   or TERM_PROGRAM ghostty;  Konsole: KONSOLE_VERSION          -> kitty
//   WezTerm: TERM_PROGRAM WezTerm or TERM wezterm;  foot: TERM foot...;
//   mlterm: TERM mlterm or MLTERM;  iTerm2: TERM_PROGRAM iTerm.app;
//   Windows Terminal: WT_SESSION;  TERM vt340...                -> sixel
// Anything else is cells, xterm included: it draws sixels only when started
// as a VT340 (-ti vt340), which no variable shows. Inside tmux or screen
// (TMUX or STY set, or TERM screen... / tmux...) it is cells, because the
// outer terminal's variables are inherited there but its graphics do not
// pass through the multiplexer. The terminal is never asked: its answer
// would be read from the keyboard input, where keys typed during the run
// must stay queued for the shell.
//
// Special cases: an unknown QUILLFEN_DISPLAY value gives cells and a warning
// line for standard error (the value in printable form); so does sixel or
// kitty chosen inside tmux or screen, which draw the pane from text and pass
// no images through by default. The caller prints the line. Pure: no host
// calls.
#pragma once

#include <functional>
#include <string>

enum class DisplayKind { cells, sixel, kitty };

struct DisplayChoice {
    DisplayKind kind;
    std::string warning;  // empty, or one line (ending in a new line) for stderr
    bool chosen = false;  // QUILLFEN_DISPLAY named it (and it can be had)
};

// Looks up an environment variable as getenv does: nullptr when unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

DisplayChoice choose_display(const EnvironmentLookup& lookup);

// "cells", "sixel" or "kitty".
const char* display_kind_name(DisplayKind kind);
