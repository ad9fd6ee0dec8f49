// The inline fast path of the software operations against their general
// path, bit for bit and flag for flag: a table of the cases where the fast
// path's own shortcuts could go wrong (the distance limits of a sum, ties,
// carries out of the top, deep cancellation, the edges of the normal range
// where it must hand over), then seeded random normal operands whose
// exponents lie close together, where sums and differences round. The x87
// agreement tests check the general path and the fast path against the
// unit; this one needs no unit, so it runs on every build.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/soft_test_support.h"

namespace {

using Core = SoftResult (*)(SoftExtended, SoftExtended);

struct Operation {
    const char* name;
    Core fast;     // the inline core: fast path first
    Core general;  // the general path alone
};

const Operation operations[] = {
    {"add", soft_add_core, soft_add_general},
    {"subtract", soft_subtract_core, soft_subtract_general},
    {"multiply", soft_multiply_core, soft_multiply_general},
    {"divide", soft_divide_core, soft_divide_general},
};

std::string outcome(SoftResult r) {
    return bits_text(r.value) + " flags " + std::to_string(r.flags);
}

// Both paths give the same bits and the same flags, every flag included.
void expect_same(const Operation& op, SoftExtended a, SoftExtended b) {
    const SoftResult f = op.fast(a, b);
    const SoftResult g = op.general(a, b);
    EXPECT_TRUE(same_bits(f.value, g.value) && f.flags == g.flags)
        << op.name << "(" << bits_text(a) << ", " << bits_text(b) << "): fast " << outcome(f)
        << ", general " << outcome(g);
}

struct PairCase {
    const char* name;
    SoftExtended a, b;
};

const PairCase edge_pairs[] = {
    {"distance_64_tie", ext(0x3FFF, 0x8000000000000000), ext(0x3FBF, 0x8000000000000000)},
    {"distance_64_above_tie", ext(0x3FFF, 0x8000000000000001), ext(0x3FBF, 0x8000000000000001)},
    {"distance_65_power_of_two", ext(0x3FFF, 0x8000000000000000), ext(0x3FBE, 0xC000000000000000)},
    {"distance_65_odd", ext(0x3FFF, 0x8000000000000001), ext(0x3FBE, 0xFFFFFFFFFFFFFFFF)},
    {"distance_66_power_of_two", ext(0x3FFF, 0x8000000000000000), ext(0x3FBD, 0xFFFFFFFFFFFFFFFF)},
    {"distance_far", ext(0x4100, 0x8000000000000000), ext(0x3000, 0xFFFFFFFFFFFFFFFF)},
    {"carry_with_sticky", ext(0x3FFF, 0xFFFFFFFFFFFFFFFF), ext(0x3FFE, 0xFFFFFFFFFFFFFFFF)},
    {"carry_tie_to_even", ext(0x3FFF, 0xFFFFFFFFFFFFFFFF), ext(0x3FFF, 0x8000000000000001)},
    {"rounding_carries_into_exponent", ext(0x3FFF, 0xFFFFFFFFFFFFFFFF),
     ext(0x3FBF, 0xC000000000000000)},
    {"equal_magnitudes", ext(0x4002, 0xF000000000000000), ext(0xC002, 0xF000000000000000)},
    {"one_bit_left", ext(0x3FFF, 0x8000000000000001), ext(0x3FFF, 0x8000000000000000)},
    {"all_64_bits_cancel", ext(0x3FFF, 0x8000000000000000), ext(0x3FFE, 0xFFFFFFFFFFFFFFFF)},
    {"cancel_by_one_place", ext(0x3FFF, 0x8000000000000000), ext(0x3FFE, 0x8000000000000001)},
    {"largest_overflows", ext(0x7FFE, 0xFFFFFFFFFFFFFFFF), ext(0x7FFE, 0xFFFFFFFFFFFFFFFF)},
    {"rounds_up_to_overflow", ext(0x7FFE, 0xFFFFFFFFFFFFFFFF), ext(0x7FBE, 0xC000000000000000)},
    {"smallest_normal_pair", ext(0x0001, 0x8000000000000000), ext(0x0001, 0x8000000000000001)},
    {"product_below_normal", ext(0x2000, 0x8000000000000001), ext(0x1FFF, 0xFFFFFFFFFFFFFFFF)},
    {"product_at_smallest_normal", ext(0x2000, 0x8000000000000000),
     ext(0x2000, 0x8000000000000000)},
    {"quotient_below_normal", ext(0x0002, 0x8000000000000000), ext(0x4000, 0xFFFFFFFFFFFFFFFF)},
    {"quotient_overflows", ext(0x7FFE, 0xFFFFFFFFFFFFFFFF), ext(0x3FFE, 0x8000000000000000)},
    {"quotient_rounds_up", ext(0x3FFF, 0xFFFFFFFFFFFFFFFF), ext(0x3FFF, 0x8000000000000001)},
    {"one_third", ext(0x3FFF, 0x8000000000000000), ext(0x4000, 0xC000000000000000)},
    {"zero_addend", ext(0xBFFF, 0x8000000000000000), ext(0x8000, 0)},
    {"zero_augend", ext(0x0000, 0), ext(0x4000, 0xC000000000000000)},
    {"subnormal_operand", ext(0x3FFF, 0x8000000000000000), ext(0x0000, 0x0000000000000001)},
    {"unnormal_operand", ext(0x3FFF, 0x4000000000000000), ext(0x3FFF, 0x8000000000000000)},
};

class SoftFastPathEdges : public ::testing::TestWithParam<Operation> {};

TEST_P(SoftFastPathEdges, AgreeWithTheGeneralPath) {
    const Operation& op = GetParam();
    for (const PairCase& c : edge_pairs) {
        SCOPED_TRACE(c.name);
        // Each pair in both orders and every combination of signs.
        for (int signs = 0; signs < 4; ++signs) {
            SoftExtended a = c.a, b = c.b;
            a.negative = a.negative != ((signs & 1) != 0);
            b.negative = b.negative != ((signs & 2) != 0);
            expect_same(op, a, b);
            expect_same(op, b, a);
        }
    }
}

// Random normal operands: exponents within 70 of each other around 1 and at
// both ends of the range, significands with long runs of zeros or ones.
TEST_P(SoftFastPathEdges, AgreeOnRandomNormalOperands) {
    const Operation& op = GetParam();
    std::mt19937_64 engine(0xFA57u + static_cast<unsigned>(op.name[0]));
    auto significand = [&engine] { return patterned_significand(engine); };
    static constexpr int centres[] = {0x3FFF, 0x0030, 0x7FD0};
    const long count = soft_pair_count() / 10;
    long failures = 0;
    for (long i = 0; i < count && failures < 8; ++i) {
        const int centre = centres[engine() % 3];
        const int ea = centre + static_cast<int>(engine() % 61) - 30;
        const int eb = ea - static_cast<int>(engine() % 141) + 70;
        if (eb < 1 || eb > 0x7FFE) continue;
        const SoftExtended a{(engine() & 1) != 0, static_cast<std::uint16_t>(ea), significand()};
        SoftExtended b{(engine() & 1) != 0, static_cast<std::uint16_t>(eb), significand()};
        if (engine() % 4 == 0) b.significand = a.significand ^ (engine() >> (engine() % 64));
        b.significand |= 0x8000000000000000u;
        const SoftResult f = op.fast(a, b);
        const SoftResult g = op.general(a, b);
        if (!(same_bits(f.value, g.value) && f.flags == g.flags)) {
            ++failures;
            ADD_FAILURE() << op.name << "(" << bits_text(a) << ", " << bits_text(b) << "): fast "
                          << outcome(f) << ", general " << outcome(g);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, SoftFastPathEdges, ::testing::ValuesIn(operations),
                         [](const auto& info) { return std::string(info.param.name); });

// The comparison, the widenings and the stores: the inline public operation
// against the core of the general path.
TEST(SoftFastPathConversions, AgreeWithTheGeneralPath) {
    std::mt19937_64 engine(0xC0117u);
    const long count = soft_pair_count() / 10;
    long failures = 0;
    for (long i = 0; i < count && failures < 8; ++i) {
        const std::uint64_t d = engine();
        const SoftResult wd = soft_from_double_core(d);
        if ((wd.flags & soft_trapped_flags) == 0 && !same_bits(soft_from_double(d), wd.value)) {
            ++failures;
            ADD_FAILURE() << "from_double " << d;
        }
        const auto s = static_cast<std::uint32_t>(d);
        const SoftResult ws = soft_from_single_core(s);
        if ((ws.flags & soft_trapped_flags) == 0 && !same_bits(soft_from_single(s), ws.value)) {
            ++failures;
            ADD_FAILURE() << "from_single " << s;
        }
        // Extended values around the double and single ranges, their ends included.
        static constexpr int centres[] = {0x3FFF, 0x3C00, 0x43FF, 0x3F80, 0x407F, 0x3F6A, 0x3BCD};
        const int e = centres[engine() % 7] + static_cast<int>(engine() % 9) - 4;
        std::uint64_t m = engine() | 0x8000000000000000u;
        if (engine() % 2) m &= ~std::uint64_t{0} << (engine() % 64);
        const SoftExtended a{(engine() & 1) != 0, static_cast<std::uint16_t>(e), m};
        const SoftStore64 sd = soft_to_double_core(a);
        if ((sd.flags & soft_trapped_flags) == 0 && soft_to_double(a) != sd.bits) {
            ++failures;
            ADD_FAILURE() << "to_double " << bits_text(a);
        }
        const SoftStore32 ss = soft_to_single_core(a);
        if ((ss.flags & soft_trapped_flags) == 0 && soft_to_single(a) != ss.bits) {
            ++failures;
            ADD_FAILURE() << "to_single " << bits_text(a);
        }
        SoftExtended b = a;
        if (engine() % 2) b.significand ^= std::uint64_t{1} << (engine() % 64);
        if (engine() % 2) b.negative = !b.negative;
        b.significand |= 0x8000000000000000u;
        unsigned fast_flags = 0, general_flags = 0;
        if (soft_compare_core(a, b, fast_flags) != soft_compare_general(a, b, general_flags) ||
            fast_flags != general_flags) {
            ++failures;
            ADD_FAILURE() << "compare " << bits_text(a) << " " << bits_text(b);
        }
    }
}

// The stores' rounding at its edges: for each width, every kind of dropped
// part (zero, just below, at and just above half, all ones) under an even
// and an odd last kept bit, an all-ones kept part that rounds up into the
// next exponent, and exponents at both ends of the narrow range, where the
// fast path hands over.
TEST(SoftFastPathStores, RoundingEdgesAgree) {
    struct Width {
        const char* name;
        int dropped;          // significand bits below the stored ones
        int lowest, highest;  // biased extended exponents of the narrow range's ends
    };
    const Width widths[] = {{"double", 11, 0x3C01, 0x43FE}, {"single", 40, 0x3F81, 0x407E}};
    for (const Width& w : widths) {
        const std::uint64_t half = std::uint64_t{1} << (w.dropped - 1);
        const std::uint64_t dropped_parts[] = {0, 1, half - 1, half, half + 1, 2 * half - 1};
        const std::uint64_t kept_parts[] = {
            0x8000000000000000u, 0x8000000000000000u | (std::uint64_t{1} << w.dropped),
            ~std::uint64_t{0} << w.dropped, 0xD5E3A1C9B7F04E26u & (~std::uint64_t{0} << w.dropped)};
        const int exponents[] = {w.lowest - 1, w.lowest, 0x3FFF, w.highest, w.highest + 1};
        for (std::uint64_t kept : kept_parts)
            for (std::uint64_t part : dropped_parts)
                for (int e : exponents)
                    for (bool negative : {false, true}) {
                        const SoftExtended a{negative, static_cast<std::uint16_t>(e), kept | part};
                        if (w.dropped == 11) {
                            const SoftStore64 g = soft_to_double_core(a);
                            if ((g.flags & soft_trapped_flags) == 0) {
                                EXPECT_EQ(soft_to_double(a), g.bits)
                                    << w.name << " " << bits_text(a);
                            }
                        } else {
                            const SoftStore32 g = soft_to_single_core(a);
                            if ((g.flags & soft_trapped_flags) == 0) {
                                EXPECT_EQ(soft_to_single(a), g.bits)
                                    << w.name << " " << bits_text(a);
                            }
                        }
                    }
    }
}

}  // namespace
