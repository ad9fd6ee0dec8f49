// NumberText: the exact characters of a printed number.
//
// Method. A double is first brought to 16 decimal digits: |value| is widened
// to extended, an estimate n of its decimal exponent comes from the binary
// exponent and the top significand bits in 32-bit integer arithmetic, and the
// value is scaled by 10^-n with at most three table factors (nearest extended
// powers of ten, one per octal digit of n) plus one correction by one tenth,
// each product rounded to a 64-bit significand, to nearest. The scaled value y
// (0.1 <= y < 1 up to a rounding) plus 922·2^-64 is held as an exact 72-bit
// binary fraction whose first sixteen decimal digits are cut off by sixteen
// multiplications by ten. Those 16 digits are then rounded to the significance
// (15 for doubles, 7 for singles) by the next digit alone, and laid out in
// plain decimal notation unless that would need more digits than the
// significance before the point or a significant digit beyond that many
// decimal places, when the exponent form (letter D, or E for singles) is used.
//
// Special cases, told apart by bit pattern before any arithmetic: both zeros
// print " 0"; infinities and NaNs print a stored word after the sign
// ("1.#INF", "1.#QNAN", "1.#SNAN", and "-1.#IND" for FFF8000000000000).
//
// Accuracy. The 16-digit stage rounds y to 16 places with a threshold of
// 0.4998 units instead of one half, on top of the few 2^-64 relative errors of
// the extended products; the second stage looks at the 16th digit only. The
// result is therefore not always the correctly rounded 15-digit decimal (e.g.
// 0.54452976302827948... prints " .54452976302828"); it is the exact text
// this two-stage method gives. The products are exact integer work rounded as
// the x87 rounds at 64-bit precision, to nearest (display/decimal_scaling.h),
// so the caller's x87 settings neither matter nor change. No heap is used.
//
// Speed. For doubles the fifteen rounded digits come from one exact 128-bit
// product of the value by the nearest significand of 10^(15-n), which is
// taken only where it cannot differ from the chain's result
// (display/decimal_scaling.h proves where): all but about one value in a
// thousand at random, two of a run's 1.2 million. The chain runs, out of
// line and as a tail call, for the rest. The digits go to text eight at a
// time in one 64-bit word; with SSE2 all sixteen stay in one register up to
// the stores: their count from one byte mask, the point put in by a blend
// with three masks that are memory operands from one table entry per place
// of the point. The text is written straight into the caller's buffer with
// one or two 16-byte stores, the exponent part after the letter as one
// 8-byte store from a table, which is why the buffer needs number_text_room
// bytes.
#pragma once

#include <cstdint>
#include <string_view>

// Bytes a caller's buffer must have from the text's start on: the text itself
// is at most 22, the rest is room for whole-block stores past its end.
inline constexpr int number_text_room = 32;

// Writes the text of a double at out (number_text_room writable bytes) and
// returns its length; the bytes past the length are of no account.
int write_double_text(double value, char* out);

struct NumberText {
    char chars[number_text_room];
    std::uint8_t length;
    std::string_view view() const { return {chars, length}; }
};

// The text of a double: 2 to 22 characters, sign position first, exponent letter D.
NumberText format_double(double value);

// The text of a single: significance 7, exponent letter E.
NumberText format_single(float value);
