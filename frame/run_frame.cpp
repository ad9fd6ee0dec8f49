// RunFrame: the start-up steps and the hand-over to the driver.
#include "frame/run_frame.h"

#include <cstdlib>

#include "common/run_hooks.h"
#include "common/services.h"
#include "display/display_choice.h"
#include "display/display_state.h"
#include "display/program_end.h"
#include "display/text_cursor.h"
#include "frame/arithmetic_settings.h"
#include "frame/arithmetic_trap.h"
#include "frame/error_report.h"
#include "frame/visible_text.h"
#include "numeric/day_clock.h"
#include "platform/standard_descriptors.h"
#include "platform/stdout_bytes.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"

RunFrame run_frame;

namespace {

// Notes NO87 and writes its text, blanks after the equals sign skipped.
void take_no87_entry() {
    // The value of the first entry that begins with "NO87=", or null.
    const char* value = std::getenv("NO87");
    if (value == nullptr) return;
    run_frame.software_arithmetic = true;
    while (*value == ' ') ++value;
    if (*value == '\0') return;
    if (standard_output_is_terminal())
        write_stdout_bytes(visible_text(value, environment_locale_utf8()));
    else
        write_stdout_bytes(value);
    write_stdout_bytes("\r\n");
}

// Each clock reading first writes out the text buffered for standard output,
// so the reading that ends the timed span counts the writing of the whole
// listing.
TimeOfDay time_of_day_after_output() {
    flush_redirected_output();
    return read_time_of_day();
}

// The presenter for this terminal, chosen once from the environment
// (QUILLFEN_DISPLAY, or what the terminal's own variables say); a choice
// that cannot be had gets cells and one line on standard error after the run.
void choose_presenter() {
    const DisplayChoice choice = choose_display([](const char* name) { return std::getenv(name); });
    note_after_run(choice.warning);
    use_display(choice.pixels, choice.chosen);
}

}  // namespace

void run_program(void (*driver)()) {
    install_error_sink(report_error_at);
    open_standard_descriptors();
    // A closed pipe must not end the run, not even at the NO87 text, and a
    // file size limit is a write error like a full disk.
    if (!standard_output_is_terminal()) stdout_survive_closed_pipe();
    stdout_survive_size_limit();
    take_no87_entry();
    note_software_arithmetic(run_frame.software_arithmetic);
    install_arithmetic_trap();
    apply_arithmetic_settings();
    ignore_interrupt_signal();
    run_frame.stdin_is_console = standard_input_is_terminal();
    run_frame.stdout_is_console = standard_output_is_terminal();
    text_output_init(!run_frame.stdout_is_console);
    time_of_day_source = time_of_day_after_output;
    start_console();
    // A terminal drawn as xterm for want of its entry says so after the run.
    if (terminal_present())
        if (const char* problem = terminal_caps_problem()) note_after_run(problem);
    choose_presenter();
    driver();
    // A driver ends the process itself; one that returns has nothing left to do.
    end_program(0);
}
