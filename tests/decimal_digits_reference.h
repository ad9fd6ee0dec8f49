// DecimalDigitsReference: the number text's two stages spelled out one after
// the other, as the reference that the one-pass text is checked against.
//
// Method: the first stage scales |value| by the chain of rounded products
// (display/decimal_scaling.h, itself checked against the x87 and the software
// type), adds 922·2^-64 and cuts the first sixteen decimal digits off the
// exact binary fraction by sixteen multiplications by ten, one digit each;
// the second rounds those digits to a significance by the first dropped digit
// alone. The number text fuses both into one product and one rounding; here
// each step is taken by itself and on characters, so that the two can only
// agree if the fused text is right.
//
// Special cases: zeros give "0" with exponent 0; infinities and NaNs give
// their stored word ("1#INF", "1#IND", "1#QNAN", "1#SNAN") with exponent 1.
#pragma once

#include <cstdint>
#include <string_view>

// Sign position, up to 16 digits and the decimal exponent n, such that the
// value is 0.d1d2...dk × 10^n (trailing zeros dropped, one digit at least).
struct DecimalDigits {
    char sign;              // ' ' or '-'
    std::uint8_t count;     // 1 to 16 digits, or the length of a stored word
    std::int16_t exponent;  // n
    char digits[16];
    std::string_view view() const { return {digits, count}; }
};

// The 16-digit stage of any double.
DecimalDigits decimal_digits(double value);

// A digit string whose last digit stands for 10^last_power.
struct DigitString {
    char digits[16];
    std::uint8_t count;
    std::int16_t last_power;  // q
    std::string_view view() const { return {digits, count}; }
};

// Rounds 1 to 16 digits to `significance` digits by the first dropped digit
// alone (a carry through nines becomes the digit "1" one place up), then
// drops trailing zeros (one digit always remains). Other characters, such as
// a stored word's, pass as they are when they are within the significance.
DigitString round_digits(std::string_view digits, int last_power, int significance);
