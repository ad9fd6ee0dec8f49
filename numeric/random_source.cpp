#include "numeric/random_source.h"

std::uint32_t random_state = random_initial_state;

single draw_random(std::uint32_t& state) {
    state = next_random_state(state);
    // 16777216.0 is 2^24 as a single: the quotient is exact.
    return static_cast<single>(state) / 16777216.0f;
}

single next_random() {
    return draw_random(random_state);
}
