// ElementaryMath: sine, cosine, tangent, arctangent, natural_log,
// exponential, power and compare_values (declared in common/services.h),
// and the argument checks they make.
//
// Method: each operation first checks its argument on the fields of the
// extended value (sign, biased exponent, significand), raising error 5
// ("Illegal function call") or 6 ("Overflow") through raise_error before
// anything is computed, and then hands the accepted argument to a kernel
// (x87 instructions on this processor). The checks below are pure functions
// of the fields, so a software extended type with the same fields can take
// them over unchanged; on a processor without an x87 unit only the checks
// are built, for the software functions.
//   sine, cosine, tangent  accept |a| < 2^31 (biased exponent <= 0x401D)
//   arctangent             every finite a; |a| < 1 gives atan |a|,
//                          |a| >= 1 gives pi/2 - atan(1 / |a|); sign restored
//   natural_log            positive normal a; ln 2 × log2 a
//   exponential            t = a × log2 e rounded to extended, then 2^t
//   power                  the cases of `plan_power`, in their order
//   compare_values         exact, unordered when either side is a NaN; on
//                          the unit its quiet comparison (a plain < would
//                          raise the invalid-operation trap on a NaN),
//                          elsewhere compare_fields, which gives the same order
//
// Special cases of 2^t (exponential and power alike): t zero or subnormal
// gives exactly 1; |t| >= 16384 (biased exponent >= 0x400D, infinities and
// NaNs included) raises error 6 for a positive t and gives +0 for a
// negative one.
//
// Accuracy: on the program's own arguments (magnitudes up to 100000) every
// result is within 2e-15 of the true value (relative above 1 in magnitude),
// except the tangent next to its poles, where the unit's argument-reduction
// error is multiplied by 1 + tan^2.
#pragma once

#include "common/services.h"
#include "numeric/extended_fields.h"

// True for an argument that sine, cosine and tangent accept: |a| < 2^31.
bool trig_argument_accepted(ExtendedFields a);
// True for an argument that arctangent accepts: any finite value.
bool arctangent_argument_accepted(ExtendedFields a);
// True for an argument that natural_log accepts: a positive normal number.
bool log_argument_accepted(ExtendedFields a);

// What 2^t gives for an exponent t of exponential or power.
enum class ScaleOutcome {
    one,       // t is zero or subnormal: exactly 1
    overflow,  // t >= 16384: error 6
    zero,      // t <= -16384: +0
    compute,   // 2^t from the kernel
};
ScaleOutcome classify_scale(ExtendedFields t);

// The route that power takes for a base and an exponent.
enum class PowerRoute {
    illegal,    // error 5
    one,        // exactly 1
    zero,       // +0
    magnitude,  // 2^t with t = exponent × log2 |base|
};
struct PowerPlan {
    PowerRoute route;
    bool negate;  // the base is negative and the exponent odd
};
// The cases of power in their order: a zero or subnormal base; a negative,
// infinite or NaN base (integer exponents only); a positive normal base.
PowerPlan plan_power(ExtendedFields base, ExtendedFields exponent);

#if defined(__x86_64__) || defined(__i386__)
// log2 e and pi/2, each the extended value nearest to it (significands
// B8AA3B295C17F0BC and C90FDAA22168C235, biased exponent 0x3FFF).
inline constexpr extended log2_e = 0xB.8AA3B295C17F0BCp-3L;
inline constexpr extended half_pi = 0xC.90FDAA22168C235p-3L;
#endif
