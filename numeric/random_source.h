// RandomSource: the pseudo-random terms of the test phases.
//
// Method: a 24-bit linear congruential generator,
//   state <- (state × 0xFD43FD + 0xC39EC3) mod 2^24,
// started from 0x050000 and never reseeded, so every run draws the same
// sequence. The product is taken in 32-bit unsigned arithmetic, whose
// wrap-around leaves the low 24 bits intact, and masked to 24 bits. Each
// value is the new state divided by 2^24: one multiply-add, a mask and one
// conversion with a division that is exact, because the state has at most
// 24 significant bits.
//
// Special cases: none. The period is the full 2^24 (odd increment,
// multiplier 1 mod 4); values lie in [0, 1) and are whole multiples of
// 2^-24; 1.0 never occurs.
#pragma once

#include <cstdint>

#include "common/services.h"

inline constexpr std::uint32_t random_initial_state = 0x050000;
inline constexpr std::uint32_t random_multiplier = 0xFD43FD;
inline constexpr std::uint32_t random_increment = 0xC39EC3;
inline constexpr std::uint32_t random_state_mask = 0xFFFFFF;

// The process-wide generator state that next_random advances; it starts at
// random_initial_state and its upper 8 bits stay 0.
extern std::uint32_t random_state;

// The state that follows `state` (a 24-bit value).
constexpr std::uint32_t next_random_state(std::uint32_t state) {
    return (state * random_multiplier + random_increment) & random_state_mask;
}

// Advances `state` by one step and returns the new state over 2^24.
single draw_random(std::uint32_t& state);
