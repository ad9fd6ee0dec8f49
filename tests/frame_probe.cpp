// A program that runs the real run-time frame with a driver doing one chosen
// operation (argv[1]), so that tests can see, from outside, what the frame
// writes and how the process ends when that operation fails. The benchmark's
// own values never fail, so this is the only way to reach the error paths.
//
// Every operand is volatile: the operation must happen at run time, under the
// frame's arithmetic settings, not be folded by the compiler.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/arithmetic.h"
#include "common/services.h"
#include "common/soft_extended.h"
#include "frame/run_frame.h"

namespace {

// The operations are done in the build's own extended arithmetic: the x87
// unit, whose traps the frame turns into reports, or the software type where
// there is no unit, which raises the errors itself. A failing software
// operation always reaches its general path, a call that raises the error,
// so its operands need no volatile to be evaluated at run time.
#if defined(__x86_64__) || defined(__i386__)
using X = extended;
using Operand = volatile extended;

// An extended value from its sign-and-exponent field and its significand.
extended extended_from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    unsigned char bytes[sizeof(extended)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &sign_exponent, 2);
    extended value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
#else
using X = SoftExtended;
using Operand = SoftExtended;

SoftExtended extended_from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    return SoftExtended{(sign_exponent & 0x8000) != 0,
                        static_cast<std::uint16_t>(sign_exponent & 0x7FFF), significand};
}
#endif

Operand sink;

// The extended value of a double constant.
X x(double value) {
    return widen<X>(value);
}

// Writes a note to standard output: it spoils the exact bytes a test expects.
void note(std::string_view text) {
    (void)!write(STDOUT_FILENO, text.data(), text.size());
}

void natural_log_of_zero() {
    sink = natural_log(x(0.0));
}
void natural_log_of_minus_one() {
    sink = natural_log(x(-1.0));
}
void natural_log_of_subnormal() {
    sink = natural_log(extended_from_bits(0x0000, 1));
}
void sine_of_two_to_the_31() {
    sink = sine(extended_from_bits(0x401E, 0x8000000000000000));
}
void arctangent_of_infinity() {
    sink = arctangent(extended_from_bits(0x7FFF, 0x8000000000000000));
}
void power_of_zero_to_minus_one() {
    sink = power(x(0.0), x(-1.0));
}
void power_of_minus_two_to_one_half() {
    sink = power(x(-2.0), x(0.5));
}
void locate_row_26() {
    locate(26, 1);
}
void locate_row_0() {
    locate(0, 1);
}
void locate_column_0() {
    locate(5, 0);
}
void locate_column_81() {
    locate(5, 81);
}
void exponential_of_11357() {
    sink = exponential(x(11357.0));
}
void power_of_ten_to_5000() {
    sink = power(x(10.0), x(5000.0));
}

void divide_nonzero_by_zero() {
    Operand one = x(1.0), zero = x(0.0);
    sink = one / zero;
}

void divide_zero_by_zero() {
    Operand zero = x(0.0);
    sink = zero / zero;
}

void multiply_beyond_extended() {
    Operand largest = extended_from_bits(0x7FFE, 0xFFFFFFFFFFFFFFFF);
    sink = largest * x(2.0);
}

// Widens a stored value in a function of its own: the trap of a failed store
// is taken here, at the next x87 instruction, away from the failing store.
[[gnu::noinline]] void widen_double(const volatile double& value) {
    sink = x(value);
}
[[gnu::noinline]] void widen_single(const volatile single& value) {
    sink = widen<X>(static_cast<single>(value));
}

void store_1e4000_into_double() {
    Operand big = extended_from_bits(0x4F9F, 0x8000000000000000);  // 2^4000
#if defined(__x86_64__) || defined(__i386__)
    volatile double target = static_cast<double>(big);  // the store itself, not a call
#else
    volatile double target = store_double(big);
#endif
    widen_double(target);
}

void store_1e39_into_single() {
    Operand big = extended_from_bits(0x40C7, 0x8000000000000000);  // 2^200
#if defined(__x86_64__) || defined(__i386__)
    volatile single target = static_cast<single>(big);  // the store itself, not a call
#else
    volatile single target = store_single(big);
#endif
    widen_single(target);
}

// Underflow is masked: the product and the stored double are zero and the run
// goes on to a normal end.
void underflow_to_zero() {
    Operand smallest_normal = extended_from_bits(0x0001, 0x8000000000000000);
    sink = smallest_normal * smallest_normal;
    volatile double stored = store_double(smallest_normal);
    if (compare_values(sink, x(0.0)) != Ordering::equal || stored != 0.0) {
        note("not zero\r\n");
        end_program(1);
    }
    end_program(0);
}

void raise_error_99() {
    raise_error(99);
}

// Printed text still buffered for a redirected standard output must come out
// before the report, which starts on a line of its own.
void print_then_raise_error_99() {
    print_text("Printed before the error", Separator::line_end);
    print_text("Item", Separator::zone);
    raise_error(99);
}

void end_normally() {
    end_program(0);
}

// For the console: the surface is shown and then the run fails.
void draw_then_natural_log_of_zero() {
    set_graphics_mode(2);
    clear_screen();
    print_text("Probe on the surface", Separator::line_end);
    sink = natural_log(x(0.0));
}

// For the console: a key typed during the run (it ends this wait and stays
// queued) must not end the prompt that follows.
void key_wait_then_natural_log_of_zero() {
    set_graphics_mode(2);
    clear_screen();
    print_text("Probe waiting for a key", Separator::line_end);
    wait_key(0);
    sink = natural_log(x(0.0));
}

struct ProbeCase {
    std::string_view name;
    void (*operation)();
};

constexpr ProbeCase probe_cases[] = {
    {"natural_log_of_zero", natural_log_of_zero},
    {"natural_log_of_minus_one", natural_log_of_minus_one},
    {"natural_log_of_subnormal", natural_log_of_subnormal},
    {"sine_of_two_to_the_31", sine_of_two_to_the_31},
    {"arctangent_of_infinity", arctangent_of_infinity},
    {"power_of_zero_to_minus_one", power_of_zero_to_minus_one},
    {"power_of_minus_two_to_one_half", power_of_minus_two_to_one_half},
    {"locate_row_26", locate_row_26},
    {"locate_row_0", locate_row_0},
    {"locate_column_0", locate_column_0},
    {"locate_column_81", locate_column_81},
    {"exponential_of_11357", exponential_of_11357},
    {"power_of_ten_to_5000", power_of_ten_to_5000},
    {"divide_nonzero_by_zero", divide_nonzero_by_zero},
    {"divide_zero_by_zero", divide_zero_by_zero},
    {"multiply_beyond_extended", multiply_beyond_extended},
    {"store_1e4000_into_double", store_1e4000_into_double},
    {"store_1e39_into_single", store_1e39_into_single},
    {"underflow_to_zero", underflow_to_zero},
    {"raise_error_99", raise_error_99},
    {"print_then_raise_error_99", print_then_raise_error_99},
    {"end_normally", end_normally},
    {"draw_then_natural_log_of_zero", draw_then_natural_log_of_zero},
    {"key_wait_then_natural_log_of_zero", key_wait_then_natural_log_of_zero},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        for (const ProbeCase& probe : probe_cases) {
            if (probe.name == argv[1]) run_program(probe.operation);
        }
    }
    static constexpr std::string_view usage = "usage: frame_probe CASE\n";
    (void)!write(STDERR_FILENO, usage.data(), usage.size());
    return 2;
}
