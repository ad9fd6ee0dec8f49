#include "bench/phases.h"

#include <array>
#include <string_view>
#include <utility>

#include "bench/listing_area.h"
#include "common/arithmetic.h"
#include "common/services.h"
#include "common/soft_extended.h"

single loop_value;
double value_a, value_b, value_c;

namespace {

constexpr single one = 1.0f;
constexpr single last_x = static_cast<single>(steps_per_phase);

// The loop shared by every phase: x from 1 to last, the test before each
// step. The row is a constant, so its step is a direct call that the
// compiler inlines as if it were written here.
template <class X, std::size_t row>
void phase_loop(single last) {
    constexpr auto step = phase_table<X>[row].step;
    constexpr std::string_view tail = phase_table<X>[row].tail;
    loop_value = one;
    while (compare_values(phase_steps::x_value<X>(), widen<X>(last)) != Ordering::greater) {
        begin_step<X>();
        step();
        end_step<X>(value_a, value_b, value_c, tail);
        loop_value = store_single(phase_steps::x_value<X>() + widen<X>(one));
    }
}

// The loop of every row, phase n at n - 1: one for each row of the table.
template <class X, std::size_t... row>
constexpr std::array<void (*)(single), sizeof...(row)> loops_of(std::index_sequence<row...>) {
    return {phase_loop<X, row>...};
}
template <class X>
constexpr auto phase_loops = loops_of<X>(std::make_index_sequence<phase_count>{});

}  // namespace

template <class X>
void run_phase_to(int n, single last) {
    if (n >= 1 && n <= phase_count) phase_loops<X>[static_cast<std::size_t>(n - 1)](last);
}

template <class X>
void run_phase(int n) {
    run_phase_to<X>(n, last_x);
}

#if defined(__x86_64__) || defined(__i386__)
template void run_phase_to<extended>(int, single);
template void run_phase<extended>(int);
#endif
template void run_phase_to<SoftExtended>(int, single);
template void run_phase<SoftExtended>(int);
