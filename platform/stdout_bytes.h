// StdoutBytes: unbuffered writes to standard output for the frame's own texts
// (the NO87 text at start-up, the error report, the pause prompt).
//
// Each call hands the bytes straight to the file descriptor, retrying partial
// writes and interrupted calls, so they land in order with anything written
// before. Write errors are ignored: a closed pipe or a full disk must not turn
// an error report into a second failure.
#pragma once

#include <string_view>

// Writes all of bytes to standard output, or as much as it accepts.
void write_stdout_bytes(std::string_view bytes);
