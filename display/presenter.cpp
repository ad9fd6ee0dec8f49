// Presenter on a terminal: frames of the surface, sent only as a refresh.
//
// Method: the print items draw into the surface at full speed; a one-shot
// host timer raises presenter_frame_due about 60 times a second while frames
// are being taken, and the next line end (presenter_tick) then sends the
// cells changed since the last frame. Writes never block: what the terminal
// does not take stays in the frame buffer, and the next frame first finishes
// it (so no escape sequence is ever cut in two) and is skipped if even that
// does not complete. A slow terminal therefore drops frames and never slows
// the run. A resize sends a full frame next. presenter_present is the exact
// frame: it waits for the terminal, for the key wait and the end.
//
// Special cases: with no terminal every call is a no-op and the surface lives
// in memory only. A terminal smaller than 80 x 25 is refused with one line on
// standard error naming the size needed and the size found; one that reports
// no size at all is trusted to be large enough. A terminal type that cannot
// address the cursor (TERM=dumb) is refused the same way, with a line that
// names the type. The bytes come from the terminal's capability record
// (TerminalCaps). A terminal resized smaller
// during the run gets the cells that fit. A terminal that
// goes away mid-run ends presenting; the run goes on.
#include "display/presenter.h"

#include <unistd.h>

#include <cstdio>

#include "display/cell_character_map.h"
#include "display/font.h"
#include "display/screen_surface.h"
#include "display/terminal_frame.h"
#include "platform/frame_timer.h"
#include "platform/terminal.h"

volatile std::sig_atomic_t presenter_frame_due = 0;

namespace {

constexpr long frame_interval_us = 1000000 / 60;
constexpr int present_timeout_ms = 10000;
constexpr int leave_timeout_ms = 1000;

struct PresenterState {
    bool active;  // the terminal's screen shows the surface
    CellGlyphIndex glyphs;
    FrameTarget target;
    ShownCells shown;
    FrameBytes out;
    std::size_t sent;  // bytes of out the terminal has taken
};

PresenterState presenter;

void refuse_size(TerminalSize found) {
    char line[200];
    int n = std::snprintf(line, sizeof line,
                          "quillfen: terminal is %dx%d, needs at least %dx%d (columns x rows)\n",
                          found.columns, found.rows, frame_columns, frame_rows);
    if (n > 0) (void)!write(STDERR_FILENO, line, static_cast<std::size_t>(n));
}

void refuse_type(const char* name) {
    char line[256];  // the name is at most 63 characters
    int n = std::snprintf(line, sizeof line,
                          "quillfen: terminal type '%s' cannot move the cursor, so it cannot "
                          "show the surface; set TERM to the terminal's real type\n",
                          name);
    if (n > 0) (void)!write(STDERR_FILENO, line, static_cast<std::size_t>(n));
}

// Sends what the terminal takes now of the current frame; true when all is sent.
bool send_pending() {
    if (presenter.sent == presenter.out.length) return true;
    long n = terminal_write_some(presenter.out.bytes + presenter.sent,
                                 presenter.out.length - presenter.sent);
    if (n < 0) {
        presenter.active = false;  // the terminal is gone
        return false;
    }
    presenter.sent += static_cast<std::size_t>(n);
    return presenter.sent == presenter.out.length;
}

// Sends the rest of the current frame, waiting for the terminal.
bool finish_pending(int timeout_ms) {
    if (presenter.sent == presenter.out.length) return true;
    if (!terminal_write_all(presenter.out.bytes + presenter.sent,
                            presenter.out.length - presenter.sent, timeout_ms))
        return false;
    presenter.sent = presenter.out.length;
    return true;
}

// The terminal's size; one that reports none (0 x 0, as some serial lines
// do) is taken to be the surface's size.
TerminalSize known_size() {
    TerminalSize size = terminal_size();
    if (size.columns == 0 && size.rows == 0) return {frame_columns, frame_rows};
    return size;
}

void build_frame() {
    if (terminal_take_resize()) presenter.shown.valid = false;
    TerminalSize size = known_size();
    presenter.target.columns = size.columns;
    presenter.target.rows = size.rows;
    build_terminal_frame(screen_surface.cells, presenter.shown, presenter.target, presenter.out);
    presenter.sent = 0;
}

}  // namespace

bool presenter_enter() {
    if (!terminal_present()) return true;
    if (presenter.active) return true;
    const TerminalCapabilities& caps = terminal_caps_in_use();
    if (!caps.can_address) {
        refuse_type(caps.name);
        return false;
    }
    TerminalSize size = known_size();
    if (size.columns < frame_columns || size.rows < frame_rows) {
        refuse_size(size);
        return false;
    }
    build_cell_glyph_index(presenter.glyphs, font_glyphs, font_first, font_last - font_first + 1);
    presenter.target = {size.columns, size.rows,
                        terminal_utf8() ? CellCharset::utf8 : CellCharset::ascii,
                        &presenter.glyphs, &caps};
    presenter.shown.valid = false;
    presenter.out.length = 0;
    presenter.sent = 0;
    terminal_take_screen();
    presenter.active = true;
    presenter_frame();
    return true;
}

void presenter_frame() {
    presenter_frame_due = 0;
    if (!presenter.active) return;
    frame_timer_arm(frame_interval_us, &presenter_frame_due);
    if (!send_pending()) return;  // the terminal is behind: skip this frame
    build_frame();
    send_pending();
}

void presenter_present() {
    if (!presenter.active) return;
    if (!finish_pending(present_timeout_ms)) return;
    build_frame();
    if (!finish_pending(present_timeout_ms)) return;
    terminal_drain();
}

void presenter_leave() {
    frame_timer_disarm();
    presenter_frame_due = 0;
    terminal_resume_output();  // a Ctrl-S must not hold the last frame and the closing bytes
    if (presenter.active) finish_pending(leave_timeout_ms);
    presenter.active = false;
    terminal_give_screen_back();
}
