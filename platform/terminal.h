// Host terminal: the process's controlling terminal as display and keyboard.
//
// Method: the terminal is opened once as /dev/tty (a file description of our
// own, so making it non-blocking affects no other reader or writer of the
// same terminal). Its settings are recorded at that moment and every later
// change is computed from that record plus the modes in force (signal keys
// off, screen taken), so giving everything back is one tcsetattr of the
// record. The bytes that take and give back the screen come from the
// terminal's capability record (TerminalCaps), read once when the terminal is
// opened, and the signal handlers (TerminalSignals) use nothing but write,
// poll, tcflow and tcsetattr on that prepared state, so a terminal is never
// left on the alternate screen with echo off, whatever ends the process.
// Giving the screen back first resumes output that flow control (Ctrl-S)
// stopped; the wait for the terminal is bounded only for one that never
// drains.
//
// Special cases: with no controlling terminal, a standard output that is a
// terminal is the display (and standard input the keyboard if it is the same
// terminal); with neither every operation here is a no-op and
// terminal_present() is false (a headless run). While the process is stopped
// or runs in the background the shell holds the terminal: writes take
// nothing and settings are only noted, to be put in force when it is in the
// foreground again. Settings are always applied with TCSANOW: a flushing
// change would throw typed-ahead keys away. This layer knows nothing of what
// is shown; it moves bytes and modes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/terminal_caps.h"

struct TerminalSize {
    int columns;
    int rows;
};

// Opens the controlling terminal (or, without one, the terminal on standard
// output) and records its settings and capabilities; false when there is none.
// Later calls return the first answer.
bool terminal_open();

// For speed measurements: opens the terminal device at path in place of the
// controlling terminal; as terminal_open.
bool terminal_open_device(const char* path);

// Whether a terminal display is in use (terminal_open found one).
bool terminal_present();

// The terminal's current size; {0, 0} when it cannot be read.
TerminalSize terminal_size();

// Whether the locale names UTF-8 as the character set, by the usual precedence
// LC_ALL, LC_CTYPE, LANG; read once at terminal_open.
bool terminal_utf8();

// Whether the locale of the environment names UTF-8, by the usual precedence
// LC_ALL, LC_CTYPE, LANG.
bool environment_locale_utf8();

// True for locale names whose character set is UTF-8 ("C.UTF-8", "en_US.utf8",
// or the bare "UTF-8").
bool locale_name_is_utf8(const char* name);

// Switches signal generation off: Ctrl-C, Ctrl-\ and Ctrl-Z become plain keys.
void terminal_signal_keys_off();

// Takes the screen: alternate screen, cursor hidden, non-canonical input without
// echo. False when there is no terminal.
bool terminal_take_screen();

// Gives the screen back: leaves the alternate screen, blanks the normal screen,
// cursor at the top left and shown, input settings as at start except that
// signal keys stay as terminal_signal_keys_off left them. Does nothing when the
// screen is not taken, so it may be called any number of times.
void terminal_give_screen_back();

// Gives every setting back exactly as recorded at terminal_open.
void terminal_restore_settings();

// Watches the keyboard without reading it: non-canonical input without echo,
// and the terminal reports input as readable only once count bytes (1 .. 255)
// are queued, so a poll wakes on a new key even while older keys wait unread.
void terminal_watch_keys(int count);

// Ends terminal_watch_keys: input settings as the other modes in force want them.
void terminal_stop_watching_keys();

// Sleeps until the terminal reports input (as terminal_watch_keys set it),
// timeout_ms pass (-1: no limit) or a signal is handled; false when the
// terminal reports an error or a hang-up instead, true otherwise.
bool terminal_wait_input(int timeout_ms);

// Number of bytes queued in the terminal's input, unread.
int terminal_queued_input();

// The most bytes the terminal's input queue holds (Linux: 4095); at that
// count it takes no further key.
int terminal_input_capacity();

// Reads and drops up to count bytes from the front of the terminal's input.
void terminal_take_input(int count);

// Whether the terminal's input is the keyboard of this process.
bool terminal_has_keyboard();

// The capability record of the terminal in use (of TERM when none is open).
const TerminalCapabilities& terminal_caps_in_use();

// Resumes output that flow control stopped.
void terminal_resume_output();

// Returns once the process is in the terminal's foreground: a process sent to
// the background stops with its whole process group (SIGTTOU, as the kernel
// stops a background job) until the shell brings it back. False when it is
// in the background and nothing can bring it back (an orphaned process
// group, SIGTTOU ignored): the terminal is the shell's for good.
bool terminal_wait_foreground();

// Writes what the terminal takes now without waiting; returns the count written
// (0 when it takes nothing now, -1 when the terminal is gone).
long terminal_write_some(const char* bytes, std::size_t length);

// Writes all bytes, waiting for the terminal up to timeout_ms in all; false if
// the terminal took less than all in that time.
bool terminal_write_all(const char* bytes, std::size_t length, int timeout_ms);

// For speed measurements: count of bytes the terminal has taken from this process so far.
std::uint64_t terminal_bytes_written();

// Waits until the terminal has taken everything written so far.
void terminal_drain();

// Whether the terminal was resized since the flag was last taken.
bool terminal_resize_pending();

// Reads and clears the flag set when the terminal was resized.
bool terminal_take_resize();
