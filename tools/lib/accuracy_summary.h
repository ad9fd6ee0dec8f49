// The accuracy report of a checked listing, in words for the person who
// wants to know how accurate the arithmetic was that printed it.
//
// One line per function first ("sine: 97.5 % of the texts right; worst 458
// units of the 15th digit, about 12 correct digits"), then per phase the
// texts equal to the true value's with the phase's formulas, then what the
// words mean: x, the columns A, B and C, the true value and the unit.
// Correct digits: a text right to d significant digits is off by up to half
// a unit of its d-th digit, so a worst error of w units of the 15th digit
// leaves about 15 - log10(w / 0.5) digits; at most 15.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/checked_listing.h"

// The report's lines; empty when the record has no true values.
std::vector<std::string> accuracy_lines(const CheckedListing& record);

// The formulas of phase p (1 to 8) in one line, as the report and the man page give them.
std::string phase_formulas(int phase);
