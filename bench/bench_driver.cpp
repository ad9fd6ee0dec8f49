/*
 * Times the listing between two clock readings and shows the difference. Screen set-up and the
 * result line fall outside the readings; the cursor moves and closing boxes fall inside.
 * bench_driver picks the arithmetic type, and everything below it runs in that type.
 */
#include "bench/bench_driver.h"

#include "bench/listing_area.h"
#include "bench/phases.h"
#include "common/arithmetic.h"
#include "common/services.h"
#include "common/soft_extended.h"

double start_time;
double elapsed_time;

namespace {
constexpr int surface_mode = 2;
}  // namespace

template <class X>
void run_listing() {
    begin_listing<X>();
    run_phase<X>(1);
    // Phase 1 needs no locate, as begin_listing has just homed the cursor. The row counter is not
    // reset between phases: 50,000 steps leave it at 5, so phase 2 goes home after 10 lines.
    for (int n = 2; n <= phase_count; ++n) {
        locate(5, 1);
        run_phase<X>(n);
    }
    fill_box(0, 25, 639, 199, 0);
    draw_box(0, 25, 639, 199, 1, -1);
}

template <class X>
void run_to_result() {
    set_graphics_mode(surface_mode);
    clear_screen();
    print_text(title_line, Separator::line_end);
    print_text(credit_line, Separator::line_end);
    print_text(notice_line, Separator::line_end);
    draw_box(0, 25, 639, 25, 1, -1);

    start_time = static_cast<double>(seconds_since_midnight());
    run_listing<X>();
    double end_reading = static_cast<double>(seconds_since_midnight());
    elapsed_time = store_double(widen<X>(end_reading) - widen<X>(start_time));

    locate(10, 15);
    print_text(result_label, Separator::join);
    print_number(elapsed_time, Separator::line_end);
}

template <class X>
void run_benchmark() {
    run_to_result<X>();
    wait_key(0);
    end_program(0);
}

#if defined(__x86_64__) || defined(__i386__)
template void run_listing<extended>();
template void run_to_result<extended>();
template void run_benchmark<extended>();
#endif
template void run_listing<SoftExtended>();
template void run_to_result<SoftExtended>();
template void run_benchmark<SoftExtended>();

// The arithmetic is chosen once, here: the same benchmark on the x87 or in
// software. Without an x87 the software type is the only arithmetic there is.
void bench_driver() {
#if defined(__x86_64__) || defined(__i386__)
    // No else is needed: run_benchmark ends the process, so control never falls through to the
    // software run.
    if (!software_arithmetic_in_use()) run_benchmark<extended>();
#endif
    run_benchmark<SoftExtended>();
}
