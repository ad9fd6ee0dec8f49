// TextCursor: where printed characters land (cursor, print zones, line ends,
// scrolling), and the plain-text path when standard output is redirected.
#pragma once

#include <cstdint>

struct TextState {
    int row;     // 1 .. 25
    int column;  // 1 .. 81; 81 is the pending column
    int screen_rows;
    int window_top, window_bottom;
    int line_width;
    bool redirected;        // standard output is not the console
    int redirected_column;  // the second column counter, for redirected output
};

// Fixes, once at start-up, whether printed characters go to standard output.
void text_output_init(bool redirected);

// Resets the cursor and window as entering the surface does.
void text_state_reset();

// Writes whatever redirected output is still buffered.
void flush_redirected_output();
