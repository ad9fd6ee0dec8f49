// BenchDriver: the whole run from the frame's hand-over to the end.
//
// Screen set-up (surface, banner, header rule), the timed span (start
// reading, the listing through eight phases, the end boxes, end reading), the
// result line, the key wait and the end. The score is the exact difference of
// the two clock readings, both singles, formed in extended.
#pragma once

#include <string_view>

#include "common/types.h"

// Fixed output text, spelt as the program has always printed it, brackets and all.
inline constexpr std::string_view title_line = "Quillfen bench test [KT]";
inline constexpr std::string_view credit_line = "Written by the Quillfen bench team";
inline constexpr std::string_view notice_line = "Copyright (C) 2026 the Quillfen bench authors";
inline constexpr std::string_view result_label = "Result: ";

extern double start_time;
extern double elapsed_time;

// The timed span: begin_listing, the eight phases, the end boxes.
template <class X>
void run_listing();

// The screen script up to the result line: set-up, timed span, result.
template <class X>
void run_to_result();

// The whole run: run_to_result, the key wait, the end of the process.
template <class X>
[[noreturn]] void run_benchmark();

// The program's main routine, which the frame's process entry hands control
// to: run_benchmark in the arithmetic the frame chose; never returns.
[[noreturn]] void bench_driver();
