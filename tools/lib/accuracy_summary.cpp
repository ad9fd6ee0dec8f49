/*
 * Words the tallies of a CheckedListing as sentences for a reader; it measures nothing itself.
 * accuracy_lines goes through the functions, then the phases, and ends with the fixed
 * explanations, while format, percent and units shape the numbers.
 */
#include "tools/lib/accuracy_summary.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// Declared apart from its definition to carry the attribute, which lets the compiler check
// arguments against the pattern. Strings must be passed as c_str().
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    // A longer result is cut to 511 characters, so long lines are joined from several calls.
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

double percent(long part, long whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// "12.4" below 100 units, "458" above, so small errors keep their decimals.
std::string units(long double v) {
    return v < 100 ? format("%.2Lf", v) : format("%.0Lf", v);
}

}  // namespace

std::string phase_formulas(int n) {
    return std::string(phase(n).formulas);
}

std::vector<std::string> accuracy_lines(const CheckedListing& record) {
    std::vector<std::string> out;
    if (!record.has_true_values) return out;
    out.push_back(format("accuracy of the %s arithmetic that printed %s:",
                         record.arithmetic == Arithmetic::software ? "software"
                         : record.arithmetic == Arithmetic::x87    ? "x87"
                                                                   : "unknown",
                         record.file.c_str()));
    for (int i = 0; i < function_count; ++i) {
        const FunctionTally& f = record.functions[i];
        // A function without values has no worst place or texts to show.
        if (f.values == 0) continue;
        const ValueError& w = f.units;
        const double digits = f.correct_digits();
        std::string line =
            format("%s: %.1f %% of the texts right; worst %s units of the 15th digit",
                   function_name(static_cast<Function>(i)), percent(f.equal, f.values),
                   units(w.value).c_str());
        // The same limit at which correct_digits returns 15. A worst error of 0.55 units gives
        // 14.96 digits, which reads "about 15" and not "all 15"; 5 units give 15 - log10(10) = 14.
        if (w.value <= 0.5L)
            line += ", all 15 digits correct";
        else
            line += format(", about %.0f correct digits", std::round(digits));
        line += format(" (phase %d, x = %ld, %c: printed \"%s\", true \"%s\")", w.phase, w.x,
                       "ABC"[w.column], w.printed.c_str(), w.truth.c_str());
        out.push_back(line);
    }
    out.push_back("texts equal to the true value's, per phase:");
    // Unlike the function lines, these include the exact phases 3 and 4 when they were read.
    for (const PhaseTally& p : record.phases) {
        if (p.values == 0) continue;
        out.push_back(format("phase %d: %ld of %ld (%.3f %%); %s", p.phase, p.equal, p.values,
                             percent(p.equal, p.values), phase_formulas(p.phase).c_str()));
    }
    // Appended directly rather than through format, so neither its length limit nor its pattern
    // rules apply.
    out.push_back(
        "x is the step, the loop value 1 to " + std::to_string(steps_per_phase) +
        " of each phase; A, B and C are the step's three values, in that order on its line; r is "
        "a fresh pseudo-random draw.");
    out.push_back(
        "A true value is the step's formula evaluated exactly on the same draws and rounded once "
        "to double; "
        "a text is right when it is the true value's text.");
    // The formula is the one in correct_digits, as w / 0.5 equals 2w.
    out.push_back(
        "A unit of the 15th digit is one in the last place of a 15-digit text: a right text is off "
        "by at most "
        "half a unit, and w units leave about 15 - log10(2w) correct digits.");
    return out;
}
