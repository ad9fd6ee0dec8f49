/*
 * Computes sine, cosine, tangent, arctangent, natural logarithm, exponential and power in software
 * extended arithmetic by reducing each to a few kernels. The trigonometric functions and the
 * logarithm check their argument first, so a refused one raises the illegal function call before
 * the unnormal test can raise its own error. Odd and even symmetry let the kernels work on
 * magnitudes, with the sign put back at the end. Exponential and power both become 2^t and share
 * one routine for the limits of t.
 */
#include "numeric/soft_math.h"

#include "common/services.h"
#include "numeric/elementary_math.h"
#include "numeric/extended_fields.h"
#include "numeric/soft_kernels.h"

namespace {

// An unnormal (a nonzero exponent without the integer bit) is an invalid
// operand to the unit, trapped as error 6; it never reaches a kernel.
void reject_unnormal(SoftExtended a) {
    // Exponent 0 is exempt because zeros and subnormals rightly lack the integer bit.
    if (a.exponent != 0 && (a.significand >> 63) == 0) raise_error(error_overflow);
}

SoftExtended negated(SoftExtended a) {
    a.negative = !a.negative;
    return a;
}

SoftExtended magnitude(SoftExtended a) {
    a.negative = false;
    return a;
}

// sin or cos of the reduced value for octant k of the sine.
SoftExtended sine_of_octant(unsigned k, SoftExtended r) {
    // For an odd octant the reduction has already replaced the remainder by P minus itself, so
    // sin(P + t) becomes cos(P − t), which is cos r. For k = 3, (3 + 1) & 2 is 0 and sin r is
    // used.
    bool use_cosine = ((k + 1) & 2) != 0;  // octants 1, 2, 5, 6
    SoftExtended v = use_cosine ? soft_cosine_kernel(r) : soft_sine_kernel(r);
    return (k & 4) ? negated(v) : v;
}

// 2^t with the limits shared by exponential and power; t already rounded.
// The sign of a zero or of 1 is the caller's.
SoftExtended limited_power_of_two(SoftExtended t, bool negate) {
    // The kernel takes only a normal t with |t| < 16384, so the other outcomes are settled here
    // first.
    switch (classify_scale(t)) {
        case ScaleOutcome::one:
            return negate ? negated(soft_one) : soft_one;
        case ScaleOutcome::overflow:
            raise_error(error_overflow);
        case ScaleOutcome::zero:
            return SoftExtended{false, 0, 0};
        case ScaleOutcome::compute:
            break;
    }
    SoftExtended v = soft_power_of_two(t);
    return negate ? negated(v) : v;
}

}  // namespace

SoftExtended sine(SoftExtended a) {
    if (!trig_argument_accepted(a)) raise_error(error_illegal_function_call);
    reject_unnormal(a);
    SoftReduced reduced = soft_reduce_quarter_pi(magnitude(a));
    SoftExtended v = sine_of_octant(reduced.quotient & 7, reduced.remainder);
    return a.negative ? negated(v) : v;
}

SoftExtended cosine(SoftExtended a) {
    if (!trig_argument_accepted(a)) raise_error(error_illegal_function_call);
    reject_unnormal(a);
    SoftReduced reduced = soft_reduce_quarter_pi(magnitude(a));
    // Cosine is sine a quarter turn on, hence two octants more; being even, it ignores the sign of
    // a.
    return sine_of_octant((reduced.quotient + 2) & 7, reduced.remainder);
}

SoftExtended tangent(SoftExtended a) {
    if (!trig_argument_accepted(a)) raise_error(error_illegal_function_call);
    reject_unnormal(a);
    SoftReduced reduced = soft_reduce_quarter_pi(magnitude(a));
    SoftSineCosine both = soft_sine_cosine_kernel(reduced.remainder);
    SoftExtended y = both.sine;
    SoftExtended x = both.cosine;
    SoftExtended v;
    // Tangent repeats every four octants, so two bits suffice. Quotient 1 gives tan(P + t) = cot(P
    // − t), the cosine over the sine of r.
    switch (reduced.quotient & 3) {
        case 0:
            v = soft_divide(y, x);
            break;
        case 1:
            v = soft_divide(x, y);
            break;
        case 2:
            v = negated(soft_divide(x, y));
            break;
        default:
            v = negated(soft_divide(y, x));
            break;
    }
    return a.negative ? negated(v) : v;
}

SoftExtended arctangent(SoftExtended a) {
    if (!arctangent_argument_accepted(a)) raise_error(error_illegal_function_call);
    reject_unnormal(a);
    SoftExtended m = magnitude(a);
    SoftExtended v;
    if (compare_values(m, soft_one) == Ordering::less) {
        v = soft_arctangent_kernel(m);
    } else {
        // Uses atan m = π/2 − atan(1/m), which keeps the kernel's argument within [0, 1]; m = 1
        // comes this way too.
        v = soft_subtract(soft_half_pi, soft_arctangent_kernel(soft_divide(soft_one, m)));
    }
    return a.negative ? negated(v) : v;
}

SoftExtended natural_log(SoftExtended a) {
    if (!log_argument_accepted(a)) raise_error(error_illegal_function_call);
    reject_unnormal(a);
    return soft_multiply(soft_ln2, soft_log2(a));
}

SoftExtended exponential(SoftExtended a) {
    return limited_power_of_two(soft_multiply(a, soft_log2_e), false);
}

SoftExtended power(SoftExtended base, SoftExtended exponent) {
    PowerPlan plan = plan_power(base, exponent);
    switch (plan.route) {
        case PowerRoute::illegal:
            raise_error(error_illegal_function_call);
        case PowerRoute::one:
            return soft_one;
        case PowerRoute::zero:
            return SoftExtended{false, 0, 0};
        case PowerRoute::magnitude:
            break;
    }
    reject_unnormal(base);
    // The logarithm needs a positive operand, so the base's sign travels in plan.negate: with it
    // set, −2 to the 3 gives t = 3, then 8, then −8.
    SoftExtended t = soft_multiply(exponent, soft_log2(magnitude(base)));
    return limited_power_of_two(t, plan.negate);
}
