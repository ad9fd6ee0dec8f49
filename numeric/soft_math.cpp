#include "numeric/soft_math.h"

#include "common/services.h"
#include "numeric/soft_kernels.h"

namespace {

constexpr std::uint16_t trigonometric_exponent_limit = 0x401D;  // 2^31 and up fail
constexpr std::uint16_t power_of_two_exponent_limit = 0x400D;   // |t| ≥ 16384
constexpr std::uint16_t bias = 0x3FFF;
constexpr std::uint16_t special_exponent = 0x7FFF;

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
    bool use_cosine = ((k + 1) & 2) != 0;  // octants 1, 2, 5, 6
    SoftExtended v = use_cosine ? soft_cosine_kernel(r) : soft_sine_kernel(r);
    return (k & 4) ? negated(v) : v;
}

// 2^t with the limits shared by exponential and power; t already rounded.
SoftExtended limited_power_of_two(SoftExtended t) {
    if (t.exponent == 0) return soft_one;
    if (t.exponent >= power_of_two_exponent_limit) {
        if (t.negative) return SoftExtended{false, 0, 0};
        raise_error(error_overflow);
    }
    return soft_power_of_two(t);
}

}  // namespace

bool soft_trigonometric_argument(SoftExtended a) {
    return a.exponent <= trigonometric_exponent_limit;
}

bool soft_finite(SoftExtended a) {
    return a.exponent != special_exponent;
}

bool soft_positive_normal(SoftExtended a) {
    return !a.negative && a.exponent != 0 && a.exponent != special_exponent &&
           (a.significand >> 63) != 0;
}

bool soft_integral_exponent(SoftExtended a) {
    if (a.exponent < bias || a.exponent > bias + 63) return false;
    int fraction_bits = 63 - (a.exponent - bias);
    return fraction_bits == 0 || (a.significand << (64 - fraction_bits)) == 0;
}

SoftExtended sine(SoftExtended a) {
    if (!soft_trigonometric_argument(a)) raise_error(error_illegal_function_call);
    SoftReduced reduced = soft_reduce_quarter_pi(magnitude(a));
    SoftExtended v = sine_of_octant(reduced.quotient & 7, reduced.remainder);
    return a.negative ? negated(v) : v;
}

SoftExtended cosine(SoftExtended a) {
    if (!soft_trigonometric_argument(a)) raise_error(error_illegal_function_call);
    SoftReduced reduced = soft_reduce_quarter_pi(magnitude(a));
    return sine_of_octant((reduced.quotient + 2) & 7, reduced.remainder);
}

SoftExtended tangent(SoftExtended a) {
    if (!soft_trigonometric_argument(a)) raise_error(error_illegal_function_call);
    SoftReduced reduced = soft_reduce_quarter_pi(magnitude(a));
    SoftExtended y = soft_sine_kernel(reduced.remainder);
    SoftExtended x = soft_cosine_kernel(reduced.remainder);
    SoftExtended v;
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
    if (!soft_finite(a)) raise_error(error_illegal_function_call);
    SoftExtended m = magnitude(a);
    SoftExtended v;
    if (m.exponent < bias) {
        v = soft_arctangent_kernel(m);
    } else {
        v = soft_subtract(soft_half_pi, soft_arctangent_kernel(soft_divide(soft_one, m)));
    }
    return a.negative ? negated(v) : v;
}

SoftExtended natural_log(SoftExtended a) {
    if (!soft_positive_normal(a)) raise_error(error_illegal_function_call);
    return soft_multiply(soft_ln2, soft_log2(a));
}

SoftExtended exponential(SoftExtended a) {
    return limited_power_of_two(soft_multiply(a, soft_log2_e));
}

SoftExtended power(SoftExtended base, SoftExtended exponent) {
    if (base.exponent == 0) {
        if (exponent.negative || exponent.exponent == special_exponent) {
            raise_error(error_illegal_function_call);
        }
        bool plus_zero = exponent.exponent == 0 && exponent.significand == 0;
        return plus_zero ? soft_one : SoftExtended{false, 0, 0};
    }
    bool odd = false;
    if (base.negative || base.exponent == special_exponent) {
        if (exponent.exponent == 0) return soft_one;
        if (!soft_integral_exponent(exponent)) raise_error(error_illegal_function_call);
        int units_bit = 63 - (exponent.exponent - bias);
        odd = ((exponent.significand >> units_bit) & 1) != 0;
        base = magnitude(base);
    } else if ((base.significand >> 63) == 0) {
        raise_error(error_overflow);  // an unnormal base is an invalid operand
    }
    SoftExtended t = soft_multiply(exponent, soft_log2(base));
    SoftExtended v = limited_power_of_two(t);
    bool zero = v.exponent == 0 && v.significand == 0;  // an underflow gives +0 either way
    return odd && !zero ? negated(v) : v;
}
