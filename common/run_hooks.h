// RunHooks: what the run-time frame hands the layers below it at start-up.
//
// The display and the numeric services end a run on a run-time error, and
// the benchmark asks which arithmetic the run uses; both are the frame's
// business, but none of those layers may call up into the frame. So the
// frame installs an error sink and notes the arithmetic here, in common,
// and raise_error and software_arithmetic_in_use (common/services.h) are
// defined here on top of them.
//
// Special cases: raise_error with no sink installed (a unit test that runs
// a service without the frame) writes one line to standard error and
// aborts, so a missing hand-over is loud, never a silent return.
#pragma once

#include <cstdint>

// Reports error_number as failing at code_address and ends the run; never returns.
using ErrorSink = void (*)(std::uint16_t error_number, std::uintptr_t code_address);

// Installs the sink that raise_error hands every run-time error to.
void install_error_sink(ErrorSink sink);

// Notes, once at start-up, whether the run's arithmetic is in software (NO87).
void note_software_arithmetic(bool software);
