// The tests' way to build a host extended value from its bit fields, the
// inverse of fields_of (numeric/extended_fields.h): values that matter at
// the edges (unnormals, pseudo-NaNs, the largest below a power of two) are
// written as their encodings, which no literal can spell.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <cstdint>
#include <cstring>

#include "numeric/extended_fields.h"

// The host extended value with exactly these fields, in the x87 layout
// that fields_of reads; the padding bytes beyond the tenth are left zero.
inline extended extended_from_fields(ExtendedFields fields) {
    unsigned char bytes[sizeof(extended)] = {};
    std::memcpy(bytes, &fields.significand, 8);
    const std::uint16_t top =
        static_cast<std::uint16_t>((fields.negative ? 0x8000 : 0) | (fields.exponent & 0x7FFF));
    bytes[8] = static_cast<unsigned char>(top & 0xFF);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    extended value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
#endif
