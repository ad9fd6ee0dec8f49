// Speed of the numeric services on the arguments the test phases give them:
// one call per iteration, the argument stepping through the phase's range
// of whole numbers the way the loop value x does. Beside each checked
// operation runs its bare kernel, so the ratio of the two, measured in the
// same run, is the cost of the argument check and the case order.
#include <benchmark/benchmark.h>

#include "common/services.h"
#include "numeric/elementary_math.h"
#include "numeric/x87_kernels.h"

namespace {

// Calls `function` once per iteration on first, first + 1, ..., last, first, ...
// A plain function pointer, so that the extended overload of each service is
// the one taken.
void run_over_range(benchmark::State& state, extended (*function)(extended), int first, int last) {
    single x = static_cast<single>(first);
    for (auto _ : state) {
        extended result = function(static_cast<extended>(x));
        benchmark::DoNotOptimize(result);
        x = x == static_cast<single>(last) ? static_cast<single>(first) : x + 1.0f;
    }
    state.SetItemsProcessed(state.iterations());
}

// The loop alone, for the floor under the figures below.
void BM_loop_only(benchmark::State& state) {
    run_over_range(
        state, [](extended x) { return x; }, 1, 100000);
}
BENCHMARK(BM_loop_only);

void BM_next_random(benchmark::State& state) {
    for (auto _ : state) {
        single value = next_random();
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_next_random);

void BM_sine(benchmark::State& state) {
    run_over_range(state, sine, 1, 100000);
}
BENCHMARK(BM_sine);

void BM_cosine(benchmark::State& state) {
    run_over_range(state, cosine, 1, 100000);
}
BENCHMARK(BM_cosine);

void BM_tangent(benchmark::State& state) {
    run_over_range(state, tangent, 1, 100000);
}
BENCHMARK(BM_tangent);

void BM_arctangent(benchmark::State& state) {
    run_over_range(state, arctangent, 1, 50000);
}
BENCHMARK(BM_arctangent);

void BM_natural_log(benchmark::State& state) {
    run_over_range(state, natural_log, 1, 50001);
}
BENCHMARK(BM_natural_log);

void BM_exponential(benchmark::State& state) {
    run_over_range(state, exponential, 1, 708);
}
BENCHMARK(BM_exponential);

#if defined(__x86_64__) || defined(__i386__)
void BM_kernel_sine(benchmark::State& state) {
    run_over_range(state, x87::sine, 1, 100000);
}
BENCHMARK(BM_kernel_sine);

void BM_kernel_cosine(benchmark::State& state) {
    run_over_range(state, x87::cosine, 1, 100000);
}
BENCHMARK(BM_kernel_cosine);

void BM_kernel_tangent(benchmark::State& state) {
    run_over_range(state, x87::tangent, 1, 100000);
}
BENCHMARK(BM_kernel_tangent);

void BM_kernel_arctangent(benchmark::State& state) {
    run_over_range(
        state, [](extended x) { return x87::arctangent_of_ratio(1.0L, x); }, 1, 50000);
}
BENCHMARK(BM_kernel_arctangent);

void BM_kernel_natural_log(benchmark::State& state) {
    run_over_range(state, x87::natural_log, 1, 50001);
}
BENCHMARK(BM_kernel_natural_log);

// The exponential's own arguments scaled by log2 e, without its check.
void BM_kernel_two_to_the(benchmark::State& state) {
    run_over_range(
        state, [](extended x) { return x87::two_to_the(x * log2_e); }, 1, 708);
}
BENCHMARK(BM_kernel_two_to_the);
#endif

void BM_power_square(benchmark::State& state) {
    run_over_range(
        state, [](extended x) { return power(x, 2.0L); }, 709, 50000);
}
BENCHMARK(BM_power_square);

// The loop's test against its limit, as the phases make it once a step.
void BM_compare_values(benchmark::State& state) {
    single x = 1.0f;
    for (auto _ : state) {
        Ordering order = compare_values(static_cast<extended>(x), static_cast<extended>(50000.0f));
        benchmark::DoNotOptimize(order);
        x = order == Ordering::greater ? 1.0f : x + 1.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_compare_values);

}  // namespace
