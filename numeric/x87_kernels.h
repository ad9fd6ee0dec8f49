// X87Kernels: the elementary functions as the x87 unit's own instructions.
//
// Method: each kernel is one short inline-assembly sequence around the
// unit's transcendental instructions, in the precision and rounding of the
// control word in force (64-bit significand, to nearest):
//   sine, cosine   fsin, fcos
//   tangent        fptan, which leaves the pair (tan a, 1); the kernel
//                  returns their quotient
//   arctangent     fpatan: atan(y / x) without rounding the ratio first
//   natural log    fyl2x with y = ln 2 (fldln2): ln 2 × log2 a in one step
//   log2           fyl2x with y = 1
//   2^t            frndint splits t into n + f with |f| <= 1/2, f2xm1
//                  (which needs |f| <= 1) gives 2^f - 1, and fscale
//                  multiplies 1 + (2^f - 1) by 2^n
// Every statement is `asm volatile`, so the compiler never merges two calls
// on the same argument or moves one out of a loop: each call is evaluated.
// Arguments come by reference, so the unit loads them straight from where
// the caller keeps them, with no copy through general registers.
//
// Special cases: none here. The kernels trust their caller (ElementaryMath)
// to have checked the argument: fsin, fcos and fptan leave arguments of
// 2^63 and more unreduced, fyl2x wants a positive normal operand and
// two_to_the wants a finite t below 16384 in magnitude.
//
// Accuracy: the unit reduces the trigonometric argument with its internal
// 66-bit value of pi, which puts an absolute error of about 1.3e-16 rad into
// the reduced argument near 100000; the results are otherwise within about
// one unit in the last place of the 64-bit significand. Processors of
// different makes do not round these instructions alike, so the last bits
// of the results are not fixed.
#pragma once

#include "common/types.h"

#if defined(__x86_64__) || defined(__i386__)

namespace x87 {

// sin a, for |a| < 2^63.
extended sine(const extended& a);
// cos a, for |a| < 2^63.
extended cosine(const extended& a);
// tan a, as the quotient of the pair that the partial tangent leaves.
extended tangent(const extended& a);
// atan(y / x) in (-pi, pi], the ratio never rounded.
extended arctangent_of_ratio(const extended& y, const extended& x);
// ln a, for a positive normal a.
extended natural_log(const extended& a);
// log2 a, for a positive normal a or +infinity.
extended log2(const extended& a);
// 2^t, for a finite normal t with |t| < 16384.
extended two_to_the(const extended& t);

}  // namespace x87

#endif
