// StdinKeys: single keystrokes from a terminal on standard input.
//
// Method: for the length of one wait the terminal is put into non-canonical
// mode without echo and without signal keys (so Ctrl-C, Ctrl-\ and Ctrl-Z are
// keystrokes like any other), the input queue is flushed, one byte is read,
// and what follows it within a short settling time (the rest of a key that
// sends an escape sequence, further keys pressed at once) is read and thrown
// away. The terminal's settings are given back exactly, with TCSANOW so that
// nothing typed later is lost.
#pragma once

// Discards the keystrokes waiting on terminal fd, waits for the next one
// without echoing it, and discards whatever follows it at once. Returns false
// without waiting when fd is not a terminal.
bool take_one_keystroke(int fd);
