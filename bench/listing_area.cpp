/*
 * Keeps the listing in place by counting steps and sending the cursor home when the page is full.
 * begin_listing comes first, to zero the shared counter; then each step calls begin_step before
 * end_step.
 */
#include "bench/listing_area.h"

#include "common/arithmetic.h"
#include "common/services.h"
#include "common/soft_extended.h"

single row_counter;

namespace {
constexpr int home_row = 5;
constexpr int home_column = 1;
constexpr single page_steps = 15.0f;
constexpr single counter_step = 1.0f;
}  // namespace

template <class X>
void begin_listing() {
    row_counter = 0.0f;
    locate(home_row, home_column);
}

template <class X>
void begin_step() {
    row_counter = store_single(widen<X>(row_counter) + widen<X>(counter_step));
}

template <class X>
void end_step(double value_a, double value_b, double value_c, std::string_view tail) {
    print_step_line(value_a, value_b, value_c, tail);
    // Tested after printing, so the fifteenth line is out before the cursor moves. Equality
    // suffices because the counter climbs from 0 by exact ones and cannot skip 15.
    if (compare_values(widen<X>(row_counter), widen<X>(page_steps)) == Ordering::equal) {
        row_counter = 0.0f;
        locate(home_row, home_column);
    }
}

#if defined(__x86_64__) || defined(__i386__)
template void begin_listing<extended>();
template void begin_step<extended>();
template void end_step<extended>(double, double, double, std::string_view);
#endif
template void begin_listing<SoftExtended>();
template void begin_step<SoftExtended>();
template void end_step<SoftExtended>(double, double, double, std::string_view);
