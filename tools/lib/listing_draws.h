// The run's pseudo-random draws, in the order the phases take them.
//
// Phase 2 takes two draws a step (A, B), phases 3 to 8 three (A, B, C):
// 1,000,000 in all, from the generator's own rule (numeric/random_source.h).
// Header-only, so that the true values' library and the tools' share one
// table without depending on each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/phases.h"
#include "numeric/random_source.h"

// The run's 1,000,000 draws in order.
inline const std::vector<float>& listing_draws() {
    static const std::vector<float> draws = [] {
        std::vector<float> all(2 * steps_per_phase + 6 * 3 * steps_per_phase);
        std::uint32_t state = random_initial_state;
        for (float& d : all) d = draw_random(state);
        return all;
    }();
    return draws;
}

// The draw that value `column` of phase `phase` (2 to 8) at x adds.
inline float listing_draw(int phase, long x, int column) {
    const long index =
        phase == 2 ? 2 * (x - 1) + column
                   : 2 * steps_per_phase + 3 * steps_per_phase * (phase - 3) + 3 * (x - 1) + column;
    return listing_draws()[static_cast<std::size_t>(index)];
}
