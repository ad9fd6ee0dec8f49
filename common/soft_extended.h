// SoftExtended: the 80-bit extended format carried out in integer code, so a
// run can measure software arithmetic the way the hardware path measures the
// x87 unit, and so the program has an extended type where no x87 exists.
//
// The record holds the three fields of the format: the sign, the 15-bit biased
// exponent (0 for zero and subnormals, 7FFF for infinities and NaNs) and the
// 64-bit significand with its explicit integer bit. Every operation rounds its
// result to a 64-bit significand, to nearest with ties to even, and gives the
// same bits as the x87 unit set to 64-bit precision with its exceptions masked,
// including the NaN it returns and the encodings it rejects (unnormals,
// pseudo-infinities and pseudo-NaNs are invalid operands there and here).
//
// Each operation comes in two layers. The core (`*_core`) is pure: it returns
// the value and the exception flags it raised, in the bit positions of the x87
// status word. The public operation calls the core and turns the trapped
// flags into run-time errors as the run's arithmetic settings demand: invalid
// operation and overflow are error 6, division by zero is error 11; underflow
// and inexact results are not trapped. A store too large for its format is
// error 6 and stores nothing.
//
// The four operations, the comparison, the widenings and the stores are
// inline: a fast path for normal operands (common/soft_fast_path.h) in front
// of the general path (common/soft_extended.cpp, common/soft_conversion.cpp),
// which takes every other operand and gives the same bits for these. The
// general paths share their unpacking and their one rounding
// (common/soft_rounding.h); the traps are common/soft_operations.cpp. The
// whole type lives here, in the common library: the benchmark, which may use
// nothing but common/, runs on it inline, and the numeric services build
// their software elementary functions (numeric/soft_math.h) on it.
#pragma once

#include <bit>
#include <cstdint>

#include "common/arithmetic.h"
#include "common/types.h"

struct SoftExtended {
    bool negative;
    std::uint16_t exponent;     // biased by 16383; 0 zero/subnormal, 0x7FFF inf/NaN
    std::uint64_t significand;  // bit 63 is the explicit integer bit
};

// Exception flags, at their positions in the x87 status word.
enum SoftFlag : unsigned {
    soft_invalid = 0x01,
    soft_denormal_operand = 0x02,
    soft_division_by_zero = 0x04,
    soft_overflow = 0x08,
    soft_underflow = 0x10,
    soft_inexact = 0x20,
};

// The flags that the run's arithmetic settings trap.
inline constexpr unsigned soft_trapped_flags = soft_invalid | soft_division_by_zero | soft_overflow;

struct SoftResult {
    SoftExtended value;
    unsigned flags;
};

// A rounded store into single or double: the bit pattern and the flags.
struct SoftStore32 {
    std::uint32_t bits;
    unsigned flags;
};
struct SoftStore64 {
    std::uint64_t bits;
    unsigned flags;
};

// Pure cores: value and flags, no error raised. The four operations and the
// comparison are inline (common/soft_fast_path.h): normal operands take the
// fast path there, everything else the general one below.
inline SoftResult soft_add_core(SoftExtended a, SoftExtended b);
inline SoftResult soft_subtract_core(SoftExtended a, SoftExtended b);
inline SoftResult soft_multiply_core(SoftExtended a, SoftExtended b);
inline SoftResult soft_divide_core(SoftExtended a, SoftExtended b);
// a × 2^n with one rounding (the x87 scale); n is any int.
SoftResult soft_scale_core(SoftExtended a, int n);
// Exact comparison; an SNaN operand raises invalid, as an unordered compare does.
inline Ordering soft_compare_core(SoftExtended a, SoftExtended b, unsigned& flags);
SoftResult soft_from_single_core(std::uint32_t bits);
SoftResult soft_from_double_core(std::uint64_t bits);
SoftStore32 soft_to_single_core(SoftExtended a);
SoftStore64 soft_to_double_core(SoftExtended a);

// The general paths of the inline operations: every class of operand.
SoftResult soft_add_general(SoftExtended a, SoftExtended b);
SoftResult soft_subtract_general(SoftExtended a, SoftExtended b);
SoftResult soft_multiply_general(SoftExtended a, SoftExtended b);
SoftResult soft_divide_general(SoftExtended a, SoftExtended b);
Ordering soft_compare_general(SoftExtended a, SoftExtended b, unsigned& flags);

// Public operations: trapped flags become run-time errors. Inline, with
// their fast paths.
inline SoftExtended soft_add(SoftExtended a, SoftExtended b);
inline SoftExtended soft_subtract(SoftExtended a, SoftExtended b);
inline SoftExtended soft_multiply(SoftExtended a, SoftExtended b);
inline SoftExtended soft_divide(SoftExtended a, SoftExtended b);
inline SoftExtended soft_from_single(std::uint32_t bits);
inline SoftExtended soft_from_double(std::uint64_t bits);
inline std::uint32_t soft_to_single(SoftExtended a);
inline std::uint64_t soft_to_double(SoftExtended a);
// Raises the run-time error that the trapped flags in `flags` call for, if any.
void soft_raise_trapped(unsigned flags);

[[gnu::always_inline]] inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return soft_add(a, b);
}
[[gnu::always_inline]] inline SoftExtended operator-(SoftExtended a, SoftExtended b) {
    return soft_subtract(a, b);
}
[[gnu::always_inline]] inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
    return soft_multiply(a, b);
}
[[gnu::always_inline]] inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
    return soft_divide(a, b);
}

template <>
[[gnu::always_inline]] inline SoftExtended widen<SoftExtended>(single value) {
    return soft_from_single(std::bit_cast<std::uint32_t>(value));
}
template <>
[[gnu::always_inline]] inline SoftExtended widen<SoftExtended>(double value) {
    return soft_from_double(std::bit_cast<std::uint64_t>(value));
}
[[gnu::always_inline]] inline double store_double(SoftExtended value) {
    return std::bit_cast<double>(soft_to_double(value));
}
[[gnu::always_inline]] inline single store_single(SoftExtended value) {
    return std::bit_cast<single>(soft_to_single(value));
}

// The quiet comparison, the software form of the service of the same name
// (common/services.h, which also declares the software elementary functions).
inline Ordering compare_values(SoftExtended left, SoftExtended right);

#include "common/soft_fast_path.h"

// The extended arithmetic a build has of its own, whatever NO87 asks for: the
// x87 unit where there is one, this software type where there is none.
#if defined(__x86_64__) || defined(__i386__)
using native_extended = extended;
#else
using native_extended = SoftExtended;
#endif
