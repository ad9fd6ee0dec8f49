// The software extended operations on cases whose results are worked out by
// hand: ties at the rounding position, carries into the exponent, results
// below the normal range, the ends of the range, special operands. These hold
// on any host; the x87 agreement tests cover the rest where the unit exists.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/soft_test_support.h"

namespace {

// In these constants the first argument holds the sign in its top bit and the exponent, biased by
// 0x3FFF, in the other fifteen. The second is the 64-bit significand with its integer bit written
// out. A normal value is significand * 2^(exponent - 0x3FFF - 63), so exponent 0x4000 with
// 0xC000000000000000 is 1.5 * 2 = 3.
constexpr SoftExtended zero = ext(0x0000, 0);
constexpr SoftExtended minus_zero = ext(0x8000, 0);
constexpr SoftExtended one = ext(0x3FFF, 0x8000000000000000);
constexpr SoftExtended minus_one = ext(0xBFFF, 0x8000000000000000);
constexpr SoftExtended half = ext(0x3FFE, 0x8000000000000000);
constexpr SoftExtended three_quarters = ext(0x3FFE, 0xC000000000000000);
constexpr SoftExtended two = ext(0x4000, 0x8000000000000000);
constexpr SoftExtended three = ext(0x4000, 0xC000000000000000);
constexpr SoftExtended one_plus_ulp = ext(0x3FFF, 0x8000000000000001);
constexpr SoftExtended two_minus_ulp = ext(0x3FFF, 0xFFFFFFFFFFFFFFFF);
// Added to a value between 1 and 2, this lies exactly halfway between two neighbouring results,
// which is how the tie cases are made.
constexpr SoftExtended half_ulp_of_one = ext(0x3FBF, 0x8000000000000000);  // 2^-64
constexpr SoftExtended ulp_of_one = ext(0x3FC0, 0x8000000000000000);       // 2^-63
constexpr SoftExtended largest = ext(0x7FFE, 0xFFFFFFFFFFFFFFFF);
constexpr SoftExtended smallest_normal = ext(0x0001, 0x8000000000000000);
// A normal number itself, one step below twice the smallest normal. Only its half falls below the
// normal range: the significand becomes 0x7FFFFFFFFFFFFFFF and a half, a tie that rounds up to the
// smallest normal.
constexpr SoftExtended below_smallest_normal = ext(0x0001, 0xFFFFFFFFFFFFFFFF);
constexpr SoftExtended smallest_subnormal = ext(0x0000, 0x0000000000000001);
constexpr SoftExtended three_smallest = ext(0x0000, 0x0000000000000003);
constexpr SoftExtended infinity = ext(0x7FFF, 0x8000000000000000);
constexpr SoftExtended minus_infinity = ext(0xFFFF, 0x8000000000000000);
// The result expected from an invalid operation that has no NaN operand to pass on. Its sign bit
// is set.
constexpr SoftExtended default_nan = ext(0xFFFF, 0xC000000000000000);
// Carries a payload so that the tests can see which operand's NaN came through. Of two quiet NaNs
// the cases expect the one with the larger significand, so this one beats a payload of 1.
constexpr SoftExtended quiet_nan = ext(0x7FFF, 0xC000000000001234);
// Signalling because bit 62 is clear. Quieting sets that bit and keeps the payload, which gives
// exactly the bits of quiet_nan.
constexpr SoftExtended signalling_nan = ext(0x7FFF, 0x8000000000001234);
// The exponent is not zero but the integer bit is clear. The cases expect such an operand to be
// refused as invalid, not read as 0.5.
constexpr SoftExtended unnormal = ext(0x3FFF, 0x4000000000000000);

using Core = SoftResult (*)(SoftExtended, SoftExtended);

struct ArithmeticCase {
    const char* name;
    Core op;
    SoftExtended a, b;
    SoftExtended expected;
    unsigned flags;  // the trapped flags expected
};

// Worked by hand: 1/3 is 1.0101... * 2^-2, so the exponent is 0x3FFF - 2 = 0x3FFD, and the bits
// dropped after 0xAAAAAAAAAAAAAAAA are more than half, which makes the last digit B. A tie goes to
// the even significand: one stays at ...0, one_plus_ulp goes from ...1 to ...2, and two_minus_ulp
// carries out of the top and raises the exponent.
const ArithmeticCase arithmetic_cases[] = {
    {"tie_rounds_down_to_even", soft_add_core, one, half_ulp_of_one, one, 0},
    {"tie_rounds_up_to_even", soft_add_core, one_plus_ulp, half_ulp_of_one,
     ext(0x3FFF, 0x8000000000000002), 0},
    {"tie_carries_into_exponent", soft_add_core, two_minus_ulp, half_ulp_of_one, two, 0},
    {"cancellation_is_exact", soft_subtract_core, one_plus_ulp, one, ulp_of_one, 0},
    {"x_minus_x_is_plus_zero", soft_subtract_core, minus_one, minus_one, zero, 0},
    {"minus_zero_plus_minus_zero", soft_add_core, minus_zero, minus_zero, minus_zero, 0},
    {"zero_plus_minus_zero", soft_add_core, zero, minus_zero, zero, 0},
    {"sum_overflows", soft_add_core, largest, largest, infinity, soft_overflow},
    {"product_overflows", soft_multiply_core, largest, two, infinity, soft_overflow},
    {"exact_subnormal_product", soft_multiply_core, smallest_normal, half,
     ext(0x0000, 0x4000000000000000), 0},
    {"subnormal_tie_to_zero", soft_multiply_core, smallest_subnormal, half, zero, 0},
    {"subnormal_rounds_up", soft_multiply_core, smallest_subnormal, three_quarters,
     smallest_subnormal, 0},
    {"subnormal_tie_to_even", soft_multiply_core, three_smallest, half,
     ext(0x0000, 0x0000000000000002), 0},
    {"subnormal_carries_to_normal", soft_multiply_core, below_smallest_normal, half,
     smallest_normal, 0},
    {"one_third", soft_divide_core, one, three, ext(0x3FFD, 0xAAAAAAAAAAAAAAAB), 0},
    {"quotient_of_subnormals", soft_divide_core, three_smallest, smallest_subnormal, three, 0},
    {"one_over_zero", soft_divide_core, one, zero, infinity, soft_division_by_zero},
    {"minus_one_over_zero", soft_divide_core, minus_one, zero, minus_infinity,
     soft_division_by_zero},
    {"zero_over_zero", soft_divide_core, zero, zero, default_nan, soft_invalid},
    {"infinity_over_infinity", soft_divide_core, infinity, minus_infinity, default_nan,
     soft_invalid},
    {"infinity_minus_infinity", soft_subtract_core, infinity, infinity, default_nan, soft_invalid},
    {"zero_times_infinity", soft_multiply_core, minus_zero, infinity, default_nan, soft_invalid},
    {"one_over_infinity", soft_divide_core, minus_one, infinity, minus_zero, 0},
    {"quiet_nan_passes", soft_add_core, one, quiet_nan, quiet_nan, 0},
    {"signalling_nan_is_quieted", soft_multiply_core, signalling_nan, one,
     ext(0x7FFF, 0xC000000000001234), soft_invalid},
    {"quiet_nan_beats_signalling", soft_add_core, signalling_nan, ext(0xFFFF, 0xC000000000000001),
     ext(0xFFFF, 0xC000000000000001), soft_invalid},
    {"larger_significand_wins", soft_add_core, ext(0xFFFF, 0xC000000000000001), quiet_nan,
     quiet_nan, 0},
    {"unnormal_is_invalid", soft_add_core, unnormal, one, default_nan, soft_invalid},
};

void PrintTo(const ArithmeticCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftArithmetic : public ::testing::TestWithParam<ArithmeticCase> {};

TEST_P(SoftArithmetic, GivesTheWorkedOutResult) {
    const ArithmeticCase& c = GetParam();
    SoftResult r = c.op(c.a, c.b);
    // Comparing the text forms makes a failure show both bit patterns, and it keeps the zeros and
    // the NaN payloads apart.
    EXPECT_EQ(bits_text(r.value), bits_text(c.expected));
    // Masked to the trapped flags, so a case that rounds still expects 0 although the core may
    // report inexact. A trapped flag the table does not name fails the case.
    EXPECT_EQ(r.flags & soft_trapped_flags, c.flags);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftArithmetic, ::testing::ValuesIn(arithmetic_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoftArithmeticFlags, UnderflowAndInexactAreReportedButNotTrapped) {
    // Half of 2^-16445 is a tie between zero and the smallest subnormal and goes to zero, the even
    // one, so the result is both tiny and inexact.
    SoftResult r = soft_multiply_core(smallest_subnormal, half);
    // Compared with the full mask, so both flags must be set; either one alone fails.
    EXPECT_EQ(r.flags & (soft_underflow | soft_inexact), soft_underflow | soft_inexact);
    // The public operation must return here. If one of these flags were trapped, the call would
    // end the whole test program, as it is not wrapped in a death test.
    EXPECT_TRUE(same_bits(soft_multiply(smallest_subnormal, half), zero));
}

// One extended operand with the bits and trapped flags expected from each of the two stores. The
// results are held as integers, so signed zeros and NaN payloads can be checked exactly.
struct StoreCase {
    const char* name;
    SoftExtended a;
    std::uint64_t double_bits;
    unsigned double_flags;
    std::uint32_t single_bits;
    unsigned single_flags;
};

// A double drops the low 11 significand bits, so 0x400 is half a unit: ...400 ties down to 0,
// while ...C00 is one and a half units and ties up to 2. A single drops 40 bits, so
// 0xFFFFFF8000000000 is an odd kept part plus exactly half, and it carries up to 2.0. NaN payloads
// are cut off at the same place, not rounded.
const StoreCase store_cases[] = {
    {"one", one, 0x3FF0000000000000, 0, 0x3F800000, 0},
    {"double_tie_to_even_down", ext(0x3FFF, 0x8000000000000400), 0x3FF0000000000000, 0, 0x3F800000,
     0},
    {"double_tie_to_even_up", ext(0x3FFF, 0x8000000000000C00), 0x3FF0000000000002, 0, 0x3F800000,
     0},
    {"single_tie_carries", ext(0x3FFF, 0xFFFFFF8000000000), 0x3FFFFFFFF0000000, 0, 0x40000000, 0},
    {"double_largest_plus_half_ulp_overflows", ext(0x43FE, 0xFFFFFFFFFFFFFC00), 0x7FF0000000000000,
     soft_overflow, 0x7F800000, soft_overflow},
    {"double_smallest_subnormal", ext(0x3BCD, 0x8000000000000000), 0x0000000000000001, 0,
     0x00000000, 0},
    {"half_of_double_smallest_ties_to_zero", ext(0x3BCC, 0x8000000000000000), 0x0000000000000000, 0,
     0x00000000, 0},
    {"minus_zero", minus_zero, 0x8000000000000000, 0, 0x80000000, 0},
    {"minus_infinity", minus_infinity, 0xFFF0000000000000, 0, 0xFF800000, 0},
    {"quiet_nan_keeps_payload_top", ext(0x7FFF, 0xC000080000000000), 0x7FF8000100000000, 0,
     0x7FC00008, 0},
    {"signalling_nan_is_quieted", ext(0x7FFF, 0xA000000000000000), 0x7FFC000000000000, soft_invalid,
     0x7FE00000, soft_invalid},
    {"unnormal_stores_default_nan", unnormal, 0xFFF8000000000000, soft_invalid, 0xFFC00000,
     soft_invalid},
};

void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftStore : public ::testing::TestWithParam<StoreCase> {};

// Both stores start from the same extended operand, and each has its own expected flags.
TEST_P(SoftStore, RoundsOnceIntoTheFormat) {
    const StoreCase& c = GetParam();
    SoftStore64 d = soft_to_double_core(c.a);
    SoftStore32 s = soft_to_single_core(c.a);
    EXPECT_EQ(d.bits, c.double_bits);
    EXPECT_EQ(d.flags & soft_trapped_flags, c.double_flags);
    EXPECT_EQ(s.bits, c.single_bits);
    EXPECT_EQ(s.flags & soft_trapped_flags, c.single_flags);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftStore, ::testing::ValuesIn(store_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A finite double always fits, since 53 significant bits go into 64 and the exponent range is
// wider. A signalling NaN is therefore the only input that expects a flag.
struct WidenCase {
    const char* name;
    std::uint64_t double_bits;
    SoftExtended expected;
    unsigned flags;
};

// Significand bits move up by 11 places, so a NaN payload of 1 becomes 0x800. Subnormals are
// shifted further until the integer bit is set, with the exponent lowered to match: 2^-1074 gets
// 0x3FFF - 1074 = 0x3BCD, and the largest subnormal, with 52 one bits, moves up by 12.
const WidenCase widen_cases[] = {
    {"one", 0x3FF0000000000000, one, 0},
    {"pi_addend", 0x400921FB4D12D84A, ext(0x4000, 0xC90FDA6896C25000), 0},
    {"smallest_subnormal_is_normalised", 0x0000000000000001, ext(0x3BCD, 0x8000000000000000), 0},
    {"largest_subnormal", 0x000FFFFFFFFFFFFF, ext(0x3C00, 0xFFFFFFFFFFFFF000), 0},
    {"minus_zero", 0x8000000000000000, minus_zero, 0},
    {"infinity", 0x7FF0000000000000, infinity, 0},
    {"quiet_nan_payload_moves_up", 0x7FF8000000000001, ext(0x7FFF, 0xC000000000000800), 0},
    {"signalling_nan_is_quieted", 0xFFF0000000000001, ext(0xFFFF, 0xC000000000000800),
     soft_invalid},
};

void PrintTo(const WidenCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftWiden : public ::testing::TestWithParam<WidenCase> {};

TEST_P(SoftWiden, IsExact) {
    const WidenCase& c = GetParam();
    SoftResult r = soft_from_double_core(c.double_bits);
    EXPECT_EQ(bits_text(r.value), bits_text(c.expected));
    EXPECT_EQ(r.flags & soft_trapped_flags, c.flags);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftWiden, ::testing::ValuesIn(widen_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The smallest single subnormal is 2^-149, and 0x3FFF - 149 is 0x3F6A. For 2.7f the 24 significand
// bits 0xACCCCD, hidden bit included, move to the top of the 64. Only the values are checked here,
// not the flags.
TEST(SoftWidenSingle, SubnormalAndConstants) {
    EXPECT_EQ(bits_text(soft_from_single_core(0x00000001).value),
              bits_text(ext(0x3F6A, 0x8000000000000000)));
    // 2.7f is 2.7000000476837158203125 exactly.
    EXPECT_EQ(bits_text(soft_from_single_core(0x402CCCCD).value),
              bits_text(ext(0x4000, 0xACCCCD0000000000)));
}

struct CompareCase {
    const char* name;
    SoftExtended a, b;
    Ordering expected;
};

// Below zero a larger significand means a smaller value, so -1 is greater than its neighbour with
// the last bit set. The zeros are equal despite their signs, and a NaN is unordered even against
// itself.
const CompareCase compare_cases[] = {
    {"fifteen_equal", ext(0x4002, 0xF000000000000000), ext(0x4002, 0xF000000000000000),
     Ordering::equal},
    {"signed_zeros_equal", zero, minus_zero, Ordering::equal},
    {"one_ulp_apart", one_plus_ulp, one, Ordering::greater},
    {"negatives_reverse", minus_one, ext(0xBFFF, 0x8000000000000001), Ordering::greater},
    {"subnormal_above_zero", smallest_subnormal, minus_zero, Ordering::greater},
    {"minus_infinity_below_all", minus_infinity, ext(0xFFFE, 0xFFFFFFFFFFFFFFFF), Ordering::less},
    {"nan_unordered", quiet_nan, quiet_nan, Ordering::unordered},
    {"nan_right_unordered", one, signalling_nan, Ordering::unordered},
};

void PrintTo(const CompareCase& c, std::ostream* out) {
    *out << c.name;
}

class SoftCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(SoftCompare, IsExact) {
    const CompareCase& c = GetParam();
    unsigned flags = 0;
    EXPECT_EQ(soft_compare_core(c.a, c.b, flags), c.expected);
    // The public comparison is called on the NaN cases too, so it has to return unordered for them
    // and not end the run.
    EXPECT_EQ(compare_values(c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftCompare, ::testing::ValuesIn(compare_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The public operations end the run on a trapped flag with the frame's report
// (written to standard output, sent to standard error here for the match).
template <class Operation>
void report_to_stderr(Operation op) {
    // EXPECT_EXIT matches its pattern only against the child's standard error. The redirection
    // works on the descriptor, so it must come before the operation that prints and exits. It
    // takes place in the child process, and the test program's own output stays as it was.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    op();
}

// GoogleTest runs suites whose names end in DeathTest before the others. Each statement must end
// its child process with code 255; one that simply returns fails the test.
TEST(SoftTrapsDeathTest, RaiseTheRunTimeErrors) {
    EXPECT_EXIT(report_to_stderr([] { soft_divide(one, zero); }), ::testing::ExitedWithCode(255),
                "Division by zero");
    // Opposite infinities raise invalid, not overflow, yet the report expected is the same
    // "Overflow". Only division by zero has a text of its own here.
    EXPECT_EXIT(report_to_stderr([] { soft_add(infinity, minus_infinity); }),
                ::testing::ExitedWithCode(255), "Overflow");
    EXPECT_EXIT(report_to_stderr([] { soft_multiply(largest, two); }),
                ::testing::ExitedWithCode(255), "Overflow");
    EXPECT_EXIT(report_to_stderr([] { soft_to_double(largest); }), ::testing::ExitedWithCode(255),
                "Overflow");
    // The operand is 2^128, as 0x407F - 0x3FFF is 128, the first power of two above the largest
    // single.
    EXPECT_EXIT(report_to_stderr([] { soft_to_single(ext(0x407F, 0x8000000000000000)); }),
                ::testing::ExitedWithCode(255), "Overflow");
    // The exponent is all ones, the top fraction bit is clear and the fraction is not zero, so
    // this is a signalling NaN. Widening it raises invalid.
    EXPECT_EXIT(report_to_stderr([] { soft_from_double(0x7FF0000000000001); }),
                ::testing::ExitedWithCode(255), "Overflow");
}

}  // namespace
