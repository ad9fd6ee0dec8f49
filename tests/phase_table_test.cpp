// The phase table against the steps it holds: what a row says of its values
// (the function and its argument, the draw, the doubling, the addend, the
// draws per step) is what its step computes, in both arithmetics, and the
// exact phases' own evaluation gives their step's doubles. The tools read
// only the rows, so a row that says something else than its step would
// mislead the checker's draws, tallies and bounds without failing a run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "bench/phases.h"
#include "common/soft_extended.h"
#include "numeric/random_source.h"
#include "tools/lib/exact_values.h"
#include "tools/lib/listing_draws.h"

namespace {

// The value a row describes, from the C library in extended: close to the
// step's, not its last digit.
long double described_value(int n, long x, int column) {
    const PhaseValue& v = phase(n).values[column];
    const long double u = static_cast<long double>(v.argument(x));
    long double f = 0;
    switch (v.function_at(x)) {
        case Function::sine:
            f = std::sin(u);
            break;
        case Function::cosine:
            f = std::cos(u);
            break;
        case Function::tangent:
            f = std::tan(u);
            break;
        case Function::arctangent:
            f = std::atan(u);
            break;
        case Function::natural_log:
            f = std::log(u);
            break;
        case Function::exponential:
            f = std::exp(u);
            break;
        case Function::power:
            f = u * u;
            break;
        case Function::none:
            ADD_FAILURE() << "phase " << n << " is exact: its values are not described";
            break;
    }
    if (v.doubled) f += f;
    if (v.drawn) f += listing_draw(n, x, column);
    return f + phase(n).addend;
}

// Runs the row's step in arithmetic X at step x of phase n, from the
// generator state the run has there; gives the draws it took.
template <class X>
long run_step(int n, long x, double (&values)[3]) {
    std::uint32_t state = random_initial_state;
    const long before = draws_before_phase(n) + phase(n).draws_per_step() * (x - 1);
    for (long d = 0; d < before; ++d) state = next_random_state(state);
    random_state = state;
    loop_value = static_cast<single>(x);
    phase_table<X>[n - 1].step();
    values[0] = value_a, values[1] = value_b, values[2] = value_c;
    long taken = 0;
    while (state != random_state && taken <= 3) state = next_random_state(state), ++taken;
    return taken;
}

template <class X>
void expect_rows_describe_steps(const char* arithmetic) {
    // The first and last steps, both sides of phase 2's switch to the power,
    // a tangent near a pole and a large argument.
    const long steps[] = {1, 2, 22, 708, 709, 31415, steps_per_phase};
    for (int n = 1; n <= phase_count; ++n)
        for (long x : steps) {
            SCOPED_TRACE(testing::Message() << arithmetic << ", phase " << n << ", x = " << x);
            double values[3];
            EXPECT_EQ(run_step<X>(n, x, values), phase(n).draws_per_step());
            for (int c = 0; c < 3; ++c) {
                SCOPED_TRACE(testing::Message() << "value "
                                                << "ABC"[c]);
                if (phase(n).exact) {
                    EXPECT_EQ(values[c], exact_value(n, x, c));
                    continue;
                }
                const long double described = described_value(n, x, c);
                EXPECT_NEAR(static_cast<double>(values[c]), static_cast<double>(described),
                            1e-9 * std::fmax(1.0, std::fabs(static_cast<double>(described))));
            }
        }
}

TEST(PhaseTable, EachRowDescribesWhatItsStepComputes) {
    expect_rows_describe_steps<native_extended>("native");
    expect_rows_describe_steps<SoftExtended>("software");
}

}  // namespace
