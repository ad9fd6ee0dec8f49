#include "numeric/elementary_math.h"

#include <cmath>

#include "numeric/x87_kernels.h"

namespace {

// 2^31 has biased exponent 0x401E; every smaller magnitude has at most 0x401D.
constexpr std::uint16_t trig_exponent_limit = 0x401D;
// 2^14 = 16384 has biased exponent 0x400D.
constexpr std::uint16_t scale_exponent_limit = 0x400D;

// True when |a| < 1: 1 is the smallest value with the bias as its exponent.
constexpr bool magnitude_below_one(ExtendedFields a) {
    return a.biased_exponent < extended_bias;
}

}  // namespace

bool trig_argument_accepted(ExtendedFields a) {
    return a.biased_exponent <= trig_exponent_limit;
}

bool arctangent_argument_accepted(ExtendedFields a) {
    return is_finite(a);
}

bool log_argument_accepted(ExtendedFields a) {
    return !a.negative && is_normal(a);
}

ScaleOutcome classify_scale(ExtendedFields t) {
    if (is_zero_or_subnormal(t)) return ScaleOutcome::one;
    if (t.biased_exponent >= scale_exponent_limit)
        return t.negative ? ScaleOutcome::zero : ScaleOutcome::overflow;
    return ScaleOutcome::compute;
}

PowerPlan plan_power(ExtendedFields base, ExtendedFields exponent) {
    if (is_zero_or_subnormal(base)) {
        if (exponent.negative || !is_finite(exponent)) return {PowerRoute::illegal, false};
        if (is_zero(exponent)) return {PowerRoute::one, false};
        return {PowerRoute::zero, false};
    }
    if (base.negative || !is_finite(base)) {
        if (is_zero_or_subnormal(exponent)) return {PowerRoute::one, false};
        const IntegerKind kind = integer_kind(exponent);
        if (kind == IntegerKind::not_integer) return {PowerRoute::illegal, false};
        return {PowerRoute::magnitude, base.negative && kind == IntegerKind::odd};
    }
    return {PowerRoute::magnitude, false};
}

// The functions on the host's extended type, for the x87 unit only; without
// one the software type's functions (numeric/soft_math.cpp) are the only
// ones, and they make the checks above.
#if defined(__x86_64__) || defined(__i386__)

namespace kernel = x87;

extended sine(extended a) {
    if (!trig_argument_accepted(fields_of(a))) raise_error(error_illegal_function_call);
    return kernel::sine(a);
}

extended cosine(extended a) {
    if (!trig_argument_accepted(fields_of(a))) raise_error(error_illegal_function_call);
    return kernel::cosine(a);
}

extended tangent(extended a) {
    if (!trig_argument_accepted(fields_of(a))) raise_error(error_illegal_function_call);
    return kernel::tangent(a);
}

extended arctangent(extended a) {
    const ExtendedFields f = fields_of(a);
    if (!arctangent_argument_accepted(f)) raise_error(error_illegal_function_call);
    const extended m = std::fabs(a);
    // Below 1 the ratio |a| / 1 is taken directly; from 1 on, the complement
    // of atan(1 / |a|), the ratio 1 / |a| handed to the unit unrounded.
    const extended result = magnitude_below_one(f) ? kernel::arctangent_of_ratio(m, 1.0L)
                                                   : half_pi - kernel::arctangent_of_ratio(1.0L, m);
    return f.negative ? -result : result;
}

extended natural_log(extended a) {
    if (!log_argument_accepted(fields_of(a))) raise_error(error_illegal_function_call);
    return kernel::natural_log(a);
}

extended exponential(extended a) {
    const extended t = a * log2_e;
    switch (classify_scale(fields_of(t))) {
        case ScaleOutcome::one:
            return 1.0L;
        case ScaleOutcome::overflow:
            raise_error(error_overflow);
        case ScaleOutcome::zero:
            return 0.0L;
        case ScaleOutcome::compute:
            break;
    }
    return kernel::two_to_the(t);
}

extended power(extended base, extended exponent) {
    const ExtendedFields b = fields_of(base);
    const ExtendedFields e = fields_of(exponent);
    const PowerPlan plan = plan_power(b, e);
    switch (plan.route) {
        case PowerRoute::illegal:
            raise_error(error_illegal_function_call);
        case PowerRoute::one:
            return 1.0L;
        case PowerRoute::zero:
            return 0.0L;
        case PowerRoute::magnitude:
            break;
    }
    const extended log2_base = kernel::log2(std::fabs(base));
    // An infinite exponent on a base of exactly 1 is infinity times zero, the
    // invalid operation that the run traps as error 6; raised here directly
    // so that the outcome does not hang on the trap settings.
    if (is_infinite(e) && is_zero(fields_of(log2_base))) raise_error(error_overflow);
    const extended t = exponent * log2_base;
    switch (classify_scale(fields_of(t))) {
        case ScaleOutcome::one:
            return plan.negate ? -1.0L : 1.0L;
        case ScaleOutcome::overflow:
            raise_error(error_overflow);
        case ScaleOutcome::zero:
            return 0.0L;
        case ScaleOutcome::compute:
            break;
    }
    const extended result = kernel::two_to_the(t);
    return plan.negate ? -result : result;
}

Ordering compare_values(extended left, extended right) {
    // The quiet comparisons: a NaN gives unordered without raising the
    // invalid-operation trap that a plain < would.
    if (std::isunordered(left, right)) return Ordering::unordered;
    if (std::isless(left, right)) return Ordering::less;
    if (std::isgreater(left, right)) return Ordering::greater;
    return Ordering::equal;
}

#endif
