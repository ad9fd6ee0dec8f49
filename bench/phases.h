// TestPhase: the eight timed phases of 50,000 steps each.
//
// Every step evaluates three expressions of the loop value x in the extended
// type X, exactly in the order written: each operation rounds to extended,
// nothing is shared between A, B and C or between steps (phase 1 calls sine
// twice, x - x and x / x are computed), and each value is rounded to double
// once, when it is stored. A random draw is taken after the left operand of
// its sum has been evaluated, in the order A, B, C.
//
// The phases are a table (phase_table in phases.cpp): the driver, the
// listing checker and the tests all take the count, the steps and each
// phase's tail from here rather than writing them again.
#pragma once

#include <string_view>

#include "common/types.h"

// How many phases a run has, and the steps of each (x = 1 to steps_per_phase).
inline constexpr int phase_count = 8;
inline constexpr long steps_per_phase = 50000;

// What each phase prints after value C, before the line end: phase 1 four
// blanks, the others one.
inline constexpr std::string_view phase_tails[phase_count] = {"    ", " ", " ", " ",
                                                              " ",    " ", " ", " "};

// The tail of phase n (1 to phase_count).
constexpr std::string_view phase_tail(int n) {
    return phase_tails[n - 1];
}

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
