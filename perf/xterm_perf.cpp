// What presenting the surface by sixel adds to the timed span, in a real
// graphics terminal: xterm as a VT340 on a virtual X server, 120 x 40 cells
// (a 720 x 520 pixel area, so the picture is at scale 1), whose program
// (sleep) never reads, so xterm decodes and draws every refresh it is sent.
// Each iteration runs the span headless, presented by sixel and presented as
// cells, in a rotating order so that no side always runs on a warmer machine;
// the counters give the medians of the ratios to headless (the limit is 10 %
// more for presenting) and the bytes sent per span.
//
// The terminal is opened once per process, so this runs alone:
//   build/quillfen-perf --benchmark_filter=Xterm
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_driver.h"
#include "display/display_state.h"
#include "display/pixel_protocol.h"
#include "display/screen_surface.h"
#include "display/text_cursor.h"
#include "numeric/random_source.h"
#include "platform/terminal.h"

namespace {

// The first line of the file at path, looked for every 50 ms up to tries
// times while another process writes it; empty when it never came.
std::string first_line_within(const std::string& path, int tries) {
    std::string line;
    for (int i = 0; i < tries && line.empty(); ++i) {
        std::ifstream in(path);
        std::getline(in, line);
        if (line.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return line;
}

// Starts a program in the background; its pid, or -1.
pid_t spawn(const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Xvfb on a free display and one xterm on it; both ended with the process.
struct XtermWindow {
    pid_t server = -1, terminal = -1;
    std::string work, error;
    bool ready = false;

    XtermWindow() {
        char dir[] = "/tmp/quillfen-perf-xterm.XXXXXX";
        if (mkdtemp(dir) == nullptr) return;
        work = dir;
        const std::string display_file = work + "/display";
        const std::string start = "Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>" +
                                  display_file + " 2>/dev/null & echo $!";
        FILE* started = popen(start.c_str(), "r");
        if (started == nullptr || std::fscanf(started, "%d", &server) != 1) server = -1;
        if (started != nullptr) pclose(started);
        const std::string display = first_line_within(display_file, 200);
        if (display.empty()) {
            error = "Xvfb did not start";
            return;
        }
        setenv("DISPLAY", (":" + display).c_str(), 1);
        const std::string tty_file = work + "/tty";
        terminal = spawn({"xterm", "-ti", "vt340", "-b", "0", "-bw", "0", "-geometry", "120x40+0+0",
                          "-e", "sh", "-c",
                          "tty >" + tty_file + ".part && mv " + tty_file + ".part " + tty_file +
                              " && exec sleep 100000"});
        const std::string tty = first_line_within(tty_file, 300);
        if (tty.empty()) {
            error = "xterm did not start";
            return;
        }
        ready = terminal_open_device(tty.c_str());
        if (!ready) error = "the xterm's terminal did not open";
    }
    ~XtermWindow() {
        for (pid_t pid : {terminal, server}) {
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!work.empty()) std::system(("rm -rf " + work).c_str());
    }
};

// The span as the program runs it, the presenter entered and left outside
// it; the seconds of the span and the bytes the terminal took from the span's
// start to the exact picture after it (only the presenter writes then).
struct Span {
    double seconds;
    std::uint64_t bytes;
};

Span span(bool presented, const PixelProtocol* pixels) {
    use_display(pixels);
    if (presented) presenter_enter();
    surface_enter();
    random_state = 0x050000;
    const std::uint64_t sent_before = terminal_bytes_written();
    const auto start = std::chrono::steady_clock::now();
    run_listing<extended>();
    const auto end = std::chrono::steady_clock::now();
    presenter_present();  // outside the span, as in the program
    const std::uint64_t sent = terminal_bytes_written() - sent_before;
    presenter_leave();
    return {std::chrono::duration<double>(end - start).count(), sent};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_XtermSixelBesideHeadless(benchmark::State& state) {
    if (terminal_present()) {
        state.SkipWithError("a terminal is already open: run with --benchmark_filter=Xterm alone");
        return;
    }
    static XtermWindow window;
    if (!window.ready) {
        state.SkipWithError(window.error.c_str());
        return;
    }
    text_output_init(false);
    const PixelProtocol* const sixel = find_pixel_protocol("sixel");
    std::vector<double> sixel_ratio, cells_ratio, headless_s, sixel_bytes, cells_bytes;
    int turn = 0;
    for (auto _ : state) {
        // The three sides in a rotating order.
        std::array<Span, 3> spans{};
        for (int k = 0; k < 3; ++k) {
            const int side = (turn + k) % 3;
            spans[side] = side == 0   ? span(false, nullptr)
                          : side == 1 ? span(true, sixel)
                                      : span(true, nullptr);
        }
        ++turn;
        headless_s.push_back(spans[0].seconds);
        sixel_ratio.push_back(spans[1].seconds / spans[0].seconds);
        cells_ratio.push_back(spans[2].seconds / spans[0].seconds);
        sixel_bytes.push_back(static_cast<double>(spans[1].bytes));
        cells_bytes.push_back(static_cast<double>(spans[2].bytes));
        state.SetIterationTime(spans[0].seconds + spans[1].seconds + spans[2].seconds);
    }
    use_display(nullptr);
    state.counters["headless_s"] = median(headless_s);
    state.counters["sixel_over_headless"] = median(sixel_ratio);
    state.counters["cells_over_headless"] = median(cells_ratio);
    state.counters["sixel_bytes_per_span"] = median(sixel_bytes);
    state.counters["cells_bytes_per_span"] = median(cells_bytes);
}
BENCHMARK(BM_XtermSixelBesideHeadless)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

}  // namespace
