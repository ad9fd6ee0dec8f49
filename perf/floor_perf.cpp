// The speed figures beside the shared floor, each as the median of ratios
// taken side by side: in every iteration the floor (../shared/floor/floor,
// a process of its own that reports its own time) runs next to the thing
// measured, in alternating order, so that a load that comes and goes on a
// shared machine falls on both. The counters are the medians; the time that
// Google Benchmark reports is the measured side's.
//
//   BM_SpanBesideFloor/0   the timed span headless, x87 arithmetic
//   BM_SpanBesideFloor/1   the same span redirected to a file
//   BM_SpanBesideFloor/2   the headless span in software arithmetic (NO87)
//   BM_FreshRunBesideFloor/0, /1  a fresh headless run of build/quillfen,
//                          output to a file: its score (the "Result:" line,
//                          a clock in hundredths: coarse) over the floor;
//                          /1 with NO87 set
//   BM_TextBesideToChars   format_double beside std::to_chars (general, 15)
//                          on the same values, block by block
//
// The floor is $QUILLFEN_FLOOR, else ../shared/floor/floor beside the
// checkout that holds this build, else /work/shared/floor/floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_driver.h"
#include "common/services.h"
#include "common/soft_extended.h"
#include "display/display_state.h"
#include "display/number_text.h"
#include "display/text_cursor.h"
#include "numeric/random_source.h"

namespace {

// The directory of this executable (the build directory).
std::string build_directory() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    std::string p(path);
    return p.substr(0, p.rfind('/'));
}

std::string floor_path() {
    if (const char* set = std::getenv("QUILLFEN_FLOOR")) return set;
    const std::string build = build_directory();
    const std::string checkout = build.substr(0, build.rfind('/'));
    const std::string beside = checkout.substr(0, checkout.rfind('/')) + "/shared/floor/floor";
    if (access(beside.c_str(), X_OK) == 0) return beside;
    return "/work/shared/floor/floor";
}

// Runs the floor once and returns its own figure in milliseconds, 0 when it
// cannot be run.
double floor_ms() {
    static const std::string command = floor_path() + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return 0;
    char word[64];
    double ms = 0;
    while (std::fscanf(out, "%63s", word) == 1)
        if (std::strcmp(word, "floor_ms") == 0 && std::fscanf(out, "%lf", &ms) != 1) ms = 0;
    pclose(out);
    return ms;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// One timed span in milliseconds: 0 headless x87, 1 redirected to `file`,
// 2 headless software.
double span_ms(int kind, int file) {
    int saved = -1;
    if (kind == 1) {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        ftruncate(file, 0);
        lseek(file, 0, SEEK_SET);
        dup2(file, STDOUT_FILENO);
        text_output_init(true);  // takes the file's position, as a run does
    }
    random_state = 0x050000;
    const auto start = std::chrono::steady_clock::now();
    if (kind == 2) {
        run_listing<SoftExtended>();
    } else {
        run_listing<extended>();
    }
    if (kind == 1) flush_redirected_output();
    const auto end = std::chrono::steady_clock::now();
    if (kind == 1) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
        text_output_init(false);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_SpanBesideFloor(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    text_output_init(false);
    set_graphics_mode(2);
    char path[] = "/tmp/quillfen-perf-floor-XXXXXX";
    const int file = mkstemp(path);
    std::vector<double> ratios;
    bool floor_first = true;
    for (auto _ : state) {
        double floor = 0, span = 0;
        if (floor_first) floor = floor_ms();
        span = span_ms(kind, file);
        if (!floor_first) floor = floor_ms();
        floor_first = !floor_first;
        if (floor <= 0) {
            state.SkipWithError("the floor did not run (set QUILLFEN_FLOOR)");
            break;
        }
        state.SetIterationTime(span / 1000);
        ratios.push_back(span / floor);
    }
    close(file);
    unlink(path);
    state.counters["span_over_floor"] = median(ratios);
}
BENCHMARK(BM_SpanBesideFloor)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// A fresh run of the program beside it, standard input /dev/null, output to a
// file, in a session of its own (no controlling terminal); its score in ms.
double fresh_score_ms(bool software) {
    static const std::string program = build_directory() + "/quillfen";
    char path[] = "/tmp/quillfen-perf-fresh-XXXXXX";
    const int file = mkstemp(path);
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        dup2(file, STDOUT_FILENO);
        const int err = open("/dev/null", O_WRONLY);
        dup2(err, STDERR_FILENO);
        if (software) setenv("NO87", "", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    double score = 0;
    if (FILE* listing = std::fopen(path, "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, listing))
            if (std::strncmp(line, "Result:", 7) == 0) score = std::strtod(line + 7, nullptr);
        std::fclose(listing);
    }
    close(file);
    unlink(path);
    return score * 1000;
}

void BM_FreshRunBesideFloor(benchmark::State& state) {
    const bool software = state.range(0) != 0;
    std::vector<double> ratios;
    bool floor_first = true;
    for (auto _ : state) {
        double floor = 0;
        if (floor_first) floor = floor_ms();
        const double score = fresh_score_ms(software);
        if (!floor_first) floor = floor_ms();
        floor_first = !floor_first;
        if (floor <= 0 || score <= 0) {
            state.SkipWithError("the floor or the program did not run");
            break;
        }
        state.SetIterationTime(score / 1000);
        ratios.push_back(score / floor);
    }
    state.counters["score_over_floor"] = median(ratios);
}
BENCHMARK(BM_FreshRunBesideFloor)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// The values of perf/number_text_perf.cpp's BM_FormatDouble: sums, products,
// sines, cosines and logarithms of a loop value plus a 24-bit random fraction.
std::vector<double> text_values() {
    std::vector<double> v;
    std::mt19937 rng(7);
    for (int i = 1; v.size() < 8192; ++i) {
        const double x = static_cast<double>(i % 4000 + 1);
        const double r = static_cast<double>(rng() >> 8) * 0x1p-24;
        v.push_back((x + x) + r * 100.0);
        v.push_back(((x - x) + x) + r * 100.0);
        v.push_back(x * x + r * 100.0);
        v.push_back(std::cos(2.0 * x) + r);
        v.push_back(std::sin(x) + r);
        v.push_back(std::log(x + 1.0) + r);
    }
    v.resize(8192);
    return v;
}

void BM_TextBesideToChars(benchmark::State& state) {
    const std::vector<double> values = text_values();
    std::vector<double> ratios;
    double text_total = 0;
    long blocks = 0;
    for (auto _ : state) {
        // Forty passes over the values each way, alternating.
        double text = 0, standard = 0;
        for (int pass = 0; pass < 40; ++pass) {
            auto t0 = std::chrono::steady_clock::now();
            for (double v : values) {
                NumberText t = format_double(v);
                benchmark::DoNotOptimize(t);
            }
            auto t1 = std::chrono::steady_clock::now();
            for (double v : values) {
                char buffer[32];
                auto r = std::to_chars(buffer, buffer + sizeof buffer, v,
                                       std::chars_format::general, 15);
                benchmark::DoNotOptimize(buffer);
                benchmark::DoNotOptimize(r.ptr);
            }
            auto t2 = std::chrono::steady_clock::now();
            const double a = std::chrono::duration<double>(t1 - t0).count();
            const double b = std::chrono::duration<double>(t2 - t1).count();
            text += a;
            standard += b;
            ratios.push_back(a / b);
        }
        text_total += text;
        blocks += 40;
        state.SetIterationTime(text);
    }
    state.counters["text_over_to_chars"] = median(ratios);
    state.counters["ns_per_text"] = text_total / blocks / values.size() * 1e9;
}
BENCHMARK(BM_TextBesideToChars)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
