// SoftExtended conversions: widening a single or a double is exact (a
// subnormal operand is normalised, an SNaN is made quiet and flags invalid,
// a NaN's payload moves to the top of the significand); rounding to single or
// double rounds once, to nearest even, denormalising a tiny value in the
// target format, and an overflow gives an infinity with the overflow flag.
// A NaN stored narrower keeps the top of its payload, quieted; an unsupported
// encoding stores the format's default NaN and flags invalid.
#include <cstdint>
#include <utility>

#include "common/soft_extended.h"
#include "common/soft_rounding.h"

namespace {

// The fields of an IEEE interchange format with a hidden integer bit.
struct NarrowFormat {
    int fraction_bits;
    int exponent_bits;
};

constexpr NarrowFormat single_fields{23, 8};
constexpr NarrowFormat double_fields{52, 11};

// Widens the bits of a single or a double exactly.
SoftResult widen_bits(std::uint64_t bits, NarrowFormat f) {
    const std::uint64_t fraction_mask = (std::uint64_t{1} << f.fraction_bits) - 1;
    const std::uint32_t exponent_max = (1u << f.exponent_bits) - 1;
    const int bias = static_cast<int>(exponent_max >> 1);
    const int width = f.fraction_bits + f.exponent_bits;
    bool negative = (bits >> width) & 1;
    auto field = static_cast<std::uint32_t>((bits >> f.fraction_bits) & exponent_max);
    std::uint64_t fraction = bits & fraction_mask;
    const int to_top = 63 - f.fraction_bits;
    if (field == exponent_max) {
        SoftExtended v{negative, soft_max_exponent_field, soft_integer_bit | (fraction << to_top)};
        unsigned flags = 0;
        if (fraction != 0 && !(v.significand & soft_quiet_bit)) {
            v.significand |= soft_quiet_bit;
            flags = soft_invalid;
        }
        return SoftResult{v, flags};
    }
    if (field == 0) {
        if (fraction == 0) return SoftResult{SoftExtended{negative, 0, 0}, 0};
        int shift = __builtin_clzll(fraction);
        int exponent = 1 - bias - (shift - to_top);
        return SoftResult{
            SoftExtended{negative, static_cast<std::uint16_t>(exponent + soft_exponent_bias),
                         fraction << shift},
            soft_denormal_operand};
    }
    int exponent = static_cast<int>(field) - bias;
    return SoftResult{
        SoftExtended{negative, static_cast<std::uint16_t>(exponent + soft_exponent_bias),
                     soft_integer_bit | (fraction << to_top)},
        0};
}

// Rounds an extended value into a single or a double; the bits and flags.
std::pair<std::uint64_t, unsigned> narrow_bits(SoftExtended a, NarrowFormat f, SoftFormat format) {
    const int width = f.fraction_bits + f.exponent_bits;
    const std::uint64_t exponent_max = (std::uint64_t{1} << f.exponent_bits) - 1;
    const std::uint64_t fraction_mask = (std::uint64_t{1} << f.fraction_bits) - 1;
    const std::uint64_t quiet = std::uint64_t{1} << (f.fraction_bits - 1);
    SoftParts p = soft_unpack(a);
    std::uint64_t sign = static_cast<std::uint64_t>(p.negative) << width;
    switch (p.kind) {
        case SoftClass::unsupported:
            return {(std::uint64_t{1} << width) | (exponent_max << f.fraction_bits) | quiet,
                    soft_invalid};
        case SoftClass::quiet_nan:
        case SoftClass::signaling_nan: {
            std::uint64_t payload = (a.significand >> (63 - f.fraction_bits)) & fraction_mask;
            unsigned flags = p.kind == SoftClass::signaling_nan ? soft_invalid : 0u;
            return {sign | (exponent_max << f.fraction_bits) | payload | quiet, flags};
        }
        case SoftClass::infinity:
            return {sign | (exponent_max << f.fraction_bits), 0};
        case SoftClass::zero:
            return {sign, 0};
        case SoftClass::finite:
            break;
    }
    SoftFields r = round_wide(soft_widen_parts(p), format);
    unsigned flags = r.flags | (a.exponent == 0 ? soft_denormal_operand : 0u);
    std::uint64_t bits = sign | (static_cast<std::uint64_t>(r.exponent_field) << f.fraction_bits) |
                         (r.significand & fraction_mask);
    return {bits, flags};
}

}  // namespace

SoftResult soft_from_single_core(std::uint32_t bits) {
    return widen_bits(bits, single_fields);
}

SoftResult soft_from_double_core(std::uint64_t bits) {
    return widen_bits(bits, double_fields);
}

SoftStore32 soft_to_single_core(SoftExtended a) {
    auto [bits, flags] = narrow_bits(a, single_fields, soft_single_format);
    return SoftStore32{static_cast<std::uint32_t>(bits), flags};
}

SoftStore64 soft_to_double_core(SoftExtended a) {
    auto [bits, flags] = narrow_bits(a, double_fields, soft_double_format);
    return SoftStore64{bits, flags};
}
