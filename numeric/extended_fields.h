// ExtendedFields: an extended value taken apart into its sign, its biased
// exponent and its 64-bit significand (with the explicit integer bit), and the
// tests that the elementary functions make on those fields.
//
// Method: every argument check of the elementary functions is a test on
// these three fields, never a floating-point comparison. That keeps the
// checks free of arithmetic exceptions (a NaN compared with `<` may raise
// the invalid-operation trap that the run keeps unmasked) and lets the
// extended type done in software reuse them unchanged: the fields are that
// type's own record, so there is one record of an 80-bit value. Only
// `fields_of` knows how the host stores an extended value; where long double
// is not the x87 format it does not exist, and the fields come from the
// software type alone.
//
// Special cases: biased exponent 0 holds zero and the subnormals, 0x7FFF the
// infinities (significand 0x8000000000000000) and the NaNs (anything else).
#pragma once

#include <cstdint>
#include <cstring>

#include "common/soft_extended.h"
#include "common/types.h"

// Sign, biased exponent (0 .. 0x7FFF, bias 0x3FFF) and significand (bit 63
// the explicit integer bit): the software extended type's record.
using ExtendedFields = SoftExtended;

inline constexpr std::uint16_t extended_bias = 0x3FFF;
inline constexpr std::uint16_t extended_exponent_all_ones = 0x7FFF;
inline constexpr std::uint64_t extended_integer_bit = 0x8000000000000000u;

#if defined(__x86_64__) || defined(__i386__)
// The fields of a host extended value, bit for bit. The host keeps it in the
// x87 layout: the significand in the first eight bytes, then the sign and
// the biased exponent in two more, little-endian. Inline and by reference,
// so that a check reads the words where the value lies.
inline ExtendedFields fields_of(const extended& value) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
    // Hides where the bytes come from: otherwise the optimiser copies the
    // whole value into general registers and back to memory, and the x87
    // load that follows then waits on a failed store forwarding.
    asm("" : "+r"(bytes));
    std::uint64_t significand;
    std::uint16_t top;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&top, bytes + 8, 2);
    return {(top & 0x8000) != 0, static_cast<std::uint16_t>(top & 0x7FFF), significand};
}
#endif

// True for +0, -0 and every subnormal (biased exponent 0).
constexpr bool is_zero_or_subnormal(ExtendedFields f) {
    return f.exponent == 0;
}
// True for +0 and -0 only.
constexpr bool is_zero(ExtendedFields f) {
    return f.exponent == 0 && f.significand == 0;
}
// True for +infinity and -infinity.
constexpr bool is_infinite(ExtendedFields f) {
    return f.exponent == extended_exponent_all_ones && f.significand == extended_integer_bit;
}
// True for every value that is neither infinite nor a NaN.
constexpr bool is_finite(ExtendedFields f) {
    return f.exponent != extended_exponent_all_ones;
}
// True for a normal number of either sign (biased exponent 1 .. 0x7FFE).
constexpr bool is_normal(ExtendedFields f) {
    return f.exponent != 0 && f.exponent != extended_exponent_all_ones;
}

// What a value is as an integer exponent of `power`.
enum class IntegerKind { not_integer, even, odd };

// Even or odd for an integer of magnitude 1 .. 2^64 - 1, `not_integer` for
// anything else: a fraction, a magnitude below 1 or of 2^64 and more, an
// infinity or a NaN.
IntegerKind integer_kind(ExtendedFields f);
