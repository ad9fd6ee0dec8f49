// The pseudo-random source: its sequence from the fixed start, the wrap of
// the 24-bit step, and the full period.
#include "numeric/random_source.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::uint32_t bits_of(single value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(RandomSource, FirstValuesFromTheFixedStart) {
    struct Case {
        std::uint32_t state;
        double exact;  // the returned single, written out in full
    };
    const std::vector<Case> cases = {
        {0xB49EC3, 0.705547511577606201171875}, {0x888E7A, 0.53342401981353759765625},
        {0x945B55, 0.579518616199493408203125}, {0x4A20C4, 0.2895624637603759765625},
        {0x4D4C77, 0.301948010921478271484375}, {0xC6555E, 0.77474009990692138671875},
    };
    std::uint32_t state = random_initial_state;
    ASSERT_EQ(state, 0x050000u);
    for (std::size_t call = 0; call < cases.size(); ++call) {
        const single value = draw_random(state);
        EXPECT_EQ(state, cases[call].state) << "call " << call + 1;
        EXPECT_EQ(static_cast<double>(value), cases[call].exact) << "call " << call + 1;
    }
}

TEST(RandomSource, NextRandomAdvancesTheProcessState) {
    std::uint32_t expected = random_state;
    for (int call = 0; call < 3; ++call) {
        const single value = next_random();
        expected = next_random_state(expected);
        EXPECT_EQ(random_state, expected);
        EXPECT_EQ(bits_of(value), bits_of(static_cast<single>(expected) / 16777216.0f));
    }
}

TEST(RandomSource, StepsKeepTheLow24Bits) {
    struct Case {
        const char* name;
        std::uint32_t from, to;
    };
    const std::vector<Case> cases = {
        {"from the top state", 0xFFFFFF, 0xC65AC6},
        {"from zero", 0, 0xC39EC3},
        {"from the start", 0x050000, 0xB49EC3},
    };
    for (const Case& c : cases) {
        std::uint32_t state = c.from;
        const single value = draw_random(state);
        EXPECT_EQ(state, c.to) << c.name;
        EXPECT_EQ(static_cast<double>(value), c.to / 16777216.0) << c.name;
    }
}

// Every 24-bit state once per period of 2^24 calls; state 0 (value 0.0)
// first at call 6,488,064; every value a multiple of 2^-24 below 1 that
// survives a round trip through double and extended.
TEST(RandomSource, FullPeriodFromTheStart) {
    constexpr std::uint32_t period = 1u << 24;
    auto seen = std::make_unique<std::bitset<period>>();
    std::uint32_t state = random_initial_state;
    std::uint32_t first_zero_call = 0;
    std::uint32_t first_bad_call = 0;  // a repeat, a state of 2^24 or more, or an inexact value
    for (std::uint32_t call = 1; call <= period; ++call) {
        const single value = draw_random(state);
        const bool exact = value < 1.0f && value * 16777216.0f == static_cast<single>(state) &&
                           static_cast<single>(static_cast<double>(value)) == value &&
                           static_cast<single>(static_cast<extended>(value)) == value;
        if (state >= period || (*seen)[state] || !exact) {
            first_bad_call = call;
            break;
        }
        (*seen)[state] = true;
        if (state == 0 && first_zero_call == 0) first_zero_call = call;
    }
    ASSERT_EQ(first_bad_call, 0u) << "state " << state;
    EXPECT_EQ(state, random_initial_state);
    EXPECT_TRUE(seen->all());
    EXPECT_EQ(first_zero_call, 6'488'064u);
}

}  // namespace
