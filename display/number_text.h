// NumberText: the exact characters of a printed number.
#pragma once

#include <cstdint>
#include <string_view>

struct NumberText {
    char chars[24];
    std::uint8_t length;
    std::string_view view() const { return {chars, length}; }
};

// The text of a double: 2 to 22 characters, sign position first, exponent letter D.
NumberText format_double(double value);

// The text of a single: significance 7, exponent letter E.
NumberText format_single(float value);
