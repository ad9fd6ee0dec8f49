// SoftKernels: the building blocks of the software elementary functions,
// all in SoftExtended arithmetic (every operation rounded to a 64-bit
// significand, nearest even).
//
// - Reduction: an exact partial remainder modulo P, the extended value with
//   significand C90FDAA22168C235 and biased exponent 3FFE (π/4 rounded up by
//   about 1.25·10^-20), formed in integers; for an odd quotient P minus the
//   remainder takes its place, so the reduced value lies in [0, P].
// - Sine and cosine of r in [0, P]: Taylor polynomials in r² to the terms
//   r^19/19! and r^20/20!; the first omitted term is below 2·10^-22 of the
//   result.
// - Arctangent of x in [0, 1]: x is moved to the nearest c = j/16 by
//   atan x = atan c + atan((x − c)/(1 + x·c)), which leaves |v| ≤ 1/32, and
//   atan v is its Taylor series to v^13/13 (first omitted term below 10^-22
//   of v).
// - Base-2 logarithm: a = 2^e·m with m in [√½, √2) (so that nothing is lost
//   to cancellation next to 1); c = j/32 is the nearest point of a table,
//   s = (m − c)/(m + c) (the difference exact, |s| ≤ 0.012), and
//   log2 m = log2 c + (2/ln 2)·(s + s³/3 + … + s⁹/9), the first omitted term
//   below 10^-20 of the sum; log2 a = e + log2 m, exact for powers of 2.
// - 2^t: t = n + j/32 + g with k = n·32 + j the nearest integer to 32·t and
//   |g| ≤ 1/64 (exact); 2^g is the Taylor polynomial of e^(g·ln 2) to the
//   7th power (first omitted term below 10^-23), times 2^(j/32) from a table,
//   then one scaling by 2^n, which rounds a result below the normal range
//   once, as a subnormal.
// The constants are the extended values nearest the true ones, derived by
// tools/soft_coefficients.cpp in binary128. Each kernel is accurate to a few
// units in the last place of the extended result, far inside the 2·10^-15
// the benchmark's values need.
#pragma once

#include <cstdint>

#include "common/soft_extended.h"

struct SoftReduced {
    std::uint64_t quotient;
    SoftExtended remainder;  // in [0, P]
};

// Reduces a positive finite magnitude below 2^31 modulo P; below P it is unchanged.
SoftReduced soft_reduce_quarter_pi(SoftExtended magnitude);

// sin r and cos r for r in [0, P].
SoftExtended soft_sine_kernel(SoftExtended r);
SoftExtended soft_cosine_kernel(SoftExtended r);
// The same on the general operations alone, step for step: the reference
// that the series on the specialised operations must equal bit for bit.
SoftExtended soft_sine_kernel_general(SoftExtended r);
SoftExtended soft_cosine_kernel_general(SoftExtended r);

// Both at once, bit for bit the two kernels, for a caller that needs both.
struct SoftSineCosine {
    SoftExtended sine;
    SoftExtended cosine;
};
SoftSineCosine soft_sine_cosine_kernel(SoftExtended r);

// atan x for x in [0, 1].
SoftExtended soft_arctangent_kernel(SoftExtended x);
// The same with its series on the general operations alone.
SoftExtended soft_arctangent_kernel_general(SoftExtended x);

// log2 a for a positive normal a (or +infinity, or a NaN, which pass through).
SoftExtended soft_log2(SoftExtended a);
// The same with its series on the general operations alone.
SoftExtended soft_log2_general(SoftExtended a);

// 2^t for a normal t with |t| < 16384; an overflowing result traps as error 6.
SoftExtended soft_power_of_two(SoftExtended t);
// The same with its series on the general operations alone.
SoftExtended soft_power_of_two_general(SoftExtended t);

// Constants the functions share.
inline constexpr SoftExtended soft_one{false, 0x3FFF, 0x8000000000000000};
inline constexpr SoftExtended soft_quarter_pi{false, 0x3FFE, 0xC90FDAA22168C235};
inline constexpr SoftExtended soft_half_pi{false, 0x3FFF, 0xC90FDAA22168C235};
inline constexpr SoftExtended soft_ln2{false, 0x3FFE, 0xB17217F7D1CF79AC};
inline constexpr SoftExtended soft_log2_e{false, 0x3FFF, 0xB8AA3B295C17F0BC};
