#include "tools/lib/software_listing.h"

#include <iterator>

#include "bench/phases.h"
#include "common/soft_extended.h"
#include "numeric/random_source.h"

// Obtained from a NO87 run whose whole listing matched known_software_listing_checksum.
const std::uint64_t known_software_phase_checksums[] = {
    0x45035c79a648f2a3ull, 0x304cc1f70128f261ull, 0x988f5d5c02493e5eull, 0x499867010c9cd8caull,
    0x070fa4ae2045b737ull, 0xf7c4de1d22f3c166ull, 0xe8f2819580f90bf6ull, 0x8bdad4c6e3492f70ull,
};
static_assert(std::size(known_software_phase_checksums) == phase_count, "one checksum per phase");

// The software listing's values are what the program's own step prints in
// the software arithmetic, so they are rebuilt by running that step on the
// generator state the phase starts from; the checksums above, not these
// values, are what pins the listing.
std::vector<double> software_phase_values(int phase) {
    const std::uint32_t saved_state = random_state;
    const single saved_x = loop_value;
    const double saved[3] = {value_a, value_b, value_c};
    random_state = random_initial_state;
    for (long d = 0; d < draws_before_phase(phase); ++d)
        random_state = next_random_state(random_state);
    std::vector<double> out;
    out.reserve(3 * static_cast<std::size_t>(steps_per_phase));
    const auto step = phase_table<SoftExtended>[phase - 1].step;
    for (long x = 1; x <= steps_per_phase; ++x) {
        loop_value = static_cast<single>(x);
        step();
        out.push_back(value_a);
        out.push_back(value_b);
        out.push_back(value_c);
    }
    random_state = saved_state;
    loop_value = saved_x;
    value_a = saved[0], value_b = saved[1], value_c = saved[2];
    return out;
}
