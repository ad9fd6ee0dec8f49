// The elementary functions' argument checks, their case order and their
// edge values. Values that matter are built from their bit patterns.

// The functions on the host's extended type exist only where it is the x87's.
#if defined(__x86_64__) || defined(__i386__)
#include "numeric/elementary_math.h"

#include <gtest/gtest.h>
#include <mpfr.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/extended_test_support.h"

namespace {

// Exercises the elementary functions at the edges of the extended format: which arguments end the
// run, which results follow from rules alone, and how close computed results come to the truth.
// The edge constants are assembled from sign, exponent and significand, so the tests of field
// decoding come first and the later ones lean on them. Refusals are tried in child processes
// because they exit. Other results are compared bit for bit where they are fixed, and within a
// tolerance where a kernel computes them. The last tests pin two constants against MPFR and a
// range of squares against double arithmetic.
constexpr std::uint64_t top_bit = 0x8000000000000000u;
constexpr std::uint64_t all_ones = 0xFFFFFFFFFFFFFFFFu;

// Lets the constants below be written as three fields. The x87 format stores its leading 1
// explicitly in bit 63, so a normal value needs top_bit set in the significand.
extended bits(bool negative, std::uint16_t biased_exponent, std::uint64_t significand) {
    return extended_from_fields({negative, biased_exponent, significand});
}

// The exponent bias is 0x3FFF, so 0x401E stands for 31, and a significand of top_bit alone is 1.0,
// giving 2^31.
const extended two_pow_31 = bits(false, 0x401E, top_bit);
const extended below_two_pow_31 = bits(false, 0x401D, all_ones);  // 2^31 - 2^-32
const extended two_pow_64 = bits(false, 0x403F, top_bit);
const extended below_two_pow_64 = bits(false, 0x403E, all_ones);  // 2^64 - 1, odd
// At exponent 63 the lowest significand bit is worth exactly 1, so setting it makes an odd
// integer, one that a double could not hold.
const extended two_pow_63_plus_1 = bits(false, 0x403E, top_bit | 1);
const extended infinity = bits(false, 0x7FFF, top_bit);
// Differs from infinity by bit 62 alone: with the exponent 0x7FFF, a nonzero fraction below the
// leading bit makes a NaN.
const extended quiet_nan = bits(false, 0x7FFF, 0xC000000000000000u);
const extended smallest_subnormal = bits(false, 0, 1);
// One unit below smallest_normal. Exponent fields 0 and 1 share the same scale, so the two values
// differ by the smallest subnormal, 2^-16445.
const extended largest_subnormal = bits(false, 0, top_bit - 1);
const extended smallest_normal = bits(false, 1, top_bit);
const extended largest_finite = bits(false, 0x7FFE, all_ones);
const extended half = bits(false, 0x3FFE, top_bit);
const extended just_below_one = bits(false, 0x3FFE, all_ones);
// 0x400C stands for exponent 13, so all ones gives 2^14 - 2^-50, the last value before 2 raised to
// it would leave the finite range.
const extended just_below_16384 = bits(false, 0x400C, all_ones);
const extended minus_zero = bits(true, 0, 0);

// Stricter than ==, which takes -0 and +0 as equal and a NaN as unequal to itself. Comparing
// fields instead of raw memory keeps the padding bytes of the type out of the result.
bool same_bits(extended a, extended b) {
    const ExtendedFields x = fields_of(a);
    const ExtendedFields y = fields_of(b);
    return x.negative == y.negative && x.exponent == y.exponent && x.significand == y.significand;
}

// The error measure of the accuracy claims: absolute up to 1, relative above.
long double scaled_error(extended computed, long double truth) {
    // A truth of 0.5 is divided by 1, so the error stays absolute; a truth of -8 is divided by 8.
    // A NaN result gives a NaN here, which fails the EXPECT_LE that uses it.
    return std::fabs(computed - truth) / std::fmax(1.0L, std::fabs(truth));
}

TEST(ExtendedFields, DecodeTheHostLayout) {
    struct Case {
        const char* name;
        extended value;
        ExtendedFields fields;
    };
    // The values come from literals and library limits, not from bits(), so the expected fields
    // are checked against an independent source. For example 100000 is 0xC350 * 2, which shifted
    // up to bit 63 gives 0xC350 followed by zeros, with exponent 16, stored as 0x400F.
    const std::vector<Case> cases = {
        {"one", 1.0L, {false, 0x3FFF, top_bit}},
        {"minus three", -3.0L, {true, 0x4000, 0xC000000000000000u}},
        {"minus zero", -0.0L, {true, 0, 0}},
        {"infinity", HUGE_VALL, {false, 0x7FFF, top_bit}},
        {"smallest subnormal", std::numeric_limits<extended>::denorm_min(), {false, 0, 1}},
        {"largest finite", std::numeric_limits<extended>::max(), {false, 0x7FFE, all_ones}},
        {"100000", 100000.0L, {false, 0x400F, 0xC350000000000000u}},
    };
    for (const Case& c : cases) {
        const ExtendedFields f = fields_of(c.value);
        EXPECT_EQ(f.negative, c.fields.negative) << c.name;
        EXPECT_EQ(f.exponent, c.fields.exponent) << c.name;
        EXPECT_EQ(f.significand, c.fields.significand) << c.name;
        // The way back matters as much: the edge constants are built through this same function.
        EXPECT_TRUE(same_bits(extended_from_fields(c.fields), c.value)) << c.name;
    }
}

TEST(ExtendedFields, ExponentsAsIntegers) {
    struct Case {
        const char* name;
        extended value;
        IntegerKind kind;
    };
    // The cases turn on what the lowest significand bit is worth: 1/2 at exponent 62, so 2^62 +
    // 1/2 is no integer, and 1 at exponent 63, so 2^63 + 1 is odd. From 2^64 up the answer is
    // not_integer although such values are whole, and zero gets the same answer; power's refusal
    // of -2 ^ 2^64 agrees with this.
    const std::vector<Case> cases = {
        {"1", 1.0L, IntegerKind::odd},
        {"2", 2.0L, IntegerKind::even},
        {"-3", -3.0L, IntegerKind::odd},
        {"0 is below 1", 0.0L, IntegerKind::not_integer},
        {"1/2 is below 1", half, IntegerKind::not_integer},
        {"1.5", 1.5L, IntegerKind::not_integer},
        {"2^62 + 1/2", bits(false, 0x403D, top_bit | 1), IntegerKind::not_integer},
        {"2^63 + 1", two_pow_63_plus_1, IntegerKind::odd},
        {"2^64 - 1", below_two_pow_64, IntegerKind::odd},
        {"2^64", two_pow_64, IntegerKind::not_integer},
        {"infinity", infinity, IntegerKind::not_integer},
        {"NaN", quiet_nan, IntegerKind::not_integer},
        {"subnormal", largest_subnormal, IntegerKind::not_integer},
    };
    for (const Case& c : cases) EXPECT_EQ(integer_kind(fields_of(c.value)), c.kind) << c.name;
}

TEST(CompareValues, ExactOrderWithUnordered) {
    struct Case {
        const char* name;
        extended left, right;
        Ordering expected;
    };
    // The neighbour of 1.0 is 1 + 2^-63, which would compare equal if either side were narrowed to
    // double. Zeros are equal whatever their sign, and a NaN on either side, even against itself,
    // has no order.
    const std::vector<Case> cases = {
        {"loop limit reached", 15.0L, 15.0L, Ordering::equal},
        {"loop limit passed", 50001.0L, 50000.0L, Ordering::greater},
        {"below the switch-over", 708.0L, 709.0L, Ordering::less},
        {"one unit in the last place", 1.0L, bits(false, 0x3FFF, top_bit | 1), Ordering::less},
        {"signed zeros", 0.0L, minus_zero, Ordering::equal},
        {"minus zero below a subnormal", minus_zero, smallest_subnormal, Ordering::less},
        {"subnormal below normal", largest_subnormal, smallest_normal, Ordering::less},
        {"negatives by magnitude", -1.0L, -2.0L, Ordering::greater},
        {"minus infinity lowest", -infinity, -largest_finite, Ordering::less},
        {"infinities", infinity, infinity, Ordering::equal},
        {"NaN left", quiet_nan, 1.0L, Ordering::unordered},
        {"NaN right", 1.0L, -quiet_nan, Ordering::unordered},
        {"NaN with itself", quiet_nan, quiet_nan, Ordering::unordered},
    };
    for (const Case& c : cases) EXPECT_EQ(compare_values(c.left, c.right), c.expected) << c.name;
}

// Calls that must end the run with an error report; stdout, where the
// report goes, is joined to stderr for the death test to read it.
struct ErrorCase {
    const char* name;
    // Held back as a callable so that it runs inside the death test's child; called while the
    // table is being built, it would end the whole test program.
    std::function<void()> call;
    // Searched for in the child's stderr as a regular expression, so surrounding text in the
    // report does not matter.
    const char* message;
};

void expect_error_reports(const std::vector<ErrorCase>& cases) {
    for (const ErrorCase& c : cases) {
        // Each case gets its own child process, so the exit and the redirected stdout do not touch
        // the parent, and a failed case does not stop the loop. The redirection has to precede the
        // call, since the call is not expected to return. A call that does return fails the case.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                c.call();
            },
            testing::ExitedWithCode(255), c.message)
            << c.name;
    }
}

// Both kinds of refusal leave with status 255, so the text alone tells them apart.
constexpr const char* illegal = "Illegal function call";
constexpr const char* overflow = "Overflow";

TEST(ElementaryMath, RefusedArguments) {
    // The trigonometric limit is exclusive: 2^31 is refused, while the value just below it is
    // computed in a later test. The logarithm treats a subnormal like zero. The exponential's
    // limit is 16384 * ln 2, about 11356.52, so 11357 overflows and 11356 does not.
    expect_error_reports({
        {"sine of 2^31", [] { sine(two_pow_31); }, illegal},
        {"cosine of -2^31", [] { cosine(-two_pow_31); }, illegal},
        {"tangent of 2^31", [] { tangent(two_pow_31); }, illegal},
        {"sine of infinity", [] { sine(infinity); }, illegal},
        {"cosine of NaN", [] { cosine(quiet_nan); }, illegal},
        {"tangent of -infinity", [] { tangent(-infinity); }, illegal},
        {"arctangent of infinity", [] { arctangent(infinity); }, illegal},
        {"arctangent of -infinity", [] { arctangent(-infinity); }, illegal},
        {"arctangent of NaN", [] { arctangent(quiet_nan); }, illegal},
        {"log of 0", [] { natural_log(0.0L); }, illegal},
        {"log of -0", [] { natural_log(minus_zero); }, illegal},
        {"log of -1", [] { natural_log(-1.0L); }, illegal},
        {"log of a subnormal", [] { natural_log(largest_subnormal); }, illegal},
        {"log of infinity", [] { natural_log(infinity); }, illegal},
        {"log of NaN", [] { natural_log(quiet_nan); }, illegal},
        {"exp of 11357", [] { exponential(11357.0L); }, overflow},
        {"exp of infinity", [] { exponential(infinity); }, overflow},
        {"exp of the largest finite", [] { exponential(largest_finite); }, overflow},
    });
}

TEST(ElementaryMath, PowerRefusals) {
    // The message shows which rule applied. An infinite base is illegal with exponent 1/2 but
    // overflows with 2, and NaN behaves alike with 1.5 and 3. A base of -2 with exponent 2^64 - 1,
    // an odd integer, gets as far as overflowing, while 2^64 is refused. Note that 0 ^ -0 is
    // refused although 0 ^ 0 is 1.
    expect_error_reports({
        {"0 ^ -1", [] { power(0.0L, -1.0L); }, illegal},
        {"0 ^ -0", [] { power(0.0L, minus_zero); }, illegal},
        {"-0 ^ infinity", [] { power(minus_zero, infinity); }, illegal},
        {"0 ^ NaN", [] { power(0.0L, quiet_nan); }, illegal},
        {"subnormal ^ -1/2", [] { power(smallest_subnormal, -half); }, illegal},
        {"-0 ^ -2, not a negative base", [] { power(minus_zero, -2.0L); }, illegal},
        {"-2 ^ 0.5", [] { power(-2.0L, 0.5L); }, illegal},
        {"-2 ^ 1.5", [] { power(-2.0L, 1.5L); }, illegal},
        {"-2 ^ 2^64", [] { power(-2.0L, two_pow_64); }, illegal},
        {"-2 ^ -infinity", [] { power(-2.0L, -infinity); }, illegal},
        {"-2 ^ NaN", [] { power(-2.0L, quiet_nan); }, illegal},
        {"infinity ^ 1/2", [] { power(infinity, half); }, illegal},
        {"NaN ^ 1.5", [] { power(quiet_nan, 1.5L); }, illegal},
        {"2 ^ 16384", [] { power(2.0L, 16384.0L); }, overflow},
        {"1/2 ^ -16384", [] { power(half, -16384.0L); }, overflow},
        {"-2 ^ (2^64 - 1)", [] { power(-2.0L, below_two_pow_64); }, overflow},
        {"-infinity ^ 3", [] { power(-infinity, 3.0L); }, overflow},
        {"infinity ^ 2", [] { power(infinity, 2.0L); }, overflow},
        {"NaN ^ 3", [] { power(quiet_nan, 3.0L); }, overflow},
        {"1 ^ infinity is infinity times zero", [] { power(1.0L, infinity); }, overflow},
        {"50000 ^ 1e6", [] { power(50000.0L, 1e6L); }, overflow},
    });
}

// Results that follow from the case rules alone: exact, on every processor.
TEST(ElementaryMath, ResultsFixedByTheRules) {
    // The results are computed while the table is filled, in the test process itself, so a call
    // that wrongly refused its argument would end the program instead of failing one row.
    struct Case {
        const char* name;
        extended result, expected;
    };
    // A subnormal base counts as zero whatever its sign, which is why -largest_subnormal ^ 1/2
    // gives 0 and no refusal. Underflow to zero starts at 2^-16384, although the format has
    // subnormals down to 2^-16445. The zeros from power are +0 even for a negative base and odd
    // exponent, whereas arctangent keeps the sign of -0.
    const std::vector<Case> cases = {
        {"exp 0", exponential(0.0L), 1.0L},
        {"exp -0", exponential(minus_zero), 1.0L},
        {"exp of a subnormal", exponential(largest_subnormal), 1.0L},
        {"exp of the smallest normal", exponential(smallest_normal), 1.0L},
        {"exp -11357", exponential(-11357.0L), 0.0L},
        {"exp -infinity", exponential(-infinity), 0.0L},
        {"log 1", natural_log(1.0L), 0.0L},
        {"atan -0", arctangent(minus_zero), minus_zero},
        {"0 ^ 0", power(0.0L, 0.0L), 1.0L},
        {"0 ^ 2", power(0.0L, 2.0L), 0.0L},
        {"-0 ^ 3", power(minus_zero, 3.0L), 0.0L},
        {"subnormal ^ subnormal", power(smallest_subnormal, smallest_subnormal), 0.0L},
        {"-subnormal ^ 1/2, not a negative base", power(-largest_subnormal, half), 0.0L},
        {"-2 ^ 0", power(-2.0L, 0.0L), 1.0L},
        {"NaN ^ -0", power(quiet_nan, minus_zero), 1.0L},
        {"-infinity ^ subnormal", power(-infinity, smallest_subnormal), 1.0L},
        {"-1 ^ 5", power(-1.0L, 5.0L), -1.0L},
        {"-1 ^ 4", power(-1.0L, 4.0L), 1.0L},
        {"-1 ^ (2^63 + 1)", power(-1.0L, two_pow_63_plus_1), -1.0L},
        {"1 ^ 1e4000", power(1.0L, 1e4000L), 1.0L},
        {"2 ^ -16384", power(2.0L, -16384.0L), 0.0L},
        {"-infinity ^ -3 underflows to +0", power(-infinity, -3.0L), 0.0L},
        {"-2 ^ -16385 underflows to +0", power(-2.0L, -16385.0L), 0.0L},
    };
    // Bitwise, because == would let a -0 pass where +0 is required, as in -0 ^ 3.
    for (const Case& c : cases) EXPECT_TRUE(same_bits(c.result, c.expected)) << c.name;
}

// Results the kernels compute, against true values within 2e-15 (relative
// above 1); the last bits belong to the processor and are not pinned.
TEST(ElementaryMath, ComputedEdgeValues) {
    struct Case {
        const char* name;
        extended result;
        long double truth;
        // Set per row because the large trigonometric arguments need a far wider bound than the
        // rest.
        long double tolerance;
    };
    const long double pi_4 = std::atan(1.0L);
    // The truths come from the host's long double library. A bound of 2e-15 is about nine units in
    // the last place of a double near 1, but thousands of extended units. The cosine row drops the
    // minus sign from its truth because cosine is even. The rows for exp 11356 and 2 ^ just below
    // 16384 also show that results close to the top of the range are delivered, not reported as
    // overflow.
    const std::vector<Case> cases = {
        // The unit reduces 2^31 - 1 with its own 66-bit pi: about 1e-11 off.
        {"sine 2147483647", sine(2147483647.0L), std::sin(2147483647.0L), 1e-9L},
        {"cosine 2147483647", cosine(2147483647.0L), std::cos(2147483647.0L), 1e-9L},
        {"tangent 2147483647", tangent(2147483647.0L), std::tan(2147483647.0L), 1e-9L},
        {"sine below 2^31", sine(below_two_pow_31), std::sin(below_two_pow_31), 1e-9L},
        {"cosine below -2^31", cosine(-below_two_pow_31), std::cos(below_two_pow_31), 1e-9L},
        {"tangent below 2^31", tangent(below_two_pow_31), std::tan(below_two_pow_31), 1e-9L},
        {"atan 1", arctangent(1.0L), pi_4, 2e-15L},
        {"atan -1", arctangent(-1.0L), -pi_4, 2e-15L},
        {"atan just below 1", arctangent(just_below_one), std::atan(just_below_one), 2e-15L},
        {"atan 1/2", arctangent(half), std::atan(half), 2e-15L},
        {"atan -50000", arctangent(-50000.0L), std::atan(-50000.0L), 2e-15L},
        {"atan of the largest finite", arctangent(largest_finite), 2 * pi_4, 2e-15L},
        {"log 2", natural_log(2.0L), std::log(2.0L), 2e-15L},
        {"log of the smallest normal", natural_log(smallest_normal), std::log(smallest_normal),
         2e-15L},
        {"log of the largest finite", natural_log(largest_finite), std::log(largest_finite),
         2e-15L},
        {"exp 1", exponential(1.0L), std::exp(1.0L), 2e-15L},
        {"exp 708", exponential(708.0L), std::exp(708.0L), 2e-15L},
        {"exp -708", exponential(-708.0L), std::exp(-708.0L), 2e-15L},
        {"exp 11356", exponential(11356.0L), std::exp(11356.0L), 2e-15L},
        {"-2 ^ 3", power(-2.0L, 3.0L), -8.0L, 2e-15L},
        {"-2 ^ -3", power(-2.0L, -3.0L), -0.125L, 2e-15L},
        {"-3 ^ 40", power(-3.0L, 40.0L), std::pow(3.0L, 40.0L), 2e-15L},
        {"2 ^ 0.5", power(2.0L, 0.5L), std::sqrt(2.0L), 2e-15L},
        {"2 ^ just below 16384", power(2.0L, just_below_16384), std::pow(2.0L, just_below_16384),
         2e-15L},
    };
    for (const Case& c : cases) {
        // The narrowing to double affects only the failure text; exp 11356 is far beyond double's
        // range and would print as inf.
        EXPECT_LE(scaled_error(c.result, c.truth), c.tolerance)
            << c.name << ": " << static_cast<double>(c.result);
    }
    // The tolerance would allow the two signs to differ in their last bits; this demands exact
    // mirror images.
    EXPECT_TRUE(same_bits(arctangent(-1.0L), -arctangent(1.0L)));
    // 2^-16383.5 lies among the subnormals, which still carry 62 bits here.
    const long double tiny_truth = std::pow(2.0L, -16383.5L);
    // Divided by the truth on purpose: scaled_error would divide by 1 here, and a result of plain
    // 0 would pass. Together with the 2 ^ -16384 row this brackets the point where power starts
    // returning zero.
    EXPECT_LE(std::fabs(power(2.0L, -16383.5L) / tiny_truth - 1), 2e-15L);
}

// The constants at 256 bits from MPFR, rounded once to extended, are the
// nearest extended values: both lie about 2^-65.5 (relative) from the nearest
// midpoint between two extended values, far beyond the 256-bit error.
TEST(ElementaryMath, ConstantsAreTheNearestExtendedValues) {
    mpfr_t ln2, inverse, pi;
    // The argument list is variadic and ends at a null pointer, which must be cast so that it is
    // passed with the pointer type MPFR reads.
    mpfr_inits2(256, ln2, inverse, pi, static_cast<mpfr_ptr>(nullptr));
    mpfr_const_log2(ln2, MPFR_RNDN);
    // log2(e) equals 1 / ln 2, so one library constant is enough.
    mpfr_ui_div(inverse, 1, ln2, MPFR_RNDN);
    mpfr_const_pi(pi, MPFR_RNDN);
    // Dividing by 2^1 changes only the exponent, so halving pi adds no rounding error.
    mpfr_div_2ui(pi, pi, 1, MPFR_RNDN);
    EXPECT_TRUE(same_bits(log2_e, mpfr_get_ld(inverse, MPFR_RNDN)));
    EXPECT_TRUE(same_bits(half_pi, mpfr_get_ld(pi, MPFR_RNDN)));
    // Reached even after a mismatch, because the EXPECT checks above do not leave the test.
    mpfr_clears(ln2, inverse, pi, static_cast<mpfr_ptr>(nullptr));
}

TEST(ElementaryMath, SquaresOfThePhaseArgumentsAreExact) {
    int mismatches = 0;
    for (int x = 709; x <= 50000; ++x) {
        // Rounding to double absorbs small errors in the extended result. Near 50000^2 = 2.5e9
        // doubles lie 2^-21 apart, so a result less than 2^-22 off still rounds to the exact
        // integer.
        const double stored = static_cast<double>(power(static_cast<extended>(x), 2.0L));
        // Exact by itself: the largest product, 2.5e9, is far below 2^53.
        const double exact = static_cast<double>(x) * static_cast<double>(x);
        // The counter moves only on a mismatch, since && skips it otherwise. The first five are
        // reported one by one and the rest only counted, which keeps a broad failure readable.
        if (stored != exact && ++mismatches <= 5) ADD_FAILURE() << x << "^2 gave " << stored;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace

#endif
