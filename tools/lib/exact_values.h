// ExactValues: the values of the exact phases, evaluated without the program.
//
// Method. In an exact phase no operation rounds: x is a whole number below
// 2^16, a draw has 24 bits and a draw times 100 fits 31, so the host's
// extended arithmetic gives each value exactly and the store to double is
// the only rounding, as in the program on every correct arithmetic. Each
// exact row of the phase table (bench/phases.h) has its own evaluation here,
// written from its formulas; a row without one does not compile. No
// multiple-precision library is needed, so every build of the checker
// compares these phases byte for byte.
#pragma once

// The double of value `column` (0 = A, 1 = B, 2 = C) of exact phase `phase` at x.
double exact_value(int phase, long x, int column);

// "phases 3 and 4" or "phases 1, 2 and 5 to 8": the phases that are exact
// (or are not), as the messages name them.
const char* exact_phases_text(bool exact);
