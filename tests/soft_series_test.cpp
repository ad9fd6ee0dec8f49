// The specialised series operations against the general path, bit for bit
// and flag for flag: the multiply and both kinds of Horner step on the edges
// of their claims (every distance, ties, exact and all-ones rests, carries,
// one-bit normalisations, products that round up into the next exponent)
// and on random operands across the claimed ranges; then the kernels built
// on them against the same kernels on the general operations, with the
// range watch set, so that every step of those calls is checked against
// its claims as well.
#include "numeric/soft_series.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "numeric/soft_kernels.h"
#include "tests/soft_test_support.h"

namespace {

using soft_series::multiply_in_range;
using soft_series::step_in_range;

constexpr std::uint64_t top_bit = 0x8000000000000000u;

std::string outcome(SoftExtended v, unsigned flags) {
    return bits_text(v) + " flags " + std::to_string(flags);
}

// The step and its general counterpart: product, then sum, each compared.
::testing::AssertionResult step_agrees(SoftExtended p, SoftExtended z, SoftExtended c,
                                       bool same_sign) {
    if (!step_in_range(p, z, c, same_sign)) {
        return ::testing::AssertionFailure() << "operands outside the claims: " << bits_text(p)
                                             << " " << bits_text(z) << " " << bits_text(c);
    }
    const soft_series::Step s =
        same_sign ? soft_series::step<true>(p, z, c) : soft_series::step<false>(p, z, c);
    const SoftResult q = soft_multiply_general(p, z);
    const SoftResult sum = soft_add_general(q.value, c);
    if (!same_bits(s.product.value, q.value) || s.product.flags != q.flags ||
        !same_bits(s.sum.value, sum.value) || s.sum.flags != sum.flags) {
        return ::testing::AssertionFailure()
               << "step(" << bits_text(p) << ", " << bits_text(z) << ", " << bits_text(c)
               << "): product " << outcome(s.product.value, s.product.flags) << " vs "
               << outcome(q.value, q.flags) << ", sum " << outcome(s.sum.value, s.sum.flags)
               << " vs " << outcome(sum.value, sum.flags);
    }
    return ::testing::AssertionSuccess();
}

// A c that lies d exponents above q = round(p·z), with the sign the step
// kind needs and the given significand.
SoftExtended coefficient_for(SoftExtended p, SoftExtended z, int d, bool same_sign,
                             std::uint64_t significand) {
    const SoftExtended q = soft_multiply_general(p, z).value;
    return SoftExtended{q.negative == same_sign, static_cast<std::uint16_t>(q.exponent + d),
                        significand};
}

// Significands of the edges: powers of two, all ones, and their neighbours.
constexpr std::uint64_t edge_significands[] = {
    top_bit,
    top_bit + 1,
    top_bit + 2,
    0xFFFFFFFFFFFFFFFFu,
    0xFFFFFFFFFFFFFFFEu,
    0xC000000000000000u,
    0xBFFFFFFFFFFFFFFFu,
    0xAAAAAAAAAAAAAAABu,
};

// Every distance of both kinds, with p = q exactly (z = 1 scaled), so that
// the bits that fall below c's last place are chosen: a tie, either side of
// it, nothing, all ones; and c of every edge significand, so that the sum
// carries or the difference loses its top bit.
TEST(SoftSeriesStep, EveryDistanceAndRestAgree) {
    const SoftExtended one_eighth{false, 0x3FFC, top_bit};
    for (bool same_sign : {false, true}) {
        for (int d = same_sign ? 1 : 2; d <= 63; ++d) {
            const std::uint64_t half = std::uint64_t{1} << (d - 1);
            const std::uint64_t mask = (std::uint64_t{1} << d) - 1;
            const std::uint64_t rests[] = {half, half - 1, half + 1, 0, mask, 1};
            for (std::uint64_t above :
                 {top_bit, 0xFFFFFFFFFFFFFFFFu & ~mask, std::uint64_t{0xD5E3A1C9u} << 31})
                for (std::uint64_t rest : rests)
                    for (std::uint64_t cs : edge_significands)
                        for (int signs = 0; signs < 4; ++signs) {
                            SCOPED_TRACE("d " + std::to_string(d));
                            const SoftExtended p{(signs & 1) != 0, 0x3FF0,
                                                 ((above | top_bit) & ~mask) | rest};
                            SoftExtended z = one_eighth;
                            z.negative = (signs & 2) != 0;
                            EXPECT_TRUE(step_agrees(p, z, coefficient_for(p, z, d, same_sign, cs),
                                                    same_sign));
                        }
        }
    }
}

// Products that need no shift and that need one, and products that round
// up from all ones into the next exponent: found by division, a·b just
// below 2^127 with the half below the last place set.
TEST(SoftSeriesMultiply, NormalisationAndCarryAgree) {
    std::mt19937_64 engine(0x5E41E5u);
    using u128 = unsigned __int128;
    int carries = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t a = engine() | top_bit;
        std::uint64_t b = engine() | top_bit;
        if (i % 2 == 0) {
            // The least b with a·b ≥ 2^127 − 2^62 (then all ones rounds up).
            const u128 target = (u128{1} << 127) - (u128{1} << 62);
            const u128 least = (target + a - 1) / a;
            if (least >> 64 || static_cast<std::uint64_t>(least) < top_bit) continue;
            b = static_cast<std::uint64_t>(least);
            if (static_cast<u128>(a) * b >= (u128{1} << 127)) continue;
            ++carries;
        }
        const SoftExtended x{(engine() & 1) != 0, 0x3FF5, a};
        const SoftExtended y{(engine() & 1) != 0, 0x4003, b};
        ASSERT_TRUE(multiply_in_range(x, y));
        const soft_series::Rounded r = soft_series::multiply(x, y);
        const SoftResult g = soft_multiply_general(x, y);
        ASSERT_TRUE(same_bits(r.value, g.value) && r.flags == g.flags)
            << bits_text(x) << " * " << bits_text(y) << ": " << outcome(r.value, r.flags) << " vs "
            << outcome(g.value, g.flags);
    }
    EXPECT_GT(carries, 100);
}

// Products that fall exactly on a tie, in both positions of the rounding
// point: a = odd·2^s and b = odd·2^t with s + t = 63 or 62 put the lowest
// set bit of a·b on the half below the last kept place, with nothing
// beneath it, whenever the product has one bit more than it keeps.
TEST(SoftSeriesMultiply, TiesRoundToEven) {
    std::mt19937_64 engine(0x71E5u);
    using u128 = unsigned __int128;
    int ties[2] = {0, 0};
    for (int i = 0; i < 200000 && (ties[0] < 200 || ties[1] < 200); ++i) {
        const int s = 1 + static_cast<int>(engine() % 61);
        const int t = (i % 2 == 0 ? 63 : 62) - s;
        if (t < 1) continue;
        const std::uint64_t a = ((engine() | 1) << s) | top_bit;
        const std::uint64_t b = ((engine() | 1) << t) | top_bit;
        const u128 product = static_cast<u128>(a) * b;
        const bool top = (product >> 127) != 0;
        const std::uint64_t rest =
            top ? static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product) << 1;
        if (rest != top_bit) continue;
        ++ties[top];
        const SoftExtended x{false, 0x3FFF, a}, y{true, 0x3FFF, b};
        const soft_series::Rounded r = soft_series::multiply(x, y);
        const SoftResult g = soft_multiply_general(x, y);
        ASSERT_TRUE(same_bits(r.value, g.value) && r.flags == g.flags)
            << bits_text(x) << " * " << bits_text(y) << ": " << outcome(r.value, r.flags) << " vs "
            << outcome(g.value, g.flags);
        // And as the product of a step, whose difference then rounds too.
        EXPECT_TRUE(step_agrees(x, y, coefficient_for(x, y, 5, false, 0xC90FDAA22168C235), false));
    }
    EXPECT_GE(ties[0], 200);
    EXPECT_GE(ties[1], 200);
}

// The claims' own edges: a product at either end of the exponent range and
// the distances just inside and outside the bounds.
TEST(SoftSeriesClaims, EdgesAreTold) {
    const SoftExtended m{false, 0x3FFF, 0xC000000000000000u};
    struct Case {
        const char* name;
        SoftExtended a, b;
        bool in_range;
    };
    const Case multiplies[] = {
        {"lowest", {false, 0x0001, top_bit}, {false, 0x3FFF, top_bit}, true},
        {"below", {false, 0x0001, top_bit}, {false, 0x3FFE, 0xFFFFFFFFFFFFFFFFu}, false},
        {"highest", {false, 0x7FFD, top_bit}, {false, 0x3FFF, 0xFFFFFFFFFFFFFFFFu}, true},
        {"above", {false, 0x7FFE, top_bit}, {false, 0x3FFF, top_bit}, false},
        {"zero", {false, 0, 0}, m, false},
        {"subnormal", {false, 0, 1}, m, false},
        {"unnormal", {false, 0x3FFF, 0x4000000000000000u}, m, false},
        {"infinity", {false, 0x7FFF, top_bit}, m, false},
    };
    for (const Case& c : multiplies) {
        EXPECT_EQ(multiply_in_range(c.a, c.b), c.in_range) << c.name;
    }
    // z = 1: q = p, so the distance is c's exponent minus p's.
    const SoftExtended one{false, 0x3FFF, top_bit};
    for (bool same_sign : {false, true}) {
        for (int d = -1; d <= 66; ++d) {
            const SoftExtended c = coefficient_for(m, one, d, same_sign, m.significand);
            const bool inside = d >= (same_sign ? 1 : 2) && d <= 63;
            EXPECT_EQ(step_in_range(m, one, c, same_sign), inside) << same_sign << " d " << d;
            // The other kind's sign is outside the claims at every distance.
            SoftExtended flipped = c;
            flipped.negative = !flipped.negative;
            EXPECT_FALSE(step_in_range(m, one, flipped, same_sign)) << same_sign << " d " << d;
        }
    }
}

std::uint64_t patterned(std::mt19937_64& engine) {
    return patterned_significand(engine);
}

TEST(SoftSeriesStep, RandomOperandsInTheClaimsAgree) {
    std::mt19937_64 engine(0x5E7E5u);
    const long count = soft_pair_count() / 10;
    long failures = 0;
    for (long i = 0; i < count && failures < 8; ++i) {
        const bool same_sign = (i & 1) != 0;
        const SoftExtended p{(engine() & 1) != 0,
                             static_cast<std::uint16_t>(0x3F80 + engine() % 256),
                             patterned(engine)};
        const SoftExtended z{(engine() & 1) != 0,
                             static_cast<std::uint16_t>(0x3F80 + engine() % 256),
                             patterned(engine)};
        const int low = same_sign ? 1 : 2;
        const int d = low + static_cast<int>(engine() % (64 - low));
        const SoftExtended c = coefficient_for(p, z, d, same_sign, patterned(engine));
        const ::testing::AssertionResult r = step_agrees(p, z, c, same_sign);
        if (!r) {
            ++failures;
            ADD_FAILURE() << r.message();
        }
    }
}

// The kernels against themselves on the general operations, with the watch
// set: no specialised operation may see operands outside its claims.
class WatchedKernels : public ::testing::Test {
   protected:
    void SetUp() override { soft_series_watch = &watch; }
    void TearDown() override {
        soft_series_watch = nullptr;
        EXPECT_EQ(watch.outside, 0)
            << "first outside in series " << static_cast<int>(watch.first_outside) << ": "
            << bits_text(watch.operands[0]) << " " << bits_text(watch.operands[1]) << " "
            << bits_text(watch.operands[2]);
    }
    SoftSeriesWatch watch;
};

constexpr SoftExtended quarter_pi{false, 0x3FFE, 0xC90FDAA22168C235};

// r across [0, P]: its edges, just below the series' lowest exponent (the
// general route), and random values of every exponent from 2^-40 up.
TEST_F(WatchedKernels, SineAndCosineEqualTheGeneralKernels) {
    std::mt19937_64 engine(0x51AEu);
    auto check = [](SoftExtended r) {
        const SoftExtended s = soft_sine_kernel(r), c = soft_cosine_kernel(r);
        const SoftSineCosine both = soft_sine_cosine_kernel(r);
        const SoftExtended gs = soft_sine_kernel_general(r), gc = soft_cosine_kernel_general(r);
        return same_bits(s, gs) && same_bits(c, gc) && same_bits(both.sine, gs) &&
               same_bits(both.cosine, gc);
    };
    const SoftExtended edges[] = {
        quarter_pi,
        {false, 0x3FFE, 0xC90FDAA22168C234},
        {false, 0x3FFE, top_bit},
        {false, 0x3FFD, 0xFFFFFFFFFFFFFFFFu},
        {false, 0x3FFF - 27, top_bit},
        {false, 0x3FFF - 27, 0xFFFFFFFFFFFFFFFFu},
        {false, 0x3FFF - 28, 0xFFFFFFFFFFFFFFFFu},
        {false, 0x0001, top_bit},
        {false, 0, 0},
    };
    long in_series = 0, below = 0;
    auto tally = [&](SoftExtended r) { ++(r.exponent >= 0x3FFF - 27 ? in_series : below); };
    for (const SoftExtended& r : edges) {
        EXPECT_TRUE(check(r)) << bits_text(r);
        tally(r);
    }
    const long count = soft_pair_count() / 100;
    for (long i = 0; i < count; ++i) {
        SoftExtended r{false, static_cast<std::uint16_t>(0x3FFF - 40 + engine() % 40),
                       patterned(engine)};
        if (r.exponent == 0x3FFE && r.significand > quarter_pi.significand) {
            r.significand = quarter_pi.significand - (engine() & 0xFFFFFFFF);
        }
        ASSERT_TRUE(check(r)) << bits_text(r);
        tally(r);
    }
    // Each call in the series' range takes it whole (nine steps, two
    // multiplies for the sine), every other call the general operations.
    const int sine = static_cast<int>(SoftSeriesKind::sine);
    const int cosine = static_cast<int>(SoftSeriesKind::cosine);
    EXPECT_EQ(watch.steps[sine], 9 * in_series);
    EXPECT_EQ(watch.multiplies[sine], 2 * in_series);
    EXPECT_EQ(watch.steps[cosine], 10 * in_series);
    EXPECT_EQ(watch.general_calls[sine], below);
    EXPECT_GT(below, 0);
}

// a of every exponent; significands near the points j/32 (s tiny, either
// side of the series' lowest exponent, or zero), near √2 and at random; and
// the edges of m ± c, which the kernel forms in integers.
TEST_F(WatchedKernels, Log2EqualsTheGeneralKernel) {
    std::mt19937_64 engine(0x106Au);
    const long count = soft_pair_count() / 100;
    for (long i = 0; i < count; ++i) {
        std::uint64_t m = patterned(engine);
        switch (i % 4) {
            case 0: {
                // j/32 scaled to the significand, plus or minus a few bits low down.
                const std::uint64_t j = 23 + engine() % 23;
                // (Below 1, m is the significand over 2^64, so j/32 lies one place up.)
                const std::uint64_t point = j < 32 ? j << 59 : j << 58;
                const std::uint64_t offset = engine() >> (24 + engine() % 40);
                m = (engine() & 1) ? point + offset : point - offset;
                break;
            }
            case 1:
                m = 0xB504F333F9DE6484 + (engine() % 5) - 2;
                break;
            default:
                break;
        }
        const SoftExtended a{false, static_cast<std::uint16_t>(1 + engine() % 0x7FFE), m | top_bit};
        const SoftExtended v = soft_log2(a), g = soft_log2_general(a);
        ASSERT_TRUE(same_bits(v, g))
            << bits_text(a) << ": " << bits_text(v) << " vs " << bits_text(g);
    }
    // The edges of m ± c in integers: m on a point j/32 (a zero difference),
    // either side of √2 and of 1, and all ones (the sum rounds up to 2^64).
    const std::uint64_t edges[] = {
        top_bit,
        top_bit + 1,
        0xFFFFFFFFFFFFFFFFu,
        0xFFFFFFFFFFFFFFFEu,
        0xB504F333F9DE6484,
        0xB504F333F9DE6485,
        23ull << 59,
        31ull << 59,
        33ull << 58,
        45ull << 58,
        (45ull << 58) + 1,
        0xF800000000000001u,
        0xF7FFFFFFFFFFFFFFu,
        0x8400000000000000u,
        0x83FFFFFFFFFFFFFFu,
    };
    for (std::uint64_t m : edges) {
        for (std::uint16_t exponent : {0x0001, 0x3FFE, 0x3FFF, 0x4000, 0x400F, 0x7FFE}) {
            const SoftExtended a{false, exponent, m};
            EXPECT_TRUE(same_bits(soft_log2(a), soft_log2_general(a))) << bits_text(a);
        }
    }
    const int log2 = static_cast<int>(SoftSeriesKind::log2);
    EXPECT_GT(watch.steps[log2], count * 2);
    EXPECT_GT(watch.general_calls[log2], 0);
}

// x in [0, 1]: random of every exponent from 2^-40 up, and next to the
// points j/16, where v is tiny, zero or just either side of 2^-30.
TEST_F(WatchedKernels, ArctangentEqualsTheGeneralKernel) {
    std::mt19937_64 engine(0xA7A9u);
    const long count = soft_pair_count() / 100;
    for (long i = 0; i < count; ++i) {
        SoftExtended x{false, static_cast<std::uint16_t>(0x3FFF - 40 + engine() % 40),
                       patterned(engine)};
        if (i % 2 == 0) {
            // j/16 for j = 1 .. 15, moved by a few units low down.
            const std::uint64_t j = 1 + engine() % 15;
            const int zeros = __builtin_clzll(j);
            x.exponent = static_cast<std::uint16_t>(0x3FFF - 4 + 63 - zeros);
            const std::uint64_t offset = engine() >> (30 + engine() % 34);
            x.significand = (j << zeros) + ((engine() & 1) ? offset : 0 - offset);
            if ((x.significand >> 63) == 0) x.significand = j << zeros;
        }
        const SoftExtended v = soft_arctangent_kernel(x), g = soft_arctangent_kernel_general(x);
        ASSERT_TRUE(same_bits(v, g))
            << bits_text(x) << ": " << bits_text(v) << " vs " << bits_text(g);
    }
    const SoftExtended one{false, 0x3FFF, top_bit};
    EXPECT_TRUE(same_bits(soft_arctangent_kernel(one), soft_arctangent_kernel_general(one)));
    const int arctangent = static_cast<int>(SoftSeriesKind::arctangent);
    EXPECT_GT(watch.steps[arctangent], count);
    EXPECT_GT(watch.general_calls[arctangent], 0);
}

// t of either sign across the range and next to the points k/32, where g is
// tiny, zero or just either side of 2^-50.
TEST_F(WatchedKernels, PowerOfTwoEqualsTheGeneralKernel) {
    std::mt19937_64 engine(0x2E7Au);
    const long count = soft_pair_count() / 100;
    for (long i = 0; i < count; ++i) {
        SoftExtended t{(engine() & 1) != 0, static_cast<std::uint16_t>(0x3FFF - 30 + engine() % 43),
                       patterned(engine)};
        if (i % 2 == 0) {
            // k/32 for k up to 2^16, moved by a few units low down.
            const std::uint64_t k = 1 + engine() % 65536;
            const int zeros = __builtin_clzll(k);
            t.exponent = static_cast<std::uint16_t>(0x3FFF - 5 + 63 - zeros);
            const std::uint64_t offset = engine() >> (10 + engine() % 54);
            t.significand = (k << zeros) + ((engine() & 1) ? offset : 0 - offset);
            if ((t.significand >> 63) == 0) t.significand = k << zeros;
        }
        const SoftExtended v = soft_power_of_two(t), g = soft_power_of_two_general(t);
        ASSERT_TRUE(same_bits(v, g))
            << bits_text(t) << ": " << bits_text(v) << " vs " << bits_text(g);
    }
    const int power = static_cast<int>(SoftSeriesKind::power_of_two);
    EXPECT_GT(watch.steps[power], count * 4);
    EXPECT_GT(watch.general_calls[power], 0);
}

// The watch is no check that cannot fail: operands outside the claims are
// counted and the first ones kept.
TEST(SoftSeriesWatch, CountsOperandsOutsideTheClaims) {
    SoftSeriesWatch watch;
    soft_series_watch = &watch;
    const SoftExtended p{false, 0x3FFF, top_bit}, z{false, 0x3FFF, top_bit};
    const SoftExtended near{true, 0x4000, top_bit};  // distance 1 for a difference
    soft_series::note_step(SoftSeriesKind::cosine, p, z, near, false);
    soft_series::note_step(SoftSeriesKind::cosine, p, z, SoftExtended{true, 0x4002, top_bit},
                           false);
    soft_series::note_multiply(SoftSeriesKind::log2, SoftExtended{false, 0, 0}, z);
    soft_series_watch = nullptr;
    EXPECT_EQ(watch.steps[static_cast<int>(SoftSeriesKind::cosine)], 2);
    EXPECT_EQ(watch.multiplies[static_cast<int>(SoftSeriesKind::log2)], 1);
    EXPECT_EQ(watch.outside, 2);
    EXPECT_EQ(watch.first_outside, SoftSeriesKind::cosine);
    EXPECT_TRUE(same_bits(watch.operands[2], near));
}

}  // namespace
