// SoftMath: the elementary functions on SoftExtended, the software path of
// a run with NO87 set, on the type of common/soft_extended.h. Their
// declarations stand with the other service operations in common/services.h;
// they take the argument checks of the hardware path
// (numeric/elementary_math.h), which are written on the same three fields.
//
// - sine, cosine: |a| < 2^31 (biased exponent at most 401D), else error 5.
//   |a| at least P is reduced modulo P exactly (numeric/soft_kernels.h), a
//   smaller one goes to the kernels as it is; the low three bits of the
//   quotient choose the sine or the cosine kernel and the sign, and the sine
//   takes the sign of a. Both work on |a|, so cosine(−a) = cosine(a) and
//   sine(−a) = −sine(a) bit for bit. Reducing by P instead of π/4 shifts the
//   argument by the quotient times 1.25·10^-20 (1.6·10^-15 at a = 100000).
// - tangent: the same test and reduction; the pair (sin r, cos r) of the
//   kernels stands for the partial tangent y/x, and the quotient's low two
//   bits choose y/x, x/y, −x/y or −y/x; the sign of a is restored last. Near
//   a pole the argument shift is multiplied by 1 + tan².
// - arctangent: infinities and NaNs are error 5; atan|a| for |a| < 1 and
//   π/2 − atan(1/|a|) otherwise, with the sign of a restored.
// - natural_log: a positive normal a, else error 5; ln 2 × log2 a.
// - exponential: t = a × log2 e rounded; t zero or subnormal gives exactly
//   1; biased exponent of t at least 400D gives error 6 for positive t and
//   +0 for negative t (infinities and NaNs included); else 2^t.
// - power: the cases of the hardware path in its order (zero or subnormal
//   base; negative, infinite or NaN base with an integral exponent of
//   magnitude in [1, 2^64); positive normal base), through t = exponent ×
//   log2|base| and 2^t with the limits of exponential.
// For the program's arguments every result is within 2·10^-15 of the true
// value (relative above 1), apart from the tangent next to its poles; the
// tests measure it.
#pragma once

#include "common/services.h"
#include "common/soft_extended.h"
