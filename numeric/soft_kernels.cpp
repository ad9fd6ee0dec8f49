#include "numeric/soft_kernels.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "common/soft_rounding.h"
#include "numeric/soft_series.h"

namespace {

constexpr SoftExtended ext(std::uint16_t sign_exponent, std::uint64_t significand) {
    return SoftExtended{(sign_exponent & 0x8000) != 0,
                        static_cast<std::uint16_t>(sign_exponent & 0x7FFF), significand};
}

// sine: (-1)^k / (2k+1)!, k = 1..9
constexpr SoftExtended sine_coefficients[] = {
    ext(0xBFFC, 0xAAAAAAAAAAAAAAAB),  // -1/3!
    ext(0x3FF8, 0x8888888888888889),  // 1/5!
    ext(0xBFF2, 0xD00D00D00D00D00D),  // -1/7!
    ext(0x3FEC, 0xB8EF1D2AB6399C7D),  // 1/9!
    ext(0xBFE5, 0xD7322B3FAA271C7F),  // -1/11!
    ext(0x3FDE, 0xB092309D43684BE5),  // 1/13!
    ext(0xBFD6, 0xD73F9F399DC0F88F),  // -1/15!
    ext(0x3FCE, 0xCA963B81856A5359),  // 1/17!
    ext(0xBFC6, 0x97A4DA340A0AB926),  // -1/19!
};

// cosine: (-1)^k / (2k)!, k = 1..10
constexpr SoftExtended cosine_coefficients[] = {
    ext(0xBFFE, 0x8000000000000000),  // -1/2!
    ext(0x3FFA, 0xAAAAAAAAAAAAAAAB),  // 1/4!
    ext(0xBFF5, 0xB60B60B60B60B60B),  // -1/6!
    ext(0x3FEF, 0xD00D00D00D00D00D),  // 1/8!
    ext(0xBFE9, 0x93F27DBBC4FAE397),  // -1/10!
    ext(0x3FE2, 0x8F76C77FC6C4BDAA),  // 1/12!
    ext(0xBFDA, 0xC9CBA54603E4E906),  // -1/14!
    ext(0x3FD2, 0xD73F9F399DC0F88F),  // 1/16!
    ext(0xBFCA, 0xB413C31DCBECBBDE),  // -1/18!
    ext(0x3FC1, 0xF2A15D201011283D),  // 1/20!
};

// arctangent series: (-1)^k / (2k+1), k = 1..6
constexpr SoftExtended arctangent_coefficients[] = {
    ext(0xBFFD, 0xAAAAAAAAAAAAAAAB),  // -1/3
    ext(0x3FFC, 0xCCCCCCCCCCCCCCCD),  // 1/5
    ext(0xBFFC, 0x9249249249249249),  // -1/7
    ext(0x3FFB, 0xE38E38E38E38E38E),  // 1/9
    ext(0xBFFB, 0xBA2E8BA2E8BA2E8C),  // -1/11
    ext(0x3FFB, 0x9D89D89D89D89D8A),  // 1/13
};

// atan(j/16), j = 0..16
constexpr SoftExtended arctangent_table[] = {
    ext(0x0000, 0x0000000000000000),  // atan(0/16)
    ext(0x3FFA, 0xFFAADDB967EF4E37),  // atan(1/16)
    ext(0x3FFB, 0xFEADD4D5617B6E33),  // atan(2/16)
    ext(0x3FFC, 0xBDCBDA5E72D81134),  // atan(3/16)
    ext(0x3FFC, 0xFADBAFC96406EB15),  // atan(4/16)
    ext(0x3FFD, 0x9B13B9B83F5E5E6A),  // atan(5/16)
    ext(0x3FFD, 0xB7B0CA0F26F78474),  // atan(6/16)
    ext(0x3FFD, 0xD327761E611FE5B6),  // atan(7/16)
    ext(0x3FFD, 0xED63382B0DDA7B45),  // atan(8/16)
    ext(0x3FFE, 0x832BF4A6D9867E2A),  // atan(9/16)
    ext(0x3FFE, 0x8F005D5EF7F59F9B),  // atan(10/16)
    ext(0x3FFE, 0x9A2F80E671BDDA20),  // atan(11/16)
    ext(0x3FFE, 0xA4BC7D1934F70924),  // atan(12/16)
    ext(0x3FFE, 0xAEAC4C38B4D8C080),  // atan(13/16)
    ext(0x3FFE, 0xB8053E2BC2319E74),  // atan(14/16)
    ext(0x3FFE, 0xC0CE85B8AC526641),  // atan(15/16)
    ext(0x3FFE, 0xC90FDAA22168C235),  // atan(16/16)
};

// log2 series: 2 / ((2k+1) ln 2), k = 0..4
constexpr SoftExtended log2_coefficients[] = {
    ext(0x4000, 0xB8AA3B295C17F0BC),  // 2/(1 ln 2)
    ext(0x3FFE, 0xF6384EE1D01FEBA5),  // 2/(3 ln 2)
    ext(0x3FFE, 0x93BB62877CDFF3C9),  // 2/(5 ln 2)
    ext(0x3FFD, 0xD30BB153D6F6C9FB),  // 2/(7 ln 2)
    ext(0x3FFD, 0xA42589EBE01547C3),  // 2/(9 ln 2)
};

// log2(j/32), j = 22..46
constexpr SoftExtended log2_table[] = {
    ext(0xBFFE, 0x8A62B07F3457C407),  // log2(22/32)
    ext(0xBFFD, 0xF3EFAFF29C559A78),  // log2(23/32)
    ext(0xBFFD, 0xD47FCB8C0852F0C1),  // log2(24/32)
    ext(0xBFFD, 0xB6587B432E47501B),  // log2(25/32)
    ext(0xBFFD, 0x995FF71B8773432D),  // log2(26/32)
    ext(0xBFFC, 0xFAFEC54831F1A484),  // log2(27/32)
    ext(0xBFFC, 0xC544C055FDE99333),  // log2(28/32)
    ext(0xBFFC, 0x916D6E1559A4B697),  // log2(29/32)
    ext(0xBFFB, 0xBEB024B67DDA633A),  // log2(30/32)
    ext(0xBFFA, 0xBB9CA64ECAC6AAEF),  // log2(31/32)
    ext(0x0000, 0x0000000000000000),  // log2(32/32)
    ext(0x3FFA, 0xB5D69BAC77EC398A),  // log2(33/32)
    ext(0x3FFB, 0xB31FB7D64898B3E6),  // log2(34/32)
    ext(0x3FFC, 0x8462C466D3CF1CB1),  // log2(35/32)
    ext(0x3FFC, 0xAE00D1CFDEB43CFD),  // log2(36/32)
    ext(0x3FFC, 0xD67AF16DA7649F7F),  // log2(37/32)
    ext(0x3FFC, 0xFDE0B5C81340511D),  // log2(38/32)
    ext(0x3FFD, 0x92203D587039CC12),  // log2(39/32)
    ext(0x3FFD, 0xA4D3C25E68DC57F2),  // log2(40/32)
    ext(0x3FFD, 0xB7110E6CE866F2BC),  // log2(41/32)
    ext(0x3FFD, 0xC8DDD448F8B845A6),  // log2(42/32)
    ext(0x3FFD, 0xDA3F5FB9C4150521),  // log2(43/32)
    ext(0x3FFD, 0xEB3A9F01975077F2),  // log2(44/32)
    ext(0x3FFD, 0xFBD42B4658367671),  // log2(45/32)
    ext(0x3FFE, 0x86082806B1D532C4),  // log2(46/32)
};

// 2^(j/32), j = 0..31
constexpr SoftExtended power2_table[] = {
    ext(0x3FFF, 0x8000000000000000),  // 2^(0/32)
    ext(0x3FFF, 0x82CD8698AC2BA1D7),  // 2^(1/32)
    ext(0x3FFF, 0x85AAC367CC487B15),  // 2^(2/32)
    ext(0x3FFF, 0x88980E8092DA8527),  // 2^(3/32)
    ext(0x3FFF, 0x8B95C1E3EA8BD6E7),  // 2^(4/32)
    ext(0x3FFF, 0x8EA4398B45CD53C0),  // 2^(5/32)
    ext(0x3FFF, 0x91C3D373AB11C336),  // 2^(6/32)
    ext(0x3FFF, 0x94F4EFA8FEF70961),  // 2^(7/32)
    ext(0x3FFF, 0x9837F0518DB8A96F),  // 2^(8/32)
    ext(0x3FFF, 0x9B8D39B9D54E5539),  // 2^(9/32)
    ext(0x3FFF, 0x9EF5326091A111AE),  // 2^(10/32)
    ext(0x3FFF, 0xA27043030C496819),  // 2^(11/32)
    ext(0x3FFF, 0xA5FED6A9B15138EA),  // 2^(12/32)
    ext(0x3FFF, 0xA9A15AB4EA7C0EF8),  // 2^(13/32)
    ext(0x3FFF, 0xAD583EEA42A14AC6),  // 2^(14/32)
    ext(0x3FFF, 0xB123F581D2AC2590),  // 2^(15/32)
    ext(0x3FFF, 0xB504F333F9DE6484),  // 2^(16/32)
    ext(0x3FFF, 0xB8FBAF4762FB9EE9),  // 2^(17/32)
    ext(0x3FFF, 0xBD08A39F580C36BF),  // 2^(18/32)
    ext(0x3FFF, 0xC12C4CCA66709456),  // 2^(19/32)
    ext(0x3FFF, 0xC5672A115506DADD),  // 2^(20/32)
    ext(0x3FFF, 0xC9B9BD866E2F27A3),  // 2^(21/32)
    ext(0x3FFF, 0xCE248C151F8480E4),  // 2^(22/32)
    ext(0x3FFF, 0xD2A81D91F12AE45A),  // 2^(23/32)
    ext(0x3FFF, 0xD744FCCAD69D6AF4),  // 2^(24/32)
    ext(0x3FFF, 0xDBFBB797DAF23755),  // 2^(25/32)
    ext(0x3FFF, 0xE0CCDEEC2A94E111),  // 2^(26/32)
    ext(0x3FFF, 0xE5B906E77C8348A8),  // 2^(27/32)
    ext(0x3FFF, 0xEAC0C6E7DD24392F),  // 2^(28/32)
    ext(0x3FFF, 0xEFE4B99BDCDAF5CB),  // 2^(29/32)
    ext(0x3FFF, 0xF5257D152486CC2C),  // 2^(30/32)
    ext(0x3FFF, 0xFA83B2DB722A033A),  // 2^(31/32)
};

// 2^f: (ln 2)^k / k!, k = 1..7
constexpr SoftExtended power2_coefficients[] = {
    ext(0x3FFE, 0xB17217F7D1CF79AC),  // (ln 2)^1/1!
    ext(0x3FFC, 0xF5FDEFFC162C7543),  // (ln 2)^2/2!
    ext(0x3FFA, 0xE35846B82505FC5A),  // (ln 2)^3/3!
    ext(0x3FF8, 0x9D955B7DD273B94E),  // (ln 2)^4/4!
    ext(0x3FF5, 0xAEC3FF3C53398884),  // (ln 2)^5/5!
    ext(0x3FF2, 0xA184897C363C3B7A),  // (ln 2)^6/6!
    ext(0x3FEE, 0xFFE5FE2C45863436),  // (ln 2)^7/7!
};

constexpr std::uint64_t first_log2_entry = 22;  // log2_table[0] is log2(22/32)
constexpr std::uint64_t sqrt2_significand = 0xB504F333F9DE6484;
constexpr std::uint64_t reduction_significand = 0xC90FDAA22168C235;  // P, exponent 3FFE

// c[0] + z·c[1] + … + z^(n-1)·c[n-1], from the highest coefficient down.
template <std::size_t n>
SoftExtended horner(SoftExtended z, const SoftExtended (&c)[n]) {
    SoftExtended p = c[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) p = soft_add(soft_multiply(p, z), c[i]);
    return p;
}

// The extended value of a nonnegative integer below 2^64.
SoftExtended from_integer(std::uint64_t v, bool negative) {
    if (v == 0) return SoftExtended{negative, 0, 0};
    int zeros = __builtin_clzll(v);
    return SoftExtended{negative, static_cast<std::uint16_t>(soft_exponent_bias + 63 - zeros),
                        v << zeros};
}

}  // namespace

SoftReduced soft_reduce_quarter_pi(SoftExtended magnitude) {
    int e = magnitude.exponent - soft_exponent_bias;
    if (magnitude.exponent == 0 || e < -1 ||
        (e == -1 && magnitude.significand < reduction_significand)) {
        return SoftReduced{0, magnitude};
    }
    // In units of 2^-64, the weight of P's last bit: |a| = N, P = the significand.
    // N < 2^95, so the quotient fits in 64 bits: one 128-by-64 division.
    soft_u128 n = static_cast<soft_u128>(magnitude.significand) << (e + 1);
    std::uint64_t quotient;
    std::uint64_t remainder;
    soft_fast::divide_128_by_64(static_cast<std::uint64_t>(n >> 64), static_cast<std::uint64_t>(n),
                                reduction_significand, quotient, remainder);
    if (quotient & 1) remainder = reduction_significand - remainder;
    SoftExtended r = from_integer(remainder, false);
    if (remainder != 0) r.exponent = static_cast<std::uint16_t>(r.exponent - 64);
    return SoftReduced{quotient, r};
}

SoftExtended soft_sine_kernel_general(SoftExtended r) {
    SoftExtended z = soft_multiply(r, r);
    SoftExtended tail = soft_multiply(soft_multiply(r, z), horner(z, sine_coefficients));
    return soft_add(r, tail);
}

SoftExtended soft_cosine_kernel_general(SoftExtended r) {
    SoftExtended z = soft_multiply(r, r);
    return soft_add(soft_one, soft_multiply(z, horner(z, cosine_coefficients)));
}

namespace {

// The smallest biased exponent of r for which the sine and cosine series
// run on the specialised operations (numeric/soft_kernels.h proves their
// claims for r in [2^-27, P]).
constexpr int lowest_series_exponent = soft_exponent_bias - 27;

// Horner's steps from p = c[n − 1] down to c[0], written out one after
// another (each at its compile-time index), on the specialised operations.
template <bool same_sign, class Ops, std::size_t n, std::size_t... i>
QUILLFEN_SOFT_INLINE SoftExtended horner_steps(const Ops& ops, SoftExtended z,
                                               const SoftExtended (&c)[n],
                                               std::index_sequence<i...>) {
    SoftExtended p = c[n - 1];
    ((p = ops.template step<same_sign>(p, z, c[n - 2 - i])), ...);
    return p;
}

template <bool same_sign, class Ops, std::size_t n>
QUILLFEN_SOFT_INLINE SoftExtended horner_steps(const Ops& ops, SoftExtended z,
                                               const SoftExtended (&c)[n]) {
    return horner_steps<same_sign>(ops, z, c, std::make_index_sequence<n - 1>());
}

// The sine and cosine series on the specialised operations: the same
// operations on the same operands as the general kernels above.
template <bool watched>
SoftExtended sine_series(SoftExtended r) {
    const soft_series::Ops<watched> ops{SoftSeriesKind::sine};
    const SoftExtended z = ops.multiply(r, r);
    const SoftExtended s = horner_steps<false>(ops, z, sine_coefficients);
    return ops.template step<false>(ops.multiply(r, z), s, r);
}

template <bool watched>
SoftExtended cosine_series(SoftExtended r) {
    const soft_series::Ops<watched> ops{SoftSeriesKind::cosine};
    const SoftExtended z = ops.multiply(r, r);
    const SoftExtended c = horner_steps<false>(ops, z, cosine_coefficients);
    return ops.template step<false>(z, c, soft_one);
}

// The pair's two chains, one step of each at a time from index n − 2 − i.
template <class Ops, std::size_t... i>
QUILLFEN_SOFT_INLINE void paired_steps(const Ops& ops, SoftExtended z, SoftExtended& s,
                                       SoftExtended& c, std::index_sequence<i...>) {
    constexpr std::size_t n = std::size(sine_coefficients);
    ((s = ops.template step<false>(s, z, sine_coefficients[n - 2 - i]),
      c = ops.template step<false>(c, z, cosine_coefficients[n - 2 - i])),
     ...);
}

template <bool watched>
SoftSineCosine sine_cosine_series(SoftExtended r) {
    // Each step waits on the one before it, so one chain alone leaves the
    // core idle for much of every step; the two chains are independent, and
    // written side by side their steps overlap.
    static_assert(std::size(cosine_coefficients) == std::size(sine_coefficients) + 1);
    constexpr std::size_t n = std::size(sine_coefficients);
    const soft_series::Ops<watched> ops{SoftSeriesKind::sine_cosine};
    const SoftExtended z = ops.multiply(r, r);
    SoftExtended s = sine_coefficients[n - 1];
    SoftExtended c =
        ops.template step<false>(cosine_coefficients[n], z, cosine_coefficients[n - 1]);
    paired_steps(ops, z, s, c, std::make_index_sequence<n - 1>());
    return SoftSineCosine{ops.template step<false>(ops.multiply(r, z), s, r),
                          ops.template step<false>(z, c, soft_one)};
}

// True for an r of the kernels' contract (r in [0, P]) that the series
// take; a zero, a subnormal and anything below 2^-27 take the general path.
bool in_series_range(SoftExtended r) {
    return r.exponent >= lowest_series_exponent;
}

// A kernel's series by its route: `general` outside the proved range
// (counted for the watch), `series` with the watch while it is set (its
// second argument is std::true_type then), else `series` plain.
template <class General, class Series>
QUILLFEN_SOFT_INLINE auto routed(SoftSeriesKind kind, bool in_range, SoftExtended x,
                                 General general, Series series) {
    if (!in_range) [[unlikely]] {
        soft_series::note_general_call(kind);
        return general(x);
    }
    if (soft_series_watch != nullptr) [[unlikely]]
        return series(x, std::true_type{});
    return series(x, std::false_type{});
}

}  // namespace

SoftExtended soft_sine_kernel(SoftExtended r) {
    return routed(SoftSeriesKind::sine, in_series_range(r), r, soft_sine_kernel_general,
                  [](SoftExtended v, auto watched) { return sine_series<watched()>(v); });
}

SoftExtended soft_cosine_kernel(SoftExtended r) {
    return routed(SoftSeriesKind::cosine, in_series_range(r), r, soft_cosine_kernel_general,
                  [](SoftExtended v, auto watched) { return cosine_series<watched()>(v); });
}

SoftSineCosine soft_sine_cosine_kernel(SoftExtended r) {
    // Nor can the new order of the two chains change which trap comes first:
    // |r| ≤ P keeps every value finite and at most 1 in magnitude, so a step
    // can raise only inexact or underflow, neither of which traps.
    return routed(
        SoftSeriesKind::sine_cosine, in_series_range(r), r,
        [](SoftExtended v) {
            return SoftSineCosine{soft_sine_kernel_general(v), soft_cosine_kernel_general(v)};
        },
        [](SoftExtended v, auto watched) { return sine_cosine_series<watched()>(v); });
}

namespace {

// The smallest biased exponents of v (arctangent) and g (2^g) for which the
// series run on the specialised operations (numeric/soft_kernels.h proves
// their claims for |v| in [2^-30, 1/32] and |g| in [2^-50, 1/64]).
constexpr int lowest_arctangent_series_exponent = soft_exponent_bias - 30;
constexpr int lowest_power2_series_exponent = soft_exponent_bias - 50;

// v + v·z·(c1 + z·c2 + … + z^5·c6), z = v², on the general operations.
SoftExtended arctangent_series_general(SoftExtended v) {
    SoftExtended z = soft_multiply(v, v);
    return soft_add(v, soft_multiply(soft_multiply(v, z), horner(z, arctangent_coefficients)));
}

// The same on the specialised operations: the coefficients alternate in
// sign and z is positive, so every step is a difference of magnitudes, the
// last one v against v·z·(about −1/3) too.
template <bool watched>
SoftExtended arctangent_series(SoftExtended v) {
    const soft_series::Ops<watched> ops{SoftSeriesKind::arctangent};
    const SoftExtended z = ops.multiply(v, v);
    const SoftExtended h = horner_steps<false>(ops, z, arctangent_coefficients);
    return ops.template step<false>(ops.multiply(v, z), h, v);
}

// 1 + g·(c1 + g·c2 + … + g^6·c7) on the general operations.
SoftExtended power2_series_general(SoftExtended g) {
    return soft_add(soft_one, soft_multiply(g, horner(g, power2_coefficients)));
}

// The same on the specialised operations: every coefficient is positive, so
// each product has the sign of g, and each step is a sum of magnitudes for
// a positive g and a difference for a negative one.
template <bool watched, bool negative>
SoftExtended power2_series(SoftExtended g) {
    const soft_series::Ops<watched> ops{SoftSeriesKind::power_of_two};
    const SoftExtended h = horner_steps<!negative>(ops, g, power2_coefficients);
    return ops.template step<!negative>(g, h, soft_one);
}

SoftExtended power2_series_of(SoftExtended g) {
    return routed(SoftSeriesKind::power_of_two, g.exponent >= lowest_power2_series_exponent, g,
                  power2_series_general, [](SoftExtended v, auto watched) {
                      return v.negative ? power2_series<watched(), true>(v)
                                        : power2_series<watched(), false>(v);
                  });
}

// atan x for x in [0, 1]; `general` forms the series on the public operations.
template <bool general>
SoftExtended arctangent_with(SoftExtended x) {
    // j = round(16·x), from the bits of x.
    int e = x.exponent - soft_exponent_bias;
    std::uint64_t j = 0;
    if (x.exponent != 0 && e + 4 >= -1) {
        j = ((x.significand >> (62 - (e + 4))) + 1) >> 1;
    }
    SoftExtended v = x;
    if (j != 0) {
        SoftExtended c = from_integer(j, false);
        c.exponent = static_cast<std::uint16_t>(c.exponent - 4);
        v = soft_divide(soft_subtract(x, c), soft_add(soft_one, soft_multiply(x, c)));
    }
    const SoftExtended series =
        general
            ? arctangent_series_general(v)
            : routed(SoftSeriesKind::arctangent, v.exponent >= lowest_arctangent_series_exponent, v,
                     arctangent_series_general,
                     [](SoftExtended w, auto watched) { return arctangent_series<watched()>(w); });
    return soft_add(arctangent_table[j], series);
}

// 2^t for a normal t with |t| < 16384; `general` as above.
template <bool general>
SoftExtended power_of_two_with(SoftExtended t) {
    // k = 32·t rounded to the nearest integer (halves away from zero), so that
    // t = n + j/32 + g with n = floor(k/32), j = k mod 32 and |g| ≤ 1/64 exact.
    int e = t.exponent - soft_exponent_bias;
    std::int64_t k = 0;
    if (e + 5 >= -1) {
        auto magnitude = static_cast<std::int64_t>(((t.significand >> (62 - (e + 5))) + 1) >> 1);
        k = t.negative ? -magnitude : magnitude;
    }
    SoftExtended g = t;
    if (k != 0) {
        SoftExtended step = from_integer(static_cast<std::uint64_t>(k < 0 ? -k : k), k < 0);
        step.exponent = static_cast<std::uint16_t>(step.exponent - 5);
        g = soft_subtract(t, step);
    }
    SoftExtended p = general ? power2_series_general(g) : power2_series_of(g);
    std::int64_t j = k & 31;
    if (j != 0) p = soft_multiply(power2_table[j], p);
    SoftResult scaled = soft_scale_core(p, static_cast<int>((k - j) / 32));
    soft_raise_trapped(scaled.flags);
    return scaled.value;
}

}  // namespace

SoftExtended soft_arctangent_kernel(SoftExtended x) {
    return arctangent_with<false>(x);
}

SoftExtended soft_arctangent_kernel_general(SoftExtended x) {
    return arctangent_with<true>(x);
}

SoftExtended soft_power_of_two(SoftExtended t) {
    return power_of_two_with<false>(t);
}

SoftExtended soft_power_of_two_general(SoftExtended t) {
    return power_of_two_with<true>(t);
}

namespace {

// The smallest biased exponent of s for which the log2 series runs on the
// specialised operations (numeric/soft_kernels.h proves their claims for
// |s| in [2^-30, 0.0112]).
constexpr int lowest_log2_series_exponent = soft_exponent_bias - 30;

// s·(c0 + z·c1 + … + z^4·c4), z = s², on the general operations.
SoftExtended log2_series_general(SoftExtended s) {
    SoftExtended z = soft_multiply(s, s);
    return soft_multiply(s, horner(z, log2_coefficients));
}

// The same on the specialised operations: every coefficient is positive, as
// z is, so each step is a sum of magnitudes.
template <bool watched>
SoftExtended log2_series_specialised(SoftExtended s) {
    const soft_series::Ops<watched> ops{SoftSeriesKind::log2};
    const SoftExtended z = ops.multiply(s, s);
    return ops.multiply(s, horner_steps<true>(ops, z, log2_coefficients));
}

SoftExtended log2_series(SoftExtended s) {
    return routed(
        SoftSeriesKind::log2, s.exponent >= lowest_log2_series_exponent, s, log2_series_general,
        [](SoftExtended v, auto watched) { return log2_series_specialised<watched()>(v); });
}

// m − c and m + c for m = M·2^(E − bias − 63) in [√½, √2) (E = bias or
// bias − 1, M with its integer bit) and c = j/32 its nearest point, in
// integers: both as multiples of one unit, 2^-63 for E = bias and 2^-64
// below, where c is j·2^58 or j·2^59 units (2^64 for j = 32 below 1, which
// wraps to 0 in a word and is accounted for below).
//   m − c is exact (|m − c| ≤ 1/64 < m/2): the word difference, read as a
//   signed word (its magnitude is at most 2^58 units), normalised by its
//   leading zeros; +0 when m = c, as a rounded difference is.
//   m + c is at least 2^64 units and below 2^65 in either unit (M ≥ 2^63
//   and c ≥ 1 from 1 up; M > 0.707·2^64 and c ≥ 23/32 below 1), so the word
//   sum is the part above 2^64: the 64 bits kept are 2^63 and its top 63,
//   and the one bit dropped is a half or nothing (a tie, rounded to even;
//   all ones round up, to 2^64, only for M = 2^64 − 1 with j = 32).
// The same bits as the rounded subtraction and addition of the two values.
struct Log2Pair {
    SoftExtended difference;
    SoftExtended sum;
};
QUILLFEN_SOFT_INLINE Log2Pair difference_and_sum(std::uint64_t significand, bool below_one,
                                                 std::uint64_t j) {
    const std::uint64_t point = j << (below_one ? 59 : 58);
    const int unit_exponent = soft_exponent_bias - static_cast<int>(below_one);
    Log2Pair out;
    const auto d = static_cast<std::int64_t>(significand - point);
    if (d == 0) {
        out.difference = SoftExtended{false, 0, 0};
    } else {
        const std::uint64_t magnitude = d < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(d)
                                              : static_cast<std::uint64_t>(d);
        const int zeros = __builtin_clzll(magnitude);
        out.difference = SoftExtended{d < 0, static_cast<std::uint16_t>(unit_exponent - zeros),
                                      magnitude << zeros};
    }
    const std::uint64_t above = significand + point;  // the sum less 2^64
    std::uint64_t keep = soft_integer_bit | (above >> 1);
    int e = unit_exponent + 1;
    keep += above & keep & 1;
    if (keep == 0) [[unlikely]] {
        keep = soft_integer_bit;
        ++e;
    }
    out.sum = SoftExtended{false, static_cast<std::uint16_t>(e), keep};
    return out;
}

// log2 a; `general` forms every step on the public operations, else m ± c
// in integers and the series on the specialised operations.
template <bool general>
SoftExtended log2_with(SoftExtended a) {
    if (a.exponent == soft_max_exponent_field) return a;  // +infinity
    int e = a.exponent - soft_exponent_bias;
    // m in [√½, √2), so that a near 1 from either side loses nothing to
    // cancellation; c = j/32 nearest to m, log2 m = log2 c + log2(m/c).
    // Whether m lies below 1 is as good as random: selected, not branched.
    const bool below_one = a.significand > sqrt2_significand;
    e += static_cast<int>(below_one);
    const SoftExtended m{false, static_cast<std::uint16_t>(soft_exponent_bias - below_one),
                         a.significand};
    const std::uint64_t j = ((a.significand >> (57 + static_cast<int>(below_one))) + 1) >> 1;
    SoftExtended log2_m = log2_table[j - first_log2_entry];
    if (!(j == 32 && a.significand == soft_integer_bit)) {
        if constexpr (general) {
            SoftExtended c = from_integer(j, false);
            c.exponent = static_cast<std::uint16_t>(c.exponent - 5);
            SoftExtended s = soft_divide(soft_subtract(m, c), soft_add(m, c));
            log2_m = soft_add(log2_m, log2_series_general(s));
        } else {
            const Log2Pair pair = difference_and_sum(a.significand, below_one, j);
            SoftExtended s = soft_divide(pair.difference, pair.sum);
            log2_m = soft_add(log2_m, log2_series(s));
        }
    }
    if (e == 0) return log2_m;
    bool negative = e < 0;
    SoftExtended exponent = from_integer(static_cast<std::uint64_t>(negative ? -e : e), negative);
    return soft_add(exponent, log2_m);
}

}  // namespace

SoftExtended soft_log2(SoftExtended a) {
    return log2_with<false>(a);
}

SoftExtended soft_log2_general(SoftExtended a) {
    return log2_with<true>(a);
}
