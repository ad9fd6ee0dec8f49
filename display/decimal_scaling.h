// DecimalScaling: the first step of the number text, |value| x 10^m rounded as
// the x87 rounds it, in exact integer arithmetic.
//
// Method: one product by a table factor per non-zero octal digit of |m|
// (lowest first), each the nearest extended value of its power of ten, then
// one product by a tenth when the result reaches L. Every product is the exact
// 128-bit product of the two 64-bit significands, rounded to a 64-bit
// significand, to nearest with ties to even: bit for bit what the x87 gives at
// 64-bit precision, and what the software extended type's multiply gives.
// Doing it in integers costs one multiply and a few shifts per product, where
// the x87 needs a load of each factor, a store of the result and a check of
// its settings; and it needs no settings at all, so the caller's x87 control
// word is never read or changed.
//
// Special cases: none arise. The operands are normal (a denormal double comes
// in normalised), and the products stay near 1, far from overflow and
// underflow, so no exception can occur and only the rounding needs care.
// Inline, because it runs three times in every benchmark step.
#pragma once

#include <cstdint>

#include "display/number_text.h"

namespace decimal_scaling {

// Generated once from exact rational powers of ten, each rounded to a 64-bit
// significand, ties to even; the downward entries are rounded from the exact
// reciprocals, not divided out in extended.
inline constexpr TenPowerFactors factor_bits = {
    {
        {0xA000000000000000u, 0x4002},  // 1e1
        {0xC800000000000000u, 0x4005},  // 1e2
        {0xFA00000000000000u, 0x4008},  // 1e3
        {0x9C40000000000000u, 0x400C},  // 1e4
        {0xC350000000000000u, 0x400F},  // 1e5
        {0xF424000000000000u, 0x4012},  // 1e6
        {0x9896800000000000u, 0x4016},  // 1e7
        {0xBEBC200000000000u, 0x4019},  // 1e8
        {0x8E1BC9BF04000000u, 0x4034},  // 1e16
        {0xD3C21BCECCEDA100u, 0x404E},  // 1e24
        {0x9DC5ADA82B70B59Eu, 0x4069},  // 1e32
        {0xEB194F8E1AE525FDu, 0x4083},  // 1e40
        {0xAF298D050E4395D7u, 0x409E},  // 1e48
        {0x82818F1281ED44A0u, 0x40B9},  // 1e56
        {0xC2781F49FFCFA6D5u, 0x40D3},  // 1e64
        {0x93BA47C980E98CE0u, 0x41A8},  // 1e128
        {0xE070F78D3927556Bu, 0x427C},  // 1e192
        {0xAA7EEBFB9DF9DE8Eu, 0x4351},  // 1e256
        {0x81842F29F2CCE376u, 0x4426},  // 1e320
    },
    {
        {0xCCCCCCCCCCCCCCCDu, 0x3FFB},  // 1e-1
        {0xA3D70A3D70A3D70Au, 0x3FF8},  // 1e-2
        {0x83126E978D4FDF3Bu, 0x3FF5},  // 1e-3
        {0xD1B71758E219652Cu, 0x3FF1},  // 1e-4
        {0xA7C5AC471B478423u, 0x3FEE},  // 1e-5
        {0x8637BD05AF6C69B6u, 0x3FEB},  // 1e-6
        {0xD6BF94D5E57A42BCu, 0x3FE7},  // 1e-7
        {0xABCC77118461CEFDu, 0x3FE4},  // 1e-8
        {0xE69594BEC44DE15Bu, 0x3FC9},  // 1e-16
        {0x9ABE14CD44753B53u, 0x3FAF},  // 1e-24
        {0xCFB11EAD453994BAu, 0x3F94},  // 1e-32
        {0x8B61313BBABCE2C6u, 0x3F7A},  // 1e-40
        {0xBB127C53B17EC159u, 0x3F5F},  // 1e-48
        {0xFB158592BE068D2Fu, 0x3F44},  // 1e-56
        {0xA87FEA27A539E9A5u, 0x3F2A},  // 1e-64
        {0xDDD0467C64BCE4A1u, 0x3E55},  // 1e-128
        {0x91FF83775423CC06u, 0x3D81},  // 1e-192
        {0xC0314325637A193Au, 0x3CAC},  // 1e-256
        {0xFD00B897478238D1u, 0x3BD7},  // 1e-320
    },
};

// The smallest significand a whose product with b reaches 2^127, that is
// whose exact product has its top bit at bit 127 rather than 126. Known for
// every table factor in advance, so that where the product's leading one lies
// is decided by one comparison that runs beside the multiply, not after it.
constexpr std::uint64_t top_bit_from(std::uint64_t b) {
    const unsigned __int128 two_127 = static_cast<unsigned __int128>(1) << 127;
    return static_cast<std::uint64_t>((two_127 - 1) / b + 1);
}

struct TopBitThresholds {
    std::uint64_t up[19];
    std::uint64_t down[19];
};

inline constexpr TopBitThresholds top_bit_thresholds = [] {
    TopBitThresholds t{};
    for (int i = 0; i < 19; ++i) {
        // 2^63 itself would need a threshold of 2^64; no power of ten is one.
        if (factor_bits.up[i].significand == std::uint64_t{1} << 63 ||
            factor_bits.down[i].significand == std::uint64_t{1} << 63)
            throw "a factor that is a power of two";
        t.up[i] = top_bit_from(factor_bits.up[i].significand);
        t.down[i] = top_bit_from(factor_bits.down[i].significand);
    }
    return t;
}();

// One rounded product of two normal extended values whose product is normal:
// the exact product's top 64 bits, rounded to nearest with ties to even by the
// bits below them. `b_top_from` is top_bit_from(b.significand).
[[gnu::always_inline]] inline ExtendedBits multiply_rounded(ExtendedBits a, ExtendedBits b,
                                                            std::uint64_t b_top_from) {
    const unsigned __int128 product =
        static_cast<unsigned __int128>(a.significand) * b.significand;
    std::uint64_t high = static_cast<std::uint64_t>(product >> 64);
    std::uint64_t low = static_cast<std::uint64_t>(product);
    // Two significands in [1, 2) give a product in [1, 4): its top bit is bit
    // 127 or bit 126 of the 128. Which one is a coin toss, so the product is
    // brought to bit 127 by a shift of 0 or 1 rather than by a branch; the
    // shift comes from the threshold, ready before the product is.
    const std::uint64_t top = a.significand >= b_top_from;
    const std::uint64_t shift = top ^ 1;
    int exponent = a.biased_exponent + b.biased_exponent - 16383 + static_cast<int>(top);
    high = (high << shift) | ((low >> 63) & shift);
    low <<= shift;
    // `low` is now the discarded part, its first bit worth half a unit. It
    // rounds up when above one half, or at one half when `high` is odd:
    // exactly when low + (half - 1 + odd) carries out of 64 bits.
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    std::uint64_t rest;
    high += __builtin_add_overflow(low, half - 1 + (high & 1), &rest);
    if (high == 0) [[unlikely]] {  // rounded up to 2^64: one more binary place
        high = half;
        ++exponent;
    }
    return {high, static_cast<std::uint16_t>(exponent)};
}

// Whether y reaches the limit L: y is then one decimal place too large.
// The two fields are compared at once rather than one after the other.
inline bool reaches_limit(ExtendedBits y) {
    return (y.biased_exponent > scaling_limit.biased_exponent) |
           ((y.biased_exponent == scaling_limit.biased_exponent) &
            (y.significand >= scaling_limit.significand));
}

// The bits of |value| x 10^m, |value| given by its normalised extended bits
// `a`: one product per non-zero octal digit of |m|, then one tenth if the
// result reaches L, counted in n.
[[gnu::always_inline]] inline ExtendedBits scaled_bits(ExtendedBits a, int m, int& n) {
    const ExtendedBits* table = m > 0 ? factor_bits.up : factor_bits.down;
    const std::uint64_t* from = m > 0 ? top_bit_thresholds.up : top_bit_thresholds.down;
    const unsigned u = static_cast<unsigned>(m > 0 ? m : -m);
    ExtendedBits y = a;
    if (u & 7u) y = multiply_rounded(y, table[(u & 7u) - 1], from[(u & 7u) - 1]);
    if ((u >> 3) & 7u) {
        const unsigned i = 6 + ((u >> 3) & 7u);
        y = multiply_rounded(y, table[i], from[i]);
    }
    if (u >> 6) y = multiply_rounded(y, table[13 + (u >> 6)], from[13 + (u >> 6)]);
    // A branch, not a select: on the listing's values whether the estimate
    // was one short follows the magnitudes, which the processor foresees, and
    // skipping the product saves more than the few mispredictions cost
    // (measured on the values of a whole run: 24 ns a text against 26).
    if (reaches_limit(y)) {
        y = multiply_rounded(y, factor_bits.down[0], top_bit_thresholds.down[0]);
        ++n;
    }
    return y;
}

}  // namespace decimal_scaling
