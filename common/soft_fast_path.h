// SoftFastPath: the software extended operations on the operands the
// benchmark gives them almost always, inline, with the general path
// (common/soft_extended.cpp, common/soft_conversion.cpp) for the rest.
//
// Method: an operation takes this path when both operands are normal
// numbers (biased exponent 1 to 7FFE, integer bit set) and the result is one
// too; it then works on the three fields directly, with no unpacking into
// classes and no general rounding routine:
//   add, subtract   the larger magnitude first; the smaller one's significand
//                   shifted into a 128-bit word beside it (exact up to a
//                   distance of 64 bits; from 65 on, 66 for a difference, it
//                   is below half of either step next to the larger one and
//                   only makes the result inexact), the sum with its carry
//                   folded into a sticky bit, or the difference normalised by
//                   its leading zeros; a zero addend leaves the other exact
//   multiply        the 128-bit product of the significands, normalised by at
//                   most one bit
//   divide          one 128-by-64-bit division: a 64-bit quotient with its
//                   integer bit set and the remainder, which gives the rounding
//                   exactly (twice the remainder against the divisor)
//   compare         sign, then (biased exponent, significand) as one key
//   widen, store    single and double fields moved or rounded in place
// Every result is rounded once to nearest with ties to even, from the exact
// bits below the rounding point.
//
// Special cases: anything else goes to the general path unchanged: zeros,
// subnormals, infinities, NaNs, unsupported encodings, a result that
// overflows or falls below the normal range (so rounding, flags and traps
// there are the general path's), and a subtraction at a distance of exactly
// 65 bits, where a power-of-two minuend could round down. On this path no
// flag but inexact can arise, so nothing traps.
//
// Accuracy: the same bits and flags as the general path, hence as the x87
// unit; the agreement tests compare the cores, fast path included, with the
// unit on millions of operand pairs.
#pragma once

#include <cstdint>

// Inlined into every caller even where the optimiser's size limits would
// say no: a call costs as much as the whole fast path.
#define QUILLFEN_SOFT_INLINE [[gnu::always_inline]] inline

namespace soft_fast {

using u128 = unsigned __int128;

inline constexpr std::uint64_t integer_bit = 0x8000000000000000u;
inline constexpr std::uint64_t half_unit = 0x8000000000000000u;
inline constexpr int bias = 16383;
inline constexpr int largest_field = 0x7FFE;

// True for a normal number of either sign: the fields the fast path takes.
QUILLFEN_SOFT_INLINE bool is_normal(SoftExtended a) {
    return static_cast<std::uint16_t>(a.exponent - 1) < largest_field && (a.significand >> 63) != 0;
}

// True for +0 and -0.
QUILLFEN_SOFT_INLINE bool is_zero(SoftExtended a) {
    return a.exponent == 0 && a.significand == 0;
}

// Rounds the significand keep·2^64 + rest (bit 63 of keep set), biased
// exponent e, to the 64 bits of keep; false where the value or its rounded
// result is not a normal number. Without a branch on the direction, which
// is as good as random: adding half a unit less one, plus one when keep is
// odd, to rest carries into keep exactly when the value rounds up (more
// than half, or half with keep odd). Only the carry out of keep's top,
// all ones rounding up, is left to a branch; it almost never happens.
QUILLFEN_SOFT_INLINE bool round_to_normal(std::uint64_t keep, std::uint64_t rest, int e,
                                          bool negative, SoftExtended& out, unsigned& flags) {
    if (e < 1) return false;  // below the normal range: rounded there as a subnormal
    std::uint64_t ignored;
    keep += static_cast<std::uint64_t>(
        __builtin_add_overflow(rest, (half_unit - 1) + (keep & 1), &ignored));
    if (keep == 0) [[unlikely]] {  // 2^64: one exponent more
        keep = integer_bit;
        ++e;
    }
    if (e > largest_field) return false;
    out = SoftExtended{negative, static_cast<std::uint16_t>(e), keep};
    flags = rest != 0 ? soft_inexact : 0u;
    return true;
}

// a + b, b's sign flipped first when `negate_b`.
QUILLFEN_SOFT_INLINE bool add(SoftExtended a, SoftExtended b, bool negate_b, SoftExtended& out,
                              unsigned& flags) {
    b.negative = b.negative != negate_b;
    if (!is_normal(a) || !is_normal(b)) {
        // A normal number and a zero: the number itself, exactly.
        if (is_normal(a) && is_zero(b)) {
            out = a;
        } else if (is_zero(a) && is_normal(b)) {
            out = b;
        } else {
            return false;
        }
        flags = 0;
        return true;
    }
    // The larger magnitude into a, selected rather than branched on: where
    // the benchmark adds a pseudo-random term which operand is larger is as
    // good as random. (exponent, significand) compared as one key: the
    // borrow of the significands' difference taken into the exponents' one.
    // Whether the magnitudes subtract does not depend on the order; b's sign
    // is not needed after it.
    const bool subtract = a.negative != b.negative;
    const bool swap =
        int{a.exponent} - int{b.exponent} - static_cast<int>(a.significand < b.significand) < 0;
    const std::uint64_t larger = swap ? b.significand : a.significand;
    const std::uint64_t smaller = swap ? a.significand : b.significand;
    const std::uint16_t larger_exponent = swap ? b.exponent : a.exponent;
    const std::uint16_t smaller_exponent = swap ? a.exponent : b.exponent;
    a = SoftExtended{swap ? b.negative : a.negative, larger_exponent, larger};
    b = SoftExtended{false, smaller_exponent, smaller};
    const int distance = a.exponent - b.exponent;
    if (distance > 64) {
        // |b| < 2^-65 |a|: less than half of either neighbouring step of a.
        if (subtract && distance == 65) return false;
        out = a;
        flags = soft_inexact;
        return true;
    }
    // b's significand shifted right by the distance, as the words high:low of
    // a 128-bit value whose point lies between them; exact, as distance <= 64.
    // Kept in two 64-bit words: 128-bit shifts and sums go through memory.
    const std::uint64_t high = distance < 64 ? b.significand >> (distance & 63) : 0;
    const std::uint64_t low =
        (b.significand << ((64 - distance) & 63)) & (0 - static_cast<std::uint64_t>(distance != 0));
    int e = a.exponent;
    std::uint64_t keep;
    std::uint64_t rest;
    if (!subtract) {
        const std::uint64_t sum = a.significand + high;
        // A carry out of the top: one bit more, made by shifts and masks, not
        // a branch (the optimiser turns a selection here into one), as the
        // rounding is. The bit shifted out of low is always 0 then: a sum
        // carries only from a distance of 63 down (at 64, high is 0), where
        // low is b's significand shifted left by at least one place.
        const std::uint64_t carry = static_cast<std::uint64_t>(sum < high);
        keep = (sum >> carry) | (carry << 63);
        rest = (low >> carry) | ((sum << 63) & (0 - carry));
        e += static_cast<int>(carry);
    } else {
        // a·2^64 − (high·2^64 + low): the low word borrows from the high one.
        const std::uint64_t difference_low = 0 - low;
        const std::uint64_t difference_high =
            a.significand - high - static_cast<std::uint64_t>(low != 0);
        if (difference_high == 0) {
            if (difference_low == 0) {  // exact cancellation is +0 when rounding to nearest
                out = SoftExtended{false, 0, 0};
                flags = 0;
                return true;
            }
            return false;  // more than 64 bits cancelled: the general path
        }
        // From a distance of 2 on at most one place is lost: the common case,
        // told from the top two bits without a bit scan.
        const int zeros = (difference_high >> 62) != 0
                              ? static_cast<int>((difference_high >> 63) ^ 1)
                              : __builtin_clzll(difference_high);
        // (low >> 1) >> (63 − zeros) is low >> (64 − zeros), 0 for no zeros.
        keep = (difference_high << zeros) | ((difference_low >> 1) >> (63 - zeros));
        rest = difference_low << zeros;
        e -= zeros;
    }
    return round_to_normal(keep, rest, e, a.negative, out, flags);
}

QUILLFEN_SOFT_INLINE bool multiply(SoftExtended a, SoftExtended b, SoftExtended& out,
                                   unsigned& flags) {
    if (!is_normal(a) || !is_normal(b)) return false;
    const u128 product = static_cast<u128>(a.significand) * b.significand;
    // The product lies in [2^126, 2^128): one bit of normalisation at most,
    // made without a branch.
    std::uint64_t high = static_cast<std::uint64_t>(product >> 64);
    std::uint64_t low = static_cast<std::uint64_t>(product);
    const std::uint64_t top = high >> 63;
    const std::uint64_t shift = top ^ 1;
    high = (high << shift) | ((low >> 63) & shift);
    low <<= shift;
    const int e = a.exponent + b.exponent - bias + static_cast<int>(top);
    return round_to_normal(high, low, e, a.negative != b.negative, out, flags);
}

// The quotient and remainder of (high·2^64 + low) / divisor, high < divisor.
QUILLFEN_SOFT_INLINE void divide_128_by_64(std::uint64_t high, std::uint64_t low,
                                           std::uint64_t divisor, std::uint64_t& quotient,
                                           std::uint64_t& remainder) {
#if defined(__x86_64__)
    asm("divq %[divisor]"
        : "=a"(quotient), "=d"(remainder)
        : "a"(low), "d"(high), [divisor] "rm"(divisor)
        : "cc");
#else
    const u128 n = (static_cast<u128>(high) << 64) | low;
    quotient = static_cast<std::uint64_t>(n / divisor);
    remainder = static_cast<std::uint64_t>(n % divisor);
#endif
}

QUILLFEN_SOFT_INLINE bool divide(SoftExtended a, SoftExtended b, SoftExtended& out,
                                 unsigned& flags) {
    if (!is_normal(a) || !is_normal(b)) return false;
    // The dividend's significand placed so that the quotient has exactly 64
    // bits: a·2^63 / b when a's significand is not below b's, a·2^64 / b else.
    int e = a.exponent - b.exponent + bias;
    std::uint64_t high = a.significand >> 1;
    std::uint64_t low = a.significand << 63;
    if (a.significand < b.significand) {
        high = a.significand;
        low = 0;
        --e;
    }
    std::uint64_t quotient;
    std::uint64_t remainder;
    divide_128_by_64(high, low, b.significand, quotient, remainder);
    // The rest is remainder / divisor of a unit: compared with one half as
    // remainder against divisor − remainder, which cannot overflow.
    const std::uint64_t other = b.significand - remainder;
    if (e < 1) return false;
    const std::uint64_t up = static_cast<std::uint64_t>(remainder > other) |
                             (static_cast<std::uint64_t>(remainder == other) & quotient & 1);
    quotient += up;
    const std::uint64_t wrapped = static_cast<std::uint64_t>(quotient == 0);
    quotient |= wrapped << 63;
    e += static_cast<int>(wrapped);
    if (e > largest_field) return false;
    out = SoftExtended{a.negative != b.negative, static_cast<std::uint16_t>(e), quotient};
    flags = remainder != 0 ? soft_inexact : 0u;
    return true;
}

QUILLFEN_SOFT_INLINE bool compare(SoftExtended a, SoftExtended b, Ordering& order) {
    if (!is_normal(a) || !is_normal(b)) return false;
    if (a.negative != b.negative) {
        order = a.negative ? Ordering::less : Ordering::greater;
        return true;
    }
    if (a.exponent == b.exponent && a.significand == b.significand) {
        order = Ordering::equal;
    } else {
        const bool larger =
            a.exponent != b.exponent ? a.exponent > b.exponent : a.significand > b.significand;
        order = larger != a.negative ? Ordering::greater : Ordering::less;
    }
    return true;
}

// A normal or zero single or double (fraction_bits 23 or 52, exponent_bits 8
// or 11), widened.
template <int fraction_bits, int exponent_bits>
QUILLFEN_SOFT_INLINE bool widen(std::uint64_t bits, SoftExtended& out) {
    constexpr std::uint64_t field_max = (std::uint64_t{1} << exponent_bits) - 1;
    constexpr int narrow_bias = static_cast<int>(field_max >> 1);
    const std::uint64_t field = (bits >> fraction_bits) & field_max;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
    const bool negative = ((bits >> (fraction_bits + exponent_bits)) & 1) != 0;
    if (field == 0 && fraction == 0) {
        out = SoftExtended{negative, 0, 0};
        return true;
    }
    if (field == 0 || field == field_max) return false;
    out = SoftExtended{negative,
                       static_cast<std::uint16_t>(static_cast<int>(field) - narrow_bias + bias),
                       integer_bit | (fraction << (63 - fraction_bits))};
    return true;
}

// A normal extended value rounded to a normal single or double, as its bits.
template <int fraction_bits, int exponent_bits>
QUILLFEN_SOFT_INLINE bool narrow(SoftExtended a, std::uint64_t& bits) {
    if (!is_normal(a)) return false;
    constexpr int field_max = (1 << exponent_bits) - 1;
    constexpr int narrow_bias = field_max >> 1;
    constexpr int dropped = 63 - fraction_bits;
    int field = a.exponent - bias + narrow_bias;
    if (field < 1 || field >= field_max) return false;  // a subnormal or an overflow
    std::uint64_t keep = a.significand >> dropped;      // integer bit at bit fraction_bits
    // The dropped bits moved to the top of a word: as in round_to_normal,
    // the carry out of rest + (half − 1) + (keep odd) is the round-up, with
    // no branch on a direction that a stored result makes random.
    const std::uint64_t rest = a.significand << (64 - dropped);
    std::uint64_t ignored;
    keep += static_cast<std::uint64_t>(
        __builtin_add_overflow(rest, (half_unit - 1) + (keep & 1), &ignored));
    if (keep >> (fraction_bits + 1)) [[unlikely]] {  // all ones rounded up: 2^(fraction_bits + 1)
        keep >>= 1;
        ++field;
    }
    if (field >= field_max) return false;
    bits = (static_cast<std::uint64_t>(a.negative) << (fraction_bits + exponent_bits)) |
           (static_cast<std::uint64_t>(field) << fraction_bits) |
           (keep & ((std::uint64_t{1} << fraction_bits) - 1));
    return true;
}

}  // namespace soft_fast

QUILLFEN_SOFT_INLINE SoftResult soft_add_core(SoftExtended a, SoftExtended b) {
    SoftResult r;
    if (soft_fast::add(a, b, false, r.value, r.flags)) return r;
    return soft_add_general(a, b);
}
QUILLFEN_SOFT_INLINE SoftResult soft_subtract_core(SoftExtended a, SoftExtended b) {
    SoftResult r;
    if (soft_fast::add(a, b, true, r.value, r.flags)) return r;
    return soft_subtract_general(a, b);
}
QUILLFEN_SOFT_INLINE SoftResult soft_multiply_core(SoftExtended a, SoftExtended b) {
    SoftResult r;
    if (soft_fast::multiply(a, b, r.value, r.flags)) return r;
    return soft_multiply_general(a, b);
}
QUILLFEN_SOFT_INLINE SoftResult soft_divide_core(SoftExtended a, SoftExtended b) {
    SoftResult r;
    if (soft_fast::divide(a, b, r.value, r.flags)) return r;
    return soft_divide_general(a, b);
}
QUILLFEN_SOFT_INLINE Ordering soft_compare_core(SoftExtended a, SoftExtended b, unsigned& flags) {
    Ordering order;
    if (soft_fast::compare(a, b, order)) return order;
    return soft_compare_general(a, b, flags);
}

// The public operations: on the fast path nothing can trap, so the value is
// returned as it is; the general path's flags go through soft_raise_trapped.
QUILLFEN_SOFT_INLINE SoftExtended soft_add(SoftExtended a, SoftExtended b) {
    SoftExtended v;
    unsigned flags;
    if (soft_fast::add(a, b, false, v, flags)) return v;
    const SoftResult r = soft_add_general(a, b);
    soft_raise_trapped(r.flags);
    return r.value;
}
QUILLFEN_SOFT_INLINE SoftExtended soft_subtract(SoftExtended a, SoftExtended b) {
    SoftExtended v;
    unsigned flags;
    if (soft_fast::add(a, b, true, v, flags)) return v;
    const SoftResult r = soft_subtract_general(a, b);
    soft_raise_trapped(r.flags);
    return r.value;
}
QUILLFEN_SOFT_INLINE SoftExtended soft_multiply(SoftExtended a, SoftExtended b) {
    SoftExtended v;
    unsigned flags;
    if (soft_fast::multiply(a, b, v, flags)) return v;
    const SoftResult r = soft_multiply_general(a, b);
    soft_raise_trapped(r.flags);
    return r.value;
}
QUILLFEN_SOFT_INLINE SoftExtended soft_divide(SoftExtended a, SoftExtended b) {
    SoftExtended v;
    unsigned flags;
    if (soft_fast::divide(a, b, v, flags)) return v;
    const SoftResult r = soft_divide_general(a, b);
    soft_raise_trapped(r.flags);
    return r.value;
}

QUILLFEN_SOFT_INLINE SoftExtended soft_from_single(std::uint32_t bits) {
    SoftExtended v;
    if (soft_fast::widen<23, 8>(bits, v)) return v;
    const SoftResult r = soft_from_single_core(bits);
    soft_raise_trapped(r.flags);
    return r.value;
}
QUILLFEN_SOFT_INLINE SoftExtended soft_from_double(std::uint64_t bits) {
    SoftExtended v;
    if (soft_fast::widen<52, 11>(bits, v)) return v;
    const SoftResult r = soft_from_double_core(bits);
    soft_raise_trapped(r.flags);
    return r.value;
}
QUILLFEN_SOFT_INLINE std::uint32_t soft_to_single(SoftExtended a) {
    std::uint64_t bits;
    if (soft_fast::narrow<23, 8>(a, bits)) return static_cast<std::uint32_t>(bits);
    const SoftStore32 s = soft_to_single_core(a);
    soft_raise_trapped(s.flags);
    return s.bits;
}
QUILLFEN_SOFT_INLINE std::uint64_t soft_to_double(SoftExtended a) {
    std::uint64_t bits;
    if (soft_fast::narrow<52, 11>(a, bits)) return bits;
    const SoftStore64 s = soft_to_double_core(a);
    soft_raise_trapped(s.flags);
    return s.bits;
}

// Quiet: an SNaN or an unsupported operand gives unordered and raises nothing.
QUILLFEN_SOFT_INLINE Ordering compare_values(SoftExtended left, SoftExtended right) {
    unsigned flags = 0;
    return soft_compare_core(left, right, flags);
}
