// The tests' own zlib reader, for checking compressed pictures: a zlib
// header, deflate blocks that are stored or use the fixed codes (what our
// compressor writes; a dynamic block is reported as an error), and the
// Adler-32 at the end compared with the data. Written from RFC 1950/1951.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/surface_image.h"

namespace inflate_support {

// Decodes a whole zlib stream held in memory, giving either the complete output or nothing.
// inflate checks the header, then walks the blocks with one BitReader, whose byte and bit position
// is shared by the symbol reads, the extra-bit reads and the stored-block copy, which moves it by
// hand. Running out of input doesn't stop the reader: it yields 0 and leaves overrun set, so
// callers must test that flag before they rely on a value. The reader refers to the input, which
// must outlive it.
struct BitReader {
    const std::vector<std::uint8_t>& in;
    std::size_t at;  // byte
    int bit = 0;
    bool overrun = false;
    unsigned get(int width) {  // least significant bit first
        unsigned value = 0;
        for (int i = 0; i < width; ++i) {
            if (at >= in.size()) {
                overrun = true;
                return 0;
            }
            value |= ((in[at] >> bit) & 1u) << i;
            if (++bit == 8) bit = 0, ++at;
        }
        return value;
    }
    // Bits arriving as 1, 1, 0 make 6 here but 3 through get(3).
    unsigned get_code(int width) {  // Huffman code bits, most significant first
        unsigned value = 0;
        for (int i = 0; i < width; ++i) value = (value << 1) | get(1);
        return value;
    }
};

// The fixed literal/length code: reads 7 to 9 bits.
inline int fixed_symbol(BitReader& bits) {
    // Shorter codes are tried first, and one more bit is read only when no range fits. For 'A' the
    // first seven bits are 0x38, above 0x17; the eighth makes 0x71, and 0x71 - 0x30 = 65.
    unsigned code = bits.get_code(7);
    if (code <= 0x17) return static_cast<int>(code) + 256;
    code = (code << 1) | bits.get(1);
    if (code >= 0x30 && code <= 0xBF) return static_cast<int>(code - 0x30);
    if (code >= 0xC0 && code <= 0xC7) return static_cast<int>(code - 0xC0 + 280);
    // Only 0xC8 to 0xFF get this far, so the ninth bit gives 0x190 to 0x1FF, the literals 144 to
    // 255.
    code = (code << 1) | bits.get(1);
    return static_cast<int>(code - 0x190 + 144);
}

// The bytes of a zlib stream, or nothing when it is not valid.
inline std::optional<std::vector<std::uint8_t>> inflate(const std::vector<std::uint8_t>& in) {
    static const int lbase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lextra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int dbase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                  33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int dextra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    // Six bytes are the two of the header and the four of the checksum. 0x78 0x01 passes: method
    // 8, 30721 = 31 * 991, and no preset dictionary.
    if (in.size() < 6 || (in[0] & 0x0F) != 8 || ((in[0] << 8) | in[1]) % 31 != 0 || (in[1] & 0x20))
        return std::nullopt;
    std::vector<std::uint8_t> out;
    BitReader bits{in, 2};
    bool final = false;
    while (!final) {
        final = bits.get(1);
        const unsigned type = bits.get(2);
        if (type == 0) {
            // A stored block's length starts on a byte boundary, so the unread bits of a partly
            // used byte are skipped.
            if (bits.bit != 0) bits.bit = 0, ++bits.at;
            if (bits.at + 4 > in.size()) return std::nullopt;
            const unsigned length = in[bits.at] | (in[bits.at + 1] << 8);
            const unsigned check = in[bits.at + 2] | (in[bits.at + 3] << 8);
            if ((length ^ 0xFFFF) != check || bits.at + 4 + length > in.size()) return std::nullopt;
            out.insert(out.end(), in.begin() + bits.at + 4, in.begin() + bits.at + 4 + length);
            bits.at += 4 + length;
        } else if (type == 1) {
            for (;;) {
                const int symbol = fixed_symbol(bits);
                // Overrun comes first, because the zeros of a dried-up input can look like symbol
                // 256. Symbols 286 and 287 have codes but no entry in the length tables.
                if (bits.overrun || symbol > 285) return std::nullopt;
                if (symbol < 256) {
                    out.push_back(static_cast<std::uint8_t>(symbol));
                    continue;
                }
                if (symbol == 256) break;
                const int l = symbol - 257;
                // Symbol 266 gives l = 9: base 13 plus one extra bit, so 13 or 14 bytes.
                const std::size_t length = lbase[l] + bits.get(lextra[l]);
                const unsigned d = bits.get_code(5);
                // Five bits can also say 30 or 31, which lie past the distance tables.
                if (d > 29) return std::nullopt;
                const std::size_t distance = dbase[d] + bits.get(dextra[d]);
                if (distance > out.size() || distance > 32768) return std::nullopt;
                // Copied byte by byte because source and target may overlap: distance 1 with
                // length 4 repeats the last byte four times.
                for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
            }
        } else {
            return std::nullopt;
        }
        if (bits.overrun) return std::nullopt;
    }
    // The checksum starts on a byte boundary and must be the last four bytes, so trailing data is
    // refused too.
    if (bits.bit != 0) bits.bit = 0, ++bits.at;
    if (bits.at + 4 != in.size()) return std::nullopt;
    const std::uint32_t stated = (std::uint32_t{in[bits.at]} << 24) | (in[bits.at + 1] << 16) |
                                 (in[bits.at + 2] << 8) | in[bits.at + 3];
    if (stated != adler32(out.data(), out.size())) return std::nullopt;
    return out;
}

}  // namespace inflate_support
