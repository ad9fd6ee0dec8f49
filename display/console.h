// The console around the run: start-up display, break keys, key wait, end.
// wait_key and end_program are service operations (common/services.h).
#pragma once

// Records the start-up display and the break-key setting, switches break
// checking off and starts watching the keyboard.
void start_console();

// Gives the start-up display back: blank, cursor at the top left and shown.
void restore_startup_display();
