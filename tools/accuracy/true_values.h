// TrueValues: the value each printed number of a listing should have, from the
// formulas of its phase evaluated exactly and rounded once to double.
//
// Method. Every value of phases 1, 2 and 5 to 8 is f(u) + r + c (phase 1:
// f(u) or 2·sine(u)), with f one elementary function, u a whole number, r the
// step's random draw (an exact multiple of 2^-24) and c the phase's addend at
// the exact value of its type. f(u) is taken from MPFR, correctly rounded to
// p bits, so it lies within one unit of its last place; the sums are formed
// with rounding down for the lower end and up for the upper end, which gives
// an interval that surely holds the exact value. When both ends round to the
// same double that double is the true value; when they do not, the exact value
// lies too close to a midpoint between two doubles for p bits, and the whole
// evaluation is repeated with twice the precision (Ziv's strategy), never
// guessed. The number text is a function of the double alone, so deciding the
// double decides the true text too. Each phase that is not exact has its own
// evaluation of its formulas, one per row of the phase table (bench/phases.h),
// written from the formulas and not from the program's steps; a row without
// one does not compile.
//
// Special cases: values that are exact arithmetic (phase 2, C for x >= 709:
// x × x; ln 1 = 0 in phase 2, B) come out as a point interval at once. A value
// still undecided at max_precision bits is reported as such (it never happens
// for the benchmark's values; the limit only keeps the loop finite).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/listing_draws.h"
#include "tools/lib/phase_functions.h"

struct TrueValue {
    double value;       // the exact value rounded to nearest double
    long double exact;  // the exact value rounded to long double, for measuring errors
    bool decided;       // false only if max_precision did not suffice
    int precision;      // the bits that decided it
};

inline constexpr int start_precision = 64;
inline constexpr int max_precision = 1 << 16;

// The true double of value `column` of `phase` (one that is not exact) at x,
// starting the search at `precision` bits.
TrueValue true_value(int phase, long x, int column, int precision = start_precision);

// Frees what MPFR keeps for the calling thread (its constants such as pi):
// each thread that took true values calls it before it ends, or that memory
// is lost with the thread.
void release_true_value_caches();
