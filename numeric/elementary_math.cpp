#include "numeric/elementary_math.h"

#include <cmath>
#include <cstring>

#include "numeric/x87_kernels.h"

namespace {

// True when |a| < 1: 1 is the smallest value with the bias as its exponent.
constexpr bool magnitude_below_one(std::uint16_t sign_exponent) {
    return (sign_exponent & 0x7FFF) < extended_bias;
}

}  // namespace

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

namespace {

// The sign bit and the biased exponent of a host extended value: the two
// bytes above its eight significand bytes. The check reads them from a copy
// stored for it, while the value itself stays on the register stack for the
// kernel. The empty asm hides where the bytes lie: otherwise the optimiser
// copies the whole value through general registers and back to memory, and
// the x87 load that follows then waits on a failed store forwarding.
inline std::uint16_t sign_exponent_of(const extended& value) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
    asm("" : "+r"(bytes));
    std::uint16_t top;
    std::memcpy(&top, bytes + 8, sizeof top);
    return top;
}

}  // namespace

extended sine(extended a) {
    if (!trig_argument_accepted(sign_exponent_of(a))) raise_error(error_illegal_function_call);
    return kernel::sine(a);
}

extended cosine(extended a) {
    if (!trig_argument_accepted(sign_exponent_of(a))) raise_error(error_illegal_function_call);
    return kernel::cosine(a);
}

extended tangent(extended a) {
    if (!trig_argument_accepted(sign_exponent_of(a))) raise_error(error_illegal_function_call);
    return kernel::tangent(a);
}

extended arctangent(extended a) {
    const std::uint16_t top = sign_exponent_of(a);
    if (!arctangent_argument_accepted(top)) raise_error(error_illegal_function_call);
    const extended m = std::fabs(a);
    // Below 1 the ratio |a| / 1 is taken directly; from 1 on, the complement
    // of atan(1 / |a|), the ratio 1 / |a| handed to the unit unrounded.
    const extended result = magnitude_below_one(top)
                                ? kernel::arctangent_of_ratio(m, 1.0L)
                                : half_pi - kernel::arctangent_of_ratio(1.0L, m);
    return (top & 0x8000) != 0 ? -result : result;
}

extended natural_log(extended a) {
    if (!log_argument_accepted(sign_exponent_of(a))) raise_error(error_illegal_function_call);
    return kernel::natural_log(a);
}

extended exponential(extended a) {
    const extended t = a * log2_e;
    switch (classify_scale(sign_exponent_of(t))) {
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
    const ExtendedFields e = fields_of(exponent);
    const PowerPlan plan = plan_power(fields_of(base), e);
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
    switch (classify_scale(sign_exponent_of(t))) {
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
    // fucomi, the unit's quiet comparison: it answers unordered for every NaN
    // and raises the invalid operation only for a signalling NaN or an
    // encoding the unit does not support. That flag would trap at the next
    // waiting x87 instruction; fnclex, which does not wait, clears it first,
    // since the comparison accepts any two values. Ordered operands leave
    // the flags as they are.
    //
    // The answer is read off the flags one condition at a time, "above"
    // (carry and zero both clear, which an unordered result never is)
    // first: once inlined, a caller that asks one question of the answer
    // branches on the flags themselves instead of gathering them into an
    // enumeration and testing that.
    bool unordered;
    bool equal;
    bool above;
    asm volatile(
        "fucomi %%st(1), %%st\n\t"
        "jnp 1f\n\t"
        "fnclex\n"
        "1:"
        : "=@ccp"(unordered), "=@ccz"(equal), "=@cca"(above)
        : "t"(left), "u"(right));
    if (above) return Ordering::greater;
    if (!equal) return Ordering::less;  // an unordered result sets the zero flag
    return unordered ? Ordering::unordered : Ordering::equal;
}

#endif
