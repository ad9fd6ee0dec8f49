// CheckedListing: the record of one checked listing.
//
// THIS IS THE INTERFACE for everything built on a check: the machine-readable
// record of a run, the comparison of two listings and the plot of the errors
// read this record and nothing of the checker's internals. It only grows:
// a field keeps its meaning once it is here, new ones are added with a value
// that says "not known" by default.
//
// What it holds: the verdict with the first fault that decided it, the
// arithmetic that printed the listing (x87 or software) and how that was
// known, the score of the result line, per phase how many texts are the true
// value's, per function the worst error and where it is, and for every value
// read its printed and its true value (check_listing_path and its siblings in
// tools/lib/listing_check_flow.h fill it).
//
// Places: phase 1 to phase_count, x (the step) 1 to steps_per_phase, column
// 0 = A, 1 = B, 2 = C (bench/phases.h).
// Value index: ((phase - 1) * steps_per_phase + x - 1) * 3 + column.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/phases.h"
#include "tools/lib/phase_functions.h"

// The verdict, as the exit status gives it.
enum class Verdict {
    right,    // 0: whole, laid out right, every value within its bound
    wrong,    // 1: a listing, but cut short, damaged, or a value is wrong
    refused,  // 2: no verdict: not a listing, or unreadable
};
inline int exit_status(Verdict v) {
    return static_cast<int>(v);
}
const char* verdict_name(Verdict v);  // "right", "wrong", "refused"

enum class Arithmetic {
    unknown,   // not decided (the listing broke off before it could be)
    x87,       // a hardware (or emulated) x87: not the software listing
    software,  // the program's software arithmetic (a run with NO87 set)
};
const char* arithmetic_name(Arithmetic a);  // "unknown", "x87", "software"

// How the arithmetic was known.
enum class ArithmeticEvidence {
    none,
    marker,    // the listing begins with the NO87 text line
    checksum,  // the whole listing is the known software listing
    option,    // --software was given
    values,    // whole and not the software listing: printed by an x87
};
const char* evidence_name(ArithmeticEvidence e);  // "none", "marker", ...

// The first fault that decided a verdict other than right.
struct Fault {
    bool found = false;
    long line = 0;                // line of the file, from 1; 0 when not of one line
    int phase = 0;                // 1 to 8, 0 when not in a step (banner, result line, file)
    long step = 0;                // x, 1 to steps_per_phase; 0 when not in a step
    int column = -1;              // 0 = A, 1 = B, 2 = C; -1 when not of one value
    std::string what;             // one line for the user, without the program's or file's name
    std::string printed;          // the text found, sign position first; empty when not of a value
    std::string expected;         // phases 3, 4: the text expected; else the true value's text
    bool bound_fault = false;     // a value outside its bound of the true value
    long double error_units = 0;  // then: |printed - true| in units of the 15th digit
    long double bound_units = 0;  //       the bound, in the same units
};

// Per phase: the texts that equal the true value's text (phases 3 and 4:
// the expected exact text).
struct PhaseTally {
    int phase = 0;
    long values = 0;
    long equal = 0;
};

// The place and size of an error.
struct ValueError {
    bool found = false;     // false while none was measured
    long double value = 0;  // the error (in the unit its field names)
    int phase = 0;
    long x = 0;
    int column = 0;
    std::string printed;  // the text printed there
    std::string truth;    // the true value's text there
};

struct FunctionTally {
    long values = 0;
    long equal = 0;       // texts equal to the true value's
    ValueError units;     // worst |printed - true| in units of the 15th digit of the true value
    ValueError relative;  // worst |printed - true| / |true|
    // Correct significant digits of the worst value, about 15 - log10(units).
    double correct_digits() const;
};

struct CheckedListing {
    std::string file;  // as named on the command line ("-" for standard input)
    Verdict verdict = Verdict::refused;
    std::string summary;  // the verdict in one line ("listing ok: ...")
    Fault fault;          // found unless the verdict is right

    Arithmetic arithmetic = Arithmetic::unknown;
    ArithmeticEvidence evidence = ArithmeticEvidence::none;
    bool has_marker = false;  // a NO87 text line before the banner
    std::string marker;       // its text

    bool has_score = false;  // the result line was read
    std::string score_text;  // its number text, sign position first (" .1796875")
    double score = 0;

    long steps = 0;  // steps read and laid out right
    bool whole() const { return steps == phase_count * steps_per_phase; }

    // The true values: computed for the values read, in a build with MPFR.
    bool has_true_values = false;
    std::string no_true_values;  // why not, when not ("the build has no MPFR", ...)

    PhaseTally phases[phase_count];           // phases[p - 1]; values 0 where not read
    FunctionTally functions[function_count];  // by Function; phases 1, 2, 5 to 8

    // Per value (index as above): the printed doubles of every step read (a
    // text is exactly format_double of its double, so this keeps the text);
    // beside them, of the same length, the true double (correctly rounded)
    // and the exact value to 64 bits; these are 0 for phases 1, 2 and 5 to 8
    // unless has_true_values. Phases 3 and 4 have their exact double there,
    // which their arithmetic gives exactly, in every build.
    std::vector<double> printed;
    std::vector<double> true_double;
    std::vector<long double> exact;

    static std::size_t index(int phase, long x, int column) {
        return (static_cast<std::size_t>(phase - 1) * steps_per_phase +
                static_cast<std::size_t>(x - 1)) *
                   3 +
               static_cast<std::size_t>(column);
    }
    bool has_value(int phase, long x, int column) const {
        return index(phase, x, column) < printed.size();
    }
    double printed_value(int phase, long x, int column) const {
        return printed[index(phase, x, column)];
    }
    std::string printed_text(int phase, long x, int column) const;
    double true_value(int phase, long x, int column) const {
        return true_double[index(phase, x, column)];
    }
    std::string true_text(int phase, long x, int column) const;
    long double exact_value(int phase, long x, int column) const {
        return exact[index(phase, x, column)];
    }
    // |text - exact| in units of the 15th significant digit of the exact value.
    long double error_units(int phase, long x, int column) const;
};

// The decimal number that the text of a printed double denotes, to 64 bits:
// errors are measured from it, not from the double, which lies up to half a
// unit of a double away from its text.
long double text_value(double printed);

// The unit of the 15th significant digit of a non-zero value: 10^(e - 14)
// with e the power of ten of its first digit. The powers are a table read
// once, each the nearest long double to its power (no pow on the way: this is
// taken for a million values). Inline, because the true values' library uses
// it too and does not link the tools'.
inline long double fifteenth_digit_unit(long double v) {
    constexpr int lowest = -345, highest = 330;
    static const std::vector<long double> powers = [] {
        std::vector<long double> table;
        for (int e = lowest; e <= highest; ++e)
            table.push_back(std::strtold(("1e" + std::to_string(e)).c_str(), nullptr));
        return table;
    }();
    v = std::fabs(v);
    int e = static_cast<int>(std::floor(std::log10(v)));
    if (e < lowest + 14 || e >= highest) return std::pow(10.0L, e - 14);  // outside the table
    auto power = [&](int k) { return powers[static_cast<size_t>(k - lowest)]; };
    if (power(e) > v) --e;
    if (power(e + 1) <= v) ++e;
    return power(e - 14);
}
