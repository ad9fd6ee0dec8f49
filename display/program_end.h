// ProgramEnd: the terminal around the run: break keys at start-up, the
// start-up display given back, the end of the process. end_program is a
// service operation (common/services.h).
#pragma once

#include <string_view>

// Records the start-up display and the break-key setting, switches break
// checking off and starts watching the keyboard.
void start_console();

// Gives the start-up display back: blank, cursor at the top left and shown.
void restore_startup_display();

// Keeps line (one line ending in a new line) for standard error at the end
// of the run, after the display is given back, where the shell's screen
// keeps it; lines past the room for them are dropped.
void note_after_run(std::string_view line);
