// ProgramEnd: the terminal around the run, from start-up to the end of the
// process.
//
// Method: the run's terminal is the controlling terminal (platform/terminal.h).
// Its capability record is given room for the cursor moves of the cell grid
// before it is opened, since the record is read then. Break checking is the
// terminal's signal generation, switched off for the run so Ctrl-C,
// Ctrl-Backslash and Ctrl-Z arrive as plain keys, and the terminal's restore steps are
// installed for every way the process can end. The start-up display is what
// the terminal showed before the presenter took its screen; giving it back
// is the presenter's leave.
//
// Special cases: without a terminal only the restore steps are installed
// (the output tail still matters). At the end the lines noted for standard
// error during the run are written (written during it they would land on
// the surface, or vanish with the alternate screen), and output lost to a
// write error is said there too and the status becomes 1.
#include "display/program_end.h"

#include <cstdlib>
#include <cstring>

#include "common/services.h"
#include "display/display_state.h"
#include "display/screen_surface.h"
#include "display/terminal_refresh.h"
#include "display/text_cursor.h"
#include "platform/stderr_bytes.h"
#include "platform/stdout_bytes.h"
#include "platform/terminal.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_signals.h"

namespace {

// One line on standard error for output a write error lost.
void report_lost_output(int error_number) {
    char line[256] = "quillfen: standard output: ";
    std::size_t n = std::strlen(line);
    const char* reason = std::strerror(error_number);
    const char* tail = "; the listing is incomplete\n";
    for (const char* p = reason; *p != '\0' && n < sizeof line - 40; ++p) line[n++] = *p;
    for (const char* p = tail; *p != '\0'; ++p) line[n++] = *p;
    write_stderr_bytes({line, n});
}

// The cursor moves of the cell grid for the terminal named by TERM, where
// its addressing is not the ANSI form: expanded when its record is read.
CellMoves terminal_cell_moves;

// Lines for standard error at the end (note_after_run).
char after_run[1024];
std::size_t after_run_used = 0;

}  // namespace

void note_after_run(std::string_view line) {
    if (line.size() > sizeof after_run - after_run_used) return;
    std::memcpy(after_run + after_run_used, line.data(), line.size());
    after_run_used += line.size();
}

void start_console() {
    terminal_caps_use_move_table(cell_move_table(terminal_cell_moves));
    if (!terminal_open()) {
        terminal_install_restore_handlers();  // the output tail still matters
        return;
    }
    terminal_signal_keys_off();
    terminal_install_restore_handlers();
}

void restore_startup_display() {
    presenter_leave();
}

void end_program(std::uint8_t status) {
    if (display_state.surface.display_touched) restore_startup_display();
    terminal_restore_settings();
    flush_redirected_output();
    if (after_run_used > 0) write_stderr_bytes({after_run, after_run_used});
    if (int error = stdout_write_error()) {
        report_lost_output(error);
        if (status == 0) status = 1;
    }
    std::_Exit(status);
}
