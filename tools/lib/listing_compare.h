// ListingComparison: two checked listings side by side, value by value, to
// show how two arithmetics differ (this machine against another, hardware
// against an emulator).
//
// Method. Both listings print the same formulas on the same draws, so value
// i of one and value i of the other are the same quantity: every printed
// double of the steps both listings have is compared. A difference is counted
// for its phase and, in the phases with elementary functions, for its
// function; where the true values are known (a whole listing checked in a
// build with MPFR) each difference also says which listing is nearer the exact
// value, or that both are equally near (the two sides of it). The first
// differences are kept in order with their place: the phase, the step, the
// column and the line of each file, which can differ between the files when
// one has the NO87 line or a tail that wrapped to a row of its own.
//
// Special cases: a listing cut short is compared as far as both go, and the
// comparison says where the shorter one ended (as cmp reports an end of
// file); with no true values on either side, the nearer counts are left out
// and said to be unknown.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/checked_listing.h"

enum class Nearer { first, second, equally, unknown };

struct ValueDifference {
    int phase = 0;
    long step = 0;
    int column = 0;
    long line_first = 0, line_second = 0;  // lines of the files, from 1
    std::string text_first, text_second;
    std::string true_text;  // empty when not known
    Nearer nearer = Nearer::unknown;
};

// Counts of differing values and of which side was nearer the exact value.
struct DifferenceTally {
    long values = 0;  // compared
    long differ = 0;
    long first_nearer = 0, second_nearer = 0, equally = 0;
};

struct ListingComparison {
    long steps = 0;                          // steps compared (those both listings have)
    long steps_first = 0, steps_second = 0;  // steps each listing has
    bool truth = false;                      // whether the nearer counts are known
    DifferenceTally total;
    DifferenceTally phases[phase_count];        // phases[p - 1]
    DifferenceTally functions[function_count];  // by Function, phases 1, 2, 5 to 8
    std::vector<ValueDifference> first_differences;
};

// Compares the values of two listings; keeps the first `keep` differences.
ListingComparison compare_listings(const CheckedListing& first, const CheckedListing& second,
                                   std::size_t keep = 10);

// Whether the two listings are the same: no value differs and neither is longer.
inline bool listings_same(const ListingComparison& c) {
    return c.total.differ == 0 && c.steps_first == c.steps_second;
}

// The comparison as one JSON object (its layout in quillfen-check(1), under
// the record's schema version), the listings named as given; ends in a line end.
std::string comparison_json(const ListingComparison& c, const std::string& first_name,
                            const std::string& second_name);

// The comparison as lines for the user, the listings named as given.
std::vector<std::string> comparison_lines(const ListingComparison& c, const std::string& first_name,
                                          const std::string& second_name);
