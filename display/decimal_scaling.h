// DecimalScaling: the first step of the number text, |value| x 10^m rounded as
// the x87 rounds it, in exact integer arithmetic, and the fifteen rounded
// digits from one exact product wherever that product can tell them.
//
// The chain. One product by a table factor per non-zero octal digit of |m|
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
// The one product. The text of a double depends on the chain's scaled value y
// only through n and R = floor(y x 10^15 + h), h = 1/2 + 922·10^15·2^-64: the
// 16-digit cut at 0.4998 of a unit and the 15-digit rounding by the 16th digit
// fold into one, since floor((floor(X) + 5) / 10) = floor((X + 5) / 10) for
// X = (y + 922·2^-64)·10^16. So R can be read off any value close enough to
// z_c = y x 10^15: here z_f = s x G, the value's 64-bit significand s times
// the nearest 64-bit significand G of 10^(15-n), exact in 128 bits, with h
// added exactly (h·2^77 is whole).
//
// Where the boundaries are: R changes where z + h crosses a whole number; the
// chain's correction by a tenth happens where y crosses L, that is where z
// crosses 10^15 - 922·10^15·2^-64, above 10^15 - h.
//
// How far apart z_c and z_f can be. Each table factor of the chain is the
// nearest extended value of its power of ten and each product is rounded to
// nearest, so each of its at most 3 + 3 steps multiplies the exact value by
// (1 + d) with |d| <= 2^-64 (half a unit of a significand of at least 2^63):
// |z_c - z| < z·((1 + 2^-64)^6 - 1) < z·6.0001·2^-64 for the exact
// z = |value| x 10^(15-n) when the chain makes no correction. G is nearest
// too, |z_f - z| <= z·2^-64. So |z_c - z_f| < z·7.0002·2^-64, which is below
// 3.8·10^-4 for z < 10^15 and below 4.1·10^-4 for z up to 1.07·10^15, the
// largest z that the estimate gives (it is the digit count or one less, and
// one less only just above a power of ten). Over 20 million random doubles
// the largest difference seen was 2.4·10^-4.
//
// When the product decides. With w = z_f + h, R = floor(w) is taken when
// the first eleven bits of w's fraction are neither all zero nor all one
// (2^-11 <= frac(w) < 1 - 2^-11; 2^-11 > 4.8·10^-4) and floor(w) < 10^15.
// Then z_c + h lies strictly between the same two whole numbers, so the
// chain's R is the same; and z_c < 10^15 - h, below the correction's limit,
// so the chain makes no correction and keeps n.
//
// The estimate one short. When floor(w) >= 10^15 + 1, z_c > 10^15 + 1 - h -
// 4.1·10^-4 is past the limit, so the chain corrects once: its y gains a
// tenth's factor and a rounding, 8 steps in all, and its n grows by one.
// The product with the next factor down, 10^(14-n), gives z_f about 10^14
// (at most 1.07·10^14), within 9.0003·2^-64·1.07·10^14 < 5.3·10^-5 of the
// chain's, and is taken under the same test of its fraction, with n + 1.
//
// The rest goes the chain's way, bit for bit as before: a fraction within
// 2^-11 of a whole number (about one value in a thousand at random; the
// values next to a boundary in the tests include ones where the chain's own
// rounding lands on the other side, which is what the guard is for), and a
// first product's whole part of exactly 10^15 (the carry to 10^15, and L
// itself). On a run's listing that is two numbers of its 1.2 million.
//
// Special cases: none arise. The operands are normal (a denormal double comes
// in normalised), the products stay near 1 (the chain) or between 10^14 and
// 1.07·10^15 (the one product), so nothing overflows and no exception can
// occur; the caller has taken zeros, infinities and NaNs out. For
// 0 <= 15 - n <= 27 the one product's factor is exactly the power of ten; the
// bound above does not need that.
// Inline, because it runs three times in every benchmark step.
#pragma once

#include <bit>
#include <cstdint>

// An extended value as its bits: 64-bit significand (explicit leading one) and
// biased exponent (bias 16383).
struct ExtendedBits {
    std::uint64_t significand;
    std::uint16_t biased_exponent;
};

// Nearest extended values of 10^(j·8^g) (up) and 10^-(j·8^g) (down): entries
// 0-6 hold j = 1..7 of group 0, 7-13 j = 1..7 of group 1, 14-18 j = 1..5 of group 2.
struct TenPowerFactors {
    ExtendedBits up[19];
    ExtendedBits down[19];
};

// The scaling limit L = 1 - 922·2^-64: a scaled value at or above it is one digit too large.
inline constexpr ExtendedBits scaling_limit{0xFFFFFFFFFFFFFC66u, 0x3FFE};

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
    const unsigned __int128 product = static_cast<unsigned __int128>(a.significand) * b.significand;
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

// ---- The fifteen digits from one product ------------------------------------
// (the method and its proof are in the header comment above)

// A power of ten 10^k as a 64-bit significand G (top bit set), rounded to
// nearest, and the shift base: |value| x 10^k = s·G / 2^(shift_base - E) for
// |value|'s extended significand s and biased exponent E.
struct OneFactor {
    std::uint64_t significand;
    std::int32_t shift_base;
};

// The decimal exponent estimate from the biased extended exponent and the top
// eight significand bits (the digit count before the point, or one less).
constexpr std::int32_t exponent_estimate(std::int32_t biased, std::int32_t top) {
    return (19728 * biased + 77 * (biased >> 8) + 154 * top - (4931 * 65536 + 4852)) >> 16;
}

// The factor powers 15 - n for n from one past the largest double's estimate
// down to the smallest denormal's, and the powers 8 - n for the upper eight
// digits (upper_eight).
inline constexpr int lowest_power = 15 - exponent_estimate(1023 + 16383, 255) - 1 - 7;
inline constexpr int highest_power = 15 - exponent_estimate(-1074 + 16383, 128);
inline constexpr int one_factor_count = highest_power - lowest_power + 1;

namespace exact {

// A whole number of up to 13 x 64 bits, enough for 5^345, for the table's
// generation at compile time. `used` counts the limbs that may be non-zero,
// so that each step works on those alone.
struct Wide {
    std::uint64_t limb[13]{};
    int used = 1;
};

constexpr int bit_length(const Wide& w) {
    for (int i = w.used - 1; i >= 0; --i)
        if (w.limb[i] != 0) return 64 * i + 64 - std::countl_zero(w.limb[i]);
    return 0;
}

constexpr bool bit(const Wide& w, int i) {
    return i >= 0 && ((w.limb[i / 64] >> (i % 64)) & 1u);
}

constexpr void times_five(Wide& w) {
    std::uint64_t carry = 0;
    for (int i = 0; i < w.used; ++i) {
        const unsigned __int128 v = static_cast<unsigned __int128>(w.limb[i]) * 5 + carry;
        w.limb[i] = static_cast<std::uint64_t>(v);
        carry = static_cast<std::uint64_t>(v >> 64);
    }
    if (carry != 0) w.limb[w.used++] = carry;
}

// w x 2, with room for one more limb than `used` (the caller keeps w below 2^(64·13)).
constexpr void twice(Wide& w) {
    std::uint64_t carry = 0;
    for (int i = 0; i < w.used; ++i) {
        const std::uint64_t next = w.limb[i] >> 63;
        w.limb[i] = (w.limb[i] << 1) | carry;
        carry = next;
    }
    if (carry != 0) w.limb[w.used++] = carry;
}

constexpr bool at_least(const Wide& a, const Wide& b) {
    const int used = a.used > b.used ? a.used : b.used;
    for (int i = used - 1; i >= 0; --i)
        if (a.limb[i] != b.limb[i]) return a.limb[i] > b.limb[i];
    return true;
}

// a - b for a >= b.
constexpr void subtract(Wide& a, const Wide& b) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < a.used; ++i) {
        const std::uint64_t d = a.limb[i] - b.limb[i];
        const std::uint64_t next = (a.limb[i] < b.limb[i]) | (d < borrow);
        a.limb[i] = d - borrow;
        borrow = next;
    }
    while (a.used > 1 && a.limb[a.used - 1] == 0) --a.used;
}

// 5^j rounded to a 64-bit significand, ties to even: {G, x} with 5^j ~ G·2^x.
constexpr OneFactor nearest_of(const Wide& w) {
    const int length = bit_length(w);
    std::uint64_t g = 0;
    for (int i = 0; i < 64; ++i) g = (g << 1) | bit(w, length - 1 - i);
    bool above_half = false;
    const bool half = bit(w, length - 65);
    for (int i = length - 66; i >= 0 && half && !above_half; --i) above_half = bit(w, i);
    int x = length - 64;
    if (half && (above_half || (g & 1))) {
        if (++g == 0) {
            g = std::uint64_t{1} << 63;
            ++x;
        }
    }
    return {g, x};
}

// 1/5^j rounded to a 64-bit significand: {G, x} with 5^-j ~ G·2^x, by 64
// steps of long division of 2^(length + 63) by 5^j.
constexpr OneFactor nearest_reciprocal_of(const Wide& five_j) {
    const int length = bit_length(five_j);
    Wide rest{};
    rest.used = (length - 1) / 64 + 1;
    rest.limb[(length - 1) / 64] = std::uint64_t{1} << ((length - 1) % 64);
    std::uint64_t g = 0;
    for (int i = 0; i < 64; ++i) {
        twice(rest);
        g <<= 1;
        if (at_least(rest, five_j)) {
            subtract(rest, five_j);
            g |= 1;
        }
    }
    twice(rest);  // 5^j is odd past j = 0, so the rest is never exactly half
    if (at_least(rest, five_j) && ++g == 0) throw "a reciprocal that rounds up to 2^64";
    return {g, -(length + 63)};
}

}  // namespace exact

// Entry i is 10^(lowest_power + i).
struct OneFactorTable {
    OneFactor entry[one_factor_count];
};

inline constexpr OneFactorTable one_factors = [] {
    OneFactorTable t{};
    exact::Wide five{};
    five.limb[0] = 1;
    // 10^k = 5^k·2^k: from 5^0 up for k >= 0, reciprocals for k < 0.
    for (int j = 0; j <= highest_power || j <= -lowest_power; ++j) {
        if (j <= highest_power) {
            const OneFactor f = exact::nearest_of(five);  // 10^j = G·2^(x + j)
            t.entry[j - lowest_power] = {f.significand, 16446 - (f.shift_base + j)};
        }
        if (j > 0 && j <= -lowest_power) {
            const OneFactor f = exact::nearest_reciprocal_of(five);  // 10^-j = G·2^(x - j)
            t.entry[-j - lowest_power] = {f.significand, 16446 - (f.shift_base - j)};
        }
        exact::times_five(five);
    }
    return t;
}();

// For each decimal exponent n that a product can take, the factors of
// 10^(15-n) and 10^(8-n) side by side, each with its shift base less the
// place of its binary point (77 and 100), so that both products of a number
// come from one entry.
struct FactorPair {
    std::uint64_t fifteen;
    std::uint64_t eight;
    std::int32_t fifteen_base;  // shift_base - 77
    std::int32_t eight_base;    // shift_base - 100
};

inline constexpr int lowest_exponent_n = 15 - highest_power;
inline constexpr int highest_exponent_n = 15 - lowest_power - 7;

struct FactorPairTable {
    FactorPair entry[highest_exponent_n - lowest_exponent_n + 1];
};

inline constexpr FactorPairTable factor_pairs = [] {
    FactorPairTable t{};
    for (int n = lowest_exponent_n; n <= highest_exponent_n; ++n) {
        const OneFactor f = one_factors.entry[15 - n - lowest_power];
        const OneFactor g = one_factors.entry[8 - n - lowest_power];
        t.entry[n - lowest_exponent_n] = {f.significand, g.significand, f.shift_base - 77,
                                          g.shift_base - 100};
    }
    return t;
}();

// h·2^77 for h = 1/2 + 922·5^15·2^-49 (= 1/2 + 922·10^15·2^-64), whole.
inline constexpr unsigned __int128 half_and_step_77 =
    (static_cast<unsigned __int128>(1) << 76) +
    (static_cast<unsigned __int128>(922) * 30517578125u << 28);

// The whole part of w = |value| x 10^(15-n) + h from one product, and whether
// w's fraction is clear of a whole number by at least 2^-11.
struct OneProduct {
    std::uint64_t whole;
    bool clear;
};

[[gnu::always_inline]] inline OneProduct one_product(std::uint64_t s, std::int32_t biased,
                                                     const FactorPair& f) {
    // z_f = s·G / 2^shift with shift = shift_base - E, 77 to 81 (z_f is 10^14
    // to 1.07·10^15 and s·G is 2^126 to 2^128). A double's significand fills
    // at most 53 of the 64 bits of s, so s >> (shift - 77), the entry's base
    // less E, is exact and puts the binary point of every product at bit 77:
    // the whole part is the high word's bits from 13 on, the fraction's first
    // eleven bits are bits 2 to 12.
    const unsigned __int128 w =
        static_cast<unsigned __int128>(s >> (f.fifteen_base - biased)) * f.fifteen +
        half_and_step_77;
    const std::uint64_t high = static_cast<std::uint64_t>(w >> 64);
    const std::uint64_t first_eleven = (high >> 2) & 0x7FF;
    return {high >> 13, first_eleven - 1 < 0x7FE};
}

// The fifteen rounded digits R (10^14 <= R < 10^15) and the decimal exponent
// of a finite non-zero magnitude with extended significand s and biased
// exponent E (s from a double: its low eleven bits clear), from one product
// (two where the estimate was one short);
// false, with nothing set, where a product lies too close to a boundary to
// tell (then the chain decides).
// `factors` is set to n's entry, for upper_eight.
[[gnu::always_inline]] inline bool fifteen_at_once(std::uint64_t s, std::int32_t biased,
                                                   std::uint64_t& rounded, int& n,
                                                   const FactorPair*& factors) {
    constexpr std::uint64_t ten_15 = 1000000000000000u;
    int estimate = exponent_estimate(biased, static_cast<std::int32_t>(s >> 56));
    const FactorPair* f = &factor_pairs.entry[estimate - lowest_exponent_n];
    OneProduct p = one_product(s, biased, *f);
    if (p.whole >= ten_15) [[unlikely]] {
        // z_f + h >= 10^15 + 1 puts the chain's y past L: it corrects by a
        // tenth, and its digits are those of the next power down. Below
        // that, z lies in the carry to 10^15 or at L itself: the chain's way.
        if (p.whole == ten_15) return false;
        ++estimate;
        ++f;
        p = one_product(s, biased, *f);
    }
    if (!p.clear) return false;
    rounded = p.whole;
    n = estimate;
    factors = f;
    return true;
}

inline bool fifteen_at_once(std::uint64_t s, std::int32_t biased, std::uint64_t& rounded, int& n) {
    const FactorPair* unused;
    return fifteen_at_once(s, biased, rounded, n, unused);
}

// The first eight of the fifteen digits, floor(R / 10^7), or one less, from
// a product of its own that runs beside R's: floor(|value| x 10^(8-n)) by
// the nearest significand of 10^(8-n), whose value (10^7 to 1.07·10^8) has
// its binary point at bit 100 once s is brought down by shift - 100 (0 to 4,
// exact, as in one_product). It misses floor(R / 10^7) only where R's
// rounding carries into a multiple of 10^7 or the factor's rounding lands a
// product just under one; the caller checks the remainder and divides there.
// `f` is n's entry (as fifteen_at_once sets it).
[[gnu::always_inline]] inline std::uint64_t upper_eight(std::uint64_t s, std::int32_t biased,
                                                        const FactorPair& f) {
    const unsigned __int128 product =
        static_cast<unsigned __int128>(s >> (f.eight_base - biased)) * f.eight;
    return static_cast<std::uint64_t>(product >> 64) >> 36;
}

}  // namespace decimal_scaling
