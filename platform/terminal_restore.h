// TerminalRestore: the record that the terminal's operations (terminal.cpp),
// its keystroke prompt (stdin_keys.cpp) and its signal handlers
// (terminal_signals.cpp) share, and the steps that give the terminal back,
// which all of them use. Only the platform's own terminal files include it:
// it is the one platform header that holds host types, and a port keeps its
// own record in their place.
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
    bool opened = false;  // terminal_open was called (whatever it found)
    int fd = -1;          // the terminal's descriptor; -1: no terminal
    bool utf8 = false;
    bool keyboard = false;  // the terminal's input is the process's keyboard
    bool signal_keys_off = false;
    bool watching_keys = false;
    int read_minimum = 1;  // the input count that wakes a watcher of the keys
    const TerminalCapabilities* caps = nullptr;
    termios startup_settings = {};  // as found at terminal_open

    // The settings the program last put in force on the terminal, the
    // prompt's included; what a continue without a stop of our own puts back.
    termios applied_settings = {};

    volatile std::sig_atomic_t screen_taken = 0;      // the program has the screen
    volatile std::sig_atomic_t settings_changed = 0;  // settings differ from startup
    volatile std::sig_atomic_t resize_pending = 0;    // resized since last taken
    // The shell has the terminal back while the process is stopped or runs in
    // the background: nothing is written and no setting is changed meanwhile.
    volatile std::sig_atomic_t shell_holds_terminal = 0;

    // A keystroke prompt on a terminal descriptor of its own (standard input):
    // its descriptor and the settings it found, given back on a fatal signal.
    volatile std::sig_atomic_t prompt_active = 0;
    int prompt_fd = -1;
    termios prompt_saved_settings = {};

    std::uint64_t bytes_taken = 0;  // bytes the terminal has taken from this process
};

extern TerminalRecord terminal;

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
// start-up settings put back. Does nothing while the shell holds it.
void hand_terminal_back();

// A keystroke prompt on descriptor fd changes its settings from saved to
// silent: noted, so that a stop and continue put silent back and a fatal
// signal gives saved back. terminal_prompt_end: the prompt gave saved back.
void terminal_prompt_begin(int fd, const termios& saved, const termios& silent);
void terminal_prompt_end();
