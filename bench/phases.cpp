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

// The constants keep their own types: that fixes the exact value used.
constexpr single one = 1.0f;
constexpr single last_x = static_cast<single>(steps_per_phase);
constexpr single two = 2.0f;
constexpr single hundred = 100.0f;

// Both are forced inline: link-time optimisation otherwise leaves them as
// calls in the software arithmetic's phase loop, about a twentieth of its span.
template <class X>
[[gnu::always_inline]] inline X x_value() {
    return widen<X>(loop_value);
}

template <class X>
[[gnu::always_inline]] inline X draw() {
    return widen<X>(next_random());
}

// The loop shared by every phase: x from 1 to last, the test before each
// step. The row is a constant, so its step is a direct call that the
// compiler inlines as if it were written here.
template <class X, std::size_t row>
void phase_loop(single last) {
    constexpr const Phase& phase = phase_table<X>[row];
    loop_value = one;
    while (compare_values(x_value<X>(), widen<X>(last)) != Ordering::greater) {
        begin_step<X>();
        phase.step();
        end_step<X>(value_a, value_b, value_c, phase.tail);
        loop_value = store_single(x_value<X>() + widen<X>(one));
    }
}

// The loop of every row, phase n at n - 1: one for each row of the table.
template <class X, std::size_t... row>
constexpr std::array<void (*)(single), sizeof...(row)> loops_of(std::index_sequence<row...>) {
    return {phase_loop<X, row>...};
}
template <class X>
constexpr auto phase_loops = loops_of<X>(std::make_index_sequence<phase_count>{});

// Phases 5 to 8 share their formulas; 7 and 8 add a constant last.
template <class X>
[[gnu::always_inline]] inline X function_a() {
    X x = x_value<X>();
    X f = cosine(x + x);
    return f + draw<X>();
}

template <class X>
[[gnu::always_inline]] inline X function_b() {
    X x = x_value<X>();
    X f = sine((x - x) + x);
    return f + draw<X>();
}

template <class X>
[[gnu::always_inline]] inline X function_c() {
    X x = x_value<X>();
    X f = natural_log((x / x) + x);
    return f + draw<X>();
}

template <class X, class Addend>
[[gnu::always_inline]] inline void step_with_addend(Addend addend) {
    value_a = store_double(function_a<X>() + widen<X>(addend));
    value_b = store_double(function_b<X>() + widen<X>(addend));
    value_c = store_double(function_c<X>() + widen<X>(addend));
}

}  // namespace

template <class X>
void phase_1_step() {
    X first = sine(x_value<X>());
    X second = sine(x_value<X>());
    value_a = store_double(first + second);
    value_b = store_double(cosine(x_value<X>()));
    value_c = store_double(tangent(x_value<X>()));
}

template <class X>
void phase_2_step() {
    X a = arctangent(x_value<X>());
    value_a = store_double(a + draw<X>());
    X b = natural_log(x_value<X>());
    value_b = store_double(b + draw<X>());
    if (compare_values(x_value<X>(), widen<X>(power_from)) != Ordering::less) {
        value_c = store_double(power(x_value<X>(), widen<X>(two)));
    } else {
        value_c = store_double(exponential(x_value<X>()));
    }
}

template <class X>
void phase_3_step() {
    X x = x_value<X>();
    X a = x + x;
    value_a = store_double(a + draw<X>() * widen<X>(hundred));
    X b = (x - x) + x;
    value_b = store_double(b + draw<X>() * widen<X>(hundred));
    X c = x * x;
    value_c = store_double(c + draw<X>() * widen<X>(hundred));
}

template <class X>
void phase_4_step() {
    X x = x_value<X>();
    X a = x + x;
    value_a = store_double(a + draw<X>());
    X b = (x - x) + x;
    value_b = store_double(b + draw<X>());
    X c = (x / x) + x;
    value_c = store_double(c + draw<X>());
}

template <class X>
void phase_5_step() {
    value_a = store_double(function_a<X>());
    value_b = store_double(function_b<X>());
    value_c = store_double(function_c<X>());
}

template <class X>
void phase_7_step() {
    step_with_addend<X>(pi_addend);
}

template <class X>
void phase_8_step() {
    step_with_addend<X>(e_addend);
}

template <class X>
void run_phase_to(int n, single last) {
    if (n >= 1 && n <= phase_count) phase_loops<X>[static_cast<std::size_t>(n - 1)](last);
}

template <class X>
void run_phase(int n) {
    run_phase_to<X>(n, last_x);
}

// Both arithmetics' steps are exported: the tools rebuild the software
// listing's values from them.
#define QUILLFEN_PHASE_STEPS(X)                 \
    template void phase_1_step<X>();            \
    template void phase_2_step<X>();            \
    template void phase_3_step<X>();            \
    template void phase_4_step<X>();            \
    template void phase_5_step<X>();            \
    template void phase_7_step<X>();            \
    template void phase_8_step<X>();            \
    template void run_phase_to<X>(int, single); \
    template void run_phase<X>(int);

#if defined(__x86_64__) || defined(__i386__)
QUILLFEN_PHASE_STEPS(extended)
#endif
QUILLFEN_PHASE_STEPS(SoftExtended)
