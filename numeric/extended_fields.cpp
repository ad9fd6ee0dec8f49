#include "numeric/extended_fields.h"

#include <bit>

namespace {

// A nonzero finite magnitude as significand × 2^(exponent − 63) with the top
// significand bit set, so that two magnitudes order as (exponent, significand).
struct Normalised {
    std::int32_t exponent;  // unbiased
    std::uint64_t significand;
};

// Normalises a finite nonzero value; subnormals count as biased exponent 1.
Normalised normalise(ExtendedFields f) {
    std::int32_t exponent = (f.exponent == 0 ? 1 : f.exponent) - extended_bias;
    const int shift = std::countl_zero(f.significand);
    return {exponent - shift, f.significand << shift};
}

}  // namespace

IntegerKind integer_kind(ExtendedFields f) {
    if (!is_finite(f) || f.significand == 0) return IntegerKind::not_integer;
    const Normalised n = normalise(f);
    // Magnitude 1 .. 2^64 - 1 means an unbiased exponent of 0 .. 63; the
    // bits below the binary point are then the low 63 - exponent bits.
    if (n.exponent < 0 || n.exponent > 63) return IntegerKind::not_integer;
    const int fraction_bits = 63 - n.exponent;
    if (fraction_bits > 0 && (n.significand << (64 - fraction_bits)) != 0)
        return IntegerKind::not_integer;
    return ((n.significand >> fraction_bits) & 1) != 0 ? IntegerKind::odd : IntegerKind::even;
}
