// ErrorReport: how a run-time error ends the run.
//
// raise_error (common/services.h, through the error sink the frame installs
// in common/run_hooks.h) and the arithmetic trap both come here with
// an error number and the code address of the failure (ErrorReportText gives
// the report's bytes).
//
// Order: the number and status 255 are recorded; the arithmetic settings are
// put in force again; text still buffered for standard output is written, with
// nothing added to a half-printed item; the start-up display is given back if
// the run touched it, so that the report and the prompt are written on the
// normal screen and stay readable after the program has ended; the report is
// written to standard output; when standard input and standard output are both
// the terminal the pause prompt follows (an empty line, "Press any key to return
// to system", a short pause, one keystroke without echo, a line end); and
// end_program (255) ends the process.
#pragma once

#include <cstdint>

// Reports error_number as failing at code_address and ends the run.
[[noreturn]] void report_error_at(std::uint16_t error_number, std::uintptr_t code_address);
