// Cost of one number text, on values like those the listing prints, beside
// the standard library's shortest-general conversion at 15 digits.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "display/number_text.h"

namespace {

// A power of two, so that stepping through the values costs a mask, not a division.
constexpr std::size_t value_count = 8192;

// Listing-like values: sums, products, sines, cosines and logarithms of a
// loop value up to a few thousand plus a 24-bit random fraction.
const std::vector<double>& listing_values() {
    static const std::vector<double> values = [] {
        std::vector<double> v;
        std::mt19937 rng(7);
        for (int i = 1; v.size() < value_count; ++i) {
            const double x = static_cast<double>(i % 4000 + 1);
            const double r = static_cast<double>(rng() >> 8) * 0x1p-24;
            v.push_back((x + x) + r * 100.0);
            v.push_back(((x - x) + x) + r * 100.0);
            v.push_back(x * x + r * 100.0);
            v.push_back(std::cos(2.0 * x) + r);
            v.push_back(std::sin(x) + r);
            v.push_back(std::log(x + 1.0) + r);
        }
        v.resize(value_count);
        return v;
    }();
    return values;
}

void BM_FormatDouble(benchmark::State& state) {
    const auto& values = listing_values();
    std::size_t i = 0;
    for (auto _ : state) {
        NumberText t = format_double(values[i]);
        benchmark::DoNotOptimize(t);
        i = (i + 1) & (value_count - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatDouble);

// The same texts one after another, each value chosen by the previous text's
// length: the latency of one text, as the listing sees it when it draws each
// text before the next one is made.
void BM_FormatDoubleChained(benchmark::State& state) {
    const auto& values = listing_values();
    std::size_t i = 0;
    for (auto _ : state) {
        NumberText t = format_double(values[i]);
        benchmark::DoNotOptimize(t);
        i = (i + 1 + (t.length & 1)) & (value_count - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatDoubleChained);

void BM_ToCharsGeneral15(benchmark::State& state) {
    const auto& values = listing_values();
    std::size_t i = 0;
    for (auto _ : state) {
        char buffer[32];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, values[i],
                               std::chars_format::general, 15);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(r.ptr);
        i = (i + 1) & (value_count - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ToCharsGeneral15);

}  // namespace
