// AccuracyReport: how accurate the arithmetic was that printed a listing.
//
// Method. Each printed value of phases 1, 2 and 5 to 8 (the phases whose
// values come from elementary functions; 3 and 4 are exact arithmetic and
// checked byte for byte elsewhere) is compared with its true value: the
// phase's formula evaluated exactly on the same draws, rounded once to double
// (TrueValues) and written by the program's own number text. The report
// counts, per phase, the printed texts that equal that text, and keeps for
// each function the worst error of a printed value against the exact value,
// in units of its 15th significant digit and relative. A text right to 15
// digits is off by up to half a unit, and the two-stage rounding of the number
// text adds a little more; anything past about 0.55 units is the arithmetic's.
//
// Special cases: a text that is not a number, or a value of a phase without
// functions, is counted as wrong with no error figure; a true value that the
// precision limit leaves undecided is counted apart and never as right.
#pragma once

#include <string>
#include <vector>

#include "tools/accuracy/true_values.h"

// One printed value of a listing: its place and its text (sign position first).
struct PrintedValue {
    int phase;
    long x;
    int column;  // 0 = A, 1 = B, 2 = C
    std::string text;
};

// The worst error found, with its place; found is false while none was measured.
struct WorstError {
    bool found = false;
    long double value = 0;
    int phase = 0;
    long x = 0;
    int column = 0;
};

struct FunctionAccuracy {
    long values = 0;
    long right = 0;
    WorstError units;     // in units of the 15th significant digit of the exact value
    WorstError relative;  // |printed - exact| / |exact|
};

struct PhaseCount {
    int phase;
    long right = 0;
    long values = 0;
};

struct AccuracyReport {
    std::vector<PhaseCount> phases;  // in phase order, only phases that had values
    FunctionAccuracy functions[function_count];
    long undecided = 0;         // true values left open at the precision limit
    long raised = 0;            // true values that needed more than the start precision
    int most_precision = 0;     // the most bits any true value needed
    PrintedValue hardest{};     // where that was (its text the true one)
    long unreadable = 0;        // printed texts that are no number

    // The report as lines for the user.
    std::vector<std::string> lines() const;
};

// Compares every value with its true value; `threads` evaluations run at once.
AccuracyReport assess_accuracy(const std::vector<PrintedValue>& values, int threads = 1);

// The printed values of phases 1, 2 and 5 to 8 from the texts of a whole
// listing, three per step in order (as check_listing collects them).
std::vector<PrintedValue> function_values(const std::vector<std::string>& listing_texts);
