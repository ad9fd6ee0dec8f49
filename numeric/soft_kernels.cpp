#include "numeric/soft_kernels.h"

#include <cstddef>

#include "numeric/soft_rounding.h"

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

// log2 series: 2 / ((2k+1) ln 2), k = 0..12
constexpr SoftExtended log2_coefficients[] = {
    ext(0x4000, 0xB8AA3B295C17F0BC),  // 2/(1 ln 2)
    ext(0x3FFE, 0xF6384EE1D01FEBA5),  // 2/(3 ln 2)
    ext(0x3FFE, 0x93BB62877CDFF3C9),  // 2/(5 ln 2)
    ext(0x3FFD, 0xD30BB153D6F6C9FB),  // 2/(7 ln 2)
    ext(0x3FFD, 0xA42589EBE01547C3),  // 2/(9 ln 2)
    ext(0x3FFD, 0x864D424CA0116943),  // 2/(11 ln 2)
    ext(0x3FFC, 0xE347AB4698BB00E7),  // 2/(13 ln 2)
    ext(0x3FFC, 0xC4F9D8B4A67FEFB7),  // 2/(15 ln 2)
    ext(0x3FFC, 0xADCD64DBA1F86A1A),  // 2/(17 ln 2)
    ext(0x3FFC, 0x9B81E0FA687FF325),  // 2/(19 ln 2)
    ext(0x3FFC, 0x8CB27637E4A486A7),  // 2/(21 ln 2)
    ext(0x3FFC, 0x80766BF04010A777),  // 2/(23 ln 2)
    ext(0x3FFB, 0xEC5F040BFAFFEC75),  // 2/(25 ln 2)
};

// 2^f: (ln 2)^k / k!, k = 1..15
constexpr SoftExtended power2_coefficients[] = {
    ext(0x3FFE, 0xB17217F7D1CF79AC),  // (ln 2)^1/1!
    ext(0x3FFC, 0xF5FDEFFC162C7543),  // (ln 2)^2/2!
    ext(0x3FFA, 0xE35846B82505FC5A),  // (ln 2)^3/3!
    ext(0x3FF8, 0x9D955B7DD273B94E),  // (ln 2)^4/4!
    ext(0x3FF5, 0xAEC3FF3C53398884),  // (ln 2)^5/5!
    ext(0x3FF2, 0xA184897C363C3B7A),  // (ln 2)^6/6!
    ext(0x3FEE, 0xFFE5FE2C45863436),  // (ln 2)^7/7!
    ext(0x3FEB, 0xB160111D2E411FEC),  // (ln 2)^8/8!
    ext(0x3FE7, 0xDA929E9CAF3E1ED2),  // (ln 2)^9/9!
    ext(0x3FE3, 0xF267A8AC5C764FB8),  // (ln 2)^10/10!
    ext(0x3FDF, 0xF465639A8DD92608),  // (ln 2)^11/11!
    ext(0x3FDB, 0xE1DEB287E14C2F16),  // (ln 2)^12/12!
    ext(0x3FD7, 0xC0B0C98B3687CB14),  // (ln 2)^13/13!
    ext(0x3FD3, 0x98A4B26AC3C54BA0),  // (ln 2)^14/14!
    ext(0x3FCE, 0xE1B7421D82010F34),  // (ln 2)^15/15!
};

constexpr std::uint64_t sqrt2_significand = 0xB504F333F9DE6484;
constexpr std::uint64_t reduction_significand = 0xC90FDAA22168C235;  // P, exponent 3FFE

// c[n-1] + z·(c[n-2] + … ) evaluated from the highest coefficient down:
// returns c[0] + z·c[1] + … + z^(n-1)·c[n-1].
template <std::size_t n>
SoftExtended horner(SoftExtended z, const SoftExtended (&c)[n], std::size_t first = 0) {
    SoftExtended p = c[n - 1];
    for (std::size_t i = n - 1; i-- > first;) p = soft_add(soft_multiply(p, z), c[i]);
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
    soft_u128 n = static_cast<soft_u128>(magnitude.significand) << (e + 1);
    auto quotient = static_cast<std::uint64_t>(n / reduction_significand);
    auto remainder = static_cast<std::uint64_t>(n % reduction_significand);
    if (quotient & 1) remainder = reduction_significand - remainder;
    SoftExtended r = from_integer(remainder, false);
    if (remainder != 0) r.exponent = static_cast<std::uint16_t>(r.exponent - 64);
    return SoftReduced{quotient, r};
}

SoftExtended soft_sine_kernel(SoftExtended r) {
    SoftExtended z = soft_multiply(r, r);
    SoftExtended tail = soft_multiply(soft_multiply(r, z), horner(z, sine_coefficients));
    return soft_add(r, tail);
}

SoftExtended soft_cosine_kernel(SoftExtended r) {
    SoftExtended z = soft_multiply(r, r);
    return soft_add(soft_one, soft_multiply(z, horner(z, cosine_coefficients)));
}

SoftExtended soft_arctangent_kernel(SoftExtended x) {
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
    SoftExtended z = soft_multiply(v, v);
    SoftExtended series =
        soft_add(v, soft_multiply(soft_multiply(v, z), horner(z, arctangent_coefficients)));
    return soft_add(arctangent_table[j], series);
}

SoftExtended soft_log2(SoftExtended a) {
    if (a.exponent == soft_max_exponent_field) return a;  // +infinity
    int e = a.exponent - soft_exponent_bias;
    SoftExtended m{false, static_cast<std::uint16_t>(soft_exponent_bias), a.significand};
    if (a.significand > sqrt2_significand) {
        m.exponent = soft_exponent_bias - 1;
        ++e;
    }
    SoftExtended s = soft_divide(soft_subtract(m, soft_one), soft_add(m, soft_one));
    SoftExtended z = soft_multiply(s, s);
    SoftExtended log2_m = soft_multiply(s, horner(z, log2_coefficients));
    bool negative = e < 0;
    SoftExtended exponent = from_integer(static_cast<std::uint64_t>(negative ? -e : e), negative);
    return soft_add(exponent, log2_m);
}

SoftExtended soft_power_of_two(SoftExtended t) {
    // n = t rounded to the nearest integer (halves away from zero), f = t − n.
    int e = t.exponent - soft_exponent_bias;
    std::int64_t n = 0;
    if (e >= -1) {
        auto magnitude = static_cast<std::int64_t>(((t.significand >> (62 - e)) + 1) >> 1);
        n = t.negative ? -magnitude : magnitude;
    }
    SoftExtended f = t;
    if (n != 0) {
        f = soft_subtract(t, from_integer(static_cast<std::uint64_t>(n < 0 ? -n : n), n < 0));
    }
    SoftExtended p = soft_add(soft_one, soft_multiply(f, horner(f, power2_coefficients)));
    SoftResult scaled = soft_scale_core(p, static_cast<int>(n));
    soft_raise_trapped(scaled.flags);
    return scaled.value;
}
