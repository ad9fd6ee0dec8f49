// What a listing line costs on the surface: the whole line as the program
// prints it (three numbers, zone, zone, join, one-blank tail with a line
// end, laid out at once), the same line item by item, the line with its
// texts formatted beforehand (drawing alone), the three number texts alone,
// and the line on redirected output both ways. Compare the ratios within one
// run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/services.h"
#include "display/number_text.h"
#include "display/screen_surface.h"
#include "display/text_cursor.h"

namespace {

struct Step {
    double a, b, c;
};

// Values shaped like phase 2 of the listing: fifteen-digit texts of various
// lengths, some in the exponent form.
const std::vector<Step>& steps() {
    static const std::vector<Step> values = [] {
        std::vector<Step> v;
        for (int x = 1; x <= 1024; ++x) {
            const double d = x;
            v.push_back({std::sqrt(d) * 3.1415926, d * d / 7.0, std::exp(d / 4.0)});
        }
        return v;
    }();
    return values;
}

// Prints lines from row 5 and goes back to row 5 after every fifteenth, as
// the listing does.
template <class PrintLine>
void run_lines(benchmark::State& state, PrintLine print_line) {
    surface_enter();
    locate(5, 1);
    std::size_t i = 0;
    int on_page = 0;
    for (auto _ : state) {
        print_line(i);
        if (++on_page == 15) {
            on_page = 0;
            locate(5, 1);
        }
        i = (i + 1) % steps().size();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void ListingLine(benchmark::State& state) {
    run_lines(state, [](std::size_t i) {
        const Step& s = steps()[i];
        print_step_line(s.a, s.b, s.c, " ");
    });
}
BENCHMARK(ListingLine);

void ListingLineItemByItem(benchmark::State& state) {
    run_lines(state, [](std::size_t i) {
        const Step& s = steps()[i];
        print_number(s.a, Separator::zone);
        print_number(s.b, Separator::zone);
        print_number(s.c, Separator::join);
        print_text(" ", Separator::line_end);
    });
}
BENCHMARK(ListingLineItemByItem);

void ListingLineDrawingOnly(benchmark::State& state) {
    struct Texts {
        std::string a, b, c;
    };
    std::vector<Texts> texts;
    auto item = [](double v) { return std::string(format_double(v).view()) + " "; };
    for (const Step& s : steps()) texts.push_back({item(s.a), item(s.b), item(s.c)});
    run_lines(state, [&](std::size_t i) {
        print_text(texts[i].a, Separator::zone);
        print_text(texts[i].b, Separator::zone);
        print_text(texts[i].c, Separator::join);
        print_text(" ", Separator::line_end);
    });
}
BENCHMARK(ListingLineDrawingOnly);

void ListingLineTextsOnly(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Step& s = steps()[i];
        benchmark::DoNotOptimize(format_double(s.a));
        benchmark::DoNotOptimize(format_double(s.b));
        benchmark::DoNotOptimize(format_double(s.c));
        i = (i + 1) % steps().size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ListingLineTextsOnly);

// Standard output sent to /dev/null for the run of a benchmark.
void redirected(benchmark::State& state, void (*lines)(benchmark::State&)) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    text_output_init(true);
    lines(state);
    flush_redirected_output();
    text_output_init(false);
    dup2(saved, STDOUT_FILENO);
    close(null);
    close(saved);
}

void ListingLineRedirected(benchmark::State& state) {
    redirected(state, ListingLine);
}
BENCHMARK(ListingLineRedirected);

void ListingLineRedirectedItemByItem(benchmark::State& state) {
    redirected(state, ListingLineItemByItem);
}
BENCHMARK(ListingLineRedirectedItemByItem);

}  // namespace
