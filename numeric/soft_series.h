// SoftSeries: the multiply and multiply-add steps of the software kernels'
// polynomial series, specialised for operands whose ranges the kernels
// prove (numeric/soft_kernels.h gives the argument for each series), with
// the general operations behind them for every other operand.
//
// Method: a Horner step p' = round(round(p·z) + c) is two extended
// operations, each rounded to nearest even, exactly as the general path
// rounds them; only the tests that the ranges make needless are gone:
//   multiply  both operands normal and the product's exponent inside the
//             normal range, so no class test, no range test, no flags but
//             inexact: the 128-bit product of the significands, rounded at
//             both places its top bit may put the rounding point, one of
//             the two selected
//   step      c normal and the rounded product below it by a distance of d
//             exponents, 2 ≤ d ≤ 63 when the product's sign is opposite to
//             c's (a magnitude difference) and 1 ≤ d ≤ 63 when it is the
//             same (a magnitude sum). The result has c's sign and c's
//             exponent, one less (a difference, which at d ≥ 2 is at least
//             half of c), or one more (a sum that carries); the product's
//             significand, shifted by d < 64, lies whole in a 128-bit window
//             beside c's, so the rounding sees the exact bits. A difference
//             that keeps c's exponent, the common case, is rounded from the
//             bits shifted out alone: c − high − (1 or 0)
// Neither operation branches on the data but for the rounding carry out of
// an all-ones significand, which almost never happens, and for whether a
// difference keeps c's exponent, which at a given step of a series is
// nearly always the same (it depends on the coefficient).
//
// Special cases: none on these paths; zeros, subnormals, infinities, NaNs,
// a product near either end of the range and distances outside the bounds
// are the caller's to keep away, and the kernels send every argument whose
// ranges they cannot prove to the general operations instead. `*_in_range`
// tells whether operands meet the claims (computed through the general
// path); the range watch below checks them on every step while it is set.
//
// Accuracy: bit for bit and flag for flag the general path (so the x87
// unit) on every operand that meets the claims; the series tests check the
// edges of each claim and random operands across it.
#pragma once

#include <cstdint>

#include "common/soft_extended.h"

namespace soft_series {

using u128 = unsigned __int128;

inline constexpr int bias = 16383;
inline constexpr std::uint64_t integer_bit = 0x8000000000000000u;

// A rounded value with the flags its operation raised.
struct Rounded {
    SoftExtended value;
    unsigned flags;
};

// keep·2^64 + rest (bit 63 of keep set), rounded to nearest even into keep;
// an all-ones keep that rounds up becomes 2^63 one exponent higher.
QUILLFEN_SOFT_INLINE Rounded round_in_range(std::uint64_t keep, std::uint64_t rest, int e,
                                            bool negative) {
    std::uint64_t ignored;
    keep += static_cast<std::uint64_t>(
        __builtin_add_overflow(rest, (integer_bit - 1) + (keep & 1), &ignored));
    if (keep == 0) [[unlikely]] {
        keep = integer_bit;
        ++e;
    }
    return Rounded{SoftExtended{negative, static_cast<std::uint16_t>(e), keep},
                   rest != 0 ? unsigned{soft_inexact} : 0u};
}

// The 128-bit product high·2^64 + low of two 64-bit words. On x86-64 one
// instruction the optimiser cannot widen: left to itself it may multiply as
// if one word had a high half.
QUILLFEN_SOFT_INLINE void multiply_64(std::uint64_t a, std::uint64_t b, std::uint64_t& high,
                                      std::uint64_t& low) {
#if defined(__x86_64__)
    asm("mulq %[b]" : "=a"(low), "=d"(high) : "a"(a), [b] "rm"(b) : "cc");
#else
    const u128 product = static_cast<u128>(a) * b;
    high = static_cast<std::uint64_t>(product >> 64);
    low = static_cast<std::uint64_t>(product);
#endif
}

// round(a·b) for normal a and b with 1 ≤ a.exponent + b.exponent − bias ≤ 7FFD.
QUILLFEN_SOFT_INLINE Rounded multiply(SoftExtended a, SoftExtended b) {
    std::uint64_t high;
    std::uint64_t low;
    multiply_64(a.significand, b.significand, high, low);
    // The product lies in [2^126, 2^128): it is rounded in both positions at
    // once, as if its top bit were set and as if it were not, and one of the
    // two is selected, so that only the selection waits on the top bit.
    // That bit is as good as random: a branch on it would fail half the
    // time, and the optimiser makes one of a plain selection, so on x86-64
    // the move is written out.
    const std::uint64_t top = high >> 63;
    std::uint64_t ignored;
    std::uint64_t keep = high + static_cast<std::uint64_t>(__builtin_add_overflow(
                                    low, (integer_bit - 1) + (high & 1), &ignored));
    std::uint64_t shifted = (high << 1) | (low >> 63);
    shifted += static_cast<std::uint64_t>(
        __builtin_add_overflow(low << 1, (integer_bit - 1) + (low >> 63), &ignored));
    // Below 2^127 the product moves one place up: the rest is the low word
    // without its top bit, which went into the kept word.
    const bool inexact = (top != 0 ? low : low << 1) != 0;
#if defined(__x86_64__)
    asm("test %[high], %[high]\n\tcmovns %[shifted], %[keep]"
        : [keep] "+r"(keep)
        : [high] "r"(high), [shifted] "r"(shifted)
        : "cc");
#else
    keep = top != 0 ? keep : shifted;
#endif
    int e = a.exponent + b.exponent - bias + static_cast<int>(top);
    // Only the shifted product can round up from all ones (with the top bit
    // set the high word is at most 2^64 − 2); then it is 2^64, one exponent up.
    if (keep == 0) [[unlikely]] {
        keep = integer_bit;
        ++e;
    }
    return Rounded{SoftExtended{a.negative != b.negative, static_cast<std::uint16_t>(e), keep},
                   inexact ? unsigned{soft_inexact} : 0u};
}

// One Horner step: the rounded product and the rounded sum with c.
struct Step {
    Rounded product;
    Rounded sum;
};

// round(round(p·z) + c) for operands that meet step_in_range<same_sign>.
template <bool same_sign>
QUILLFEN_SOFT_INLINE Step step(SoftExtended p, SoftExtended z, SoftExtended c) {
    const Rounded q = multiply(p, z);
    const int d = c.exponent - q.value.exponent;  // 1 or 2 to 63
    // The product's significand as high·2^64 + low, the point between them.
    const std::uint64_t high = q.value.significand >> d;
    const std::uint64_t low = q.value.significand << (64 - d);
    std::uint64_t keep;
    std::uint64_t rest;
    int e = c.exponent;
    if constexpr (same_sign) {
        const std::uint64_t sum = c.significand + high;
        const bool carry = sum < high;
        // A carry: one bit more, the bit shifted out kept as a sticky bit.
        keep = carry ? (sum >> 1) | integer_bit : sum;
        rest = carry ? (sum << 63) | (low >> 1) | (low & 1) : low;
        e += static_cast<int>(carry);
    } else {
        // c·2^64 − (high·2^64 + low); high < 2^62, so the top word stays at
        // or above 2^62: one leading zero at most.
        const std::uint64_t difference_high =
            c.significand - high - static_cast<std::uint64_t>(low != 0);
        if (difference_high >> 63) [[likely]] {
            // No leading zero: the rounded result is c − high − t, where t
            // is 1 when the part below, low/2^64, is above one half, or is
            // one half and c − high is odd (so that the result is even):
            // the carry out of low + (2^63 − 1) + that parity.
            std::uint64_t ignored;
            const std::uint64_t t = static_cast<std::uint64_t>(__builtin_add_overflow(
                low, (integer_bit - 1) + ((c.significand ^ high) & 1), &ignored));
            return Step{q, Rounded{SoftExtended{c.negative, c.exponent, c.significand - high - t},
                                   low != 0 ? unsigned{soft_inexact} : 0u}};
        }
        const std::uint64_t difference_low = 0 - low;
        keep = (difference_high << 1) | (difference_low >> 63);
        rest = difference_low << 1;
        e -= 1;
    }
    return Step{q, round_in_range(keep, rest, e, c.negative)};
}

// True when multiply(a, b) meets its claims.
bool multiply_in_range(SoftExtended a, SoftExtended b);

// True when step<same_sign>(p, z, c) meets its claims.
bool step_in_range(SoftExtended p, SoftExtended z, SoftExtended c, bool same_sign);

}  // namespace soft_series

// The series that the kernels run on the specialised operations.
enum class SoftSeriesKind { sine, cosine, sine_cosine, log2, arctangent, power_of_two };
inline constexpr int soft_series_count = 6;

// The range watch: while `soft_series_watch` points at one, every kernel
// call runs a copy of its series that checks each specialised operation's
// operands against its claims before it computes, and counts. For tests;
// while it is unset the kernels' only cost is one test of the pointer.
struct SoftSeriesWatch {
    long multiplies[soft_series_count] = {};     // specialised multiplies checked
    long steps[soft_series_count] = {};          // specialised steps checked
    long general_calls[soft_series_count] = {};  // kernel calls on the general operations
    long outside = 0;  // operations whose operands were outside the claims
    SoftSeriesKind first_outside = SoftSeriesKind::sine;  // the series of the first one
    SoftExtended operands[3] = {};                        // and its operands (p, z, c or a, b)
};
extern SoftSeriesWatch* soft_series_watch;

namespace soft_series {

// Checks the operands of one specialised operation against its claims and
// counts it in the watch.
void note_multiply(SoftSeriesKind series, SoftExtended a, SoftExtended b);
void note_step(SoftSeriesKind series, SoftExtended p, SoftExtended z, SoftExtended c,
               bool same_sign);
// Counts one kernel call that took the general operations.
void note_general_call(SoftSeriesKind series);

// The operations as a kernel's series uses them: plain, or checked against
// the watch first.
template <bool watched>
struct Ops {
    SoftSeriesKind series;

    QUILLFEN_SOFT_INLINE SoftExtended multiply(SoftExtended a, SoftExtended b) const {
        if constexpr (watched) note_multiply(series, a, b);
        return soft_series::multiply(a, b).value;
    }
    template <bool same_sign>
    QUILLFEN_SOFT_INLINE SoftExtended step(SoftExtended p, SoftExtended z, SoftExtended c) const {
        if constexpr (watched) note_step(series, p, z, c, same_sign);
        return soft_series::step<same_sign>(p, z, c).sum.value;
    }
};

}  // namespace soft_series
