// The pixel encoders' work per frame and their bytes per whole picture.
//
// Three surfaces: the key-wait picture (mostly black: the banner, the frame
// and the result line), a page of the rolling listing (the densest picture
// of a run: phase 5 after 5,000 steps, no banner), and noise (the worst case
// for run lengths and matches). Each benchmark encodes one whole frame, or
// one frame after a single changed listing row, and reports its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_driver.h"
#include "bench/listing_area.h"
#include "bench/phases.h"
#include "common/soft_extended.h"
#include "display/display_state.h"
#include "display/kitty_encoder.h"
#include "display/screen_surface.h"
#include "display/sixel_encoder.h"
#include "display/text_cursor.h"
#include "numeric/day_clock.h"
#include "numeric/random_source.h"

namespace {

SurfaceCells key_wait, listing, noise;

TimeOfDay fed_clock() {
    static int calls = 0;
    return ++calls % 2 == 1 ? TimeOfDay{13, 45, 10, 37} : TimeOfDay{13, 46, 35, 88};
}

// Fills the three surfaces once.
void make_surfaces() {
    static bool made = false;
    if (made) return;
    made = true;
    text_output_init(false);
    surface_enter();
    time_of_day_source = fed_clock;
    run_to_result<native_extended>();
    time_of_day_source = read_time_of_day;
    std::memcpy(key_wait, surface_cells(), sizeof key_wait);
    text_output_init(false);
    surface_enter();
    random_state = 0x050000;
    begin_listing<native_extended>();
    run_phase_to<native_extended>(5, 5000.0f);
    std::memcpy(listing, surface_cells(), sizeof listing);
    std::uint64_t seed = 99;
    for (auto& row : noise)
        for (auto& cell : row) cell = seed = seed * 6364136223846793005ull + 1442695040888963407ull;
}

const SurfaceCells& surface(int which) {
    make_surfaces();
    return which == 0 ? key_wait : which == 1 ? listing : noise;
}

void label(benchmark::State& state) {
    const char* names[] = {"key wait", "listing page", "noise"};
    state.SetLabel(std::string(names[state.range(0)]) + ", scale " +
                   std::to_string(state.range(1)));
}

void BM_SixelWhole(benchmark::State& state) {
    const SurfaceCells& cells = surface(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        encode_sixel(cells, nullptr, static_cast<int>(state.range(1)), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    label(state);
}

void BM_KittyWhole(benchmark::State& state) {
    const SurfaceCells& cells = surface(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        encode_kitty(cells, nullptr, static_cast<int>(state.range(1)), 1, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    label(state);
}

// One listing row changed since the last frame: sixel sends its bands only,
// kitty the whole picture again.
template <bool sixel>
void BM_OneRowChanged(benchmark::State& state) {
    static SurfaceCells before;
    std::memcpy(before, surface(1), sizeof before);
    for (int column = 0; column < text_columns; ++column) before[11][column] = ~before[11][column];
    std::string out;
    for (auto _ : state) {
        out.clear();
        if (sixel)
            encode_sixel(listing, &before, 1, out);
        else
            encode_kitty(listing, &before, 1, 1, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

}  // namespace

BENCHMARK(BM_SixelWhole)
    ->ArgsProduct({{0, 1, 2}, {1}})
    ->Args({1, 2})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KittyWhole)
    ->ArgsProduct({{0, 1, 2}, {1}})
    ->Args({1, 2})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneRowChanged<true>)->Name("BM_SixelOneRowChanged")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneRowChanged<false>)->Name("BM_KittyOneRowChanged")->Unit(benchmark::kMicrosecond);
