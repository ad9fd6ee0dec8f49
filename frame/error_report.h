// ErrorReport: how a run-time error ends the run.
//
// raise_error (common/services.h) and the arithmetic trap both come here with
// an error number and the code address of the failure. The report is one line
// between line ends:
//     CR LF, message, " in ", "module ", "QUILFEN ", " at address ",
//     4 upper-case hex digits, ":", 4 upper-case hex digits, CR LF
// where the message is that of the number ("Unprintable error" for a number
// without one) and the digits are the CodeLocation of the address.
//
// Order: the number and status 255 are recorded; the arithmetic settings are
// put in force again; text still buffered for standard output is written, with
// nothing added to a half-printed item; the start-up display is given back if
// the run touched it, so that the report and the prompt are written on the
// normal screen and stay readable after the program has ended; the report is
// written to standard output; when standard input and standard output are both
// the terminal the pause prompt follows; end_program (255) ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/code_location.h"

// The message of an error number.
std::string_view error_message(std::uint16_t error_number);

// The report's bytes; the longest message keeps it well inside 80 bytes.
struct ErrorReportText {
    char bytes[80];
    std::size_t length;

    std::string_view text() const { return {bytes, length}; }
};

// The complete report for an error at a location.
ErrorReportText format_error_report(std::uint16_t error_number, CodeLocation where);

// Reports error_number as failing at code_address and ends the run.
[[noreturn]] void report_error_at(std::uint16_t error_number, std::uintptr_t code_address);
