// What presenting the surface on a terminal adds to the timed span.
//
// The terminal is a real one: a pane of a private tmux server, 80 x 25,
// whose program (sleep) never reads, so tmux parses and renders every frame
// the presenter sends into it, as for a user. The same span runs headless
// (the presenter not entered) and presented, alternately in one benchmark,
// and the counters give their ratio; the limit is 10 % more for presenting.
// A stopped tmux server stands for a terminal that cannot keep up.
// A second benchmark times one frame of a rolling listing page, the
// presenter's own work per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_driver.h"
#include "common/services.h"
#include "display/display_state.h"
#include "display/font.h"
#include "display/screen_surface.h"
#include "display/terminal_refresh.h"
#include "display/text_cursor.h"
#include "numeric/random_source.h"
#include "platform/terminal.h"

namespace {

// A private tmux server with one 80 x 25 pane; removed when the program ends.
struct TmuxPane {
    std::string socket;
    bool ready = false;
    int server_pid = 0;

    TmuxPane() {
        socket = "/tmp/quillfen-perf-tmux-" + std::to_string(getpid());
        std::string start = "tmux -S " + socket +
                            " -f /dev/null new-session -d -x 80 -y 25 'exec sleep 100000' "
                            "2>/dev/null";
        if (std::system(start.c_str()) != 0) return;
        std::string ask = "tmux -S " + socket + " display-message -p '#{pane_tty}'";
        FILE* answer = popen(ask.c_str(), "r");
        if (answer == nullptr) return;
        char path[256] = {};
        bool read_ok = std::fgets(path, sizeof path, answer) != nullptr;
        pclose(answer);
        if (!read_ok) return;
        path[std::strcspn(path, "\n")] = '\0';
        ready = terminal_open_device(path);
        std::string ask_pid = "tmux -S " + socket + " display-message -p '#{pid}'";
        if (FILE* pid_answer = popen(ask_pid.c_str(), "r")) {
            if (std::fscanf(pid_answer, "%d", &server_pid) != 1) server_pid = 0;
            pclose(pid_answer);
        }
    }
    // Stops or continues the tmux server itself: stopped, it reads nothing
    // from the pane, like a terminal that has fallen far behind.
    // Stalling also fills the terminal's buffers (with blanks), so that the
    // terminal takes no more bytes at all until it is continued.
    void stall(bool stalled) {
        if (server_pid <= 0) return;
        kill(server_pid, stalled ? SIGSTOP : SIGCONT);
        if (!stalled) return;
        static char filler[4096];
        if (filler[0] != ' ') std::memset(filler, ' ', sizeof filler);
        while (terminal_write_some(filler, sizeof filler) > 0) {
        }
    }
    ~TmuxPane() {
        stall(false);
        std::string stop = "tmux -S " + socket + " kill-server 2>/dev/null";
        if (std::system(stop.c_str()) != 0) {
        }
        unlink(socket.c_str());
    }
};

TmuxPane& pane() {
    static TmuxPane instance;
    return instance;
}

std::uint64_t stalled_bytes = 0;

double span_seconds(bool presented, bool stalled = false) {
    if (presented) presenter_enter();
    surface_enter();
    random_state = 0x050000;
    if (stalled) pane().stall(true);
    std::uint64_t sent_before = terminal_bytes_written();
    auto start = std::chrono::steady_clock::now();
    run_listing<extended>();
    auto end = std::chrono::steady_clock::now();
    if (stalled) stalled_bytes += terminal_bytes_written() - sent_before;
    if (stalled) pane().stall(false);
    presenter_present();  // outside the span, as in the program
    presenter_leave();
    return std::chrono::duration<double>(end - start).count();
}

// Each iteration runs the span both ways into the pane.
void BM_SpanPresentedBesideHeadless(benchmark::State& state) {
    if (!pane().ready) {
        state.SkipWithError("no tmux pane to present into");
        return;
    }
    text_output_init(false);
    double headless = 0, presented = 0;
    std::uint64_t sent_before = terminal_bytes_written();
    bool presented_first = false;
    for (auto _ : state) {
        // Alternate the order, so neither side always runs on a warmer machine.
        presented_first = !presented_first;
        double p = presented_first ? span_seconds(true) : 0;
        double h = span_seconds(false);
        if (!presented_first) p = span_seconds(true);
        headless += h;
        presented += p;
        state.SetIterationTime(h + p);
    }
    state.counters["headless_s"] = headless / static_cast<double>(state.iterations());
    state.counters["presented_s"] = presented / static_cast<double>(state.iterations());
    state.counters["presented_over_headless"] = presented / headless;
    state.counters["terminal_bytes_per_span"] =
        static_cast<double>(terminal_bytes_written() - sent_before) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpanPresentedBesideHeadless)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

// The same, into a terminal that takes nothing during the span (its tmux
// server stopped): frames are skipped, and the span must not wait for it.
void BM_SpanPresentedIntoAStalledTerminal(benchmark::State& state) {
    if (!pane().ready || pane().server_pid <= 0) {
        state.SkipWithError("no tmux pane to present into");
        return;
    }
    text_output_init(false);
    double headless = 0, presented = 0;
    for (auto _ : state) {
        double h = span_seconds(false);
        double p = span_seconds(true, true);
        headless += h;
        presented += p;
        state.SetIterationTime(h + p);
    }
    state.counters["presented_over_headless"] = presented / headless;
    state.counters["bytes_taken_while_stalled"] =
        static_cast<double>(stalled_bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpanPresentedIntoAStalledTerminal)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

// One frame while the listing rolls: a page of fifteen fresh lines each time.
void BM_FrameOfARollingPage(benchmark::State& state) {
    CellGlyphIndex glyphs;
    build_cell_glyph_index(glyphs, font_glyphs, font_first, font_last - font_first + 1);
    ShownCells shown = {};
    static RefreshBytes out;
    RefreshTarget target = {80, 25, CellCharset::utf8, &glyphs};
    surface_enter();
    draw_box(0, 25, 639, 25, 1, -1);
    double x = 1;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        locate(5, 1);
        for (int line = 0; line < 15; ++line, x += 1) {
            print_number(x * 1.000000001, Separator::zone);
            print_number(-x / 3.0, Separator::zone);
            print_number(x * x, Separator::join);
            print_text(" ", Separator::line_end);
        }
        state.ResumeTiming();
        build_terminal_refresh(surface_cells(), shown, target, out);
        bytes += out.length;
        benchmark::DoNotOptimize(out.bytes[0]);
    }
    state.counters["bytes_per_frame"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameOfARollingPage)->Unit(benchmark::kMicrosecond);

}  // namespace
