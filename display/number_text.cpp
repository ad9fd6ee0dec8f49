// NumberText: double and single to text by extended scaling and a 72-bit
// fraction; see number_text.h for the method and its accuracy.
#include "display/number_text.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "digit words are laid out little-endian");

#include "common/types.h"
#include "display/decimal_scaling.h"

namespace {

constexpr int double_significance = 15;
constexpr int single_significance = 7;

}  // namespace

const TenPowerFactors ten_power_factors = decimal_scaling::factor_bits;

namespace {

using decimal_scaling::scaled_bits;

constexpr std::uint64_t sign_bit = 0x8000000000000000u;
constexpr std::uint64_t exponent_field = 0x7FF0000000000000u;
constexpr std::uint64_t fraction_field = 0x000FFFFFFFFFFFFFu;
constexpr std::uint64_t quiet_bit = 0x0008000000000000u;
constexpr std::uint64_t indefinite = 0xFFF8000000000000u;

inline void set_word(DecimalDigits& d, const char* word, std::uint8_t length) {
    std::memcpy(d.digits, word, length);
    d.count = length;
    d.exponent = 1;
}

// The 16-digit stage on the bits of a double.
inline DecimalDigits digits_of_bits(std::uint64_t bits) {
    DecimalDigits d;
    const std::uint64_t magnitude = bits & ~sign_bit;
    d.sign = (bits & sign_bit) && magnitude != 0 ? '-' : ' ';
    if (magnitude == 0) {
        d.digits[0] = '0';
        d.count = 1;
        d.exponent = 0;
        return d;
    }
    if ((magnitude & exponent_field) == exponent_field) {
        const std::uint64_t fraction = magnitude & fraction_field;
        if (bits == indefinite) {
            set_word(d, "1#IND", 5);
        } else if (fraction == 0) {
            set_word(d, "1#INF", 5);
        } else if (fraction & quiet_bit) {
            set_word(d, "1#QNAN", 6);
        } else {
            set_word(d, "1#SNAN", 6);
        }
        return d;
    }

    // |value| as an extended: significand with explicit leading one, biased
    // exponent E; a denormal double comes out normalised.
    const int field = static_cast<int>(magnitude >> 52);
    std::uint64_t significand;
    std::int32_t biased;
    if (field != 0) {
        significand = sign_bit | (magnitude << 11);
        biased = field - 1023 + 16383;
    } else {
        const int lead = std::countl_zero(magnitude);
        significand = magnitude << lead;
        biased = -1011 - lead + 16383;
    }
    const std::int32_t top = static_cast<std::int32_t>(significand >> 56);

    // Decimal exponent estimate: the digit count before the point or one less.
    // Arithmetic shift floors a negative quotient.
    std::int32_t n =
        (19728 * biased + 77 * (biased >> 8) + 154 * top - (4931 * 65536 + 4852)) >> 16;

    int exponent = n;
    const ExtendedBits normalised{significand, static_cast<std::uint16_t>(biased)};
    const ExtendedBits y = scaled_bits(magnitude, normalised, -n, exponent);

    // F = y + 922·2^-64 as a whole number over 2^67: y·2^67 is whole because
    // y >= 2^-4 carries a 64-bit significand, and 922·2^-64 is 922·2^3 / 2^67.
    // (Every 72-bit fraction F·2^72 ends in at least five zero bits.)
    const int shift = y.biased_exponent - 16383 + 4;  // 0 to 3
    std::uint64_t above = (y.significand >> 1) >> (63 - shift);
    std::uint64_t g = y.significand << shift;
    above += __builtin_add_overflow(g, 922u * 8, &g);

    // Sixteen multiplications by ten, each digit the integer part. Ten times a
    // fraction of w bits is five times it read with w - 1 fraction bits, so each
    // step multiplies by five (a shift and an add) and lets the point move one
    // bit down: after step i the fraction has 66 - i bits and the digit is what
    // stands above them. The first six steps carry the bits above the low word
    // in `above`; from the seventh on, five times the fraction fits one word. The
    // digits collect in two words (first digit in the lowest byte), stored once.
    std::uint64_t low = 0, high = 0;
#pragma GCC unroll 6
    for (int i = 0; i < 6; ++i) {
        const int w = 66 - i;
        const std::uint64_t spill = g >> 62;
        const std::uint64_t carry = __builtin_add_overflow(g, g << 2, &g);
        above = above * 5 + spill + carry;
        std::uint64_t digit;
        if (w >= 64) {
            digit = above >> (w - 64);
            above &= (std::uint64_t{1} << (w - 64)) - 1;
        } else {
            digit = (above << (64 - w)) | (g >> w);
            above = 0;
            g &= (std::uint64_t{1} << w) - 1;
        }
        low |= digit << (8 * i);
    }

#pragma GCC unroll 10
    for (int i = 6; i < 16; ++i) {
        const int w = 66 - i;
        g += g << 2;
        const std::uint64_t digit = g >> w;
        g &= (std::uint64_t{1} << w) - 1;
        if (i < 8) {
            low |= digit << (8 * i);
        } else {
            high |= digit << (8 * (i - 8));
        }
    }
    // Digits 9 to 16 are the high word's bytes from the lowest up; the first
    // digit is never zero, so the count of zero bytes at the top ends somewhere.
    const int k = high != 0 ? 16 - std::countl_zero(high) / 8 : 8 - std::countl_zero(low) / 8;
    constexpr std::uint64_t ascii_zeros = 0x3030303030303030u;
    low += ascii_zeros;
    high += ascii_zeros;
    std::memcpy(d.digits, &low, 8);
    std::memcpy(d.digits + 8, &high, 8);
    d.count = static_cast<std::uint8_t>(k);
    d.exponent = static_cast<std::int16_t>(exponent);
    return d;
}

// The length of digits[0..k) without its trailing '0' characters, at least
// one; digits has 16 readable bytes whatever k is.
inline int length_without_trailing_zeros(const char* digits, int k) {
    constexpr std::uint64_t zeros = 0x3030303030303030u;
    constexpr std::uint64_t all = ~std::uint64_t{0};
    std::uint64_t low, high;
    std::memcpy(&low, digits, 8);
    std::memcpy(&high, digits + 8, 8);
    // Non-zero bytes mark digits other than '0'; bytes from k on are cleared.
    low = (low ^ zeros) & (k >= 8 ? all : (std::uint64_t{1} << (8 * k)) - 1);
    high = (high ^ zeros) & (k <= 8 ? 0 : k >= 16 ? all : (std::uint64_t{1} << (8 * (k - 8))) - 1);
    if (high != 0) return 16 - std::countl_zero(high) / 8;
    if (low != 0) return 8 - std::countl_zero(low) / 8;
    return 1;
}

// Rounds in place; digits has 16 readable bytes and holds count digits, the
// last one worth 10^q.
inline void round_in_place(char* digits, int& count, int& q, int significance) {
    int k = count;
    if (k > significance) {
        q += k - significance;
        k = significance;
        // One is added to the last kept digit when the first dropped one is 5
        // or more (without a branch: that is a coin toss on the listing's
        // values); only a digit that reaches ten needs the carry walk.
        digits[k - 1] = static_cast<char>(digits[k - 1] + (digits[significance] >= '5'));
        if (digits[k - 1] > '9') [[unlikely]] {
            while (k > 0 && digits[k - 1] > '8') {
                --k;
                ++q;
            }
            if (k == 0) {
                digits[0] = '1';
                k = 1;
            } else {
                ++digits[k - 1];
            }
        }
    }
    const int kept = length_without_trailing_zeros(digits, k);
    q += k - kept;
    count = kept;
}

// Lays out sign, digits and q into out (24 bytes); returns the text's length.
// The pieces are moved in fixed 16-byte blocks through a scratch line, which
// costs less than copies sized to the digit count, and the three fixed forms
// share one path: the text is a window on the digits with sixteen '0's on
// either side, the integer part first (none when p <= 0), then the point and
// the fraction when p < k. Bytes past the length are of no account.
inline int lay_out(char* out, char sign, const char* digits, int k, int q, int significance,
                   char letter) {
    char line[64] = {};
    char padded[48];  // sixteen '0's, the k digits, '0's
    std::memset(padded, '0', 16);
    std::memcpy(padded + 16, digits, 16);
    std::memset(padded + 16 + k, '0', 16);
    line[0] = sign;
    const int p = q + k;  // digits before the point
    int length;
    if (q < -significance || p > significance) [[unlikely]] {
        line[1] = padded[16];
        line[2] = '.';
        std::memcpy(line + 3, padded + 17, 16);
        int at = k > 1 ? k + 2 : 2;
        int e = p - 1;
        line[at] = letter;
        line[at + 1] = e < 0 ? '-' : '+';
        at += 2;
        if (e < 0) e = -e;
        if (e >= 100) {
            line[at++] = static_cast<char>('0' + e / 100);
            e %= 100;
        }
        line[at] = static_cast<char>('0' + e / 10);
        line[at + 1] = static_cast<char>('0' + e % 10);
        length = at + 2;
    } else {
        const int whole = p > 0 ? p : 0;
        std::memcpy(line + 1, padded + 16, 16);
        line[1 + whole] = '.';
        std::memcpy(line + 2 + whole, padded + 16 + p, 16);
        length = p < k ? 2 + whole + (k - p) : 1 + whole;
    }
    std::memcpy(out, line, 24);
    return length;
}

inline NumberText format_bits(std::uint64_t bits, int significance, char letter) {
    DecimalDigits d = digits_of_bits(bits);
    int k = d.count;
    int q = (k == 1 && d.digits[0] == '0') ? 0 : d.exponent - k;
    round_in_place(d.digits, k, q, significance);
    NumberText text;
    text.length = static_cast<std::uint8_t>(
        lay_out(text.chars, d.sign, d.digits, k, q, significance, letter));
    return text;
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

DecimalDigits decimal_digits(double value) {
    return digits_of_bits(std::bit_cast<std::uint64_t>(value));
}

DigitString round_digits(std::string_view digits, int last_power, int significance) {
    DigitString r{};
    int k = static_cast<int>(digits.size() < 16 ? digits.size() : 16);
    std::memcpy(r.digits, digits.data(), k);
    int q = last_power;
    round_in_place(r.digits, k, q, significance);
    r.count = static_cast<std::uint8_t>(k);
    r.last_power = static_cast<std::int16_t>(q);
    return r;
}

void set_number_text_software([[maybe_unused]] bool software) {
#if defined(__x86_64__) || defined(__i386__)
    decimal_scaling::scaling_in_software = software;
#endif
}

NumberText format_double(double value) {
    return format_bits(std::bit_cast<std::uint64_t>(value), double_significance, 'D');
}

NumberText format_single(float value) {
    return format_bits(widen_single_bits(std::bit_cast<std::uint32_t>(value)), single_significance,
                       'E');
}
