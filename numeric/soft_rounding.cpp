/*
 * Breaks extended values into class, sign, exponent and significand for the arithmetic, and turns
 * wide results back into a format's fields. Unpacking gives finite nonzero operands a significand
 * with bit 63 set, so later steps need no subnormal case. Rounding goes to nearest even from a
 * 128-bit significand, once, at the place the target format and its smallest exponent dictate. NaN
 * operands bypass rounding and go through a selection that does not depend on operand order. Flags
 * are returned with the value and nothing is raised here.
 */
#include "numeric/soft_rounding.h"

SoftParts soft_unpack(SoftExtended a) {
    SoftParts p{SoftClass::finite, a.negative, 0, a.significand};
    bool integer_bit = (a.significand & soft_integer_bit) != 0;
    if (a.exponent == soft_max_exponent_field) {
        if (!integer_bit) {
            p.kind = SoftClass::unsupported;  // pseudo-infinity or pseudo-NaN
        } else if ((a.significand << 1) == 0) {
            // The shift drops the integer bit, so only a zero fraction counts as infinity.
            p.kind = SoftClass::infinity;
        } else {
            p.kind =
                (a.significand & soft_quiet_bit) ? SoftClass::quiet_nan : SoftClass::signaling_nan;
        }
        return p;
    }
    if (a.exponent == 0) {
        if (a.significand == 0) {
            p.kind = SoftClass::zero;
            return p;
        }
        // Subnormal or pseudo-denormal: both weigh their bits as exponent 1 does.
        int shift = __builtin_clzll(a.significand);
        p.significand = a.significand << shift;
        // Each place shifted left is taken off the exponent: with a bias of 16383, significand 1
        // gives shift 63 and exponent -16445.
        p.exponent = 1 - soft_exponent_bias - shift;
        return p;
    }
    if (!integer_bit) {
        p.kind = SoftClass::unsupported;  // unnormal
        return p;
    }
    p.exponent = a.exponent - soft_exponent_bias;
    return p;
}

SoftFields round_wide(SoftWide w, SoftFormat format) {
    const int p = format.precision;
    SoftFields out{w.negative, 0, 0, 0};
    const std::uint32_t infinity_field = static_cast<std::uint32_t>(2 * format.max_exponent + 1);
    const std::uint64_t top = std::uint64_t{1} << (p - 1);

    // The exponent of the result's integer bit, and how many low bits go.
    int exponent = w.exponent;
    long shift = 128 - p;
    bool tiny = exponent < format.min_exponent;
    if (tiny) {
        // A tiny result loses extra low bits instead of going below the smallest exponent: three
        // below it at p = 64, shift is 67 and keep has 61 bits.
        shift += static_cast<long>(format.min_exponent) - exponent;
        exponent = format.min_exponent;
    }
    if (exponent > format.max_exponent) {
        out.exponent_field = infinity_field;
        out.significand = top;
        out.flags = soft_overflow | soft_inexact;
        return out;
    }

    std::uint64_t keep;
    bool round_up;
    bool inexact;
    if (shift > 128) {
        keep = 0;
        round_up = false;  // below half of the smallest step
        inexact = true;
    } else if (shift == 128) {
        // Kept apart because shifting a 128-bit value by 128 is undefined.
        keep = 0;
        soft_u128 half = soft_u128{1} << 127;
        round_up = w.significand > half;  // a tie rounds to the even zero
        inexact = true;
    } else {
        keep = static_cast<std::uint64_t>(w.significand >> shift);
        soft_u128 rest = w.significand & ((soft_u128{1} << shift) - 1);
        soft_u128 half = soft_u128{1} << (shift - 1);
        // On a tie an odd keep goes up and an even one stays: 5 becomes 6, 4 stays 4.
        round_up = rest > half || (rest == half && (keep & 1));
        inexact = rest != 0;
    }
    if (round_up) {
        ++keep;
        // At p = 64 the carry wraps keep to zero, and 1 << 64 would be undefined, hence two tests.
        if (p < 64 ? keep == (std::uint64_t{1} << p) : keep == 0) {
            keep = top;
            ++exponent;
        }
    }
    if (inexact) out.flags |= soft_inexact;
    if (tiny && inexact) out.flags |= soft_underflow;
    // Tested again because the carry may have raised the largest exponent by one.
    if (exponent > format.max_exponent) {
        out.exponent_field = infinity_field;
        out.significand = top;
        out.flags |= soft_overflow;
        return out;
    }
    out.significand = keep;
    // Without its top bit the result is subnormal or zero and keeps field 0; a subnormal rounded
    // up to top gets field 1, the smallest normal.
    if (keep & top) {
        out.exponent_field = static_cast<std::uint32_t>(exponent + format.max_exponent);
    }
    return out;
}

SoftResult round_to_extended(SoftWide w) {
    SoftFields f = round_wide(w, soft_extended_format);
    return SoftResult{soft_pack(f), f.flags};
}

namespace {

// The operand's NaN made quiet.
SoftExtended quieted(SoftExtended a) {
    a.significand |= soft_quiet_bit;
    return a;
}

}  // namespace

SoftResult soft_nan_result(SoftExtended a, const SoftParts& pa, SoftExtended b,
                           const SoftParts& pb) {
    if (pa.kind == SoftClass::unsupported || pb.kind == SoftClass::unsupported) {
        return SoftResult{soft_default_nan, soft_invalid};
    }
    unsigned flags = (pa.kind == SoftClass::signaling_nan || pb.kind == SoftClass::signaling_nan)
                         ? soft_invalid
                         : 0u;
    bool a_nan = pa.kind == SoftClass::quiet_nan || pa.kind == SoftClass::signaling_nan;
    bool b_nan = pb.kind == SoftClass::quiet_nan || pb.kind == SoftClass::signaling_nan;
    SoftExtended chosen;
    if (a_nan && b_nan) {
        // A quiet NaN wins over a signaling one, whatever their significands.
        if (pa.kind != pb.kind) {
            chosen = pa.kind == SoftClass::quiet_nan ? a : b;
        } else if (a.significand != b.significand) {
            chosen = a.significand > b.significand ? a : b;
        } else {
            chosen = a.negative ? b : a;
        }
    } else {
        // Callers must pass at least one NaN or unsupported operand, since b is taken here
        // unchecked.
        chosen = a_nan ? a : b;
    }
    return SoftResult{quieted(chosen), flags};
}

SoftResult soft_nan_result(SoftExtended a, const SoftParts& pa) {
    if (pa.kind == SoftClass::unsupported) return SoftResult{soft_default_nan, soft_invalid};
    unsigned flags = pa.kind == SoftClass::signaling_nan ? soft_invalid : 0u;
    return SoftResult{quieted(a), flags};
}
