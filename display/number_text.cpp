// NumberText: double and single to text by extended scaling and a 72-bit
// fraction; see number_text.h for the method and its accuracy.
#include "display/number_text.h"

#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(std::endian::native == std::endian::little, "digit words are laid out little-endian");

#include "common/types.h"
#include "display/decimal_scaling.h"

namespace {

constexpr int double_significance = 15;
constexpr int single_significance = 7;

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t exponent_field = 0x7FF0000000000000u;
constexpr std::uint64_t fraction_field = 0x000FFFFFFFFFFFFFu;
constexpr std::uint64_t quiet_bit = 0x0008000000000000u;
constexpr std::uint64_t indefinite = 0xFFF8000000000000u;

// The scaled value of a finite non-zero magnitude and its decimal exponent:
// y = |value| x 10^-n, 0.1 < y < 1 up to a rounding.
struct Scaled {
    ExtendedBits y;
    int exponent;  // n
};

// |value| as an extended: significand with explicit leading one and biased
// exponent E; a denormal double comes out normalised.
[[gnu::always_inline]] inline ExtendedBits widened(std::uint64_t magnitude) {
    const int field = static_cast<int>(magnitude >> 52);
    if (field != 0) [[likely]]
        return {sign_bit | (magnitude << 11), static_cast<std::uint16_t>(field - 1023 + 16383)};
    const int lead = std::countl_zero(magnitude);
    return {magnitude << lead, static_cast<std::uint16_t>(-1011 - lead + 16383)};
}

[[gnu::always_inline]] inline Scaled scale_magnitude(std::uint64_t magnitude) {
    const ExtendedBits a = widened(magnitude);
    // Decimal exponent estimate: the digit count before the point or one less.
    const int n = decimal_scaling::exponent_estimate(
        a.biased_exponent, static_cast<std::int32_t>(a.significand >> 56));
    int exponent = n;
    return {decimal_scaling::scaled_bits(a, -n, exponent), exponent};
}

// The first sixteen decimal digits of F = y + 922·2^-64, truncated, as one
// whole number: floor(F x 10^16), 10^15 to 10^16 - 1.
//
// F·2^67 is whole (y >= 2^-4 carries a 64-bit significand, and 922·2^-64 is
// 922·2^3 / 2^67); it has up to 67 bits, `above` the ones over the low word.
// floor(F·2^67 x 10^16 / 2^67) is the high word of the low word's product
// with 10^16, plus above·10^16, shifted down by three: the product's low word
// is less than 2^64, so it cannot carry a unit into the eighth place.
// Multiplying the exact fraction by 10^16 at once gives the same digits as
// sixteen multiplications by ten, one digit each.
inline std::uint64_t sixteen_digits(ExtendedBits y) {
    constexpr std::uint64_t ten_16 = 10000000000000000u;
    const int shift = y.biased_exponent - 16383 + 4;  // 0 to 3
    std::uint64_t above = (y.significand >> 1) >> (63 - shift);
    std::uint64_t g = y.significand << shift;
    above += __builtin_add_overflow(g, 922u * 8, &g);
    const unsigned __int128 product = static_cast<unsigned __int128>(g) * ten_16;
    return (static_cast<std::uint64_t>(product >> 64) + above * ten_16) >> 3;
}

// The eight decimal digits of x < 10^8, first digit in the lowest byte, each
// byte the digit's value 0 to 9. Two four-digit halves in 32-bit lanes, split
// into two-digit pairs in 16-bit lanes, then into single digits in bytes; each
// division by a constant is a multiply and a shift that is exact over its
// lane's range (x / 100 = x·10486 >> 20 for x < 10^4, x / 10 = x·103 >> 10
// for x < 100), and the lanes never reach one another.
inline std::uint64_t digit_bytes(std::uint64_t x) {
    std::uint64_t v = (x / 10000) | ((x % 10000) << 32);
    std::uint64_t h = ((v * 10486) >> 20) & 0x0000007F0000007Fu;
    v = h | ((v - h * 100) << 16);
    h = ((v * 103) >> 10) & 0x000F000F000F000Fu;
    return h | ((v - h * 10) << 8);
}

constexpr std::uint64_t ascii_zeros = 0x3030303030303030u;

// The sixteen digits of x < 10^16, given as its halves x / 10^8 and
// x % 10^8, as in digit_bytes, first digit in the lowest byte of `first`, the
// ninth in the lowest of `second`. With SSE2 the
// four four-digit groups are split in the lanes of one register: x / 10^4 for
// x < 2^32 is x·3518437209 >> 45, v / 100 for v < 10^4 is v·5243 >> 19, and
// v / 10 for v < 100 is v·6554 >> 16, each exact over that range.
#if defined(__SSE2__)
inline __m128i digit_vector(std::uint64_t upper, std::uint64_t lower) {
    // Built from two register moves, not through a stack slot.
    const __m128i halves = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(upper)),
                                              _mm_cvtsi64_si128(static_cast<long long>(lower)));
    const __m128i quotient = _mm_srli_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(-776530087)), 45);
    // quotient + remainder·2^16 = quotient + (x - 10^4·quotient)·2^16
    // = x·2^16 - quotient·(10^4·2^16 - 1): one multiply and one subtraction
    // after the quotient, no remainder to shift and merge (all below 2^44).
    const __m128i quotient_and_remainder = _mm_sub_epi64(
        _mm_slli_epi64(halves, 16), _mm_mul_epu32(quotient, _mm_set1_epi32(655359999)));
    // 16-bit lanes 0 to 3: the four groups in order (upper's quotient first).
    const __m128i groups = _mm_shuffle_epi32(quotient_and_remainder, _MM_SHUFFLE(3, 1, 2, 0));
    // The multipliers of the two low multiplies are opaque to the compiler:
    // it would otherwise spell each out as four or five dependent shifts and
    // adds, longer on the digits' path than one multiply.
    __m128i hundred = _mm_set1_epi16(100), ten_byte = _mm_set1_epi16(2559);
    __asm__("" : "+x"(hundred), "+x"(ten_byte));
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(groups, _mm_set1_epi16(5243)), 3);
    const __m128i pairs_rest = _mm_sub_epi16(groups, _mm_mullo_epi16(hundreds, hundred));
    const __m128i pairs = _mm_unpacklo_epi16(hundreds, pairs_rest);
    const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
    // tens + ones·2^8 = pair·2^8 - tens·(10·2^8 - 1), below 2^16 throughout.
    const __m128i bytes = _mm_sub_epi16(_mm_slli_epi16(pairs, 8), _mm_mullo_epi16(tens, ten_byte));
    return bytes;
}
#endif

inline void sixteen_digit_bytes(std::uint64_t upper, std::uint64_t lower, std::uint64_t& first,
                                std::uint64_t& second) {
#if defined(__SSE2__)
    const __m128i bytes = digit_vector(upper, lower);
    first = static_cast<std::uint64_t>(_mm_cvtsi128_si64(bytes));
    second = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes)));
#else
    first = digit_bytes(upper);
    second = digit_bytes(lower);
#endif
}

// The first fifteen digits of F = y + 922·2^-64, rounded by the sixteenth
// alone, as the two eight-digit halves of (floor(F x 10^16) + 5): adding 5 in
// the sixteenth place carries into the fifteenth exactly when the sixteenth
// digit is 5 or more, so the first fifteen digits of that sum are the rounded
// ones and its last digit is of no account. `carried` is set when the sum
// reaches 10^16, the rounded digits then being 10^15.
//
// As in sixteen_digits, F·2^67 = G = (significand << shift) + 922·8, so
// floor(F x 10^16) + 5 = floor((significand x (10^16 << shift) + 7376·10^16 +
// 5·2^67) / 2^67): one product whose factor 10^16 << shift (below 2^57) takes
// the shift, instead of shifting the significand out of its word first.
// The upper half, floor of that over 10^8, comes from its own product beside
// it: with N = G·10^8, floor((N + 5·2^67/10^8) / 2^67) equals
// floor((N + floor(5·2^67/10^8)) / 2^67) because N and 2^67 are whole, so
// neither half waits for a division of the other.
struct Rounded15 {
    std::uint64_t upper, lower;  // each below 10^8 unless carried
    bool carried;
};

inline Rounded15 rounded_fifteen(ExtendedBits y) {
    constexpr std::uint64_t ten_8 = 100000000u;
    constexpr std::uint64_t ten_16 = 10000000000000000u;
    constexpr unsigned __int128 two_67 = static_cast<unsigned __int128>(1) << 67;
    constexpr unsigned __int128 whole_addend =
        static_cast<unsigned __int128>(7376) * ten_16 + 5 * two_67;
    constexpr unsigned __int128 upper_addend =
        static_cast<unsigned __int128>(7376) * ten_8 + (5 * two_67) / ten_8;
    const int shift = y.biased_exponent - 16383 + 4;  // 0 to 3
    const unsigned __int128 whole =
        static_cast<unsigned __int128>(y.significand) * (ten_16 << shift) + whole_addend;
    const unsigned __int128 upper_part =
        static_cast<unsigned __int128>(y.significand) * (ten_8 << shift) + upper_addend;
    const std::uint64_t sum = static_cast<std::uint64_t>(whole >> 67);
    const std::uint64_t upper = static_cast<std::uint64_t>(upper_part >> 67);
    return {upper, sum - upper * ten_8, sum >= ten_16};
}

// The byte of the sixteenth digit in the second word (or the eighth in the first).
constexpr std::uint64_t last_digit_cleared = 0x00FFFFFFFFFFFFFFu;

// The number of bytes of `bytes` up to its last non-zero one (bytes ≠ 0).
inline int used_bytes_of_nonzero(std::uint64_t bytes) {
    return 8 - __builtin_clzll(bytes) / 8;
}

// The stored words of infinities and NaNs (fixed output text, "#" and all),
// laid out as the fixed form lays a word of its own length out with exponent
// 1: first character, point, rest.
inline int write_word(char* out, std::uint64_t bits, std::uint64_t magnitude) {
    const char* word;
    int length;
    if (bits == indefinite) {
        word = "1.#IND\0\0", length = 6;
    } else if ((magnitude & fraction_field) == 0) {
        word = "1.#INF\0\0", length = 6;
    } else if (magnitude & quiet_bit) {
        word = "1.#QNAN\0", length = 7;
    } else {
        word = "1.#SNAN\0", length = 7;
    }
    std::memcpy(out + 1, word, 8);
    return 1 + length;
}

// The exponent part after the letter, for every exponent a text can have:
// byte 0 left for the letter, then the sign and two or three digits, so that
// the whole part is one eight-byte store.
constexpr int lowest_exponent = -330;
constexpr int highest_exponent = 330;

struct ExponentWords {
    std::uint64_t word[highest_exponent - lowest_exponent + 1];
};

constexpr ExponentWords exponent_words = [] {
    ExponentWords t{};
    for (int e = lowest_exponent; e <= highest_exponent; ++e) {
        const int a = e < 0 ? -e : e;
        std::uint64_t w = std::uint64_t(e < 0 ? '-' : '+') << 8;
        int at = 16;
        if (a >= 100) {
            w |= std::uint64_t('0' + a / 100) << at;
            at += 8;
        }
        w |= std::uint64_t('0' + a / 10 % 10) << at;
        w |= std::uint64_t('0' + a % 10) << (at + 8);
        t.word[e - lowest_exponent] = w;
    }
    return t;
}();

// Writes the exponent form's tail at out + at: letter, sign and the two or
// three digits of e; returns the text's length.
inline int write_exponent(char* out, int at, int e, char letter) {
    const std::uint64_t tail =
        exponent_words.word[e - lowest_exponent] | static_cast<unsigned char>(letter);
    std::memcpy(out + at, &tail, 8);
    return at + 4 + (e <= -100 || e >= 100);
}

// Lays out k digits (first digit non-zero; the byte after the last digit,
// and every byte up to the sixteenth, zero) standing for 0.d1...dk x 10^n
// after the sign at out[0], in plain decimal notation unless that would need
// more than `significance` digits before the point or a digit past that many
// places, when the exponent form is used; returns the text's length.
//
// With SSE2 the digits stay in one register from their split to the stores:
// their count is the position of the last non-zero byte, from one byte mask,
// and the point goes in by a blend with masks from a table entry per place
// of the point rather than by a shift of the digits by a variable count.
#if defined(__SSE2__)
// For the point after p digits: the lanes below p, the lanes up to p, and
// the point in lane p; one aligned entry per p, so that the three masks are
// memory operands of the blend.
struct PointMasks {
    alignas(16) unsigned char below[16];
    unsigned char up_to[16];
    unsigned char point[16];
};

constexpr std::array<PointMasks, 16> point_masks = [] {
    std::array<PointMasks, 16> t{};
    for (int p = 0; p < 16; ++p)
        for (int lane = 0; lane < 16; ++lane) {
            t[p].below[lane] = lane < p ? 0xFF : 0;
            t[p].up_to[lane] = lane <= p ? 0xFF : 0;
            t[p].point[lane] = lane == p ? '.' : 0;
        }
    return t;
}();

inline __m128i aligned(const unsigned char* at) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(at));
}

inline void store16(char* at, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

template <int significance>
inline int laid_out(char* out, __m128i bytes, int n, char letter) {
    const __m128i zeros = _mm_set1_epi8('0');
    const unsigned used =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()))) &
        0xFFFFu;
    const int k = (31 ^ __builtin_clz(used)) + 1;  // the first digit's byte is never zero
    const __m128i digits = _mm_add_epi8(bytes, zeros);

    const int p = n;      // digits before the point
    const int q = n - k;  // the place of the last digit
    if (q < -significance || p > significance) [[unlikely]] {
        // d.ddd, letter, exponent sign and two or three digits of e = p - 1.
        out[1] = static_cast<char>(_mm_cvtsi128_si32(digits));
        out[2] = '.';
        store16(out + 3, _mm_srli_si128(digits, 1));
        return write_exponent(out, k > 1 ? k + 2 : 2, p - 1, letter);
    }
    if (p <= 0) {  // point, -p zeros, the digits
        out[1] = '.';
        store16(out + 2, zeros);
        store16(out + 2 - p, digits);
        return 2 - p + k;
    }
    if (p < k) {
        // p digits, point, the other k - p: lanes below p keep their digit,
        // lane p takes the point and the lanes above it the digit before
        // theirs; k <= 15, so one store holds the whole text after the sign.
        const PointMasks& masks = point_masks[p];
        const __m128i text = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(aligned(masks.below), digits),
                         _mm_andnot_si128(aligned(masks.up_to), _mm_slli_si128(digits, 1))),
            aligned(masks.point));
        store16(out + 1, text);
        return 2 + k;
    }
    store16(out + 1, digits);  // the digits and p - k zeros
    store16(out + 1 + k, zeros);
    return 1 + p;
}

// The digit bytes of two words, first digit in the lowest byte of `first`.
inline __m128i digit_unit(std::uint64_t first, std::uint64_t second) {
    return _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(first)),
                              _mm_cvtsi64_si128(static_cast<long long>(second)));
}
#else
// Sixteen bytes stored at `at`, from a 128-bit whole number, lowest byte first.
inline void store16(char* at, unsigned __int128 bytes) {
    std::memcpy(at, &bytes, 16);
}

struct DigitUnit {
    std::uint64_t first, second;
};

template <int significance>
inline int laid_out(char* out, DigitUnit bytes, int n, char letter) {
    const std::uint64_t first = bytes.first, second = bytes.second;
    // Selected, not branched on: whether the last seven digits are all
    // zero changes from value to value in the exact phases.
    const bool long_text = second != 0;
    const int k = (long_text ? 8 : 0) + used_bytes_of_nonzero(long_text ? second : first);
    const unsigned __int128 digits =
        (static_cast<unsigned __int128>(second + ascii_zeros) << 64) | (first + ascii_zeros);
    const unsigned __int128 zeros =
        (static_cast<unsigned __int128>(ascii_zeros) << 64) | ascii_zeros;

    const int p = n;      // digits before the point
    const int q = n - k;  // the place of the last digit
    if (q < -significance || p > significance) [[unlikely]] {
        // d.ddd, letter, exponent sign and two or three digits of e = p - 1.
        out[1] = static_cast<char>('0' + (first & 0xFF));
        out[2] = '.';
        store16(out + 3, digits >> 8);
        return write_exponent(out, k > 1 ? k + 2 : 2, p - 1, letter);
    }
    if (p <= 0) {  // point, -p zeros, the digits
        out[1] = '.';
        store16(out + 2, zeros);
        store16(out + 2 - p, digits);
        return 2 - p + k;
    }
    store16(out + 1, digits);
    if (p < k) {  // p digits, point, the other k - p
        out[1 + p] = '.';
        store16(out + 2 + p, digits >> (8 * p));
        return 2 + k;
    }
    store16(out + 1 + k, zeros);  // the digits and p - k zeros
    return 1 + p;
}

inline DigitUnit digit_unit(std::uint64_t first, std::uint64_t second) {
    return {first, second};
}
#endif

// The sixteen digit bytes of two halves below 10^8, as in sixteen_digit_bytes.
inline auto sixteen_digit_unit(std::uint64_t upper, std::uint64_t lower) {
#if defined(__SSE2__)
    return digit_vector(upper, lower);
#else
    return digit_unit(digit_bytes(upper), digit_bytes(lower));
#endif
}

// The fifteen digits by the chain of rounded products, where one product
// cannot tell (decimal_scaling.h), laid out after the sign at out[0]; returns
// the text's length. Out of line and called last, so that the one-product
// path keeps to the few registers that need no saving.
[[gnu::noinline, gnu::cold]] int chained_double_text(std::uint64_t magnitude, char* out) {
    const Scaled s = scale_magnitude(magnitude);
    const Rounded15 r = rounded_fifteen(s.y);
    if (r.carried)  // 10^15: the digit "1" one place up
        return laid_out<double_significance>(out, digit_unit(1, 0), s.exponent + 1, 'D');
    std::uint64_t first, second;
    sixteen_digit_bytes(r.upper, r.lower, first, second);
    return laid_out<double_significance>(out, digit_unit(first, second & last_digit_cleared),
                                         s.exponent, 'D');
}

// Writes the text of a double's bits at out (number_text_room bytes) with
// `significance` digits and exponent letter `letter`; returns its length.
//
// The 16 digits are rounded to the significance as a whole number: the first
// dropped digit alone decides, and a carry through nines becomes the next power
// of ten, which is the digit "1" one place up. With R the rounded digits
// (exactly `significance` of them, the first non-zero) the value is
// R x 10^(n - significance), so after the trailing zeros are dropped the digits
// before the point are p = n and the last digit's place is q = n - k.
template <int significance>
inline int write_text(std::uint64_t bits, char* out, char letter) {
    static_assert(significance == 15 || significance == 7);
    const std::uint64_t magnitude = bits & ~sign_bit;
    // A minus for a set sign bit, without a branch, as the listing's signs
    // follow no pattern; zero, which takes a blank whatever its sign, and
    // infinities and NaNs are told apart by one comparison (magnitude - 1
    // wraps for zero) and written out of the way.
    out[0] = static_cast<char>(' ' + ('-' - ' ') * (bits >> 63));
    if (magnitude - 1 >= exponent_field - 1) [[unlikely]] {
        if (magnitude == 0) {
            out[0] = ' ';
            out[1] = '0';
            return 2;
        }
        return write_word(out, bits, magnitude);
    }

    if constexpr (significance == 15) {
        const ExtendedBits a = widened(magnitude);
        std::uint64_t rounded;
        int n;
        const decimal_scaling::FactorPair* factors;
        if (!decimal_scaling::fifteen_at_once(a.significand, a.biased_exponent, rounded, n,
                                              factors)) [[unlikely]]
            return chained_double_text(magnitude, out);
        // The fifteen digits and a zero as two halves of eight, the upper
        // from its own product so that the split waits for no division.
        constexpr std::uint64_t ten_7 = 10000000u, ten_8 = 100000000u;
        std::uint64_t upper =
            decimal_scaling::upper_eight(a.significand, a.biased_exponent, *factors);
        std::uint64_t lower = rounded * 10 - upper * ten_8;
        if (lower >= ten_8) [[unlikely]] {
            upper = rounded / ten_7;
            lower = rounded % ten_7 * 10;
        }
        return laid_out<significance>(out, sixteen_digit_unit(upper, lower), n, letter);
    } else {
        // The seven digits and the next one, plus 5 in the next one's place:
        // the seven digits of that are the rounded ones, and the eighth byte,
        // cleared, is the zero that ends them.
        constexpr std::uint64_t ten_8 = 100000000u;
        const Scaled s = scale_magnitude(magnitude);
        int n = s.exponent;
        const std::uint64_t kept_and_next = sixteen_digits(s.y) / ten_8 + 5;
        std::uint64_t first;
        if (kept_and_next >= ten_8) [[unlikely]] {
            first = 1;
            ++n;
        } else {
            first = digit_bytes(kept_and_next) & last_digit_cleared;
        }
        return laid_out<significance>(out, digit_unit(first, 0), n, letter);
    }
}

// A single's bits widened exactly to a double's, NaN payloads and the quiet
// bit kept (no conversion instruction, so a signalling NaN stays signalling).
inline std::uint64_t widen_single_bits(std::uint32_t bits) {
    const std::uint64_t sign = static_cast<std::uint64_t>(bits >> 31) << 63;
    const std::uint32_t field = (bits >> 23) & 0xFFu;
    std::uint32_t fraction = bits & 0x7FFFFFu;
    std::uint64_t exponent;
    if (field == 0xFF) {
        exponent = 0x7FF;
    } else if (field != 0) {
        exponent = field - 127 + 1023;
    } else if (fraction == 0) {
        return sign;
    } else {
        const int lift = std::countl_zero(fraction) - 8;  // brings the top bit to bit 23
        fraction = (fraction << lift) & 0x7FFFFFu;
        exponent = static_cast<std::uint64_t>(-126 - lift + 1023);
    }
    return sign | (exponent << 52) | (static_cast<std::uint64_t>(fraction) << 29);
}

}  // namespace

int write_double_text(double value, char* out) {
    return write_text<double_significance>(std::bit_cast<std::uint64_t>(value), out, 'D');
}

NumberText format_double(double value) {
    NumberText text;
    text.length = static_cast<std::uint8_t>(write_double_text(value, text.chars));
    return text;
}

NumberText format_single(float value) {
    NumberText text;
    text.length = static_cast<std::uint8_t>(write_text<single_significance>(
        widen_single_bits(std::bit_cast<std::uint32_t>(value)), text.chars, 'E'));
    return text;
}
