// Which elementary function stands behind each printed value of a listing,
// read from the phase table (bench/phases.h).
//
// The phases that are not exact print a function of a whole number u (plus
// draws and an addend); the exact ones print plain arithmetic. This needs no
// multiple-precision library, so the checker, its record and the tests use it
// in every build; it is inline so that the true values' library and the
// tools' share it without depending on each other.
#pragma once

#include "bench/phases.h"

// "sine", "cosine", ..., as the reports print them.
inline const char* function_name(Function f) {
    static const char* const names[] = {"sine",        "cosine",      "tangent", "arctangent",
                                        "natural_log", "exponential", "power"};
    static_assert(std::size(names) == function_count);
    return names[static_cast<int>(f)];
}

// Whether the values of a phase involve an elementary function: it is not exact.
inline bool phase_has_functions(int phase) {
    return !::phase(phase).exact;
}

// The function behind value `column` (0 = A, 1 = B, 2 = C) of a phase with functions at x.
inline Function function_of(int phase, long x, int column) {
    return ::phase(phase).values[column].function_at(x);
}

// The whole number the function of that value is applied to (x, 2x, x + 1).
inline long function_argument(int phase, long x, int column) {
    return ::phase(phase).values[column].argument(x);
}
