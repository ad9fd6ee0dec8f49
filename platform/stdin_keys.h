// StdinKeys: single keystrokes from a terminal on standard input.
//
// Method: for the length of one prompt the terminal is made silent:
// non-canonical mode without echo and without signal keys (so the interrupt,
// quit and suspend keys are keystrokes like any other, and nothing typed shows
// on the screen). The keystroke wait flushes the input queue, reads one byte,
// and reads and throws away what follows it within a short settling time (the
// rest of a key that sends an escape sequence, further keys pressed at once).
// The terminal's settings are then given back exactly, with TCSANOW so that
// nothing typed later is lost. The settings to give back are kept here, and
// noted with the terminal's record, so that a signal that ends or stops the
// process during the prompt gives them back too.
//
// Special cases: when standard input is not a terminal nothing is changed,
// and the wait and the restore return at once.
#pragma once

// Makes standard input silent for one keystroke wait; false when it is not
// a terminal.
bool silence_standard_input();

// Discards the keystrokes waiting, waits for the next one and discards
// whatever follows it at once. Returns at once when the input is not silenced.
void take_one_keystroke();

// Gives standard input its settings back as silence_standard_input found them.
void restore_standard_input();
