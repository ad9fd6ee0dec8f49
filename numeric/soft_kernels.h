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
//
// The series run on the specialised operations of numeric/soft_series.h
// where their argument lies in a proved range, and on the general
// operations (the `*_general` forms) otherwise; both give the same bits.
// The claims there: a multiply wants normal operands whose exponents sum to
// a normal one; a step round(round(p·z) + c) wants them too, c normal, and
// c's exponent above the rounded product's by d, 2 ≤ d ≤ 63 when their
// signs differ, 1 ≤ d ≤ 63 when they agree. The argument, per series
// (rounding is monotone, so a bound that is itself representable holds for
// the rounded value too, and every stored coefficient is within 2^-63 of
// its true value):
// - Sine and cosine, r in [2^-27, P] (smaller r: general). z = r² lies in
//   [2^-54, 0.617]. Consecutive coefficients alternate in sign and shrink by
//   1/12 to 1/380. By induction down the steps, each value p_k has c_k's
//   sign and |p_k| in [0.948·|c_k|, |c_k|]: the product q = p_(k+1)·z has
//   c_(k+1)'s sign, opposite to c_k's (a difference), and |q| ≤ 0.617/12
//   ·|c_k| < 0.052·|c_k|, so q lies at least 4 exponents below c_k; and
//   |q| ≥ 0.948·2^-54/380·|c_k| > 2^-62.7·|c_k|, at most 63 below. The last
//   sine step, r + (r·z)·s with s in [−1/6, −0.969/6], is a difference at a
//   distance of 3 to 57 (|q|/r between 2^-56.7 and 0.103); the last cosine
//   step, 1 + z·c with c in [−1/2, −0.474], one at 2 to 56 (|q| between
//   2^-55.1 and 0.309). Every exponent stays far inside the normal range.
// - Log2, s in [2^-30, 0.0112] in magnitude (|m − c| ≤ 1/64 over m + c ≥
//   1.398; smaller s, zero included: general). z = s² lies in [2^-60,
//   1.26·10^-4]; the coefficients are positive, shrinking by 1/3 to 7/9, so
//   every step is a sum, each p_k lies in [c_k, (1 + 2^-12)·c_k], and q lies
//   13 to 62 exponents below c_k (|q|/c_k between 2^-61.6 and 2^-13).
// - Arctangent, v in [2^-30, 1/32] in magnitude (smaller: general). z = v²
//   lies in [2^-60, 2^-10]; the coefficients alternate, shrinking by 3/5 to
//   11/13: differences at 10 to 62 exponents, each p_k within 2^-10 below
//   |c_k|; the last step, v + (v·z)·h with h about −1/3, a difference at 11
//   to 62.
// - 2^g, g in [2^-50, 1/64] in magnitude (smaller, zero included:
//   general). The coefficients are positive, shrinking by 0.099 to 0.347,
//   so every product has g's sign: sums for a positive g, differences for a
//   negative one, each p_k within 0.0055 of c_k, q 7 to 54 exponents below;
//   the last step, 1 + g·h with h about ln 2, at 7 to 51.
// The series tests check every claim on random arguments across these
// ranges and their edges, and a whole run with the range watch set checks
// it on every call the benchmark makes.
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
