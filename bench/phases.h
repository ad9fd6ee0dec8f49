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
// runs, written here above the table and forced inline, so that the loop
// phases.cpp makes of each row has the step in it as if written there), the
// tail it prints after value C, whether it is exact arithmetic, and what
// each value is made of (the elementary function and its argument, a draw,
// an addend) for the tools that check a listing without running it.
// The number of phases is the table's size; the driver, the listing checker,
// the accuracy report and the tests all read the rows rather than knowing a
// phase by its number. The row's description states the formula only as far
// as the tools need it: the step is the formula, and the checker's true
// values evaluate each formula again on their own (tools/accuracy).
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "common/arithmetic.h"
#include "common/services.h"
#include "common/soft_extended.h"
#include "common/types.h"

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

// The loop value and the last step's values; static, as every program variable.
extern single loop_value;
extern double value_a, value_b, value_c;

// The steps, one per row (phases 5 and 6 share one): each evaluates and
// stores A, B and C at loop_value. They are here, beside their rows, and
// forced inline, so that each phase's loop (phases.cpp) has its step written
// into it as if by hand: the loop is the measured work.
namespace phase_steps {

// The constants keep their own types: that fixes the exact value used.
inline constexpr single two = 2.0f;
inline constexpr single hundred = 100.0f;

// Forced inline: link-time optimisation otherwise leaves them as calls in
// the software arithmetic's phase loop, about a twentieth of its span.
template <class X>
[[gnu::always_inline]] inline X x_value() {
    return widen<X>(loop_value);
}

template <class X>
[[gnu::always_inline]] inline X draw() {
    return widen<X>(next_random());
}

template <class X>
[[gnu::always_inline]] inline void phase_1() {
    X first = sine(x_value<X>());
    X second = sine(x_value<X>());
    value_a = store_double(first + second);
    value_b = store_double(cosine(x_value<X>()));
    value_c = store_double(tangent(x_value<X>()));
}

template <class X>
[[gnu::always_inline]] inline void phase_2() {
    X a = arctangent(x_value<X>());
    value_a = store_double(a + draw<X>());
    X b = natural_log(x_value<X>());
    value_b = store_double(b + draw<X>());
    if (compare_values(x_value<X>(), widen<X>(power_from)) != Ordering::less) {
        value_c = store_double(power(x_value<X>(), widen<X>(two)));
    } else {
        value_c = store_double(exponential(x_value<X>()));
    }
}

template <class X>
[[gnu::always_inline]] inline void phase_3() {
    X x = x_value<X>();
    X a = x + x;
    value_a = store_double(a + draw<X>() * widen<X>(hundred));
    X b = (x - x) + x;
    value_b = store_double(b + draw<X>() * widen<X>(hundred));
    X c = x * x;
    value_c = store_double(c + draw<X>() * widen<X>(hundred));
}

template <class X>
[[gnu::always_inline]] inline void phase_4() {
    X x = x_value<X>();
    X a = x + x;
    value_a = store_double(a + draw<X>());
    X b = (x - x) + x;
    value_b = store_double(b + draw<X>());
    X c = (x / x) + x;
    value_c = store_double(c + draw<X>());
}

// Phases 5 to 8 share their formulas; 7 and 8 add a constant last. These
// three are left to the compiler: in the software arithmetic it keeps them
// as calls shared by the four loops, which is faster than four copies.
template <class X>
X function_a() {
    X x = x_value<X>();
    X f = cosine(x + x);
    return f + draw<X>();
}

template <class X>
X function_b() {
    X x = x_value<X>();
    X f = sine((x - x) + x);
    return f + draw<X>();
}

template <class X>
X function_c() {
    X x = x_value<X>();
    X f = natural_log((x / x) + x);
    return f + draw<X>();
}

template <class X>
[[gnu::always_inline]] inline void phase_5() {
    value_a = store_double(function_a<X>());
    value_b = store_double(function_b<X>());
    value_c = store_double(function_c<X>());
}

template <class X, class Addend>
[[gnu::always_inline]] inline void with_addend(Addend addend) {
    value_a = store_double(function_a<X>() + widen<X>(addend));
    value_b = store_double(function_b<X>() + widen<X>(addend));
    value_c = store_double(function_c<X>() + widen<X>(addend));
}

template <class X>
[[gnu::always_inline]] inline void phase_7() {
    with_addend<X>(pi_addend);
}

template <class X>
[[gnu::always_inline]] inline void phase_8() {
    with_addend<X>(e_addend);
}

}  // namespace phase_steps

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
    {phase_steps::phase_1<X>, "    ", false, phase_values::twice_sine, phase_values::cosine,
     phase_values::tangent, 0, "A = sine(x) + sine(x), B = cosine(x), C = tangent(x)"},
    {phase_steps::phase_2<X>, " ", false, phase_values::arctangent_drawn, phase_values::log_drawn,
     phase_values::exponential_then_power, 0,
     "A = arctangent(x) + r, B = natural_log(x) + r, C = exponential(x) below x = 709, else x^2"},
    {phase_steps::phase_3<X>, " ", true, phase_values::arithmetic_drawn,
     phase_values::arithmetic_drawn, phase_values::arithmetic_drawn, 0,
     "A = (x + x) + 100 r, B = ((x - x) + x) + 100 r, C = x * x + 100 r"},
    {phase_steps::phase_4<X>, " ", true, phase_values::arithmetic_drawn,
     phase_values::arithmetic_drawn, phase_values::arithmetic_drawn, 0,
     "A = (x + x) + r, B = ((x - x) + x) + r, C = ((x / x) + x) + r"},
    {phase_steps::phase_5<X>, " ", false, phase_values::cosine_2x_drawn, phase_values::sine_drawn,
     phase_values::log_x_plus_1_drawn, 0, phase_values::formulas_5},
    {phase_steps::phase_5<X>, " ", false, phase_values::cosine_2x_drawn, phase_values::sine_drawn,
     phase_values::log_x_plus_1_drawn, 0, phase_values::formulas_5},
    {phase_steps::phase_7<X>, " ", false, phase_values::cosine_2x_drawn, phase_values::sine_drawn,
     phase_values::log_x_plus_1_drawn, pi_addend, "as phase 5, each plus 3.1415926"},
    {phase_steps::phase_8<X>, " ", false, phase_values::cosine_2x_drawn, phase_values::sine_drawn,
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

// Runs phase n (1 to phase_count) to its end: x = 1 to steps_per_phase.
template <class X>
void run_phase(int n);

// Runs the steps x = 1 to last of phase n; run_phase is run_phase_to(n,
// steps_per_phase). For tests and tools that want part of a phase.
template <class X>
void run_phase_to(int n, single last);
