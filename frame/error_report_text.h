// ErrorReportText: the one line that reports a run-time error.
//
// The pieces, written one after the other with nothing between them:
//     CR LF, message, " in ", "module ", "QUILFEN ", " at address ",
//     4 upper-case hex digits, ":", 4 upper-case hex digits, CR LF
// The message is that of the number: 5 "Illegal function call", 6 "Overflow",
// 11 "Division by zero", any other number "Unprintable error". The module name
// is a fixed field of eight characters written whole, so two blanks stand
// before "at address". The digits are the two halves of the CodeLocation.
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
