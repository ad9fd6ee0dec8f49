// Tests of the number text form: exact texts of doubles and singles, the text
// against its two conversion stages taken one at a time (the reference in
// decimal_digits_reference.h), the power-of-ten factors against powers of ten
// rounded here from exact whole numbers, and the caller's x87 settings left
// as they were.
#include "display/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/soft_extended.h"
#include "common/types.h"
#include "decimal_digits_reference.h"
#include "display/decimal_scaling.h"

namespace {

constexpr std::uint64_t B(double v) {
    return std::bit_cast<std::uint64_t>(v);
}
double D(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

struct TextCase {
    const char* what;
    std::uint64_t bits;
    const char* text;
};

// Value, as the double nearest to the literal or by bit pattern, and its complete text.
const TextCase double_texts[] = {
    {"zero", B(0.0), " 0"},
    {"negative zero", 0x8000000000000000u, " 0"},
    {"one half", B(0.5), " .5"},
    {"one", B(1.0), " 1"},
    {"minus one", B(-1.0), "-1"},
    {"100", B(100.0), " 100"},
    {"100000", B(100000.0), " 100000"},
    {"2500000000", B(2500000000.0), " 2500000000"},
    {"1/3", 0x3FD5555555555555u, " .333333333333333"},
    {"2/3", 0x3FE5555555555555u, " .666666666666667"},
    {"-2.5", B(-2.5), "-2.5"},
    {"0.1", B(0.1), " .1"},
    {"0.05", B(0.05), " .05"},
    {"0.001", B(0.001), " .001"},
    {"0.00001", B(0.00001), " .00001"},
    {"0.0001", B(0.0001), " .0001"},
    {"0.1 + 0.2", 0x3FD3333333333334u, " .3"},
    {"pi", 0x400921FB54442D18u, " 3.14159265358979"},
    {"3.1415926", 0x400921FB4D12D84Au, " 3.1415926"},
    {"1/7", 0x3FC2492492492492u, " .142857142857143"},
    {"123456789.012345", B(123456789.012345), " 123456789.012345"},
    {"12345678901234.5", B(12345678901234.5), " 12345678901234.5"},
    {"123456789012345", B(123456789012345.0), " 123456789012345"},
    {"100000000000000.5", B(100000000000000.5), " 100000000000001"},
    {"1e14", B(1e14), " 100000000000000"},
    {"999999999999999", B(999999999999999.0), " 999999999999999"},
    {"999999999999999.9", 0x430C6BF52633FFFFu, " 1D+15"},
    {"1e15", B(1e15), " 1D+15"},
    {"1e16", B(1e16), " 1D+16"},
    {"1234567890123456", B(1234567890123456.0), " 1.23456789012346D+15"},
    {"123456789012345678", 0x437B69B4BA630F35u, " 1.23456789012346D+17"},
    {"1e-15", B(1e-15), " .000000000000001"},
    {"1.2e-14", B(1.2e-14), " .000000000000012"},
    {"1.23e-14", B(1.23e-14), " 1.23D-14"},
    {"1.5e-15", B(1.5e-15), " 1.5D-15"},
    {"1e-16", B(1e-16), " 1D-16"},
    {"0.000123456789012345", B(0.000123456789012345), " 1.23456789012345D-04"},
    {"0.9999999999999999", 0x3FEFFFFFFFFFFFFFu, " 1"},
    {"two-stage rounding", 0x3FE16CC9AE7CF680u, " .54452976302828"},
    {"1e100", B(1e100), " 1D+100"},
    {"1e300", B(1e300), " 1D+300"},
    {"1e-100", B(1e-100), " 1D-100"},
    {"-1.23456789012345e-100", B(-1.23456789012345e-100), "-1.23456789012345D-100"},
    {"largest double", 0x7FEFFFFFFFFFFFFFu, " 1.79769313486232D+308"},
    {"smallest denormal", 0x0000000000000001u, " 4.94065645841247D-324"},
    {"largest denormal", 0x000FFFFFFFFFFFFFu, " 2.2250738585072D-308"},
    {"2^709", 0x6C40000000000000u, " 2.69318958159277D+213"},
    {"positive infinity", 0x7FF0000000000000u, " 1.#INF"},
    {"negative infinity", 0xFFF0000000000000u, "-1.#INF"},
    {"quiet NaN", 0x7FF8000000000000u, " 1.#QNAN"},
    {"indefinite", 0xFFF8000000000000u, "-1.#IND"},
    {"negative quiet NaN", 0xFFF8000000000001u, "-1.#QNAN"},
    {"signalling NaN", 0x7FF0000000000001u, " 1.#SNAN"},
    {"negative signalling NaN", 0xFFF0000000000001u, "-1.#SNAN"},
    {"99999.99999999999", B(99999.99999999999), " 100000"},
    {"-0.0177026185808078", B(-0.0177026185808078), "-1.77026185808078D-02"},
    {"0.012345678901234", B(0.012345678901234), " .012345678901234"},
    {"0.0177", B(0.0177), " .0177"},
    {"-12345678901234.5", B(-12345678901234.5), "-12345678901234.5"},
    // Exact remainder in the 16th place just past the 0.4998 step (0.50021 of
    // a unit): the 16th digit becomes 5 and the 15th rounds up, where a single
    // correct rounding would not (4712.2240492345245002...).
    {"just past the step", 0x40B268395B4A66FAu, " 4712.22404923453"},
    {"just past the step, below 0.1", 0x3F8220445FF0803Du, " 8.85060708793628D-03"},
    {"just past the step, nine digits before the point", 0x41B0F4576C908DFBu, " 284448620.564667"},
    // Remainder between one half and the step: the 16th digit stays 4 and the
    // 15th is kept (0.85241421854525945001...), where rounding to 16 digits at
    // one half and then to 15 would carry.
    {"between one half and the step", 0x3FEB46FA2EE9835Eu, " .852414218545259"},
    {"between one half and the step, 5 digits before the point", 0x40E173A37B63BA94u,
     " 35741.1088122028"},
    {"between one half and the step, one digit before the point", 0x401AD717AB70E68Fu,
     " 6.71005123020735"},
    {"between one half and the step, below 0.1", 0x3EFFA73B2EF84732u, " 3.01868885213614D-05"},
    // Texts that a one-unit change in the last bit of a scaling product would
    // change: of the second of two products, of each of three, of the only one.
    {"last bit of the second product", 0x62C9DC810A3A1072u, " 7.62497972549256D+167"},
    {"last bit of each of three products", 0x2B22F111A42D89B1u, " 6.76565506005316D-101"},
    {"last bit of the one product", 0x4326CDE2A5E53C11u, " 3.20941140860058D+15"},
    {"last bit of the one product, again", 0x4325530608620BC5u, " 3.00112994323811D+15"},
    {"16th digit made 5 by the step, far up", 0x5285CF0DB57F2D84u, " 3.4707278260862D+89"},
    // The rounding digit carried across the two halves of eight digits
    // (16 digits dddddddd9999999x): on into the upper half at 5 and 9, kept
    // out of it at 4.
    {"carry from the lower half at 5", 0x3FBF9ADD3B84E632u, " .12345679"},
    {"carry from the lower half at 9", 0x3FBF9ADD3B84E64Fu, " .12345679"},
    {"no carry from the lower half at 4", 0x3FBF9ADD3B84E62Bu, " .123456789999999"},
    {"carry into a half of one 1", 0x3FE00000055E63B4u, " .50000001"},
    {"no carry into a half of one 1", 0x3FE00000055E63B3u, " .500000009999999"},
    {"carry into the first digit", 0x3FB99999C48CB737u, " .10000001"},
    {"all nines, no carry at 4", 0x3FEFFFFFFFFFFFFBu, " .999999999999999"},
};

TEST(NumberText, DoubleTexts) {
    for (const auto& c : double_texts) {
        EXPECT_EQ(format_double(D(c.bits)).view(), c.text) << c.what;
    }
}

// The text written into a caller's buffer is the same, whatever stood there.
TEST(NumberText, WrittenIntoABufferAsReturned) {
    for (const auto& c : double_texts) {
        char buffer[number_text_room + 8];
        std::memset(buffer, '#', sizeof buffer);
        const int length = write_double_text(D(c.bits), buffer + 4);
        EXPECT_EQ(std::string(buffer + 4, length), c.text) << c.what;
        EXPECT_EQ(std::string(buffer, 4), "####") << c.what;
        EXPECT_EQ(std::string(buffer + 4 + number_text_room, 4), "####") << c.what;
    }
}

struct SingleCase {
    const char* what;
    std::uint32_t bits;
    const char* text;
};

constexpr std::uint32_t S(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

const SingleCase single_texts[] = {
    {"2.7", S(2.7f), " 2.7"},
    {"0.1", S(0.1f), " .1"},
    {"1e7", S(1e7f), " 1E+07"},
    {"16777216", S(16777216.0f), " 1.677722E+07"},
    {"1.5e-7", S(1.5e-7f), " 1.5E-07"},
    {"1e-7", S(1e-7f), " .0000001"},
    {"1/3", S(1.0f / 3.0f), " .3333333"},
    {"2/3", S(2.0f / 3.0f), " .6666667"},
    {"0.05", S(0.05f), " .05"},
    {"negative zero", 0x80000000u, " 0"},
    {"largest single", 0x7F7FFFFFu, " 3.402823E+38"},
    {"smallest denormal", 0x00000001u, " 1.401298E-45"},
    {"negative infinity", 0xFF800000u, "-1.#INF"},
    {"indefinite", 0xFFC00000u, "-1.#IND"},
    {"quiet NaN", 0x7FC00000u, " 1.#QNAN"},
    {"signalling NaN", 0x7F800001u, " 1.#SNAN"},
    // Eight digits 99999997: the rounding carries through all seven.
    {"0.01", S(0.01f), " .01"},
    // 99999988: the seventh digit rounds up to 9 and stops there.
    {"0.01 less a unit", 0x3C23D709u, " 9.999999E-03"},
    // 99999994: no carry, seven nines.
    {"0.1 less a unit", 0x3DCCCCCCu, " 9.999999E-02"},
};

TEST(NumberText, SingleTexts) {
    for (const auto& c : single_texts) {
        EXPECT_EQ(format_single(std::bit_cast<float>(c.bits)).view(), c.text) << c.what;
    }
}

// The text as the two stages and the layout rules give it, built from
// decimal_digits and round_digits: the sign, then the digits in plain form
// unless that needs more than `significance` digits before the point or a
// digit beyond that many places, else d.ddd, the letter, the sign and two or
// three digits of the exponent.
std::string laid_out_by_rules(bool negative, const std::string& digits, int p, int significance,
                              char letter);

std::string text_from_stages(double v, int significance, char letter) {
    const DecimalDigits d = decimal_digits(v);
    if (v == 0) return std::string(1, d.sign) + "0";
    const DigitString r = round_digits(d.view(), d.exponent - d.count, significance);
    return laid_out_by_rules(d.sign == '-', std::string(r.view()), r.last_power + r.count,
                             significance, letter);
}

// The one-pass text (its rounding worked on whole halves of the digits) is
// the two stages' text: on the tables, and on random finite doubles and
// singles, of every magnitude and of few significant bits (whose digits end in
// runs of zeros and nines, where the rounding carries).
TEST(NumberText, TextsAgreeWithTheTwoStages) {
    for (const auto& c : double_texts) {
        const double v = D(c.bits);
        if (std::isfinite(v)) {
            EXPECT_EQ(text_from_stages(v, 15, 'D'), c.text) << c.what;
        }
    }
    for (const auto& c : single_texts) {
        const float v = std::bit_cast<float>(c.bits);
        if (std::isfinite(v)) {
            EXPECT_EQ(text_from_stages(v, 7, 'E'), c.text) << c.what;
        }
    }
    std::mt19937_64 rng(20261224);
    for (int i = 0; i < 300000; ++i) {
        std::uint64_t bits = rng();
        if (i % 2) {
            const double few = std::ldexp(static_cast<double>((rng() % 100000) | 1),
                                          static_cast<int>(rng() % 120) - 60);
            bits = B(i % 4 == 1 ? few : -few);
        }
        const double v = D(bits);
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(format_double(v).view(), text_from_stages(v, 15, 'D')) << std::hex << bits;
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const float g = i % 2 ? static_cast<float>(v) : f;
        if (!std::isfinite(g)) continue;
        ASSERT_EQ(format_single(g).view(), text_from_stages(g, 7, 'E'))
            << std::hex << std::bit_cast<std::uint32_t>(g);
    }
}

// The layout of every digit count k and every place of the point p that a
// text can have, plain and exponent form, both signs: the value nearest to
// the decimal d1...dk x 10^(p-k) (digits well clear of any rounding
// boundary) gives exactly those digits laid out by the rules, written into a
// buffer without a byte before it or past its room.
std::string laid_out_by_rules(bool negative, const std::string& digits, int p, int significance,
                              char letter) {
    const int k = static_cast<int>(digits.size());
    std::string text(1, negative ? '-' : ' ');
    if (p - k < -significance || p > significance) {
        text += digits.substr(0, 1);
        if (k > 1) text += "." + digits.substr(1);
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "%c%c%02d", letter, p - 1 < 0 ? '-' : '+',
                      std::abs(p - 1));
        return text + exponent;
    }
    if (p <= 0) return text + "." + std::string(-p, '0') + digits;
    if (p < k) return text + digits.substr(0, p) + "." + digits.substr(p);
    return text + digits + std::string(p - k, '0');
}

TEST(NumberText, EveryDigitCountAndPointPlace) {
    const std::string pattern = "736251498372615";  // no zero: k digits stay k
    for (int significance : {15, 7}) {
        for (int k = 1; k <= significance; ++k) {
            const std::string digits = pattern.substr(pattern.size() - k);
            for (int p = -significance - 3; p <= significance + 3; ++p) {
                for (bool negative : {false, true}) {
                    const std::string decimal =
                        (negative ? "-0." : "0.") + digits + "e" + std::to_string(p);
                    const std::string want = laid_out_by_rules(negative, digits, p, significance,
                                                               significance == 15 ? 'D' : 'E');
                    std::string got;
                    if (significance == 15) {
                        char buffer[number_text_room + 8];
                        std::memset(buffer, '#', sizeof buffer);
                        const int length =
                            write_double_text(std::strtod(decimal.c_str(), nullptr), buffer + 4);
                        got.assign(buffer + 4, length);
                        EXPECT_EQ(std::string(buffer, 4), "####") << decimal;
                        EXPECT_EQ(std::string(buffer + 4 + number_text_room, 4), "####") << decimal;
                    } else {
                        got = std::string(
                            format_single(std::strtof(decimal.c_str(), nullptr)).view());
                    }
                    EXPECT_EQ(got, want) << decimal;
                }
            }
        }
    }
}

struct DigitsCase {
    const char* what;
    std::uint64_t bits;
    const char* digits;
    int exponent;
};

// The 16-digit stage: digits truncated after adding 922·2^-64 to the scaled value.
const DigitsCase digit_cases[] = {
    {"two-stage rounding", 0x3FE16CC9AE7CF680u, "5445297630282795", 0},
    {"1/3", 0x3FD5555555555555u, "3333333333333333", 0},
    {"one, scaled to L and corrected", B(1.0), "1", 1},
    {"ten", B(10.0), "1", 2},
    {"999999999999999.9", 0x430C6BF52633FFFFu, "9999999999999999", 15},
    {"0.9999999999999999", 0x3FEFFFFFFFFFFFFFu, "9999999999999999", 0},
    {"largest double", 0x7FEFFFFFFFFFFFFFu, "1797693134862316", 309},
    {"smallest denormal", 0x0000000000000001u, "4940656458412465", -323},
    {"-2.5", B(-2.5), "25", 1},
    {"zero", B(0.0), "0", 0},
    {"infinity", 0x7FF0000000000000u, "1#INF", 1},
};

TEST(NumberText, DecimalDigits) {
    for (const auto& c : digit_cases) {
        const DecimalDigits d = decimal_digits(D(c.bits));
        EXPECT_EQ(d.view(), c.digits) << c.what;
        EXPECT_EQ(d.exponent, c.exponent) << c.what;
        EXPECT_EQ(d.sign, (c.bits >> 63) ? '-' : ' ') << c.what;
    }
}

struct RoundCase {
    const char* what;
    const char* digits;
    int q;
    int significance;
    const char* rounded;
    int rounded_q;
};

const RoundCase round_cases[] = {
    {"16th digit 5 rounds up, zero dropped", "5445297630282795", -16, 15, "54452976302828", -14},
    {"all nines carry to one", "9999999999999999", -16, 15, "1", 0},
    {"only the next digit decides", "1234567499999999", -16, 7, "1234567", -7},
    {"next digit 5 rounds up", "12345675", -8, 7, "1234568", -7},
    {"carry through nines", "1299999999999996", -16, 15, "13", -2},
    {"up from a zero digit", "1200000000000005", -16, 15, "120000000000001", -15},
    {"carry grows q by digits dropped", "95", 0, 1, "1", 2},
    {"below the significance: unchanged", "123", -3, 15, "123", -3},
    {"trailing zeros dropped", "1040", -2, 15, "104", -1},
    {"zero stays one digit", "0", 0, 15, "0", 0},
    {"stored word passes", "1#QNAN", -5, 15, "1#QNAN", -5},
};

TEST(NumberText, RoundDigits) {
    for (const auto& c : round_cases) {
        const DigitString r = round_digits(c.digits, c.q, c.significance);
        EXPECT_EQ(r.view(), c.rounded) << c.what;
        EXPECT_EQ(r.last_power, c.rounded_q) << c.what;
    }
}

// Powers of ten rounded to extended from exact whole numbers, independently
// of the product's own tables: a whole number as 32-bit limbs, lowest first.
using Whole = std::vector<std::uint32_t>;

int bit_length(const Whole& w) {
    for (int i = static_cast<int>(w.size()) - 1; i >= 0; --i)
        if (w[i] != 0) return 32 * i + 32 - std::countl_zero(w[i]);
    return 0;
}

bool bit(const Whole& w, int i) {
    return i >= 0 && i / 32 < static_cast<int>(w.size()) && ((w[i / 32] >> (i % 32)) & 1);
}

void times_small(Whole& w, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : w) {
        const std::uint64_t v = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(v);
        carry = v >> 32;
    }
    if (carry != 0) w.push_back(static_cast<std::uint32_t>(carry));
}

bool at_least(const Whole& a, const Whole& b) {
    for (std::size_t i = std::max(a.size(), b.size()); i-- > 0;) {
        const std::uint32_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return true;
}

void subtract(Whole& a, const Whole& b) {  // a >= b
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t v = std::int64_t{a[i]} - (i < b.size() ? b[i] : 0) - borrow;
        borrow = v < 0;
        a[i] = static_cast<std::uint32_t>(v + (borrow << 32));
    }
}

// The nearest extended value of the 65-bit whole number q (top bit at bit
// 64) times 2^scale, with `sticky` for non-zero bits below q: ties to even.
ExtendedBits rounded_extended(unsigned __int128 q, bool sticky, int scale) {
    std::uint64_t significand = static_cast<std::uint64_t>(q >> 1);
    int exponent = 16383 + 64 + scale;
    if ((q & 1) && (sticky || (significand & 1))) {
        if (++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return {significand, static_cast<std::uint16_t>(exponent)};
}

// 10^k rounded to the nearest extended value, ties to even, for |k| <= 4000.
ExtendedBits nearest_ten_power(int k) {
    Whole ten{1};
    for (int i = 0; i < (k < 0 ? -k : k); ++i) times_small(ten, 10);
    const int length = bit_length(ten);
    if (k >= 0) {
        // The first 65 bits of 10^k, the rest sticky.
        unsigned __int128 q = 0;
        for (int i = 0; i < 65; ++i) q = (q << 1) | bit(ten, length - 1 - i);
        bool sticky = false;
        for (int i = length - 66; i >= 0; --i) sticky = sticky || bit(ten, i);
        return rounded_extended(q, sticky, length - 1 - 64);
    }
    // floor(2^(length + 64) / 10^-k) has 65 bits; long division bit by bit.
    Whole rest{1};
    unsigned __int128 q = 0;
    for (int i = 0; i < length + 64; ++i) {
        times_small(rest, 2);
        q <<= 1;
        if (at_least(rest, ten)) {
            subtract(rest, ten);
            q |= 1;
        }
    }
    const bool sticky = bit_length(rest) != 0;
    return rounded_extended(q, sticky, -(length + 64));
}

// The chain's factors, as the product's table lays them out (its header).
TenPowerFactors exact_factors() {
    const int powers[19] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32, 40, 48, 56, 64, 128, 192, 256, 320};
    TenPowerFactors t{};
    for (int i = 0; i < 19; ++i) {
        t.up[i] = nearest_ten_power(powers[i]);
        t.down[i] = nearest_ten_power(-powers[i]);
    }
    return t;
}

const TenPowerFactors ten_power_factors = exact_factors();

// The scaling: |value| x 10^-n with n the decimal exponent estimate, as the
// number text computes it, here from the formula on the extended fields.
struct Magnitude {
    ExtendedBits bits;
    int n;
};

Magnitude magnitude_of(std::uint64_t bits) {
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    const int field = static_cast<int>(magnitude >> 52);
    const int lead = field != 0 ? 0 : std::countl_zero(magnitude);
    const std::uint64_t significand =
        field != 0 ? (std::uint64_t{1} << 63) | (magnitude << 11) : magnitude << lead;
    const std::int32_t e = field != 0 ? field - 1023 + 16383 : -1011 - lead + 16383;
    const std::int32_t t = static_cast<std::int32_t>(significand >> 56);
    const int n = (19728 * e + 77 * (e >> 8) + 154 * t - (4931 * 65536 + 4852)) >> 16;
    return {{significand, static_cast<std::uint16_t>(e)}, n};
}

// The same products in the software extended type, each rounded by its multiply.
ExtendedBits scaled_in_software(Magnitude a, int& n) {
    const int m = -a.n;
    const ExtendedBits* table = m > 0 ? ten_power_factors.up : ten_power_factors.down;
    const unsigned u = static_cast<unsigned>(m > 0 ? m : -m);
    auto soft = [](ExtendedBits b) {
        return SoftExtended{false, b.biased_exponent, b.significand};
    };
    SoftExtended y = soft(a.bits);
    auto times = [&](ExtendedBits f) { y = soft_multiply_core(y, soft(f)).value; };
    if (u & 7u) times(table[(u & 7u) - 1]);
    if ((u >> 3) & 7u) times(table[6 + ((u >> 3) & 7u)]);
    if (u >> 6) times(table[13 + (u >> 6)]);
    unsigned flags = 0;
    if (soft_compare_core(y, soft(scaling_limit), flags) != Ordering::less) {
        times(ten_power_factors.down[0]);
        ++n;
    }
    return {y.significand, y.exponent};
}

std::string show(ExtendedBits b, int n) {
    char s[48];
    std::snprintf(s, sizeof s, "%04X:%016llX n=%d", b.biased_exponent,
                  static_cast<unsigned long long>(b.significand), n);
    return s;
}

struct ScalingCase {
    const char* what;
    std::uint64_t bits;
};

// Values whose scaling products are exact ties or whose text turns on a
// product's last bit, found by searching the products' discarded bits.
const ScalingCase scaling_cases[] = {
    {"first product a tie, kept even", 0x3EAF29F8D8CBCD64u},
    {"first product a tie, kept even, far down", 0x2222259937930690u},
    {"first product a tie, rounded up to even", 0x3ECA2A0D031ED643u},
    {"first product a tie, rounded up to even, far down", 0x0976AC4C4907FA5Cu},
    {"second product a tie, kept even", 0x132FB40000000000u},
    {"second product a tie, kept even, again", 0x0553000000000000u},
    {"second product a tie, rounded up to even", 0x3DF6A05AE1AB8E00u},
    {"second product a tie, rounded up to even, again", 0x3B03260000000000u},
    {"second product a tie, rounded up to even, far down", 0x195E000000000000u},
    {"text turns on each of three products", 0x2B22F111A42D89B1u},
    {"text turns on the second product", 0x62C9DC810A3A1072u},
    {"corrected by a tenth", 0x3FEFFFFFFFFFFFFFu},
    {"one", 0x3FF0000000000000u},
    {"smallest denormal", 0x0000000000000001u},
    {"largest double", 0x7FEFFFFFFFFFFFFFu},
};

#if defined(__x86_64__) || defined(__i386__)
// The same products on the x87 at 64-bit precision, to nearest, every
// exception masked (the caller sets that control word).
ExtendedBits scaled_on_the_x87(Magnitude a, int& n) {
    auto x87 = [](ExtendedBits b) {
        extended v;
        std::memcpy(&v, &b.significand, 8);
        std::memcpy(reinterpret_cast<char*>(&v) + 8, &b.biased_exponent, 2);
        return v;
    };
    const int m = -a.n;
    const ExtendedBits* table = m > 0 ? ten_power_factors.up : ten_power_factors.down;
    const unsigned u = static_cast<unsigned>(m > 0 ? m : -m);
    volatile extended y = x87(a.bits);
    if (u & 7u) y = y * x87(table[(u & 7u) - 1]);
    if ((u >> 3) & 7u) y = y * x87(table[6 + ((u >> 3) & 7u)]);
    if (u >> 6) y = y * x87(table[13 + (u >> 6)]);
    if (y >= x87(scaling_limit)) {
        y = y * x87(ten_power_factors.down[0]);
        ++n;
    }
    const extended result = y;
    ExtendedBits hardware;
    std::memcpy(&hardware.significand, &result, 8);
    std::memcpy(&hardware.biased_exponent, reinterpret_cast<const char*>(&result) + 8, 2);
    return hardware;
}
#endif

void expect_scaling_agrees(std::uint64_t bits, const char* what) {
    const Magnitude a = magnitude_of(bits);
    int n_exact = a.n, n_soft = a.n;
    const ExtendedBits exact = decimal_scaling::scaled_bits(a.bits, -a.n, n_exact);
    const ExtendedBits soft = scaled_in_software(a, n_soft);
    ASSERT_EQ(show(exact, n_exact), show(soft, n_soft)) << what << " " << std::hex << bits;
#if defined(__x86_64__) || defined(__i386__)
    int n_x87 = a.n;
    const ExtendedBits hardware = scaled_on_the_x87(a, n_x87);
    ASSERT_EQ(show(exact, n_exact), show(hardware, n_x87)) << what << " " << std::hex << bits;
#endif
}

// The integer products give the x87's bits and the software type's, on the
// ties and last-bit cases and on random doubles of every magnitude, plain and
// of few significant bits (whose products are ties far more often).
TEST(NumberText, ScalingProductsAgreeWithTheX87AndTheSoftwareType) {
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t defaults = 0x037F;
    asm volatile("fnclex\n\tfldcw %0" ::"m"(defaults));
#endif
    for (const auto& c : scaling_cases) expect_scaling_agrees(c.bits, c.what);
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = rng() & 0x7FFFFFFFFFFFFFFFu;
        if (i % 2) {
            const double few = std::ldexp(static_cast<double>((rng() % 4096) | 1),
                                          static_cast<int>(rng() % 2100) - 1074);
            bits = std::bit_cast<std::uint64_t>(few);
        }
        if ((bits >> 52) == 0x7FF || bits == 0) continue;
        expect_scaling_agrees(bits, "random");
    }
}

// The fifteen rounded digits of a scaled value y with decimal exponent n, as
// the two stages make them: floor(F x 10^16) with F = y + 922·2^-64, plus 5,
// its last digit dropped; 10^15 becomes 10^14 one place up.
struct Fifteen {
    std::uint64_t digits;
    int n;
    bool operator==(const Fifteen&) const = default;
};

Fifteen fifteen_of(ExtendedBits y, int n) {
    const int shift = y.biased_exponent - 16383 + 4;  // F·2^67 is whole
    const unsigned __int128 f = (static_cast<unsigned __int128>(y.significand) << shift) + 922 * 8;
    const unsigned __int128 sixteen = f * 10000000000000000u >> 67;
    const std::uint64_t rounded = static_cast<std::uint64_t>((sixteen + 5) / 10);
    if (rounded == 1000000000000000u) return {rounded / 10, n + 1};
    return {rounded, n};
}

std::string show(Fifteen f) {
    return std::to_string(f.digits) + " n=" + std::to_string(f.n);
}

// The one product's answer, or nothing where it leaves the value to the chain.
bool one_product(std::uint64_t bits, Fifteen& f) {
    const Magnitude a = magnitude_of(bits);
    return decimal_scaling::fifteen_at_once(a.bits.significand, a.bits.biased_exponent, f.digits,
                                            f.n);
}

// Wherever the one product answers, its digits and exponent are those of the
// chain of rounded products, computed here by the x87's own multiplies and by
// the software type's.
void expect_one_product_agrees(std::uint64_t bits, const char* what) {
    Fifteen product;
    if (!one_product(bits, product)) return;
    const Magnitude a = magnitude_of(bits);
    int n_soft = a.n;
    const ExtendedBits soft = scaled_in_software(a, n_soft);
    ASSERT_EQ(show(product), show(fifteen_of(soft, n_soft))) << what << " " << std::hex << bits;
#if defined(__x86_64__) || defined(__i386__)
    int n_x87 = a.n;
    const ExtendedBits hardware = scaled_on_the_x87(a, n_x87);
    ASSERT_EQ(show(product), show(fifteen_of(hardware, n_x87))) << what << " " << std::hex << bits;
#endif
}

struct OneProductCase {
    const char* what;
    std::uint64_t bits;
    bool one_product;  // the one product answers
    const char* text;
};

// One value or more of every side of every boundary, found by a search of
// doubles built next to the rounding boundaries. Where the product lies
// within 2^-11 of a whole number, the chain's own rounding can fall on the
// other side of it: those values are the reason for the guard.
const OneProductCase one_product_cases[] = {
    {"a fraction of 2^-10.4 above a whole number", 0x450D5AF0006B44FCu, true,
     " 4.43603612513174D+24"},
    {"a fraction of 2^-10.6, below 0.1", 0x3F72EC9D4386A37Eu, true, " 4.62018424188038D-03"},
    {"a fraction just short of the upper guard", 0x75C13B59D5A69B94u, true,
     " 1.65591456209526D+259"},
    {"a fraction just short of the upper guard, again", 0x4587E9BD202F742Fu, true,
     " 9.25091007855203D+26"},
    {"inside the lower guard, the chain one lower", 0x4063AFD8FA3BB379u, false,
     " 157.495236507991"},
    {"inside the lower guard, the chain one lower, again", 0x408CA5003C2276E9u, false,
     " 916.625114697698"},
    {"inside the lower guard, the chain one lower, far up", 0x5759B4F204A03392u, false,
     " 6.18225218683256D+112"},
    {"inside the lower guard, the chain one lower, below 0.1", 0x3E36CB01CA677D3Eu, false,
     " 5.30690794648201D-09"},
    {"inside the upper guard, the chain one higher", 0x401E1743EAD7D1D6u, false,
     " 7.52272002165088"},
    {"inside the upper guard, the chain one higher, again", 0x412BE7D8112A17E3u, false,
     " 914412.033524272"},
    {"inside the upper guard, the chain one higher, far down", 0x27317AE77C433D22u, false,
     " 6.76932733553075D-120"},
    {"the estimate one short: one", 0x3FF0000000000000u, false, " 1"},
    {"the estimate one short: ten", 0x4024000000000000u, false, " 10"},
    {"the estimate one short, the product taken one place up", 0x408F440000000000u, true,
     " 1000.5"},
    {"the estimate one short, one place up, below 0.1", 0x3FB9F6EC5B078D93u, true, " .101424"},
    {"at the limit L, corrected by a tenth", 0x3FEFFFFFFFFFFFFFu, false, " 1"},
    {"rounded up to 10^15", 0x430C6BF52633FFFFu, false, " 1D+15"},
    {"nines below the carry", 0x3FEFFFFFFFFFFFFBu, true, " .999999999999999"},
    {"the two-stage rounding", 0x3FE16CC9AE7CF680u, true, " .54452976302828"},
    {"the factor's largest exact power, 10^27", 0x3D41598B2F8B6D63u, true, " 1.23277601855143D-13"},
    {"smallest denormal", 0x0000000000000001u, true, " 4.94065645841247D-324"},
    {"largest double", 0x7FEFFFFFFFFFFFFFu, true, " 1.79769313486232D+308"},
};

TEST(NumberText, OneProductAnswersOnlyClearOfTheBoundaries) {
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t defaults = 0x037F;
    asm volatile("fnclex\n\tfldcw %0" ::"m"(defaults));
#endif
    for (const auto& c : one_product_cases) {
        Fifteen f;
        EXPECT_EQ(one_product(c.bits, f), c.one_product) << c.what;
        expect_one_product_agrees(c.bits, c.what);
        EXPECT_EQ(format_double(D(c.bits)).view(), c.text) << c.what;
        EXPECT_EQ(text_from_stages(D(c.bits), 15, 'D'), c.text) << c.what;
    }
}

// On random doubles of every magnitude, plain and of few significant bits,
// and on doubles built next to the rounding boundaries (the nearest double
// to (R - h) x 10^(n-15) for random fifteen digits R and its neighbours,
// some of them just above a power of ten),
// the one product agrees with both chains wherever it answers. The built
// values must reach the guard from both sides: answered ones within 2^-9 of
// a boundary and declined ones.
TEST(NumberText, OneProductAgreesWithTheChainsOfTheX87AndTheSoftwareType) {
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t defaults = 0x037F;
    asm volatile("fnclex\n\tfldcw %0" ::"m"(defaults));
#endif
    std::mt19937_64 rng(18);
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t bits = rng() & 0x7FFFFFFFFFFFFFFFu;
        if (i % 2) {
            const double few = std::ldexp(static_cast<double>((rng() % 4096) | 1),
                                          static_cast<int>(rng() % 2100) - 1074);
            bits = B(few);
        }
        if ((bits >> 52) == 0x7FF || bits == 0) continue;
        expect_one_product_agrees(bits, "random");
    }
    int near_and_answered = 0, declined = 0;
    for (int i = 0; i < 300000; ++i) {
        const int n =
            i % 4 ? static_cast<int>(rng() % 10) - 3 : static_cast<int>(rng() % 600) - 300;
        // One in eight just above a power of ten, where the estimate can be one short.
        const std::uint64_t spread = i % 8 ? 900000000000000u : 800000000000u;
        const long double digits = 100000000000000.0L + static_cast<long double>(rng() % spread);
        const long double h = 0.5L + 922.0L * 1e15L / 18446744073709551616.0L;
        const double near = static_cast<double>((digits - h) * std::pow(10.0L, n - 15));
        if (!std::isfinite(near) || near == 0) continue;
        const std::uint64_t bits = B(near) + rng() % 9 - 4;
        expect_one_product_agrees(bits, "next to a boundary");
        Fifteen f;
        if (!one_product(bits, f)) {
            ++declined;
            continue;
        }
        // How far the product lay from the boundary, to a few 2^-14.
        const long double z =
            std::fabs(std::bit_cast<double>(bits)) * std::pow(10.0L, 15 - f.n) + h;
        near_and_answered += std::fabs(z - std::round(z)) < 0x1p-9L;
    }
    EXPECT_GT(near_and_answered, 100);
    EXPECT_GT(declined, 100);
}

std::string hex(ExtendedBits b) {
    char s[40];
    std::snprintf(s, sizeof s, "%04X:%016llX", b.biased_exponent,
                  static_cast<unsigned long long>(b.significand));
    return s;
}

// Each factor, of the chain and of the one product, is the nearest extended
// value of its exact power of ten.
TEST(NumberText, TenPowerFactorsAreNearestExtended) {
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(hex(decimal_scaling::factor_bits.up[i]), hex(ten_power_factors.up[i])) << i;
        EXPECT_EQ(hex(decimal_scaling::factor_bits.down[i]), hex(ten_power_factors.down[i])) << i;
    }
    // Two entries written out, which the exact rounding here must give too.
    EXPECT_EQ(hex(ten_power_factors.down[0]), "3FFB:CCCCCCCCCCCCCCCD");
    EXPECT_EQ(hex(ten_power_factors.up[18]), "4426:81842F29F2CCE376");
    // The one product's factors: entry i is 10^(lowest_power + i) as the
    // nearest 64-bit significand G, and 10^k = G·2^(16446 - shift_base - 63).
    using decimal_scaling::one_factors;
    for (int i = 0; i < decimal_scaling::one_factor_count; ++i) {
        const int k = decimal_scaling::lowest_power + i;
        const decimal_scaling::OneFactor f = one_factors.entry[i];
        EXPECT_EQ(hex({f.significand, static_cast<std::uint16_t>(32892 - f.shift_base)}),
                  hex(nearest_ten_power(k)))
            << "1e" << k;
    }
}

// The exact rounding above against the C library's correctly rounded reader
// into the host's extended type, which is the x87 format only where there is
// one; and the scaling limit as the x87 computes it.
#if defined(__x86_64__) || defined(__i386__)

ExtendedBits bits_of(extended v) {
    std::uint64_t significand;
    std::uint16_t exponent;
    std::memcpy(&significand, &v, 8);
    std::memcpy(&exponent, reinterpret_cast<const char*>(&v) + 8, 2);
    return {significand, exponent};
}

TEST(NumberText, ExactPowersOfTenAgreeWithTheLibraryReader) {
    for (int k = -400; k <= 400; ++k) {
        const std::string decimal = "1e" + std::to_string(k);
        EXPECT_EQ(hex(nearest_ten_power(k)), hex(bits_of(std::strtold(decimal.c_str(), nullptr))))
            << decimal;
    }
    const extended limit = 1.0L - std::ldexp(922.0L, -64);
    EXPECT_EQ(hex(scaling_limit), hex(bits_of(limit)));
}

#endif

// Over random finite doubles, the 16 digits are the exact decimal expansion
// rounded up from 0.4998 of a unit in the 16th place, wherever the exact
// remainder is clear of that threshold by more than the products' error.
TEST(NumberText, DigitsMatchExactExpansion) {
    std::mt19937_64 rng(20261223);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = rng();
        if (((bits >> 52) & 0x7FF) == 0x7FF) continue;
        const double v = D(bits);
        if (v == 0) continue;
        char exact[64];
        std::snprintf(exact, sizeof exact, "%.29e", std::fabs(v));
        // exact: d.ddd...(29 digits)e±XXX
        std::string all(1, exact[0]);
        all.append(exact + 2, 29);
        const int e10 = std::atoi(std::strchr(exact, 'e') + 1);
        const double rest = std::strtod(("0." + all.substr(16)).c_str(), nullptr);
        if (std::fabs(rest - 0.4998) < 0.01) continue;
        std::string want = all.substr(0, 16);
        int n = e10 + 1;
        if (rest >= 0.4998) {
            int j = 15;
            while (j >= 0 && want[j] == '9') want[j--] = '0';
            if (j < 0) {
                want = "1";
                ++n;
            } else {
                ++want[j];
            }
        }
        while (want.size() > 1 && want.back() == '0') want.pop_back();
        const DecimalDigits d = decimal_digits(v);
        ASSERT_EQ(d.view(), want) << exact;
        ASSERT_EQ(d.exponent, n) << exact;
        ++compared;
    }
    EXPECT_GT(compared, 15000);
}

#if defined(__x86_64__) || defined(__i386__)

std::uint16_t control_word() {
    std::uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void set_control_word(std::uint16_t cw) {
    asm volatile("fnclex\n\tfldcw %0" ::"m"(cw));
}

// Formats under the given control word; an exception left pending for the
// caller's unmasked traps is raised by the fwait, before the defaults return.
// The word is compared as read back, since the processor sets reserved bit 6.
NumberText format_under(std::uint16_t cw, double v, std::uint16_t& cw_before,
                        std::uint16_t& cw_after) {
    set_control_word(cw);
    cw_before = control_word();
    const NumberText t = format_double(v);
    cw_after = control_word();
    asm volatile("fwait");
    set_control_word(0x037F);
    return t;
}

struct ControlCase {
    const char* what;
    std::uint16_t cw;
};

const ControlCase caller_settings[] = {
    {"defaults", 0x037F},
    {"the program's: invalid, zero-divide, overflow unmasked", 0x1332},
    {"53-bit precision, round to zero", 0x0E7F},
    {"24-bit precision, round up", 0x087F},
    {"round down, inexact unmasked", 0x075F},
    {"the program's with inexact unmasked too", 0x1312},
};

TEST(NumberText, CallerSettingsNeitherChangeTextNorSurvive) {
    for (const auto& s : caller_settings) {
        for (const auto& c : double_texts) {
            std::uint16_t before = 0, after = 0;
            const NumberText t = format_under(s.cw, D(c.bits), before, after);
            EXPECT_EQ(t.view(), c.text) << s.what << ": " << c.what;
            EXPECT_EQ(after, before) << s.what << ": " << c.what;
            EXPECT_EQ(before | 0x0040, s.cw | 0x0040) << s.what;
        }
    }
}

#endif

}  // namespace
