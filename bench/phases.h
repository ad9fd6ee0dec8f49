// PhaseTable: the timed phases of 50,000 steps each, one row per phase.
//
// Every step evaluates three expressions of the loop value x in the extended
// type X, exactly in the order written: each operation rounds to extended,
// nothing is shared between A, B and C or between steps (phase 1 calls sine
// twice, x - x and x / x are computed), and each value is rounded to double
// once, when it is stored. A random draw is taken after the left operand of
// its sum has been evaluated, in the order A, B, C.
//
// A row holds everything that is known of a phase: its step (the code that
// runs), the tail it prints after value C, whether it is exact arithmetic,
// and what each value is made of (the elementary function and its argument,
// a draw, an addend) for the tools that check a listing without running it.
// The number of phases is the table's size; the driver, the listing checker,
// the accuracy report and the tests all read the rows rather than knowing a
// phase by its number. The row's description states the formula only as far
// as the tools need it: the step is the formula, and the checker's true
// values evaluate each formula again on their own (tools/accuracy).
#pragma once

#include <cstddef>
#include <string_view>

#include "common/types.h"

struct SoftExtended;

// The steps of each phase: x = 1 to steps_per_phase.
inline constexpr long steps_per_phase = 50000;

// Phase 2 prints exponential(x) below this x and x to the power 2 from it on;
// a single, as the program compares it.
inline constexpr single power_from = 709.0f;

// The elementary function behind a printed value; none for a value of plain
// arithmetic on x and the draws.
enum class Function {
    none = -1,
    sine,
    cosine,
    tangent,
    arctangent,
    natural_log,
    exponential,
    power
};
inline constexpr int function_count = 7;  // sine to power

// What one printed value is made of: function(u) with u = times · x + plus
// (twice over when doubled: f(u) + f(u)), from x = switch_x on
// from_switch(u) instead, then plus a fresh draw when drawn, then the
// phase's addend. An exact phase's values have no function.
struct PhaseValue {
    Function function = Function::none;
    long times = 1;
    long plus = 0;
    bool doubled = false;
    bool drawn = false;
    long switch_x = 0;  // 0: the function never changes
    Function from_switch = Function::none;

    // The function applied at step x.
    constexpr Function function_at(long x) const {
        return switch_x != 0 && x >= switch_x ? from_switch : function;
    }
    // The whole number the function is applied to at step x.
    constexpr long argument(long x) const { return times * x + plus; }
};

// One phase. The constructor takes every field, so a row that leaves one out
// does not compile.
struct Phase {
    void (*step)();         // one step at loop_value: A, B and C evaluated and stored
    std::string_view tail;  // printed after value C, before the line end
    bool exact;  // plain arithmetic that rounds nowhere: the same text on every arithmetic
    PhaseValue values[3];       // A, B, C
    double addend;              // added last to each value, at its exact value; 0: none
    std::string_view formulas;  // the formulas as the accuracy report prints them

    constexpr Phase(void (*step_)(), std::string_view tail_, bool exact_, PhaseValue a,
                    PhaseValue b, PhaseValue c, double addend_, std::string_view formulas_)
        : step(step_),
          tail(tail_),
          exact(exact_),
          values{a, b, c},
          addend(addend_),
          formulas(formulas_) {}

    // How many draws a step takes: one per drawn value.
    constexpr int draws_per_step() const {
        return values[0].drawn + values[1].drawn + values[2].drawn;
    }
    // The position of value `column`'s draw among the step's draws.
    constexpr int draw_of(int column) const {
        int before = 0;
        for (int c = 0; c < column; ++c) before += values[c].drawn;
        return before;
    }
};

// The addends of phases 7 and 8 keep their own types: that fixes the exact
// value added.
inline constexpr double pi_addend = 3.1415926;  // the double nearest 3.1415926, not pi
inline constexpr single e_addend = 2.7f;        // 2.7000000476837158203125

// The steps of the rows (phases.cpp); phases 5 and 6 share one.
template <class X>
void phase_1_step();
template <class X>
void phase_2_step();
template <class X>
void phase_3_step();
template <class X>
void phase_4_step();
template <class X>
void phase_5_step();
template <class X>
void phase_7_step();
template <class X>
void phase_8_step();

// The values the rows are made of.
namespace phase_values {
using F = Function;
inline constexpr PhaseValue twice_sine = {.function = F::sine, .doubled = true};
inline constexpr PhaseValue cosine = {.function = F::cosine};
inline constexpr PhaseValue tangent = {.function = F::tangent};
inline constexpr PhaseValue arctangent_drawn = {.function = F::arctangent, .drawn = true};
inline constexpr PhaseValue log_drawn = {.function = F::natural_log, .drawn = true};
inline constexpr PhaseValue exponential_then_power = {
    .function = F::exponential, .switch_x = static_cast<long>(power_from), .from_switch = F::power};
inline constexpr PhaseValue arithmetic_drawn = {.drawn = true};
inline constexpr PhaseValue cosine_2x_drawn = {.function = F::cosine, .times = 2, .drawn = true};
inline constexpr PhaseValue sine_drawn = {.function = F::sine, .drawn = true};
inline constexpr PhaseValue log_x_plus_1_drawn = {
    .function = F::natural_log, .plus = 1, .drawn = true};
inline constexpr std::string_view formulas_5 =
    "A = cosine(x + x) + r, B = sine((x - x) + x) + r, C = natural_log((x / x) + x) + r";
}  // namespace phase_values

// The table, phase n in row n - 1. It is the same for both arithmetics but
// for the steps, which are X's.
template <class X>
inline constexpr Phase phase_table[] = {
    // step, tail, exact, A, B, C, addend, formulas
    {phase_1_step<X>, "    ", false, phase_values::twice_sine, phase_values::cosine,
     phase_values::tangent, 0, "A = sine(x) + sine(x), B = cosine(x), C = tangent(x)"},
    {phase_2_step<X>, " ", false, phase_values::arctangent_drawn, phase_values::log_drawn,
     phase_values::exponential_then_power, 0,
     "A = arctangent(x) + r, B = natural_log(x) + r, C = exponential(x) below x = 709, else x^2"},
    {phase_3_step<X>, " ", true, phase_values::arithmetic_drawn, phase_values::arithmetic_drawn,
     phase_values::arithmetic_drawn, 0,
     "A = (x + x) + 100 r, B = ((x - x) + x) + 100 r, C = x * x + 100 r"},
    {phase_4_step<X>, " ", true, phase_values::arithmetic_drawn, phase_values::arithmetic_drawn,
     phase_values::arithmetic_drawn, 0,
     "A = (x + x) + r, B = ((x - x) + x) + r, C = ((x / x) + x) + r"},
    {phase_5_step<X>, " ", false, phase_values::cosine_2x_drawn, phase_values::sine_drawn,
     phase_values::log_x_plus_1_drawn, 0, phase_values::formulas_5},
    {phase_5_step<X>, " ", false, phase_values::cosine_2x_drawn, phase_values::sine_drawn,
     phase_values::log_x_plus_1_drawn, 0, phase_values::formulas_5},
    {phase_7_step<X>, " ", false, phase_values::cosine_2x_drawn, phase_values::sine_drawn,
     phase_values::log_x_plus_1_drawn, pi_addend, "as phase 5, each plus 3.1415926"},
    {phase_8_step<X>, " ", false, phase_values::cosine_2x_drawn, phase_values::sine_drawn,
     phase_values::log_x_plus_1_drawn, static_cast<double>(e_addend), "as phase 5, each plus 2.7"},
};

// How many phases a run has.
inline constexpr int phase_count = static_cast<int>(std::size(phase_table<SoftExtended>));

// Phase n (1 to phase_count): its row, for a reader that runs no step.
constexpr const Phase& phase(int n) {
    return phase_table<SoftExtended>[n - 1];
}

// The tail of phase n (1 to phase_count).
constexpr std::string_view phase_tail(int n) {
    return phase(n).tail;
}

namespace phase_checks {
// An exact phase has no function in any value, and every value of the others has one.
constexpr bool values_fit_exactness() {
    for (int n = 1; n <= phase_count; ++n)
        for (const PhaseValue& v : phase(n).values)
            if ((v.function == Function::none) != phase(n).exact ||
                (v.switch_x != 0 && v.from_switch == Function::none))
                return false;
    return true;
}
static_assert(values_fit_exactness(), "an exact phase applies no function, the others do");
}  // namespace phase_checks

// The loop value and the last step's values; static, as every program variable.
extern single loop_value;
extern double value_a, value_b, value_c;

// Runs phase n (1 to phase_count) to its end: x = 1 to steps_per_phase.
template <class X>
void run_phase(int n);

// Runs the steps x = 1 to last of phase n; run_phase is run_phase_to(n,
// steps_per_phase). For tests and tools that want part of a phase.
template <class X>
void run_phase_to(int n, single last);
