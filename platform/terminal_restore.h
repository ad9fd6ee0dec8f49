// TerminalRestore: the record that the terminal's operations (terminal.cpp)
// and its signal handlers (terminal_signals.cpp) share, and the steps that
// give the terminal back, which both use. Only the platform's terminal
// files include it.
//
// Everything a handler reads is set before the handlers are installed or is
// a sig_atomic_t flag; the handlers never allocate or format. The settings
// records are plain termios values written only by the program's own thread,
// with the flags telling whether they are in force.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/terminal_caps.h"

struct TerminalRecord {
    bool opened;
    int fd;
    bool utf8;
    bool keyboard;  // the terminal's input is the process's keyboard
    termios startup;
    bool signal_keys_off;
    bool watching_keys;
    int read_minimum;
    const TerminalCapabilities* caps;
};

extern TerminalRecord terminal;

extern volatile std::sig_atomic_t screen_taken;      // the program has the screen
extern volatile std::sig_atomic_t settings_changed;  // settings differ from startup
extern volatile std::sig_atomic_t resized;
// The shell has the terminal back while the process is stopped or runs in
// the background: nothing is written and no setting is changed meanwhile.
extern volatile std::sig_atomic_t held;

// The settings the program last put in force on the terminal, the prompt's
// included; what a continue without a stop of our own puts back.
extern termios applied_settings;

// A keystroke prompt on a terminal descriptor of its own (standard input):
// its descriptor and the settings it found, given back on a fatal signal.
extern volatile std::sig_atomic_t prompt_active;
extern int prompt_fd;
extern termios prompt_saved;

extern std::uint64_t bytes_written;

// How long a restore waits for a terminal that does not take its bytes.
constexpr int restore_timeout_ms = 1000;

// Async-signal-safe: write and poll until done, the terminal is gone, or time is up.
bool write_until(int fd, const char* bytes, std::size_t length, int timeout_ms);

// Async-signal-safe: tcsetattr through interruptions.
void set_settings(int fd, const termios& wanted);

// Async-signal-safe: restarts output on terminal fd, however it was stopped.
void resume_output(int fd);

// Async-signal-safe: whether the process is in the terminal's foreground (or
// the terminal is not its controlling terminal, so there is no background).
bool terminal_in_foreground();

// Async-signal-safe: gives the shell its terminal: output resumed if flow
// control stopped it, the screen given back, the prompt's and then the
// start-up settings put back. Does nothing while held.
void hand_terminal_back();
