// ErrorReport: the pause prompt and the end of a failed run.
#include "frame/error_report.h"

#include "common/services.h"
#include "display/display_state.h"
#include "display/program_end.h"
#include "display/screen_surface.h"
#include "display/text_cursor.h"
#include "frame/arithmetic_settings.h"
#include "frame/error_report_text.h"
#include "frame/run_frame.h"
#include "platform/monotonic_time.h"
#include "platform/stdin_keys.h"
#include "platform/stdout_bytes.h"

namespace {

// Long enough that a key still held from the run is let go, short enough not
// to be noticed; slept through signals.
constexpr int pause_before_keystroke_ms = 200;

// The prompt after a report on the terminal: an empty line, the prompt text,
// one keystroke, a last line end. The terminal is silent from before the prompt
// shows, so that nothing typed during the pause is echoed.
void show_pause_prompt() {
    silence_standard_input();
    write_stdout_bytes("\r\nPress any key to return to system");
    pause_ms(pause_before_keystroke_ms);
    take_one_keystroke();
    restore_standard_input();
    write_stdout_bytes("\r\n");
}

}  // namespace

void report_error_at(std::uint16_t error_number, std::uintptr_t code_address) {
    run_frame.error_number = error_number;
    run_frame.exit_status = 255;
    apply_arithmetic_settings();
    flush_redirected_output();
    if (display_state.surface.display_touched) restore_startup_display();
    write_stdout_bytes(format_error_report(error_number, code_location_of(code_address)).text());
    if (run_frame.stdin_is_console && run_frame.stdout_is_console) show_pause_prompt();
    end_program(run_frame.exit_status);
}
