// RunFrame: the process around the benchmark, from entry to the driver.
//
// Start-up, in this order: every variable of the program starts at zero (static
// storage, nothing to do at run time); the error sink that raise_error hands
// errors to is installed (common/run_hooks.h); descriptors 0 to 2 that are closed are
// opened on /dev/null, before anything else opens a file; SIGPIPE (when
// standard output is not a terminal) and SIGXFSZ are ignored, so a closed pipe
// or a file size limit is a write error and never ends the run, the NO87 text
// included; the environment entry NO87 is looked at;
// the arithmetic settings and their trap are put in force; Ctrl-C is made inert
// by ignoring its signal for the whole run; whether standard input and standard
// output are a terminal is recorded (the run's console is its terminal, hence
// the fields' names) and the printed text's destination fixed from it; every
// clock reading is made to write out the buffered text first, so the timed
// span ends after the whole listing is written; start_console; the presenter
// is chosen from the environment (DisplayChoice: QUILLFEN_DISPLAY,
// else the terminal's own variables; cells where nothing says graphics); the
// driver, which never returns.
//
// NO87: the first entry that begins with exactly "NO87=" (upper case) sets
// software_arithmetic; the blanks after the equals sign are skipped and the rest
// of the entry, if any, is written to standard output followed by CR LF, before
// anything is shown: unchanged to a file or pipe, in visible form to a terminal
// (VisibleText), so that it cannot send the terminal control sequences. An
// empty or all-blank value writes nothing.
// On a processor without an x87 unit the run is in software arithmetic whether
// NO87 is there or not; the entry is still noted and its text still written.
#pragma once

#include <cstdint>

struct RunFrame {
    std::uint16_t error_number;  // the run-time error being reported; 0 while none
    std::uint8_t exit_status;    // handed to the platform when the process ends
    bool stdin_is_console;       // standard input is a terminal
    bool stdout_is_console;      // standard output is a terminal
    bool software_arithmetic;    // NO87 was present
};

extern RunFrame run_frame;

// Runs the start-up and then driver, which must end the process itself.
[[noreturn]] void run_program(void (*driver)());
