// StderrBytes: the program's lines for standard error (a refusal of the
// terminal, what was noted for after the run), handed to descriptor 2 in
// one write each.
//
// Special cases: a write that fails or takes less is left so: standard error
// is where a failure would be told, so nothing is left to tell it to.
#pragma once

#include <string_view>

// Writes bytes to standard error in one call, ignoring the outcome.
void write_stderr_bytes(std::string_view bytes);
