// ElementaryMath: sine, cosine, tangent, arctangent, natural_log,
// exponential, power and compare_values (declared in common/services.h),
// and the argument checks they make.
//
// Method: each operation first checks its argument on the bits of the
// extended value (the sign and the biased exponent; power's exponent also
// by its significand), raising error 5 ("Illegal function call") or 6
// ("Overflow") through raise_error before anything is computed, and then
// hands the accepted argument to a kernel (x87 instructions on this
// processor, inline, the value kept on the register stack). The checks below
// are pure functions of the fields, so a software extended type with the
// same fields can take them over unchanged; on a processor without an x87
// unit only the checks are built, for the software functions.
//   sine, cosine, tangent  accept |a| < 2^31 (biased exponent <= 0x401D)
//   arctangent             every finite a; |a| < 1 gives atan |a|,
//                          |a| >= 1 gives pi/2 - atan(1 / |a|); sign restored
//   natural_log            positive normal a; ln 2 × log2 a
//   exponential            t = a × log2 e rounded to extended, then 2^t
//   power                  the cases of `plan_power`, in their order
//   compare_values         exact, unordered when either side is a NaN, of
//                          either kind, or an encoding the unit does not
//                          support; nothing traps. On the unit its quiet
//                          comparison, with the invalid-operation flag that
//                          a signalling NaN raises cleared before it can trap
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

// The checks look at the 16 bits above the significand alone, the sign bit
// and the biased exponent (`sign_exponent`): on the unit that is one 16-bit
// read of the value, with nothing else taken apart.

// 2^31 has biased exponent 0x401E; every smaller magnitude has at most 0x401D.
inline constexpr std::uint16_t trig_exponent_limit = 0x401D;
// 2^14 = 16384 has biased exponent 0x400D.
inline constexpr std::uint16_t scale_exponent_limit = 0x400D;

// True for an argument that sine, cosine and tangent accept: |a| < 2^31.
constexpr bool trig_argument_accepted(std::uint16_t sign_exponent) {
    return (sign_exponent & 0x7FFF) <= trig_exponent_limit;
}
// True for an argument that arctangent accepts: any finite value.
constexpr bool arctangent_argument_accepted(std::uint16_t sign_exponent) {
    return (sign_exponent & 0x7FFF) != extended_exponent_all_ones;
}
// True for an argument that natural_log accepts: a positive normal number
// (sign clear, biased exponent 1 .. 0x7FFE).
constexpr bool log_argument_accepted(std::uint16_t sign_exponent) {
    return static_cast<std::uint16_t>(sign_exponent - 1) < extended_exponent_all_ones - 1;
}

// What 2^t gives for an exponent t of exponential or power.
enum class ScaleOutcome {
    one,       // t is zero or subnormal: exactly 1
    overflow,  // t >= 16384: error 6
    zero,      // t <= -16384: +0
    compute,   // 2^t from the kernel
};
constexpr ScaleOutcome classify_scale(std::uint16_t sign_exponent) {
    const std::uint16_t exponent = sign_exponent & 0x7FFF;
    if (exponent == 0) return ScaleOutcome::one;
    if (exponent >= scale_exponent_limit)
        return (sign_exponent & 0x8000) != 0 ? ScaleOutcome::zero : ScaleOutcome::overflow;
    return ScaleOutcome::compute;
}

// The same checks on a value's fields.
constexpr std::uint16_t sign_exponent_of(ExtendedFields f) {
    return static_cast<std::uint16_t>((f.negative ? 0x8000 : 0) | f.exponent);
}
constexpr bool trig_argument_accepted(ExtendedFields a) {
    return trig_argument_accepted(sign_exponent_of(a));
}
constexpr bool arctangent_argument_accepted(ExtendedFields a) {
    return arctangent_argument_accepted(sign_exponent_of(a));
}
constexpr bool log_argument_accepted(ExtendedFields a) {
    return log_argument_accepted(sign_exponent_of(a));
}
constexpr ScaleOutcome classify_scale(ExtendedFields t) {
    return classify_scale(sign_exponent_of(t));
}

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
