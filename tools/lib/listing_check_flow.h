// The checking of one listing, from a file or a stream to its record
// (CheckedListing, tools/lib/checked_listing.h).
//
// The input is read as a stream in blocks and never held whole: the check
// stops at the first fault that decides the verdict, and reads no more than
// a listing can hold (the NO87 line at its longest, 128 KiB, the banner,
// every step at its widest, the result line) and one block beyond. Every step is rebuilt from its
// three number texts by the print rules and compared byte for byte; phases 3 and 4 are compared
// value by value with their exact arithmetic and, as a whole, with a known checksum; every other
// value must lie within its bound of the true value (tools/accuracy/value_bound.h), when the build
// has MPFR. The software arithmetic's listing is the same on every machine and is compared, whole,
// with its known checksum: where the NO87 marker line or that checksum shows
// it, it is checked as such without being asked.
#pragma once

#include <string>
#include <string_view>

#include "tools/lib/checked_listing.h"

struct CheckOptions {
    bool software = false;    // the listing must be the software arithmetic's
    bool true_values = true;  // compute true values and check the bounds (needs MPFR)
    int threads = 4;          // evaluations of true values at once
};

// Whether this build can compute true values (it was built with MPFR).
bool true_values_in_build();

// Checks the listing read from descriptor fd; name is how messages call it.
CheckedListing check_listing_fd(int fd, const std::string& name, const CheckOptions& options);

// Checks the file at path ("-": standard input). A file that cannot be
// opened or read gives the verdict refused with the reason in fault.what.
CheckedListing check_listing_path(const std::string& path, const CheckOptions& options);

// Checks a listing held in memory (for tests and the fuzz target).
CheckedListing check_listing_bytes(std::string_view data, const CheckOptions& options);

// How the check judges one value's text at its place in a listing whose
// record is given: the rule of the check itself, for tests that change
// values and for the comparison of listings. The record must hold true
// values for phases 1, 2 and 5 to 8.
enum class ValueJudgement {
    right,          // the text the check accepts there
    not_a_number,   // not a number text as the program prints one
    not_exact,      // phases 3 and 4: not the exact arithmetic's text
    outside_bound,  // phases 1, 2, 5 to 8: farther from the true value than the bound
    not_software,   // a software listing: not the software arithmetic's text
};
ValueJudgement judge_value(const CheckedListing& record, int phase, long x, int column,
                           std::string_view text);
