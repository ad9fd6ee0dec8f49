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
// The kernels are inline and take their arguments by value, so an argument
// stays on the register stack from the operation that formed it to the
// instruction that uses it.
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
inline extended sine(extended a) {
    asm volatile("fsin" : "+t"(a));
    return a;
}

// cos a, for |a| < 2^63.
inline extended cosine(extended a) {
    asm volatile("fcos" : "+t"(a));
    return a;
}

// tan a, as the quotient of the pair that the partial tangent leaves:
// fptan replaces a by tan a and pushes 1.0 above it.
inline extended tangent(extended a) {
    extended numerator;
    extended denominator;
    asm volatile("fptan" : "=t"(denominator), "=u"(numerator) : "0"(a));
    return numerator / denominator;
}

// atan(y / x) in (-pi, pi], the ratio never rounded: fpatan takes x in
// st(0), y in st(1) and leaves the result in place of y.
inline extended arctangent_of_ratio(extended y, extended x) {
    extended result;
    asm volatile("fpatan" : "=t"(result) : "0"(x), "u"(y) : "st(1)");
    return result;
}

// ln a, for a positive normal a: fyl2x with ln 2 (fldln2) as the factor,
// ln 2 × log2 a in one step.
inline extended natural_log(extended a) {
    extended result;
    asm volatile("fldln2\n\tfxch\n\tfyl2x" : "=t"(result) : "0"(a));
    return result;
}

// log2 a, for a positive normal a or +infinity: fyl2x with the factor 1.
inline extended log2(extended a) {
    extended result;
    asm volatile("fld1\n\tfxch\n\tfyl2x" : "=t"(result) : "0"(a));
    return result;
}

// 2^t, for a finite normal t with |t| < 16384.
inline extended two_to_the(extended t) {
    // n = t rounded to the nearest integer; f = t - n is exact and lies in
    // [-1/2, 1/2], inside the range that f2xm1 accepts.
    extended n;
    asm volatile("frndint" : "=t"(n) : "0"(t));
    extended f = t - n;
    asm volatile("f2xm1" : "+t"(f));
    const extended two_to_f = 1.0L + f;
    // fscale multiplies st(0) by 2^st(1), st(1) being an integer already.
    extended result;
    asm volatile("fscale" : "=t"(result) : "0"(two_to_f), "u"(n));
    return result;
}

}  // namespace x87

#endif
