// The service operations through which the benchmark program uses the
// display, the numeric services and the run-time frame. The benchmark
// includes this header and nothing else of the other subsystems.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/types.h"

// Screen surface.
void set_graphics_mode(int mode);
void clear_screen();
void draw_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int colour,
              std::int16_t style);
void fill_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int colour);

// Text cursor and print items.
void locate(int row, int column);
void print_text(std::string_view text, Separator separator);
void print_number(double value, Separator separator);

// Key wait and program end.
void wait_key(std::int32_t seconds);
[[noreturn]] void end_program(std::uint8_t status);

// Elementary functions on extended values; radians.
extended sine(extended a);
extended cosine(extended a);
extended tangent(extended a);
extended arctangent(extended a);
extended natural_log(extended a);
extended exponential(extended a);
extended power(extended base, extended exponent);
Ordering compare_values(extended left, extended right);

// Pseudo-random source: the next value in [0, 1), a multiple of 2^-24.
single next_random();

// Time-of-day clock: seconds since local midnight, in hundredths.
single seconds_since_midnight();

// Reports a run-time error and ends the run with status 255.
[[noreturn]] void raise_error(std::uint16_t error_number);

// Whether the run's arithmetic is done in software (the NO87 entry), fixed at start-up.
bool software_arithmetic_in_use();

// The benchmark's main routine; never returns.
[[noreturn]] void bench_driver();
