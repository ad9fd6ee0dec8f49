// RunHooks: the error sink and the arithmetic noted by the frame.
#include "common/run_hooks.h"

#include <cstdio>
#include <cstdlib>

#include "common/services.h"

namespace {

ErrorSink error_sink = nullptr;
bool software_arithmetic = false;

}  // namespace

void install_error_sink(ErrorSink sink) {
    error_sink = sink;
}

void note_software_arithmetic(bool software) {
    software_arithmetic = software;
}

bool software_arithmetic_in_use() {
#if defined(__x86_64__) || defined(__i386__)
    return software_arithmetic;
#else
    // No x87 here: software is the only extended arithmetic, NO87 or not.
    return true;
#endif
}

// Kept out of line so that its return address is the caller's own call.
__attribute__((noinline)) void raise_error(std::uint16_t error_number) {
    // The return address is the instruction after the call; one byte back lies
    // inside the call itself, which also holds when the call is the last
    // instruction of its function.
    const auto return_address = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    if (error_sink != nullptr) error_sink(error_number, return_address - 1);
    constexpr char line[] = "quillfen: run-time error raised before the frame's error sink\n";
    std::fputs(line, stderr);  // standard error is unbuffered: the line is out before the abort
    std::abort();
}
