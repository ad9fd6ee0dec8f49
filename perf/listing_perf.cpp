// The whole timed span, headless and redirected, beside a floor: the same
// 400,000 steps done the plainest fast way (single x87 instructions,
// std::to_chars of every value, a row-major 1-bit surface written byte by
// byte with a text grid beside it). Run them in one binary so their ratio is
// measured side by side.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstring>

#include "bench/bench_driver.h"
#include "common/services.h"
#include "common/soft_extended.h"
#include "display/display_state.h"
#include "display/font.h"
#include "display/number_text.h"
#include "display/text_cursor.h"
#include "numeric/random_source.h"

namespace {

// ---- The floor --------------------------------------------------------------

inline long double x87_sin(long double a) {
    // Works in place on the x87 stack top. The volatile keeps both of phase 1's identical sine
    // calls from being merged into one.
    asm volatile("fsin" : "+t"(a));
    return a;
}
inline long double x87_cos(long double a) {
    asm volatile("fcos" : "+t"(a));
    return a;
}
inline long double x87_tan(long double a) {
    long double one, tan;
    // fptan replaces the angle with its tangent and pushes 1.0 above it, so both stack slots must
    // be declared as outputs.
    asm volatile("fptan" : "=t"(one), "=u"(tan) : "0"(a));
    return tan / one;
}
inline long double x87_atan(long double a) {
    long double r;
    asm volatile("fld1\n\tfpatan" : "=t"(r) : "0"(a));
    return r;
}
inline long double x87_ln(long double a) {
    long double r;
    // fyl2x gives st(1) * log2(st(0)), so ln 2 goes below the argument: ln 2 * log2 a = ln a.
    asm volatile("fldln2\n\tfxch\n\tfyl2x" : "=t"(r) : "0"(a));
    return r;
}
inline long double x87_exp2(long double t) {
    long double whole, r;
    // f2xm1 accepts only -1 to 1, so the whole part is split off and put back by fscale. For t =
    // 2.75, whole is 3 and frac -0.25; 2^-0.25 is about 0.841, and times 2^3 that gives 6.727.
    asm volatile("frndint" : "=t"(whole) : "0"(t));
    long double frac = t - whole;
    asm volatile("f2xm1" : "+t"(frac));
    frac += 1.0L;
    asm volatile("fscale" : "=t"(r) : "0"(frac), "u"(whole));
    return r;
}
inline long double x87_exp(long double a) {
    return x87_exp2(a * 1.442695040888963407359924681001892137L);
}

std::uint32_t floor_state;
inline float floor_random() {
    // Unsigned wraparound is harmless, since only the low 24 bits are kept. They fit a float
    // exactly, so the quotient stays below 1.
    floor_state = (floor_state * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(floor_state) / 16777216.0f;
}

struct FloorScreen {
    std::uint8_t pixels[200][80];  // row-major, 8 pixels a byte
    char grid[25][80];
    // Both count from 1. Column 81 means a full row whose wrap waits for the next character.
    int row = 5, column = 1;

    void put(char ch) {
        if (column > 80) newline();
        std::uint64_t glyph = font_glyph(ch);
        int x = column - 1, y = (row - 1) * 8;
        // The glyph's lowest byte is its top pixel line.
        for (int k = 0; k < 8; ++k) pixels[y + k][x] = static_cast<std::uint8_t>(glyph >> (8 * k));
        grid[row - 1][x] = ch;
        ++column;
    }
    void newline() {
        column = 1;
        // Nothing scrolls: further lines overwrite row 24.
        if (++row > 24) row = 24;
    }
    void item(const char* text, int n) {
        // The trailing blank must fit too: at column 70, 11 cells are left, so 10 characters stay
        // and 11 move down. At column 1 a break would only leave an empty row.
        if (n + 1 > 81 - column && column != 1) newline();
        for (int i = 0; i < n; ++i) put(text[i]);
        put(' ');
    }
    void zone() {
        int c0 = column - 1, n = 14 - c0 % 14;
        // Zones are 14 wide, and a new one must fit whole. From c0 = 20, 8 blanks lead to 28; from
        // c0 = 60 the next stop is 70, and 70 + 14 exceeds 80, so the line ends instead.
        if (c0 + n + 14 > 80) return newline();
        while (n--) put(' ');
    }
    void number(double v) {
        char text[32];
        text[0] = v < 0 ? '-' : ' ';
        auto r = std::to_chars(text + 1, text + sizeof text, v < 0 ? -v : v,
                               std::chars_format::general, 15);
        item(text, static_cast<int>(r.ptr - text));
    }
};

FloorScreen floor_screen;

void floor_line(double a, double b, double c, int tail, float& counter) {
    FloorScreen& s = floor_screen;
    s.number(a);
    s.zone();
    s.number(b);
    s.zone();
    s.number(c);
    if (tail + 0 > 81 - s.column && s.column != 1) s.newline();
    for (int i = 0; i < tail; ++i) s.put(' ');
    s.newline();
    // Fifteen lines make a page, then drawing returns to row 5. The counter outlives a phase:
    // 50,000 leaves 5 over, so phase 2's first page ends after 10 lines.
    if (counter == 15.0f) {
        counter = 0;
        s.row = 5;
        s.column = 1;
    }
}

void floor_run() {
    floor_state = 0x050000;
    float counter = 0;
    for (int phase = 1; phase <= 8; ++phase) {
        floor_screen.row = 5;
        floor_screen.column = 1;
        for (float x = 1; x <= 50000.0f; x += 1.0f) {
            counter += 1.0f;
            long double lx = x;
            double a, b, c;
            switch (phase) {
                case 1:
                    a = x87_sin(lx) + x87_sin(lx), b = x87_cos(lx), c = x87_tan(lx);
                    break;
                case 2:
                    a = x87_atan(lx) + floor_random();
                    b = x87_ln(lx) + floor_random();
                    // e^x leaves the range of double just above 709, so from there c is x squared,
                    // as 2^(2 log2 x): for x = 1000, 2^19.93 is about 1,000,000.
                    c = x >= 709.0f ? x87_exp2(2.0L * (x87_ln(lx) *
                                                       1.442695040888963407359924681001892137L))
                                    : x87_exp(lx);
                    break;
                case 3:
                    a = (lx + lx) + floor_random() * 100.0L;
                    b = ((lx - lx) + lx) + floor_random() * 100.0L;
                    c = lx * lx + floor_random() * 100.0L;
                    break;
                case 4:
                    a = (lx + lx) + floor_random();
                    b = ((lx - lx) + lx) + floor_random();
                    c = ((lx / lx) + lx) + floor_random();
                    break;
                default: {
                    long double add = phase == 7 ? 3.1415926 : phase == 8 ? 2.7f : 0.0L;
                    a = (x87_cos(lx + lx) + floor_random()) + add;
                    b = (x87_sin((lx - lx) + lx) + floor_random()) + add;
                    c = (x87_ln((lx / lx) + lx) + floor_random()) + add;
                }
            }
            floor_line(a, b, c, phase == 1 ? 4 : 1, counter);
        }
    }
}

void BM_FloorSpan(benchmark::State& state) {
    for (auto _ : state) {
        floor_run();
        benchmark::DoNotOptimize(floor_screen);
    }
}
BENCHMARK(BM_FloorSpan)->Unit(benchmark::kMillisecond);

// ---- The program's own timed span ------------------------------------------

void BM_HeadlessSpan(benchmark::State& state) {
    text_output_init(false);
    set_graphics_mode(2);
    for (auto _ : state) {
        // Reseeding in every iteration makes each one print the same numbers.
        random_state = 0x050000;
        run_listing<extended>();
    }
}
BENCHMARK(BM_HeadlessSpan)->Unit(benchmark::kMillisecond);

// The same span with the arithmetic in software (NO87).
void BM_HeadlessSpanSoftware(benchmark::State& state) {
    text_output_init(false);
    set_graphics_mode(2);
    for (auto _ : state) {
        random_state = 0x050000;
        run_listing<SoftExtended>();
    }
}
BENCHMARK(BM_HeadlessSpanSoftware)->Unit(benchmark::kMillisecond);

// Redirected to a file: fd 1 points at the file only while the span runs.
void BM_RedirectedSpan(benchmark::State& state) {
    set_graphics_mode(2);
    char path[] = "/tmp/quillfen-perf-XXXXXX";
    int file = mkstemp(path);
    int saved = dup(STDOUT_FILENO);
    for (auto _ : state) {
        // Text still buffered in stdio must reach the real stdout before fd 1 changes, or it would
        // land in the file.
        std::fflush(stdout);
        dup2(file, STDOUT_FILENO);
        text_output_init(true);  // takes the file's position, as a run does
        random_state = 0x050000;
        run_listing<extended>();
        // Must come before fd 1 is restored, so that the last output goes to the file and its cost
        // is timed.
        flush_redirected_output();
        dup2(saved, STDOUT_FILENO);
        state.PauseTiming();
        ftruncate(file, 0);
        // Truncating does not move the offset, which fd 1 shares through dup2; without the seek
        // the next span would start after a hole.
        lseek(file, 0, SEEK_SET);
        state.ResumeTiming();
    }
    text_output_init(false);
    close(file);
    close(saved);
    unlink(path);
}
BENCHMARK(BM_RedirectedSpan)->Unit(benchmark::kMillisecond);

}  // namespace
