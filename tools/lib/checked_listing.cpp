/*
 * Gives the record's enumerations their names and derives texts and errors from its stored
 * doubles. No value text is kept: each request formats the double again, and error_units reads
 * that text back through text_value.
 */
#include "tools/lib/checked_listing.h"

#include <cmath>
#include <cstdlib>

#include "display/number_text.h"

const char* verdict_name(Verdict v) {
    switch (v) {
        case Verdict::right:
            return "right";
        case Verdict::wrong:
            return "wrong";
        case Verdict::refused:
            return "refused";
    }
    // Reached only by a value outside the enumeration; with no default label, compilers can warn
    // about an unhandled enumerator.
    return "refused";
}

const char* arithmetic_name(Arithmetic a) {
    switch (a) {
        case Arithmetic::unknown:
            return "unknown";
        case Arithmetic::x87:
            return "x87";
        case Arithmetic::software:
            return "software";
    }
    return "unknown";
}

const char* evidence_name(ArithmeticEvidence e) {
    switch (e) {
        case ArithmeticEvidence::none:
            return "none";
        case ArithmeticEvidence::marker:
            return "marker";
        case ArithmeticEvidence::checksum:
            return "checksum";
        case ArithmeticEvidence::option:
            return "option";
        case ArithmeticEvidence::values:
            return "values";
    }
    return "none";
}

double FunctionTally::correct_digits() const {
    if (!units.found) return 0;
    // Without this limit, 0.05 units would give 16 digits.
    if (units.value <= 0.5L) return 15;
    return 15 - std::log10(static_cast<double>(units.value) / 0.5);
}

// The index is not checked, so has_value must hold for the place.
std::string CheckedListing::printed_text(int phase, long x, int column) const {
    return std::string(format_double(printed_value(phase, x, column)).view());
}

std::string CheckedListing::true_text(int phase, long x, int column) const {
    return std::string(format_double(true_value(phase, x, column)).view());
}

long double text_value(double printed) {
    const NumberText text = format_double(printed);
    // Room for 31 characters and the terminator; a longer number text would need a larger array.
    char s[32];
    const std::string_view chars = text.view();
    size_t n = 0;
    for (char ch : chars) s[n++] = ch == 'D' ? 'e' : ch;
    s[n] = '\0';
    return std::strtold(s, nullptr);
}

long double CheckedListing::error_units(int phase, long x, int column) const {
    const long double truth = exact_value(phase, x, column);
    const long double error = std::fabs(text_value(printed_value(phase, x, column)) - truth);
    // Zero has no first digit, so the unit below would be undefined for it.
    if (truth == 0) return error == 0 ? 0 : INFINITY;
    // For a truth of 0.25 the unit is 10^-15, so an error of 3e-15 gives 3.
    return error / fifteenth_digit_unit(truth);
}
