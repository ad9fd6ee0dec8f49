// ArithmeticSettings: the x87 control word under which all of the program's
// extended arithmetic runs.
//
// Control word 0x1332: 64-bit significand, rounding to nearest with ties to
// even, affine infinities. Invalid operation, division by zero and overflow are
// unmasked, so they trap (the frame turns the trap into a run-time error);
// underflow, inexact results and subnormal operands are masked and give the
// rounded default result. A store of an extended value too large for its double
// or single raises overflow, and an unmasked store writes nothing.
//
// Only the x87 unit is set: the SSE unit keeps its default (everything masked),
// because the program's arithmetic is x87 long double throughout. On a machine
// without an x87 unit these operations do nothing; its software arithmetic
// raises the same errors itself.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t arithmetic_control_word = 0x1332;

// Exception bits shared by the x87 status and control words.
enum X87Exception : std::uint16_t {
    x87_invalid = 0x01,
    x87_subnormal = 0x02,
    x87_zero_divide = 0x04,
    x87_overflow = 0x08,
    x87_underflow = 0x10,
    x87_inexact = 0x20,
};

// Clears every pending x87 exception and puts the control word in force.
void apply_arithmetic_settings();

// The error number for a trap with these status and control words, or 0 when no
// unmasked exception is pending. Invalid operation and overflow are error 6,
// division by zero error 11.
std::uint16_t x87_trap_error(std::uint16_t status_word, std::uint16_t control_word);
