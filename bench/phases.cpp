#include "bench/phases.h"

#include <string_view>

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
constexpr single power_from = 709.0f;
constexpr single two = 2.0f;
constexpr single hundred = 100.0f;
constexpr double pi_addend = 3.1415926;  // the double nearest 3.1415926, not pi
constexpr single e_addend = 2.7f;        // 2.7000000476837158203125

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

// The loop shared by every phase: x from 1 to 50000, the test before each step.
template <class X, class Step>
void phase_loop(single last, Step step, std::string_view tail) {
    loop_value = one;
    while (compare_values(x_value<X>(), widen<X>(last)) != Ordering::greater) {
        begin_step<X>();
        step();
        end_step<X>(value_a, value_b, value_c, tail);
        loop_value = store_single(x_value<X>() + widen<X>(one));
    }
}

template <class X>
void phase_1(single last) {
    phase_loop<X>(
        last,
        [] {
            X first = sine(x_value<X>());
            X second = sine(x_value<X>());
            value_a = store_double(first + second);
            value_b = store_double(cosine(x_value<X>()));
            value_c = store_double(tangent(x_value<X>()));
        },
        phase_tail(1));
}

template <class X>
void phase_2(single last) {
    phase_loop<X>(
        last,
        [] {
            X a = arctangent(x_value<X>());
            value_a = store_double(a + draw<X>());
            X b = natural_log(x_value<X>());
            value_b = store_double(b + draw<X>());
            if (compare_values(x_value<X>(), widen<X>(power_from)) != Ordering::less) {
                value_c = store_double(power(x_value<X>(), widen<X>(two)));
            } else {
                value_c = store_double(exponential(x_value<X>()));
            }
        },
        phase_tail(2));
}

template <class X>
void phase_3(single last) {
    phase_loop<X>(
        last,
        [] {
            X x = x_value<X>();
            X a = x + x;
            value_a = store_double(a + draw<X>() * widen<X>(hundred));
            X b = (x - x) + x;
            value_b = store_double(b + draw<X>() * widen<X>(hundred));
            X c = x * x;
            value_c = store_double(c + draw<X>() * widen<X>(hundred));
        },
        phase_tail(3));
}

template <class X>
void phase_4(single last) {
    phase_loop<X>(
        last,
        [] {
            X x = x_value<X>();
            X a = x + x;
            value_a = store_double(a + draw<X>());
            X b = (x - x) + x;
            value_b = store_double(b + draw<X>());
            X c = (x / x) + x;
            value_c = store_double(c + draw<X>());
        },
        phase_tail(4));
}

// Phases 5 to 8 share their formulas; 7 and 8 add a constant last.
template <class X>
X function_a() {
    X x = x_value<X>();
    X f = cosine(x + x);
    return f + draw<X>();
}

template <class X>
X function_b() {
    X x = x_value<X>();
    X f = sine((x - x) + x);
    return f + draw<X>();
}

template <class X>
X function_c() {
    X x = x_value<X>();
    X f = natural_log((x / x) + x);
    return f + draw<X>();
}

template <class X, int n>
void phase_5_or_6(single last) {
    phase_loop<X>(
        last,
        [] {
            value_a = store_double(function_a<X>());
            value_b = store_double(function_b<X>());
            value_c = store_double(function_c<X>());
        },
        phase_tail(n));
}

template <class X, int n, class Addend>
void phase_with_addend(single last, Addend addend) {
    phase_loop<X>(
        last,
        [addend] {
            value_a = store_double(function_a<X>() + widen<X>(addend));
            value_b = store_double(function_b<X>() + widen<X>(addend));
            value_c = store_double(function_c<X>() + widen<X>(addend));
        },
        phase_tail(n));
}

template <class X>
void phase_5(single last) {
    phase_5_or_6<X, 5>(last);
}

template <class X>
void phase_6(single last) {
    phase_5_or_6<X, 6>(last);
}

template <class X>
void phase_7(single last) {
    phase_with_addend<X, 7>(last, pi_addend);
}

template <class X>
void phase_8(single last) {
    phase_with_addend<X, 8>(last, e_addend);
}

// The phases in order; phase n is entry n - 1.
template <class X>
constexpr void (*phase_table[phase_count])(single last) = {
    phase_1<X>, phase_2<X>, phase_3<X>, phase_4<X>, phase_5<X>, phase_6<X>, phase_7<X>, phase_8<X>,
};

}  // namespace

template <class X>
void run_phase_to(int n, single last) {
    if (n >= 1 && n <= phase_count) phase_table<X>[n - 1](last);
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
