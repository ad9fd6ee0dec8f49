// SoftExtended arithmetic, the general path: add, subtract, multiply, divide
// and scale for every class of operand (normal operands of the
// four operations take the inline fast path of common/soft_fast_path.h
// first), each formed exactly or with a sticky bit in 128-bit integers and
// rounded once (common/soft_rounding.h). Special operands follow the x87:
// NaNs propagate (the quiet one, or the larger significand), an SNaN or an
// unsupported encoding is invalid, ∞ − ∞, 0 × ∞, 0/0, ∞/∞ are invalid and give the default NaN, a
// finite nonzero value over zero is a division by zero and gives an infinity, an exact zero sum is
// +0 unless both addends are −0.
#include "common/soft_extended.h"

#include <cstdint>
#include <utility>

#include "common/soft_rounding.h"

namespace {

constexpr SoftExtended signed_zero(bool negative) {
    return SoftExtended{negative, 0, 0};
}

constexpr SoftExtended signed_infinity(bool negative) {
    return SoftExtended{negative, soft_max_exponent_field, soft_integer_bit};
}

// Flags a subnormal operand, as the x87 does (never trapped here).
unsigned denormal_flag(SoftExtended a) {
    return (a.exponent == 0 && a.significand != 0) ? soft_denormal_operand : 0u;
}

// True when |a| ≥ |b| for finite nonzero unpacked values.
bool magnitude_not_less(const SoftParts& a, const SoftParts& b) {
    if (a.exponent != b.exponent) return a.exponent > b.exponent;
    return a.significand >= b.significand;
}

// a + b for finite operands, at least one nonzero; b's sign already applied.
SoftResult add_finite(SoftParts a, SoftParts b) {
    if (b.kind == SoftClass::zero) return round_to_extended(soft_widen_parts(a));
    if (a.kind == SoftClass::zero) return round_to_extended(soft_widen_parts(b));
    if (!magnitude_not_less(a, b)) std::swap(a, b);
    // The larger operand's integer bit at bit 126 leaves room for a carry;
    // the 63 zero bits below hold the smaller operand's shifted-out bits, and
    // what goes beyond them is kept as one sticky bit.
    soft_u128 x = static_cast<soft_u128>(a.significand) << 63;
    soft_u128 y = static_cast<soft_u128>(b.significand) << 63;
    int distance = a.exponent - b.exponent;
    if (distance >= 127) {
        y = 1;
    } else if (distance > 0) {
        bool lost = (y & ((soft_u128{1} << distance) - 1)) != 0;
        y >>= distance;
        if (lost) y |= 1;
    }
    soft_u128 z = a.negative == b.negative ? x + y : x - y;
    if (z == 0) return SoftResult{signed_zero(false), 0};
    int zeros = soft_leading_zeros(z);
    return round_to_extended(SoftWide{a.negative, a.exponent + 1 - zeros, z << zeros});
}

SoftResult add_signed(SoftExtended a, SoftExtended b, bool negate_b) {
    SoftParts pa = soft_unpack(a);
    SoftParts pb = soft_unpack(b);
    unsigned denormal = denormal_flag(a) | denormal_flag(b);
    if (soft_is_nan_or_unsupported(pa) || soft_is_nan_or_unsupported(pb)) {
        return soft_nan_result(a, pa, b, pb);
    }
    if (negate_b) pb.negative = !pb.negative;
    if (pa.kind == SoftClass::infinity || pb.kind == SoftClass::infinity) {
        if (pa.kind == SoftClass::infinity && pb.kind == SoftClass::infinity &&
            pa.negative != pb.negative) {
            return SoftResult{soft_default_nan, soft_invalid};
        }
        bool negative = pa.kind == SoftClass::infinity ? pa.negative : pb.negative;
        return SoftResult{signed_infinity(negative), 0};
    }
    if (pa.kind == SoftClass::zero && pb.kind == SoftClass::zero) {
        return SoftResult{signed_zero(pa.negative && pb.negative), 0};
    }
    SoftResult r = add_finite(pa, pb);
    r.flags |= denormal;
    return r;
}

}  // namespace

SoftResult soft_add_general(SoftExtended a, SoftExtended b) {
    return add_signed(a, b, false);
}

SoftResult soft_subtract_general(SoftExtended a, SoftExtended b) {
    return add_signed(a, b, true);
}

SoftResult soft_multiply_general(SoftExtended a, SoftExtended b) {
    SoftParts pa = soft_unpack(a);
    SoftParts pb = soft_unpack(b);
    if (soft_is_nan_or_unsupported(pa) || soft_is_nan_or_unsupported(pb)) {
        return soft_nan_result(a, pa, b, pb);
    }
    unsigned denormal = denormal_flag(a) | denormal_flag(b);
    bool negative = pa.negative != pb.negative;
    bool a_zero = pa.kind == SoftClass::zero, b_zero = pb.kind == SoftClass::zero;
    bool a_inf = pa.kind == SoftClass::infinity, b_inf = pb.kind == SoftClass::infinity;
    if ((a_zero && b_inf) || (a_inf && b_zero)) return SoftResult{soft_default_nan, soft_invalid};
    if (a_inf || b_inf) return SoftResult{signed_infinity(negative), 0};
    if (a_zero || b_zero) return SoftResult{signed_zero(negative), denormal};
    soft_u128 product = static_cast<soft_u128>(pa.significand) * pb.significand;
    int exponent = pa.exponent + pb.exponent;
    if (product >> 127) {
        ++exponent;
    } else {
        product <<= 1;
    }
    SoftResult r = round_to_extended(SoftWide{negative, exponent, product});
    r.flags |= denormal;
    return r;
}

SoftResult soft_divide_general(SoftExtended a, SoftExtended b) {
    SoftParts pa = soft_unpack(a);
    SoftParts pb = soft_unpack(b);
    if (soft_is_nan_or_unsupported(pa) || soft_is_nan_or_unsupported(pb)) {
        return soft_nan_result(a, pa, b, pb);
    }
    unsigned denormal = denormal_flag(a) | denormal_flag(b);
    bool negative = pa.negative != pb.negative;
    bool a_zero = pa.kind == SoftClass::zero, b_zero = pb.kind == SoftClass::zero;
    bool a_inf = pa.kind == SoftClass::infinity, b_inf = pb.kind == SoftClass::infinity;
    if ((a_zero && b_zero) || (a_inf && b_inf)) return SoftResult{soft_default_nan, soft_invalid};
    if (a_inf) return SoftResult{signed_infinity(negative), 0};
    if (b_inf) return SoftResult{signed_zero(negative), denormal};
    if (b_zero) return SoftResult{signed_infinity(negative), soft_division_by_zero | denormal};
    if (a_zero) return SoftResult{signed_zero(negative), denormal};
    // 64 quotient bits from one 128/64 division, two more by long division;
    // a nonzero remainder is folded into the lowest bit as the sticky bit.
    soft_u128 divisor = pb.significand;
    soft_u128 dividend = static_cast<soft_u128>(pa.significand) << 64;
    soft_u128 quotient = dividend / divisor;
    soft_u128 remainder = dividend % divisor;
    for (int i = 0; i < 2; ++i) {
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    if (remainder != 0) quotient |= 1;
    int zeros = soft_leading_zeros(quotient);
    int exponent = pa.exponent - pb.exponent - 66 + 127 - zeros;
    SoftResult r = round_to_extended(SoftWide{negative, exponent, quotient << zeros});
    r.flags |= denormal;
    return r;
}

SoftResult soft_scale_core(SoftExtended a, int n) {
    SoftParts pa = soft_unpack(a);
    if (soft_is_nan_or_unsupported(pa)) return soft_nan_result(a, pa);
    if (pa.kind != SoftClass::finite) return SoftResult{a, 0};
    constexpr int limit = 1 << 20;  // far beyond either end of the range
    if (n > limit) n = limit;
    if (n < -limit) n = -limit;
    SoftWide w = soft_widen_parts(pa);
    w.exponent += n;
    return round_to_extended(w);
}

Ordering soft_compare_general(SoftExtended a, SoftExtended b, unsigned& flags) {
    SoftParts pa = soft_unpack(a);
    SoftParts pb = soft_unpack(b);
    if (soft_is_nan_or_unsupported(pa) || soft_is_nan_or_unsupported(pb)) {
        flags |= soft_nan_result(a, pa, b, pb).flags;
        return Ordering::unordered;
    }
    flags |= denormal_flag(a) | denormal_flag(b);
    bool a_zero = pa.kind == SoftClass::zero, b_zero = pb.kind == SoftClass::zero;
    if (a_zero && b_zero) return Ordering::equal;
    if (a_zero) return pb.negative ? Ordering::greater : Ordering::less;
    if (b_zero) return pa.negative ? Ordering::less : Ordering::greater;
    if (pa.negative != pb.negative) return pa.negative ? Ordering::less : Ordering::greater;
    // Same sign: order the magnitudes, infinities above every finite value.
    auto key = [](const SoftParts& p) {
        int e = p.kind == SoftClass::infinity ? (1 << 30) : p.exponent;
        return std::pair<int, std::uint64_t>{e, p.significand};
    };
    auto ka = key(pa), kb = key(pb);
    if (ka == kb) return Ordering::equal;
    bool a_larger = ka > kb;
    return a_larger != pa.negative ? Ordering::greater : Ordering::less;
}
