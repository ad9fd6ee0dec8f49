// DecimalDigitsReference: the two stages of the number text, one step at a
// time; see decimal_digits_reference.h.
#include "decimal_digits_reference.h"

#include <bit>
#include <cstring>
#include <string>

#include "display/decimal_scaling.h"

namespace {

// The terminator is not copied, so readers go by count. A word must fit the 16 bytes of digits;
// "1#QNAN", the longest passed here, takes six.
DecimalDigits stored_word(char sign, const char* word) {
    DecimalDigits d{};
    d.sign = sign;
    d.count = static_cast<std::uint8_t>(std::strlen(word));
    d.exponent = 1;
    std::memcpy(d.digits, word, d.count);
    return d;
}

}  // namespace

DecimalDigits decimal_digits(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    // Negative zero has magnitude 0 and so gets the blank sign.
    const char sign = (bits >> 63) && magnitude != 0 ? '-' : ' ';
    const int field = static_cast<int>(magnitude >> 52);
    const std::uint64_t fraction = magnitude & ((std::uint64_t{1} << 52) - 1);
    if (magnitude == 0) {
        DecimalDigits d = stored_word(sign, "0");
        d.exponent = 0;
        return d;
    }
    if (field == 0x7FF) {
        // Tested before the quiet bit below, which this pattern also has set and which would make
        // it "1#QNAN".
        if (bits == 0xFFF8000000000000u) return stored_word(sign, "1#IND");
        if (fraction == 0) return stored_word(sign, "1#INF");
        return stored_word(sign, (fraction >> 51) ? "1#QNAN" : "1#SNAN");
    }

    // |value| as a normalised extended value, then scaled by 10^-n.
    const int lead = field != 0 ? 0 : std::countl_zero(magnitude);
    // For a normal number the exponent's lowest bit lands on bit 63, where the leading one covers
    // it, and its other bits are shifted out.
    const std::uint64_t significand =
        field != 0 ? (std::uint64_t{1} << 63) | (magnitude << 11) : magnitude << lead;
    // A subnormal is magnitude · 2^-1074 with its top bit at 63 - lead, hence -1011 - lead;
    // magnitude 1 has lead 63 and gives -1074.
    const std::int32_t biased = field != 0 ? field - 1023 + 16383 : -1011 - lead + 16383;
    int n =
        decimal_scaling::exponent_estimate(biased, static_cast<std::int32_t>(significand >> 56));
    const ExtendedBits y =
        decimal_scaling::scaled_bits({significand, static_cast<std::uint16_t>(biased)}, -n, n);

    // F = y + 922·2^-64 as a whole number of 2^-67 (y >= 2^-4 has its last
    // bit at 2^-67 or above), then one digit per multiplication by ten.
    constexpr int point = 67;
    const int above_point = y.biased_exponent - 16383 + 4;  // 0 to 3
    unsigned __int128 f = static_cast<unsigned __int128>(y.significand) << above_point;
    // About 5.0e-17, or half a unit of the sixteenth digit, so that cutting there rounds; the 8
    // turns 2^-64 into units of 2^-67.
    f += 922 * 8;
    const unsigned __int128 unit = static_cast<unsigned __int128>(1) << point;
    std::string digits;
    for (int i = 0; i < 16; ++i) {
        // The part above the point is the next digit and the mask keeps the rest: 0.25 gives 2,
        // leaves 0.5, then gives 5.
        f *= 10;
        digits += static_cast<char>('0' + static_cast<int>(f >> point));
        f &= unit - 1;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    DecimalDigits d{};
    d.sign = sign;
    d.count = static_cast<std::uint8_t>(digits.size());
    d.exponent = static_cast<std::int16_t>(n);
    std::memcpy(d.digits, digits.data(), digits.size());
    return d;
}

DigitString round_digits(std::string_view digits, int last_power, int significance) {
    std::string d(digits.substr(0, 16));
    int q = last_power;
    if (static_cast<int>(d.size()) > significance) {
        // Read before the resize drops it. "12996" with last_power 0 and significance 4 is cut to
        // "1299" with q = 1; the 6 rounds up, two nines go, and "13" with q = 3 remains.
        const bool up = d[significance] >= '5';
        q += static_cast<int>(d.size()) - significance;
        d.resize(significance);
        if (up) {
            while (!d.empty() && d.back() == '9') {
                d.pop_back();
                ++q;
            }
            if (d.empty())
                d.push_back('1');  // all nines: one place up
            else
                ++d.back();
        }
    }
    // Zeros can also end up last without a carry: "1203" cut to three digits is "120" with q = 1,
    // then "12" with q = 2.
    while (d.size() > 1 && d.back() == '0') {
        d.pop_back();
        ++q;
    }
    DigitString r{};
    r.count = static_cast<std::uint8_t>(d.size());
    r.last_power = static_cast<std::int16_t>(q);
    std::memcpy(r.digits, d.data(), d.size());
    return r;
}
