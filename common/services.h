// The service operations through which the benchmark program uses the
// display, the numeric services and the run-time frame. The benchmark
// includes this header and nothing else of the other subsystems.
//
// The operations are declared here, in the layer every folder may include,
// and defined by the folder that each group's heading names. The build
// states the same split: each defining folder has a CMake target for its
// group (quillfen_services_display, quillfen_services_numeric) that brings
// its library, and bench/ links common plus those groups, so its link needs
// are exactly this header's. The calls stay plain direct calls, which
// link-time optimisation inlines into the phase loop; a table of function
// pointers would hide them from it. An operation added here goes into the
// group of the folder that defines it.
//
// Conventions for every group: no operation returns an error code. An
// argument an operation cannot accept raises a run-time error through
// raise_error, which does not return; the error numbers are ErrorNumber's
// (common/types.h). Text positions count from 1, pixel positions from 0 at
// the top left; colours are 0 (background, black) and 1 (foreground, white).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/types.h"

// The software extended type (common/soft_extended.h), which the elementary
// functions below also take.
struct SoftExtended;

// ---- Defined by display/ (quillfen_services_display) ----------------------

// Screen surface (display/screen_surface.cpp): the 640 x 200 two-colour
// surface, x 0..639 to the right, y 0..199 downwards, in pixels.
//   mode: 2 is the surface, the only mode there is; any other mode, and a
//     host that cannot show the surface, raise error 5 and change nothing.
//     Entering mode 2 again changes nothing.
//   corners: any two opposite corners, in any order, both included; pixels
//     outside the surface are not drawn and raise nothing.
//   colour: -1 means the foreground; otherwise only the low byte counts, 0
//     the background and anything else the foreground.
//   style: the 16-bit dash pattern of the edges, bit 15 for an edge's first
//     pixel; -1 draws every pixel.
// draw_box and fill_box before mode 2 raise error 5.
void set_graphics_mode(int mode);
// Every pixel to colour 0, the text cursor to row 1, column 1.
void clear_screen();
void draw_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int colour,
              std::int16_t style);
void fill_box(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int colour);

// Text cursor and print items (display/text_cursor.cpp): text rows 1..25 of
// 80 columns of 8 x 8 cells. locate takes a row inside the text window (1..24)
// or row 25, and a column 1..80; anything else raises error 5. An item that
// does not fit on what is left of the row starts on the next; the separator
// then moves on to the next 14-column zone (zone), stays (join) or ends the
// line (line_end), which scrolls rows 1..24 at the bottom. print_number
// prints the number text (display/number_text.h) and one blank. With
// standard output redirected the characters go there instead, lines ending
// in CR LF.
void locate(int row, int column);
void print_text(std::string_view text, Separator separator);
void print_number(double value, Separator separator);
// One listing line: print_number (a, zone), print_number (b, zone),
// print_number (c, join) and print_text (tail, line_end), laid out at once.
void print_step_line(double value_a, double value_b, double value_c, std::string_view tail);

// Key wait and program end (display/key_wait.cpp, display/program_end.cpp).
// wait_key holds the picture until the next key reaches the terminal; the
// key stays queued for the shell. seconds 0 means no limit, a positive
// count ends the wait after that many seconds; without a keyboard a wait
// without a limit returns at once. end_program gives the display and the
// terminal's modes back and ends the process with status (0 normal, 255
// after a run-time error; 1 when output was lost). Neither can fail.
void wait_key(std::int32_t seconds);
[[noreturn]] void end_program(std::uint8_t status);

// ---- Defined by numeric/ (quillfen_services_numeric) ----------------------

// Elementary functions on extended values, in radians
// (numeric/elementary_math.cpp on the x87, numeric/soft_math.cpp for the
// software type). sine, cosine and tangent take |a| < 2^31; arctangent any
// finite a; natural_log a positive normal a; other arguments raise error 5.
// exponential and power raise error 6 when the result overflows; power
// raises 5 for a zero base with a negative or NaN exponent and for a negative
// or infinite base with an exponent that is no integer below 2^64 (its cases
// in order: plan_power, numeric/elementary_math.h). An unnormal operand of
// the software type raises 6, as the unit's invalid operation does.
extended sine(extended a);
extended cosine(extended a);
extended tangent(extended a);
extended arctangent(extended a);
extended natural_log(extended a);
extended exponential(extended a);
extended power(extended base, extended exponent);
// Exact order; unordered when either side is a NaN. Never raises.
Ordering compare_values(extended left, extended right);
// The same functions on the software type (common/soft_extended.h), whose
// comparison is inline there.
SoftExtended sine(SoftExtended a);
SoftExtended cosine(SoftExtended a);
SoftExtended tangent(SoftExtended a);
SoftExtended arctangent(SoftExtended a);
SoftExtended natural_log(SoftExtended a);
SoftExtended exponential(SoftExtended a);
SoftExtended power(SoftExtended base, SoftExtended exponent);

// Pseudo-random source (numeric/random_source.cpp): the next value in
// [0, 1), a multiple of 2^-24, from the same start in every run.
single next_random();

// Time-of-day clock (numeric/day_clock.cpp): seconds since local midnight,
// in hundredths, rounded to a single.
single seconds_since_midnight();

// ---- Defined by common/ itself (common/run_hooks.cpp) ---------------------
// The frame's services, handed down at start-up through the hooks of
// common/run_hooks.h, so no link reaches up into frame/.

// Run-time frame (frame/error_report.cpp, reached through the error sink in
// common/run_hooks.cpp): reports the error and ends the run with status 255.
// Numbers other than 5, 6 and 11 are reported as "Unprintable error".
[[noreturn]] void raise_error(std::uint16_t error_number);

// Whether the run's arithmetic is done in software (the NO87 entry, or no
// x87 at all), fixed at start-up by the frame (common/run_hooks.cpp).
bool software_arithmetic_in_use();
