// ListingArea: the fifteen-row window below the header rule through which
// every step's line rolls. It keeps no lines: a row counter (a single, run on
// across phases) sends the cursor home to row 5 after every fifteenth step.
#pragma once

#include <string_view>

#include "common/types.h"

// The row counter; 0 to 15, all exact.
extern single row_counter;

// Counter to 0 and cursor home; once, before phase 1.
template <class X>
void begin_listing();

// Counter raised by one, before a step computes anything.
template <class X>
void begin_step();

// Prints the step's line (A zone, B zone, C join, tail line_end) and tests the counter.
template <class X>
void end_step(double value_a, double value_b, double value_c, std::string_view tail);
