// StdinKeys: single keystrokes from a terminal on standard input.
//
// Method: for the length of one prompt the terminal is made silent:
// non-canonical mode without echo and without signal keys (so the interrupt,
// quit and suspend keys are keystrokes like any other, and nothing typed shows
// on the screen). The keystroke wait flushes the input queue, reads one byte,
// and reads and throws away what follows it within a short settling time (the
// rest of a key that sends an escape sequence, further keys pressed at once).
// The terminal's settings are then given back exactly, with TCSANOW so that
// nothing typed later is lost.
#pragma once

#include <termios.h>

// A terminal made silent, and the settings to give back.
struct SilentInput {
    int fd;
    bool silenced;  // false: fd is not a terminal, nothing was changed
    termios saved;
};

// Makes terminal fd silent for a keystroke wait.
SilentInput silence_input(int fd);

// Discards the keystrokes waiting, waits for the next one and discards
// whatever follows it at once. Returns at once when the input is not silenced.
void take_one_keystroke(const SilentInput& input);

// Gives the terminal its settings back as silence_input found them.
void restore_input(const SilentInput& input);
