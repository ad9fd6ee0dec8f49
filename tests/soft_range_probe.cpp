// A whole run in software arithmetic with the series range watch set: the
// real run-time frame around the benchmark up to its result line, every
// specialised operation of the kernels checked against its claims. The
// listing goes to standard output as in any run; the watch's counts go to
// standard error, one line per series ("series KIND multiplies N steps N
// general N") and one line "outside N" with the first operands outside.
#include <cinttypes>
#include <cstdio>

#include "bench/bench_driver.h"
#include "common/services.h"
#include "common/soft_extended.h"
#include "frame/run_frame.h"
#include "numeric/soft_series.h"

namespace {

SoftSeriesWatch watch;

void watched_driver() {
    soft_series_watch = &watch;
    run_to_result<SoftExtended>();
    soft_series_watch = nullptr;
    static const char* const names[soft_series_count] = {"sine", "cosine",     "sine_cosine",
                                                         "log2", "arctangent", "power_of_two"};
    for (int k = 0; k < soft_series_count; ++k) {
        std::fprintf(stderr, "series %s multiplies %ld steps %ld general %ld\n", names[k],
                     watch.multiplies[k], watch.steps[k], watch.general_calls[k]);
    }
    std::fprintf(stderr, "outside %ld", watch.outside);
    if (watch.outside != 0) {
        std::fprintf(stderr, " first in %s:", names[static_cast<int>(watch.first_outside)]);
        for (const SoftExtended& v : watch.operands) {
            std::fprintf(stderr, " %d:%04X:%016" PRIX64, v.negative ? 1 : 0, v.exponent,
                         v.significand);
        }
    }
    std::fprintf(stderr, "\n");
    end_program(0);
}

}  // namespace

int main() {
    run_program(watched_driver);
}
