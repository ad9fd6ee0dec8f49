// The run's pseudo-random draws, in the order the phases take them.
//
// Each phase takes its row's draws per step (bench/phases.h), in the order
// A, B, C of its drawn values: 1,000,000 in all, from the generator's own
// rule (numeric/random_source.h). Header-only, so that the true values'
// library and the tools' share one table without depending on each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/phases.h"
#include "numeric/random_source.h"

// The draws a run takes before phase n (1 to phase_count + 1) begins.
constexpr long draws_before_phase(int n) {
    long draws = 0;
    for (int p = 1; p < n; ++p) draws += phase(p).draws_per_step() * steps_per_phase;
    return draws;
}

// The run's draws in order.
inline const std::vector<float>& listing_draws() {
    static const std::vector<float> draws = [] {
        std::vector<float> all(static_cast<std::size_t>(draws_before_phase(phase_count + 1)));
        std::uint32_t state = random_initial_state;
        for (float& d : all) d = draw_random(state);
        return all;
    }();
    return draws;
}

// The draw that value `column` of phase `phase` at x adds (a drawn value).
inline float listing_draw(int phase, long x, int column) {
    const long index = draws_before_phase(phase) + ::phase(phase).draws_per_step() * (x - 1) +
                       ::phase(phase).draw_of(column);
    return listing_draws()[static_cast<std::size_t>(index)];
}
