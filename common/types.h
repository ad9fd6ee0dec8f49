// Shared types of the benchmark and its services.
//
// Every floating-point expression of the program is evaluated in `extended`,
// the x87 80-bit format (64-bit significand); single and double operands widen
// into it exactly and a value is rounded to single or double only when stored.
// Where long double is another format (no x87 unit), the same format is the
// software type of common/soft_extended.h and `extended` carries none of the
// program's arithmetic.
#pragma once

#include <cstdint>

static_assert(sizeof(long double) >= 10, "extended needs the x87 80-bit long double");

using single = float;          // IEEE 754 binary32
using extended = long double;  // x87 80-bit extended, 64-bit significand

// A text position: row 1..25, column 1..80 (81 is the pending column).
struct TextPosition {
    int row;
    int column;
};

// Pixel colours of the two-colour surface.
enum Colour : int { colour_background = 0, colour_foreground = 1 };

// How a print item ends.
enum class Separator { zone, join, line_end };

// Result of an exact comparison of two extended values.
enum class Ordering { less, equal, greater, unordered };

// Run-time error numbers that the services raise.
enum ErrorNumber : std::uint16_t {
    error_illegal_function_call = 5,
    error_overflow = 6,
    error_division_by_zero = 11,
};
