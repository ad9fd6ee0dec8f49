// DecimalScaling: the first step of the number text, |value| x 10^m in extended
// arithmetic, on the x87 or on the software extended type.
//
// Method: one product by a table factor per non-zero octal digit of |m|
// (lowest first), each the nearest extended value of its power of ten, then
// one product by a tenth when the result reaches L. Every product rounds to a
// 64-bit significand, to nearest with ties to even: on the x87 at the run's
// own settings (or, under other settings, with the environment saved and put
// back), in software by the integer multiply, which rounds alike bit for bit.
// Inline, because it runs three times in every benchmark step.
#pragma once

#include <bit>
#include <cstdint>

#include "common/soft_extended.h"
#include "common/types.h"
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

// ---------------------------------------------------------------------------
// The extended arithmetic of the scaling: native x87 80-bit values.
#if defined(__x86_64__) || defined(__i386__)

// The memory image of an x87 extended value.
struct ExtendedImage {
    std::uint64_t significand;
    std::uint16_t biased_exponent;
    std::uint16_t padding[(sizeof(extended) - 10) / 2];
};
static_assert(sizeof(ExtendedImage) == sizeof(extended));

// The extended value with the given bits.
constexpr extended from_bits(ExtendedBits bits) {
    return std::bit_cast<extended>(ExtendedImage{bits.significand, bits.biased_exponent, {}});
}

// The bits of a finite extended value. The one store is written out so that
// the value itself never needs an address (which would keep it in memory
// through every product), and the fields are read as the processor stores them.
inline ExtendedBits to_bits(extended value) {
    struct {
        std::uint64_t significand;
        std::uint16_t biased_exponent;
    } image;
    asm("fstpt %0" : "=m"(image) : "t"(value) : "st");
    return {image.significand, image.biased_exponent};
}

// |value| as an extended from the double's magnitude bits: a normal double
// widens exactly on loading; a denormal one is built from its normalised bits.
inline extended widen_magnitude(std::uint64_t magnitude, ExtendedBits normalised) {
    if (magnitude >> 52) [[likely]] {
        return static_cast<extended>(std::bit_cast<double>(magnitude));
    }
    return from_bits(normalised);
}

struct ExtendedTables {
    extended up[19];
    extended down[19];
};

constexpr ExtendedTables make_tables() {
    ExtendedTables t{};
    for (int i = 0; i < 19; ++i) {
        t.up[i] = from_bits(factor_bits.up[i]);
        t.down[i] = from_bits(factor_bits.down[i]);
    }
    return t;
}

// Built at compile time: the scaling reads factors without any conversion.
inline constexpr ExtendedTables extended_tables = make_tables();
inline constexpr extended limit_l = from_bits(scaling_limit);

// Control-word fields: precision control (bits 8-9), rounding control (10-11)
// and the precision (inexact) exception mask (bit 5).
constexpr std::uint16_t cw_precision_rounding = 0x0F00;
constexpr std::uint16_t cw_extended_nearest = 0x0300;
constexpr std::uint16_t cw_precision_mask = 0x0020;
constexpr std::uint16_t cw_all_masks = 0x003F;

inline std::uint16_t read_control_word() {
    std::uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

// Steps of the scaling: y = a·10^m by one table factor per non-zero octal digit
// of |m| (lowest first), then one tenth if y >= L, counting that in n. Every
// product rounds to the arithmetic's own precision; the caller fixes it.
inline extended scale_to_fraction(extended a, int m, int& n) {
    const extended* table = m > 0 ? extended_tables.up : extended_tables.down;
    const unsigned u = static_cast<unsigned>(m > 0 ? m : -m);
    extended y = a;
    if (u & 7u) y = y * table[(u & 7u) - 1];
    if ((u >> 3) & 7u) y = y * table[6 + ((u >> 3) & 7u)];
    if (u >> 6) y = y * table[13 + (u >> 6)];
    if (y >= limit_l) {
        y = y * extended_tables.down[0];
        ++n;
    }
    return y;
}

// The scaling under a caller whose x87 settings are not 64-bit, round to
// nearest with inexact masked: the whole environment (control word and
// exception flags) is saved, the products run with every exception masked, and
// the environment is loaded back, so no flag the products raise survives to
// trap under the caller's masks. The x87 stack holds nothing across the switch.
[[gnu::noinline, gnu::cold]] inline ExtendedBits scale_with_own_settings(std::uint64_t magnitude,
                                                                         ExtendedBits normalised,
                                                                         int m, int& n) {
    struct {
        std::uint16_t control;
        std::uint16_t rest[13];
    } env;
    asm volatile("fnstenv %0"
                 : "=m"(env)::"st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    const std::uint16_t own = static_cast<std::uint16_t>((env.control & ~cw_precision_rounding) |
                                                         cw_extended_nearest | cw_all_masks);
    // The operands pass through the switch so that no product is moved before it.
    asm volatile("fldcw %2" : "+r"(magnitude), "+r"(normalised.significand) : "m"(own));
    ExtendedBits y = to_bits(scale_to_fraction(widen_magnitude(magnitude, normalised), m, n));
    asm volatile("fldenv %1"
                 : "+m"(y)
                 : "m"(env)
                 : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    return y;
}

// The bits of the scaled value, the products at 64-bit precision, round to
// nearest. The program runs with exactly these settings, so the usual call
// reads the control word and changes nothing: loading a control word costs
// more than the products. The value stays on the x87 stack from the widening
// to the one store of the result.
inline ExtendedBits scale_at_extended_precision(std::uint64_t magnitude, ExtendedBits normalised,
                                                int m, int& n) {
    const std::uint16_t cw = read_control_word();
    if ((cw & (cw_precision_rounding | cw_precision_mask)) ==
        (cw_extended_nearest | cw_precision_mask)) [[likely]] {
        return to_bits(scale_to_fraction(widen_magnitude(magnitude, normalised), m, n));
    }
    return scale_with_own_settings(magnitude, normalised, m, n);
}

#endif  // the x87 scaling
// ---------------------------------------------------------------------------

// The same scaling on the software extended type: the table factors as they
// stand, every product rounded by the integer multiply. Products of these
// magnitudes raise nothing that could trap. Without an x87 it is the only one.
#if defined(__x86_64__) || defined(__i386__)
inline bool scaling_in_software = false;
#endif

inline ExtendedBits scale_in_software(ExtendedBits a, int m, int& n) {
    const ExtendedBits* table = m > 0 ? factor_bits.up : factor_bits.down;
    const unsigned u = static_cast<unsigned>(m > 0 ? m : -m);
    SoftExtended y{false, a.biased_exponent, a.significand};
    auto times = [&y](ExtendedBits factor) {
        y = soft_multiply_core(y, SoftExtended{false, factor.biased_exponent, factor.significand})
                .value;
    };
    if (u & 7u) times(table[(u & 7u) - 1]);
    if ((u >> 3) & 7u) times(table[6 + ((u >> 3) & 7u)]);
    if (u >> 6) times(table[13 + (u >> 6)]);
    unsigned flags = 0;
    const SoftExtended limit{false, scaling_limit.biased_exponent, scaling_limit.significand};
    if (soft_compare_core(y, limit, flags) != Ordering::less) {
        times(factor_bits.down[0]);
        ++n;
    }
    return {y.significand, y.exponent};
}

// The bits of |value| × 10^m in the arithmetic chosen at start-up; m and n as
// for scale_to_fraction, `magnitude` the double's bits without the sign.
inline ExtendedBits scaled_bits([[maybe_unused]] std::uint64_t magnitude, ExtendedBits normalised,
                                int m, int& n) {
#if defined(__x86_64__) || defined(__i386__)
    if (!scaling_in_software) return scale_at_extended_precision(magnitude, normalised, m, n);
#endif
    return scale_in_software(normalised, m, n);
}

}  // namespace decimal_scaling
