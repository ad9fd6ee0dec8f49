// FixedDeflate: greedy matches at distance 1 or one stride, fixed codes.
//
// Bits go into the stream least significant first; Huffman codes are
// defined most significant bit first, so the codes are kept reversed in a
// table built at compile time. Length and distance codes follow the tables of RFC 1951, 3.2.5.
#include "display/fixed_deflate.h"

#include <algorithm>
#include <array>

#include "display/surface_image.h"

namespace {

constexpr std::size_t window = 32768;
constexpr std::size_t longest = 258;
constexpr int hash_bits = 15;

struct BitWriter {
    std::vector<std::uint8_t>& out;
    std::uint32_t pending = 0;
    int filled = 0;

    // Puts the low `width` bits of value, least significant first.
    void put(std::uint32_t value, int width) {
        pending |= value << filled;
        filled += width;
        while (filled >= 8) {
            out.push_back(static_cast<std::uint8_t>(pending));
            pending >>= 8;
            filled -= 8;
        }
    }
    void flush() {
        if (filled > 0) out.push_back(static_cast<std::uint8_t>(pending));
        pending = 0;
        filled = 0;
    }
};

// Reverses the low `width` bits of code: Huffman codes are defined most
// significant bit first, the stream is filled least significant first.
constexpr std::uint32_t reversed(std::uint32_t code, int width) {
    std::uint32_t out = 0;
    for (int i = 0; i < width; ++i) out |= ((code >> i) & 1u) << (width - 1 - i);
    return out;
}

struct Code {
    std::uint16_t bits;  // reversed, ready to put
    std::uint8_t width;
};

// The fixed literal/length codes of symbols 0 .. 287.
constexpr std::array<Code, 288> make_symbol_codes() {
    std::array<Code, 288> codes{};
    for (int s = 0; s < 288; ++s) {
        std::uint32_t code = 0;
        int width = 0;
        if (s < 144)
            code = 0x30 + s, width = 8;
        else if (s < 256)
            code = 0x190 + (s - 144), width = 9;
        else if (s < 280)
            code = s - 256, width = 7;
        else
            code = 0xC0 + (s - 280), width = 8;
        codes[s] = {static_cast<std::uint16_t>(reversed(code, width)),
                    static_cast<std::uint8_t>(width)};
    }
    return codes;
}
constexpr std::array<Code, 288> symbol_codes = make_symbol_codes();

void put_symbol(BitWriter& bits, int symbol) {
    bits.put(symbol_codes[symbol].bits, symbol_codes[symbol].width);
}

constexpr int length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int distance_base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int distance_extra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void put_match(BitWriter& bits, int length, int distance) {
    int l = 28;
    while (length_base[l] > length) --l;
    put_symbol(bits, 257 + l);
    bits.put(static_cast<std::uint32_t>(length - length_base[l]), length_extra[l]);
    int d = 29;
    while (distance_base[d] > distance) --d;
    bits.put(reversed(static_cast<std::uint32_t>(d), 5), 5);
    bits.put(static_cast<std::uint32_t>(distance - distance_base[d]), distance_extra[d]);
}

// Length of the match at `at` against the bytes `distance` earlier.
std::size_t match_length(const std::uint8_t* bytes, std::size_t count, std::size_t at,
                         std::size_t distance) {
    if (distance == 0 || distance > at) return 0;
    const std::size_t limit = std::min(longest, count - at);
    std::size_t n = 0;
    while (n < limit && bytes[at + n] == bytes[at + n - distance]) ++n;
    return n;
}

// Hash of the three bytes at p, for the table of where they last began.
inline std::uint32_t hash3(const std::uint8_t* p) {
    const std::uint32_t v = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    return (v * 2654435761u) >> (32 - hash_bits);
}

}  // namespace

void fixed_deflate(const std::uint8_t* bytes, std::size_t count, std::size_t stride,
                   std::vector<std::uint8_t>& out) {
    if (stride > window) stride = 0;
    out.push_back(0x78);  // deflate, 32K window
    out.push_back(0x01);  // no dictionary, fastest; 0x7801 is a multiple of 31
    BitWriter bits{out};
    bits.put(1, 1);                                                   // BFINAL
    bits.put(1, 2);                                                   // BTYPE 01: fixed codes
    std::vector<std::uint32_t> last(std::size_t{1} << hash_bits, 0);  // position + 1, or 0
    std::size_t at = 0;
    // Notes in the table that the three bytes at p begin there.
    auto note = [&](std::size_t p) {
        if (p + 3 <= count) last[hash3(bytes + p)] = static_cast<std::uint32_t>(p + 1);
    };
    while (at < count) {
        std::size_t best = match_length(bytes, count, at, 1), distance = 1;
        const std::size_t above = match_length(bytes, count, at, stride);
        if (above >= best) best = above, distance = stride;
        if (at + 3 <= count) {
            const std::size_t earlier = last[hash3(bytes + at)];
            if (earlier > 0 && at + 1 - earlier <= window) {
                const std::size_t d = at + 1 - earlier;
                const std::size_t n = match_length(bytes, count, at, d);
                if (n > best) best = n, distance = d;
            }
        }
        if (best >= 3) {
            put_match(bits, static_cast<int>(best), static_cast<int>(distance));
            for (std::size_t p = at; p < at + best; ++p) note(p);
            at += best;
        } else {
            put_symbol(bits, bytes[at]);
            note(at);
            ++at;
        }
    }
    put_symbol(bits, 256);
    bits.flush();
    const std::uint32_t check = adler32(bytes, count);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(check >> shift));
}
