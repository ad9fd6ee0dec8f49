// Which elementary function stands behind each printed value of a listing.
//
// Phases 1, 2 and 5 to 8 print a function of a whole number u (plus draws
// and constants); phases 3 and 4 print exact arithmetic. This table needs no
// multiple-precision library, so the checker, its record and the tests use it
// in every build; it is inline so that the true values' library and the
// tools' share it without depending on each other.
#pragma once

enum class Function { sine, cosine, tangent, arctangent, natural_log, exponential, power };
inline constexpr int function_count = 7;

// Phase 2 prints x × x from this x on, exponential(x) below it.
inline constexpr long power_from_x = 709;

// "sine", "cosine", ..., as the reports print them.
inline const char* function_name(Function f) {
    static const char* const names[] = {"sine",        "cosine",      "tangent", "arctangent",
                                        "natural_log", "exponential", "power"};
    return names[static_cast<int>(f)];
}

// Whether the values of a phase involve an elementary function (1, 2, 5 to 8).
inline bool phase_has_functions(int phase) {
    return phase == 1 || phase == 2 || (phase >= 5 && phase <= 8);
}

// The function behind value `column` (0 = A, 1 = B, 2 = C) of phase 1, 2 or 5 to 8 at x.
inline Function function_of(int phase, long x, int column) {
    if (phase == 1)
        return column == 0 ? Function::sine : column == 1 ? Function::cosine : Function::tangent;
    if (phase == 2) {
        if (column == 0) return Function::arctangent;
        if (column == 1) return Function::natural_log;
        return x >= power_from_x ? Function::power : Function::exponential;
    }
    return column == 0 ? Function::cosine : column == 1 ? Function::sine : Function::natural_log;
}

// The whole number the function of that value is applied to: x, 2x for the
// cosine of phases 5 to 8, x + 1 for their logarithm.
inline long function_argument(int phase, long x, int column) {
    if (phase >= 5 && column == 0) return 2 * x;
    if (phase >= 5 && column == 2) return x + 1;
    return x;
}
