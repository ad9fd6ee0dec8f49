// NumberText: double and single to text by extended scaling and a 72-bit
// fraction; see number_text.h for the method and its accuracy.
#include "display/number_text.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "digit words are laid out little-endian");

#include "common/soft_extended.h"
#include "common/types.h"

namespace {

constexpr int double_significance = 15;
constexpr int single_significance = 7;

}  // namespace

// Generated once from exact rational powers of ten, each rounded to a 64-bit
// significand, ties to even; the downward entries are rounded from the exact
// reciprocals, not divided out in extended.
namespace {
constexpr TenPowerFactors factor_bits = {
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
}  // namespace

const TenPowerFactors ten_power_factors = factor_bits;

namespace {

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
constexpr ExtendedTables extended_tables = make_tables();
constexpr extended limit_l = from_bits(scaling_limit);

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
[[gnu::noinline, gnu::cold]] ExtendedBits scale_with_own_settings(std::uint64_t magnitude,
                                                                  ExtendedBits normalised, int m,
                                                                  int& n) {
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
bool scaling_in_software = false;
#endif

ExtendedBits scale_in_software(ExtendedBits a, int m, int& n) {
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
    scaling_in_software = software;
#endif
}

NumberText format_double(double value) {
    return format_bits(std::bit_cast<std::uint64_t>(value), double_significance, 'D');
}

NumberText format_single(float value) {
    return format_bits(widen_single_bits(std::bit_cast<std::uint32_t>(value)), single_significance,
                       'E');
}
