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
#include <limits>
#include <string_view>

#include "common/services.h"
#include "frame/run_frame.h"

namespace {

volatile extended sink;

// An extended value from its sign-and-exponent field and its significand.
extended extended_from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    unsigned char bytes[sizeof(extended)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &sign_exponent, 2);
    extended value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Writes a note to standard output: it spoils the exact bytes a test expects.
void note(std::string_view text) {
    (void)!write(STDOUT_FILENO, text.data(), text.size());
}

void natural_log_of_zero() {
    sink = natural_log(0.0L);
}
void natural_log_of_minus_one() {
    sink = natural_log(-1.0L);
}
void natural_log_of_subnormal() {
    sink = natural_log(extended_from_bits(0x0000, 1));
}
void sine_of_two_to_the_31() {
    sink = sine(extended_from_bits(0x401E, 0x8000000000000000));
}
void arctangent_of_infinity() {
    sink = arctangent(std::numeric_limits<extended>::infinity());
}
void power_of_zero_to_minus_one() {
    sink = power(0.0L, -1.0L);
}
void power_of_minus_two_to_one_half() {
    sink = power(-2.0L, 0.5L);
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
    sink = exponential(11357.0L);
}
void power_of_ten_to_5000() {
    sink = power(10.0L, 5000.0L);
}

void divide_nonzero_by_zero() {
    volatile extended one = 1.0L, zero = 0.0L;
    sink = one / zero;
}

void divide_zero_by_zero() {
    volatile extended zero = 0.0L;
    sink = zero / zero;
}

void multiply_beyond_extended() {
    volatile extended largest = std::numeric_limits<extended>::max();
    sink = largest * 2.0L;
}

// Widens a stored value in a function of its own: the trap of a failed store
// is taken here, at the next x87 instruction, away from the failing store.
[[gnu::noinline]] void widen_double(const volatile double& value) {
    sink = value;
}
[[gnu::noinline]] void widen_single(const volatile single& value) {
    sink = value;
}

void store_1e4000_into_double() {
    volatile extended big = 1e4000L;
    volatile double target = static_cast<double>(big);
    widen_double(target);
}

void store_1e39_into_single() {
    volatile extended big = 1e39L;
    volatile single target = static_cast<single>(big);
    widen_single(target);
}

// Underflow is masked: the product and the stored double are zero and the run
// goes on to a normal end.
void underflow_to_zero() {
    volatile extended smallest_normal = extended_from_bits(0x0001, 0x8000000000000000);
    sink = smallest_normal * smallest_normal;
    volatile double stored = static_cast<double>(smallest_normal);
    if (sink != 0.0L || stored != 0.0) {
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
    sink = natural_log(0.0L);
}

// For the console: a key typed during the run (it ends this wait and stays
// queued) must not end the prompt that follows.
void key_wait_then_natural_log_of_zero() {
    set_graphics_mode(2);
    clear_screen();
    print_text("Probe waiting for a key", Separator::line_end);
    wait_key(0);
    sink = natural_log(0.0L);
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
