// TerminalPixels: the terminal's size in cells and, where it reports one, in
// pixels, as the kernel's window size record holds them (TIOCGWINSZ).
//
// Special cases: many terminals leave the pixel size 0 (tmux, serial lines,
// older emulators); with no terminal open everything is 0.
#pragma once

struct TerminalPixels {
    int columns, rows;  // cells
    int width, height;  // pixels of the text area; 0 where not reported
};

// The size of the terminal opened by terminal_open, read now.
TerminalPixels terminal_pixels();
