// CellPresenter: refreshes of the surface as terminal text.
//
// Method: each refresh sends the cells changed since the last one
// (TerminalRefresh), paced and never waiting as every presenter is
// (presenter.h, bytes_in_flight.h): what the terminal does not take stays
// in the refresh buffer and is finished first, and a refresh is skipped
// while it is not. A resize sends a full refresh next. present is the exact
// picture: it waits for the terminal, for the key wait and the end.
//
// Special cases: with no terminal every call is a no-op and the surface lives
// in memory only. A terminal smaller than 80 x 25 is refused with one line on
// standard error naming the size needed, the size found and the error (5,
// Illegal function call) with which the caller ends the run; one that reports
// no size at all is trusted to be large enough. A terminal type that cannot
// address the cursor (TERM=dumb) is refused the same way, with a line that
// names the type. The bytes come from the terminal's capability record
// (TerminalCaps). A terminal resized smaller during the run gets the cells
// that fit. A terminal that goes away mid-run ends presenting; the run goes
// on.
#include "display/cell_presenter.h"

#include <cstdio>

#include "common/types.h"
#include "display/cell_character_map.h"
#include "display/font.h"
#include "display/terminal_refresh.h"
#include "platform/stderr_bytes.h"
#include "platform/terminal.h"

namespace {

// Both refusals end the run with this error; the line says so, in the
// report's own words, so that the report that follows is not a riddle.
constexpr const char* refusal_error = "the run ends with error 5, Illegal function call";
static_assert(error_illegal_function_call == 5);

void refuse_size(TerminalSize found) {
    char line[200];
    int n =
        std::snprintf(line, sizeof line,
                      "quillfen: terminal is %dx%d, needs at least %dx%d (columns x rows); %s\n",
                      found.columns, found.rows, cell_grid_columns, cell_grid_rows, refusal_error);
    if (n > 0) write_stderr_bytes({line, static_cast<std::size_t>(n)});
}

void refuse_type(const char* name) {
    char line[256];  // the name is at most 63 characters
    int n = std::snprintf(line, sizeof line,
                          "quillfen: terminal type '%s' cannot move the cursor, so it cannot "
                          "show the surface; set TERM to the terminal's real type; %s\n",
                          name, refusal_error);
    if (n > 0) write_stderr_bytes({line, static_cast<std::size_t>(n)});
}

// The terminal's size; one that reports none (0 x 0, as some serial lines
// do) is taken to be the surface's size.
TerminalSize known_size() {
    TerminalSize size = terminal_size();
    if (size.columns == 0 && size.rows == 0) return {cell_grid_columns, cell_grid_rows};
    return size;
}

}  // namespace

bool CellPresenter::enter() {
    if (!terminal_->open()) return true;
    if (active()) return true;
    const TerminalCapabilities& caps = terminal_caps_in_use();
    if (!caps.can_address) {
        refuse_type(caps.name);
        return false;
    }
    TerminalSize size = known_size();
    if (size.columns < cell_grid_columns || size.rows < cell_grid_rows) {
        refuse_size(size);
        return false;
    }
    build_cell_glyph_index(glyphs_, font_glyphs, font_first, font_last - font_first + 1);
    target_ = {size.columns, size.rows, terminal_utf8() ? CellCharset::utf8 : CellCharset::ascii,
               &glyphs_, &caps};
    shown_.valid = false;
    out_.length = 0;
    flight_.reset();
    terminal_->take_screen();
    active_ = true;
    return true;
}

void CellPresenter::refresh(const SurfaceCells& cells) {
    if (!active()) return;
    flight_.refresh([&] { return build(cells); });
}

void CellPresenter::present(const SurfaceCells& cells) {
    if (!active()) return;
    if (flight_.present([&] { return build(cells); })) terminal_->drain();
}

void CellPresenter::leave() {
    terminal_->resume_output();  // a Ctrl-S must not hold the last refresh and the closing bytes
    if (active()) flight_.finish(leave_timeout_ms);
    active_ = false;
    terminal_->give_screen_back();
}

void CellPresenter::finish() {
    if (active()) flight_.finish(present_timeout_ms);
}

// The bytes that bring what is shown to cells; called only when the last
// refresh is all sent.
std::string_view CellPresenter::build(const SurfaceCells& cells) {
    if (terminal_->take_resize()) shown_.valid = false;
    TerminalSize size = known_size();
    target_.columns = size.columns;
    target_.rows = size.rows;
    build_terminal_refresh(cells, shown_, target_, out_);
    return {out_.bytes, out_.length};
}
