// TestPhase: the eight timed phases of 50,000 steps each.
//
// Every step evaluates three expressions of the loop value x in the extended
// type X, exactly in the order written: each operation rounds to extended,
// nothing is shared between A, B and C or between steps (phase 1 calls sine
// twice, x - x and x / x are computed), and each value is rounded to double
// once, when it is stored. A random draw is taken after the left operand of
// its sum has been evaluated, in the order A, B, C.
#pragma once

#include "common/types.h"

// The loop value and the last step's values; static, as every program variable.
extern single loop_value;
extern double value_a, value_b, value_c;

// Runs phase n (1 to 8) to its end: x = 1 to 50000.
template <class X>
void run_phase(int n);

// Runs the steps x = 1 to last of phase n; run_phase is run_phase_to(n, 50000).
template <class X>
void run_phase_to(int n, single last);
