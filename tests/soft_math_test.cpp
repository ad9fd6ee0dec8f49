// The software elementary functions: accuracy on every argument the program
// gives them (against the C library's long double functions, which are far
// more accurate than the 2·10^-15 asked for), the symmetries bit for bit,
// the argument checks and their errors, and the exact special results.
#include "numeric/soft_math.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "common/arithmetic.h"
#include "numeric/soft_kernels.h"
#include "tests/soft_test_support.h"

namespace {

// The exact value of a finite SoftExtended as a long double (x87 extended or
// binary128, both of which hold a 64-bit significand).
long double value_of(SoftExtended a) {
    // Zero and subnormals store exponent 0 but are scaled as if it were 1, so significand 1 reads
    // as 2^(1−16383−63) = 2^-16445, the smallest subnormal.
    int e = a.exponent == 0 ? 1 : a.exponent;
    // The significand is taken as a whole number whose unit bit is bit 63, hence the further −63:
    // for 1.0, 2^63 · 2^(16383−16383−63) = 1. Only finite values come out right; a NaN would read
    // as an infinity.
    long double v = std::ldexp(static_cast<long double>(a.significand), e - 16383 - 63);
    return a.negative ? -v : v;
}

// A single holds every integer up to 2^24 exactly, so the integer loops below, which go no higher
// than 200000, test the integer itself and not a rounded neighbour.
SoftExtended of_single(single x) {
    return widen<SoftExtended>(x);
}

// P − π/4: how far each quotient step moves the reduced argument.
constexpr long double reduction_shift = 1.2541394031670830059e-20L;
constexpr long double required = 2e-15L;

// The error measure of the requirement: absolute up to 1, relative above.
long double scaled_error(long double got, long double truth) {
    // The two measures meet at |truth| = 1 without a jump. An error of 1e-11 in e^10 ≈ 22026
    // scores about 4.5e-16, while ln 1 = 0, where a purely relative error would divide by zero, is
    // measured absolutely.
    long double scale = std::fabs(truth) > 1 ? std::fabs(truth) : 1;
    return std::fabs(got - truth) / scale;
}

// Keeps the largest error seen and the argument that gave it. The comparison is strict, so the
// first of equal errors stays, and the argument remains 0 if every error was zero.
struct Worst {
    long double error = 0;
    long double at = 0;
    void note(long double e, long double x) {
        if (e > error) {
            error = e;
            at = x;
        }
    }
};

TEST(SoftMathAccuracy, TrigonometricFunctionsOnTheProgramsIntegers) {
    Worst sine_worst, cosine_worst, tangent_worst, pole_ratio, tangent_overall;
    int tangent_beyond = 0;
    for (int i = 1; i <= 100000; ++i) {
        auto x = static_cast<single>(i);
        long double lx = i;
        SoftExtended a = of_single(x);
        // Sine and cosine can be held to the plain requirement because their slope is at most 1.
        // At i = 100000 the quotient is 127323, so the reduced argument has moved by about
        // 1.6e-15, still below 2e-15.
        sine_worst.note(scaled_error(value_of(sine(a)), std::sin(lx)), lx);
        cosine_worst.note(scaled_error(value_of(cosine(a)), std::cos(lx)), lx);
        long double t = std::tan(lx);
        long double tangent_error = scaled_error(value_of(tangent(a)), t);
        // The number of whole quarter turns of π/4 in the argument, each of which adds one
        // reduction_shift. The tangent's share is then divided by max(1, |t|), the same scale
        // scaled_error uses, so both sides of the check below are comparable. For |t| = 100 the
        // shift counts about a hundredfold.
        long double quotient = std::floor(lx / 0.78539816339744830962L);
        // The reduction's shift, carried through the slope 1 + tan² of the tangent.
        long double pole_part =
            quotient * reduction_shift * (1 + t * t) / std::fmax(1, std::fabs(t));
        // The slope gives only the first-order effect of the shift, so 5% is allowed on top of it.
        // EXPECT lets the loop go on, and every failing integer is named.
        EXPECT_LE(tangent_error, required + 1.05L * pole_part) << "tangent(" << i << ")";
        // Only integers whose pole part is below 5e-16 enter the record that must meet the plain
        // requirement after the loop. Nearer a pole the bound above is the one that applies.
        if (pole_part < required / 4) tangent_worst.note(tangent_error, lx);
        tangent_overall.note(tangent_error, lx);
        // The count, the overall worst and the ratio are only printed. An integer beyond 2e-15
        // fails the test only if it also breaks the bound with the pole part.
        if (tangent_error > required) ++tangent_beyond;
        pole_ratio.note(tangent_error / (required + pole_part), lx);
    }
    EXPECT_LE(sine_worst.error, required) << "at " << sine_worst.at;
    EXPECT_LE(cosine_worst.error, required) << "at " << cosine_worst.at;
    EXPECT_LE(tangent_worst.error, required) << "at " << tangent_worst.at;
    std::printf(
        "worst error: sine %.3Lg at %.0Lf, cosine %.3Lg at %.0Lf, tangent away from poles "
        "%.3Lg at %.0Lf; tangent error / (2e-15 + shift·(1+tan²)) at most %.3Lg at %.0Lf; "
        "tangent beyond 2e-15 at %d integers, worst %.3Lg at %.0Lf\n",
        sine_worst.error, sine_worst.at, cosine_worst.error, cosine_worst.at, tangent_worst.error,
        tangent_worst.at, pole_ratio.error, pole_ratio.at, tangent_beyond, tangent_overall.error,
        tangent_overall.at);
}

TEST(SoftMathAccuracy, LogarithmExponentialAndPowerOnTheProgramsArguments) {
    Worst log_worst, exp_worst, atan_worst;
    for (int i = 1; i <= 50001; ++i) {
        SoftExtended a = of_single(static_cast<single>(i));
        log_worst.note(
            scaled_error(value_of(natural_log(a)), std::log(static_cast<long double>(i))), i);
        atan_worst.note(
            scaled_error(value_of(arctangent(a)), std::atan(static_cast<long double>(i))), i);
    }
    // Together with the squares from 709 on, this covers 1 to 50000 without a gap. The results
    // reach about 3.0e307 and, being above 1, are judged by relative error.
    for (int i = 1; i <= 708; ++i) {
        SoftExtended a = of_single(static_cast<single>(i));
        exp_worst.note(
            scaled_error(value_of(exponential(a)), std::exp(static_cast<long double>(i))), i);
    }
    SoftExtended two = of_single(2.0f);
    for (int i = 709; i <= 50000; ++i) {
        // The comparison comes after rounding to double, so power may be off in its last bits as
        // long as the rounded value is the exact square. The expected square is formed in double
        // because i·i would overflow a 32-bit int from 46341 on; 50000² = 2.5e9 is still exact
        // there.
        double stored = store_double(power(of_single(static_cast<single>(i)), two));
        ASSERT_EQ(stored, static_cast<double>(i) * i) << "power(" << i << ", 2)";
    }
    EXPECT_LE(log_worst.error, required) << "at " << log_worst.at;
    EXPECT_LE(exp_worst.error, required) << "at " << exp_worst.at;
    EXPECT_LE(atan_worst.error, required) << "at " << atan_worst.at;
    std::printf(
        "worst error: natural_log %.3Lg at %.0Lf, exponential %.3Lg at %.0Lf, arctangent "
        "%.3Lg at %.0Lf\n",
        log_worst.error, log_worst.at, exp_worst.error, exp_worst.at, atan_worst.error,
        atan_worst.at);
}

// Arguments of every size the functions accept, not only integers: the
// reduction is exact, so the sine differs from the true one by no more than
// the quotient's shift plus rounding.
TEST(SoftMathAccuracy, RandomArgumentsAcrossTheAcceptedRange) {
    OperandSource source(0xA11A5u);
    for (int i = 0; i < 200000; ++i) {
        // Exponents 0x3FB0 to 0x401D give magnitudes from 2^-79 to just below 2^31, the first one
        // the trigonometric functions refuse. Setting the top bit keeps the number normalised.
        // Braces evaluate left to right, so the sign, exponent and significand draws come in a
        // fixed order.
        SoftExtended a{(source.bits() & 1) != 0,
                       static_cast<std::uint16_t>(0x3FB0 + source.bits() % (0x401E - 0x3FB0)),
                       source.bits() | 0x8000000000000000u};
        long double x = value_of(a);
        long double quotient = std::floor(std::fabs(x) / 0.78539816339744830962L);
        // Below π/4 the quotient is 0 and only the rounding allowance remains, about seven units
        // of 2^-64. Near 2^31 the quotient is about 2.7e9 and the allowance grows to about
        // 3.4e-11.
        long double allowed = quotient * reduction_shift + 4e-19L;
        ASSERT_LE(std::fabs(value_of(sine(a)) - std::sin(x)), allowed) << bits_text(a);
        ASSERT_LE(std::fabs(value_of(cosine(a)) - std::cos(x)), allowed) << bits_text(a);
        long double m = std::fabs(x);
        long double atan_scale = m > 1 ? 1 : m;  // relative for small arguments
        ASSERT_LE(std::fabs(value_of(arctangent(a)) - std::atan(x)),
                  4e-19L * (atan_scale + 1e-300L))
            << bits_text(a);
        // The logarithm reports an error for negative arguments, so the sign is dropped only now,
        // after the odd functions have seen it. x still has the old sign, which is why the true
        // value is taken of −x when x is negative.
        a.negative = false;
        ASSERT_LE(std::fabs(value_of(natural_log(a)) - std::log(x < 0 ? -x : x)),
                  4e-19L * std::fmax(1, std::fabs(std::log(std::fabs(x)))))
            << bits_text(a);
    }
}

// 2^t over the whole range, through exponential and power: the rounding of
// t = a × log2 e (or exponent × log2 base) to 64 bits is an error of up to
// |t|·2^-64 in t, which the result carries as a relative error times ln 2.
TEST(SoftMathAccuracy, ExponentialAndPowerAcrossTheRange) {
    OperandSource source(0xE4Bu);
    auto check_exponential = [](SoftExtended a) {
        long double x = value_of(a);
        long double truth = std::exp(x);
        // The constant is log2 e, so t is the size of the binary exponent of the result. The
        // rounding of t alone costs about 3.8e-20·|t|, and the bound leaves roughly ten times
        // that; at |a| = 11356 it allows about 6.6e-15.
        long double t = std::fabs(x) * 1.4426950408889634074L;
        long double allowed = 4e-19L * (1 + t);
        long double got = value_of(exponential(a));
        // 2^-16382 is the smallest normal number. Below it the significand loses bits, so a
        // relative bound alone would be too strict and one unit of the last subnormal place is
        // added.
        if (truth > 0x1p-16382L) {
            EXPECT_LE(std::fabs(got / truth - 1), allowed) << bits_text(a);
        } else {  // subnormal result: plus the rounding at the subnormal's last place
            EXPECT_LE(std::fabs(got - truth), truth * allowed + 0x1p-16445L) << bits_text(a);
        }
    };
    // Results below the normal range, where 2^t is rounded as a subnormal.
    check_exponential(ext(0xC00C, 0xB16F000000000000));  // -11355.75
    // For these two arguments t is about −16382.9 and −16382.5, so both results lie between
    // 2^-16383 and 2^-16382.
    check_exponential(ext(0xC00C, 0xB16E000000000000));  // -11355.5
    for (int i = 0; i < 100000; ++i) {
        // |a| from 2^-20 to 11356, where e^a nears either end of the range.
        SoftExtended a{(source.bits() & 1) != 0,
                       static_cast<std::uint16_t>(0x3FEB + source.bits() % 34),
                       source.bits() | 0x8000000000000000u};
        // The highest exponent drawn covers 8192 to 16384, but e^11357 already ends the run with
        // an overflow. Magnitudes above 11356 are skipped for both signs, and the power check of
        // that round is skipped with them.
        if (a.exponent == 0x400C && a.significand > 0xB170000000000000u) continue;
        check_exponential(a);
        // power(base, y) with base in [1/16, 16) and |y| up to 1000.
        SoftExtended base{false, static_cast<std::uint16_t>(0x3FFB + source.bits() % 8),
                          source.bits() | 0x8000000000000000u};
        // The largest exponent, 0x3FF0 + 24 = 0x4008, keeps |y| below 2^10. With |log2 base| at
        // most 4, the result stays within 2^±4096, far from overflow and subnormals, so a relative
        // bound is enough.
        SoftExtended y{(source.bits() & 1) != 0,
                       static_cast<std::uint16_t>(0x3FF0 + source.bits() % 25),
                       source.bits() | 0x8000000000000000u};
        long double b = value_of(base), e = value_of(y);
        long double expected = std::pow(b, e);
        long double tp = std::fabs(e * std::log2(b));
        ASSERT_LE(std::fabs(value_of(power(base, y)) / expected - 1), 4e-19L * (1 + tp))
            << bits_text(base) << " ^ " << bits_text(y);
    }
}

TEST(SoftMathSymmetry, NegatedArgumentsGiveExactlyNegatedOrEqualResults) {
    OperandSource source(0x5A11u);
    for (int i = 0; i < 100000; ++i) {
        SoftExtended a{false, static_cast<std::uint16_t>(source.bits() % (0x401D + 1)),
                       source.bits() | 0x8000000000000000u};
        // With exponent 0 the top bit must be clear for a true subnormal, so the bit set by the
        // draw is taken out again.
        if (a.exponent == 0) a.significand &= 0x7FFFFFFFFFFFFFFF;
        SoftExtended minus_a = a;
        minus_a.negative = true;
        // The results for the positive argument, with the sign flipped for the three odd functions
        // and left alone for the cosine, are the expected bits for the negative one.
        SoftExtended s = sine(a), c = cosine(a), t = tangent(a), at = arctangent(a);
        s.negative = !s.negative;
        t.negative = !t.negative;
        at.negative = !at.negative;
        ASSERT_TRUE(same_bits(sine(minus_a), s)) << bits_text(a);
        ASSERT_TRUE(same_bits(cosine(minus_a), c)) << bits_text(a);
        ASSERT_TRUE(same_bits(tangent(minus_a), t)) << bits_text(a);
        ASSERT_TRUE(same_bits(arctangent(minus_a), at)) << bits_text(a);
    }
}

// All cases share the two-argument shape of power. The functions of one argument are fitted to it
// by the with_ wrappers, which ignore b.
struct ExactCase {
    const char* name;
    SoftExtended (*function)(SoftExtended, SoftExtended);
    SoftExtended a, b;
    SoftExtended expected;
};

// GoogleTest finds this overload through the namespace of the type and prints the case's name
// instead of its raw bytes.
void PrintTo(const ExactCase& c, std::ostream* out) {
    *out << c.name;
}

// The first argument of ext holds the sign in bit 15 and the exponent below it: 0xC000 is a minus
// sign with exponent 0x4000, so with significand 0x8000000000000000 it is −2.
constexpr SoftExtended plus_zero = ext(0x0000, 0);
constexpr SoftExtended minus_zero = ext(0x8000, 0);
constexpr SoftExtended one = ext(0x3FFF, 0x8000000000000000);
constexpr SoftExtended minus_one = ext(0xBFFF, 0x8000000000000000);
constexpr SoftExtended two = ext(0x4000, 0x8000000000000000);
constexpr SoftExtended minus_two = ext(0xC000, 0x8000000000000000);
constexpr SoftExtended three = ext(0x4000, 0xC000000000000000);
constexpr SoftExtended five = ext(0x4001, 0xA000000000000000);
constexpr SoftExtended half = ext(0x3FFE, 0x8000000000000000);
constexpr SoftExtended infinity = ext(0x7FFF, 0x8000000000000000);
constexpr SoftExtended minus_infinity = ext(0xFFFF, 0x8000000000000000);
constexpr SoftExtended quiet_nan = ext(0x7FFF, 0xC000000000000000);
constexpr SoftExtended subnormal = ext(0x0000, 0x0000000000000001);
// An unnormal has a nonzero exponent but a clear top bit.
constexpr SoftExtended unnormal = ext(0x3FFF, 0x4000000000000000);
constexpr SoftExtended two_to_31 = ext(0x401E, 0x8000000000000000);
constexpr SoftExtended two_to_64 = ext(0x403F, 0x8000000000000000);
// 11357 · log2 e ≈ 16384.7, past the largest exponent, so e^11357 overflows.
constexpr SoftExtended e11357 = ext(0x400C, 0xB174000000000000);   // 11357
constexpr SoftExtended me11357 = ext(0xC00C, 0xB174000000000000);  // -11357

SoftExtended with_sine(SoftExtended a, SoftExtended) {
    return sine(a);
}
SoftExtended with_tangent(SoftExtended a, SoftExtended) {
    return tangent(a);
}
SoftExtended with_arctangent(SoftExtended a, SoftExtended) {
    return arctangent(a);
}
SoftExtended with_natural_log(SoftExtended a, SoftExtended) {
    return natural_log(a);
}
SoftExtended with_exponential(SoftExtended a, SoftExtended) {
    return exponential(a);
}

// In power a subnormal exponent counts as zero and gives 1 even for a NaN base. (−2)^-16383 keeps
// the minus sign of an odd power and is stored as a subnormal, 2^62 · 2^-16445.
const ExactCase exact_cases[] = {
    {"sine_of_minus_zero", with_sine, minus_zero, {}, minus_zero},
    {"sine_of_subnormal", with_sine, subnormal, {}, subnormal},
    {"tangent_of_zero", with_tangent, plus_zero, {}, plus_zero},
    {"arctangent_of_one_is_quarter_pi", with_arctangent, one, {}, soft_quarter_pi},
    {"arctangent_of_minus_one", with_arctangent, minus_one, {}, ext(0xBFFE, 0xC90FDAA22168C235)},
    {"natural_log_of_one", with_natural_log, one, {}, plus_zero},
    {"natural_log_of_two_is_ln2", with_natural_log, two, {}, soft_ln2},
    {"exponential_of_zero", with_exponential, plus_zero, {}, one},
    {"exponential_of_subnormal", with_exponential, subnormal, {}, one},
    {"exponential_of_minus_11357", with_exponential, me11357, {}, plus_zero},
    {"exponential_of_minus_infinity", with_exponential, minus_infinity, {}, plus_zero},
    {"power_zero_zero", power, plus_zero, plus_zero, one},
    {"power_zero_two", power, plus_zero, two, plus_zero},
    {"power_minus_two_three", power, minus_two, three, ext(0xC002, 0x8000000000000000)},
    {"power_minus_one_five", power, minus_one, five, minus_one},
    {"power_minus_two_zero", power, minus_two, plus_zero, one},
    {"power_nan_subnormal", power, quiet_nan, subnormal, one},
    {"power_four_half", power, ext(0x4001, 0x8000000000000000), half, two},
    {"power_two_minus_20000", power, two, ext(0xC00D, 0x9C40000000000000), plus_zero},
    {"power_minus_two_minus_16445_is_plus_zero", power, minus_two, ext(0xC00D, 0x807A000000000000),
     plus_zero},
    {"power_minus_two_minus_16383_is_subnormal", power, minus_two, ext(0xC00C, 0xFFFC000000000000),
     ext(0x8000, 0x4000000000000000)},
};

class SoftMathExact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(SoftMathExact, GivesTheExactResult) {
    const ExactCase& c = GetParam();
    // Comparing the texts of the bits checks the sign of zero too and shows both encodings on
    // failure.
    EXPECT_EQ(bits_text(c.function(c.a, c.b)), bits_text(c.expected));
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SoftMathExact, ::testing::ValuesIn(exact_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoftMathLimits, LargestAcceptedTrigonometricArgumentIsComputed) {
    SoftExtended a = of_single(2147483520.0f);
    // 2^31 − 1 needs 31 significant bits, more than a single holds, so it is built as 2147483520 +
    // 127 in extended arithmetic.
    a = soft_add(a, of_single(127.0f));  // 2147483647
    long double x = 2147483647.0L;
    long double allowed = std::floor(x / 0.78539816339744830962L) * reduction_shift + 1e-18L;
    EXPECT_NEAR(value_of(sine(a)), std::sin(x), allowed);
    EXPECT_NEAR(value_of(cosine(a)), std::cos(x), allowed);
}

TEST(SoftMathLimits, CompareValuesOfTheProgram) {
    EXPECT_EQ(compare_values(of_single(15.0f), of_single(15.0f)), Ordering::equal);
    EXPECT_EQ(compare_values(of_single(50001.0f), of_single(50000.0f)), Ordering::greater);
    EXPECT_EQ(compare_values(of_single(708.0f), of_single(709.0f)), Ordering::less);
}

// Errors end the run with the frame's report (sent to standard error here).
struct ErrorCase {
    const char* name;
    SoftExtended (*function)(SoftExtended, SoftExtended);
    SoftExtended a, b;
    // Used as a regular expression that must be found in the child's standard error.
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

SoftExtended with_cosine(SoftExtended a, SoftExtended) {
    return cosine(a);
}

// The sign of a zero exponent matters for a zero base: +0 gives 1 in the exact table, while −0 is
// an illegal call here. An infinite base is illegal with exponent 1/2 but an overflow with
// exponent 1.
const ErrorCase error_cases[] = {
    {"sine_of_two_to_31", with_sine, two_to_31, {}, "Illegal function call"},
    {"cosine_of_minus_two_to_31",
     with_cosine,
     ext(0xC01E, 0x8000000000000000),
     {},
     "Illegal function call"},
    {"tangent_of_infinity", with_tangent, infinity, {}, "Illegal function call"},
    {"sine_of_nan", with_sine, quiet_nan, {}, "Illegal function call"},
    {"arctangent_of_infinity", with_arctangent, infinity, {}, "Illegal function call"},
    {"arctangent_of_nan", with_arctangent, quiet_nan, {}, "Illegal function call"},
    {"natural_log_of_zero", with_natural_log, plus_zero, {}, "Illegal function call"},
    {"natural_log_of_minus_one", with_natural_log, minus_one, {}, "Illegal function call"},
    {"natural_log_of_subnormal", with_natural_log, subnormal, {}, "Illegal function call"},
    {"natural_log_of_infinity", with_natural_log, infinity, {}, "Illegal function call"},
    {"exponential_of_11357", with_exponential, e11357, {}, "Overflow"},
    {"exponential_of_infinity", with_exponential, infinity, {}, "Overflow"},
    {"power_zero_minus_one", power, plus_zero, minus_one, "Illegal function call"},
    {"power_zero_minus_zero", power, plus_zero, minus_zero, "Illegal function call"},
    {"power_zero_nan", power, plus_zero, quiet_nan, "Illegal function call"},
    {"power_minus_two_half", power, minus_two, half, "Illegal function call"},
    {"power_minus_two_two_to_64", power, minus_two, two_to_64, "Illegal function call"},
    {"power_infinity_half", power, infinity, half, "Illegal function call"},
    {"power_two_20000", power, two, ext(0x400D, 0x9C40000000000000), "Overflow"},
    {"power_infinity_one", power, infinity, one, "Overflow"},
    // An unnormal passes the argument test but is an invalid operand.
    {"sine_of_unnormal", with_sine, unnormal, {}, "Overflow"},
    {"arctangent_of_unnormal", with_arctangent, unnormal, {}, "Overflow"},
    {"natural_log_of_unnormal", with_natural_log, unnormal, {}, "Overflow"},
    {"power_of_unnormal_base", power, unnormal, two, "Overflow"},
};

// GoogleTest runs suites whose names end in DeathTest before the others.
class SoftMathErrorsDeathTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SoftMathErrorsDeathTest, EndTheRunWithTheReport) {
    const ErrorCase& c = GetParam();
    // The statement runs in a child process, and only its standard error is matched, so standard
    // output is redirected there first. A call that returns normally fails the test, as does any
    // exit code but 255.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            c.function(c.a, c.b);
        },
        ::testing::ExitedWithCode(255), c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftMathErrorsDeathTest, ::testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Tangent evaluates both kernels at once; each result must be the kernel's own.
TEST(SoftKernels, SineAndCosineTogetherGiveEachKernelsBits) {
    // ASSERT leaves only this lambda, so the loops go on to the next operand after a mismatch.
    auto expect_each = [](SoftExtended r) {
        SoftSineCosine both = soft_sine_cosine_kernel(r);
        ASSERT_TRUE(same_bits(both.sine, soft_sine_kernel(r))) << bits_text(r);
        ASSERT_TRUE(same_bits(both.cosine, soft_cosine_kernel(r))) << bits_text(r);
    };
    constexpr std::uint64_t p = 0xC90FDAA22168C235;
    // The edges are zero, the smallest subnormal and normal, 2^-8192, 2^-64, π/4 and its lower
    // neighbour, and the last value below 1/2.
    for (SoftExtended r :
         {ext(0, 0), ext(0, 1), ext(0x0001, 1ull << 63), ext(0x1FFF, 1ull << 63),
          ext(0x3FBF, 1ull << 63), ext(0x3FFE, p), ext(0x3FFE, p - 1), ext(0x3FFD, ~0ull)}) {
        expect_each(r);
    }
    // These are the remainders that real integer arguments leave after reduction.
    for (std::uint32_t i = 1; i <= 200'000; ++i) {
        expect_each(soft_reduce_quarter_pi(of_single(static_cast<single>(i))).remainder);
    }
    OperandSource source(0xc05);
    for (long i = 0; i < 1'000'000; ++i) {
        auto exponent = static_cast<std::uint16_t>(16382 - source.bits() % 70);
        std::uint64_t significand = source.bits() | (1ull << 63);
        // Exponent 16382 covers 1/2 up to 1, but a reduced argument ends at π/4, so larger
        // significands are brought down to that limit.
        if (exponent == 16382 && significand > p) significand = p;
        expect_each(SoftExtended{false, exponent, significand});
    }
}
