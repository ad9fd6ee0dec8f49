// SoftRounding: the common ground of the software extended operations.
//
// An operand is first sorted and unpacked (`SoftParts`): class, sign, an
// unbounded binary exponent and a 64-bit significand shifted so that bit 63 is
// set, subnormals and pseudo-denormals included. An operation forms its exact
// result, or its result with the bits beyond the rounding point folded into
// one sticky bit, as a 128-bit significand (`SoftWide`), and `round_wide`
// rounds that once into the target format: a 64-bit significand with the
// extended exponent range, or double, or single. Rounding is to nearest with
// ties to even; a result below the normal range is denormalised before it is
// rounded (so it is rounded once, at the subnormal's own precision), and a
// result beyond the largest finite value becomes an infinity with the
// overflow flag, which is what the masked x87 unit delivers.
#pragma once

#include <cstdint>

#include "common/soft_extended.h"

using soft_u128 = unsigned __int128;

enum class SoftClass { zero, finite, infinity, quiet_nan, signaling_nan, unsupported };

// value = significand × 2^(exponent − 63); bit 63 of significand set when finite.
struct SoftParts {
    SoftClass kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// value = significand × 2^(exponent − 127); bit 127 set.
struct SoftWide {
    bool negative;
    int exponent;
    soft_u128 significand;
};

// A binary format: significand bits with the integer bit, normal exponent range.
struct SoftFormat {
    int precision;
    int min_exponent;
    int max_exponent;
};

inline constexpr SoftFormat soft_extended_format{64, -16382, 16383};
inline constexpr SoftFormat soft_double_format{53, -1022, 1023};
inline constexpr SoftFormat soft_single_format{24, -126, 127};

// A rounded value as the fields of its format: the biased exponent field and
// the significand with its integer bit (which single and double do not store).
struct SoftFields {
    bool negative;
    std::uint32_t exponent_field;
    std::uint64_t significand;
    unsigned flags;
};

inline constexpr std::uint64_t soft_integer_bit = 0x8000000000000000u;
inline constexpr std::uint64_t soft_quiet_bit = 0x4000000000000000u;
inline constexpr std::uint16_t soft_max_exponent_field = 0x7FFF;
inline constexpr int soft_exponent_bias = 16383;

// The x87's default NaN ("indefinite"), returned by an invalid operation.
inline constexpr SoftExtended soft_default_nan{true, soft_max_exponent_field,
                                               soft_integer_bit | soft_quiet_bit};

// Packs fields of the extended format.
inline SoftExtended soft_pack(const SoftFields& f) {
    return SoftExtended{f.negative, static_cast<std::uint16_t>(f.exponent_field), f.significand};
}

// The three steps below are inline: every operation runs them, and kept in
// registers they cost a fraction of what a call through memory does.

// Sorts and unpacks an extended encoding.
inline SoftParts soft_unpack(SoftExtended a) {
    SoftParts p{SoftClass::finite, a.negative, 0, a.significand};
    bool integer_bit = (a.significand & soft_integer_bit) != 0;
    if (a.exponent == soft_max_exponent_field) {
        if (!integer_bit) {
            p.kind = SoftClass::unsupported;  // pseudo-infinity or pseudo-NaN
        } else if ((a.significand << 1) == 0) {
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

inline  // Rounds a nonzero wide value once into the format; flags overflow, underflow, inexact.
    SoftFields
    round_wide(SoftWide w, SoftFormat format) {
    const int p = format.precision;
    SoftFields out{w.negative, 0, 0, 0};
    const std::uint32_t infinity_field = static_cast<std::uint32_t>(2 * format.max_exponent + 1);
    const std::uint64_t top = std::uint64_t{1} << (p - 1);

    // The exponent of the result's integer bit, and how many low bits go.
    int exponent = w.exponent;
    long shift = 128 - p;
    bool tiny = exponent < format.min_exponent;
    if (tiny) {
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
        keep = 0;
        soft_u128 half = soft_u128{1} << 127;
        round_up = w.significand > half;  // a tie rounds to the even zero
        inexact = true;
    } else {
        keep = static_cast<std::uint64_t>(w.significand >> shift);
        soft_u128 rest = w.significand & ((soft_u128{1} << shift) - 1);
        soft_u128 half = soft_u128{1} << (shift - 1);
        round_up = rest > half || (rest == half && (keep & 1));
        inexact = rest != 0;
    }
    if (round_up) {
        ++keep;
        if (p < 64 ? keep == (std::uint64_t{1} << p) : keep == 0) {
            keep = top;
            ++exponent;
        }
    }
    if (inexact) out.flags |= soft_inexact;
    if (tiny && inexact) out.flags |= soft_underflow;
    if (exponent > format.max_exponent) {
        out.exponent_field = infinity_field;
        out.significand = top;
        out.flags |= soft_overflow;
        return out;
    }
    out.significand = keep;
    if (keep & top) {
        out.exponent_field = static_cast<std::uint32_t>(exponent + format.max_exponent);
    }
    return out;
}

// Rounds a nonzero wide value to extended and packs it.
inline SoftResult round_to_extended(SoftWide w) {
    SoftFields f = round_wide(w, soft_extended_format);
    return SoftResult{soft_pack(f), f.flags};
}

// The NaN result of a two-operand operation with at least one NaN or
// unsupported operand, chosen as the x87 does; flags invalid where it does.
SoftResult soft_nan_result(SoftExtended a, const SoftParts& pa, SoftExtended b,
                           const SoftParts& pb);

// The NaN result of a one-operand operation on a NaN or unsupported operand.
SoftResult soft_nan_result(SoftExtended a, const SoftParts& pa);

// True for the classes that make a NaN or invalid result on their own.
inline bool soft_is_nan_or_unsupported(const SoftParts& p) {
    return p.kind == SoftClass::quiet_nan || p.kind == SoftClass::signaling_nan ||
           p.kind == SoftClass::unsupported;
}

// Count of leading zero bits of a nonzero 128-bit value.
inline int soft_leading_zeros(soft_u128 v) {
    auto high = static_cast<std::uint64_t>(v >> 64);
    if (high != 0) return __builtin_clzll(high);
    return 64 + __builtin_clzll(static_cast<std::uint64_t>(v));
}

// The wide form of a finite unpacked value.
inline SoftWide soft_widen_parts(const SoftParts& p) {
    return SoftWide{p.negative, p.exponent, static_cast<soft_u128>(p.significand) << 64};
}
