// compare_values accepts any two values: every NaN, the signalling ones and
// the encodings the unit does not support included, gives unordered, and
// nothing traps; on the x87 under the run's arithmetic settings (invalid
// operation unmasked) and in the software type alike. Each case runs in a
// child process with the settings in force, so a trap or a run-time error
// ends the child and fails the case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/services.h"
#include "common/soft_extended.h"
#include "frame/arithmetic_settings.h"
#include "numeric/extended_fields.h"
#include "tests/extended_test_support.h"

namespace {

struct Bits {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
};

struct CompareCase {
    const char* name;
    Bits left, right;
    Ordering expected;
};

constexpr Bits one{0x3FFF, 0x8000000000000000};
constexpr Bits two{0x4000, 0x8000000000000000};
constexpr Bits signalling_nan{0x7FFF, 0xA000000000000000};
constexpr Bits negative_signalling_nan{0xFFFF, 0x8000000000000001};
constexpr Bits quiet_nan{0x7FFF, 0xC000000000000000};
constexpr Bits pseudo_nan{0x7FFF, 0x4000000000000000};       // integer bit clear
constexpr Bits pseudo_infinity{0x7FFF, 0x0000000000000000};  // integer bit clear
constexpr Bits unnormal{0x4001, 0x2000000000000000};         // integer bit clear

const CompareCase compare_cases[] = {
    {"signalling_nan_left", signalling_nan, one, Ordering::unordered},
    {"signalling_nan_right", one, negative_signalling_nan, Ordering::unordered},
    {"signalling_nan_with_itself", signalling_nan, signalling_nan, Ordering::unordered},
    {"signalling_and_quiet", negative_signalling_nan, quiet_nan, Ordering::unordered},
    {"pseudo_nan", pseudo_nan, one, Ordering::unordered},
    {"pseudo_infinity", two, pseudo_infinity, Ordering::unordered},
    {"unnormal", unnormal, one, Ordering::unordered},
    // Ordered values answer as before with the flag handling in place.
    {"ordered_less", one, two, Ordering::less},
    {"ordered_equal", two, two, Ordering::equal},
    {"ordered_greater", two, one, Ordering::greater},
};

void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << c.name;
}

SoftExtended soft_of(Bits b) {
    return SoftExtended{(b.sign_exponent & 0x8000) != 0,
                        static_cast<std::uint16_t>(b.sign_exponent & 0x7FFF), b.significand};
}

class CompareValuesOfAnyTwo : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareValuesOfAnyTwo, SoftwareTypeAnswersWithoutAnError) {
    const CompareCase& c = GetParam();
    EXPECT_EXIT(
        {
            apply_arithmetic_settings();
            const Ordering order = compare_values(soft_of(c.left), soft_of(c.right));
            std::_Exit(order == c.expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

#if defined(__x86_64__) || defined(__i386__)
extended host_of(Bits b) {
    return extended_from_fields({(b.sign_exponent & 0x8000) != 0,
                                 static_cast<std::uint16_t>(b.sign_exponent & 0x7FFF),
                                 b.significand});
}

TEST_P(CompareValuesOfAnyTwo, X87AnswersWithoutATrap) {
    const CompareCase& c = GetParam();
    EXPECT_EXIT(
        {
            apply_arithmetic_settings();
            const Ordering order = compare_values(host_of(c.left), host_of(c.right));
            // A flag the comparison left pending would trap here.
            asm volatile("fwait");
            std::_Exit(order == c.expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif

INSTANTIATE_TEST_SUITE_P(Cases, CompareValuesOfAnyTwo, ::testing::ValuesIn(compare_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
