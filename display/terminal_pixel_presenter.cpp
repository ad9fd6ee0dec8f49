// TerminalPixelPresenter: the pixel presenter wired to the terminal.
#include "display/terminal_pixel_presenter.h"

#include "platform/terminal.h"
#include "platform/terminal_pixels.h"

TerminalPixelPresenter::TerminalPixelPresenter(PixelEncoding encoding)
    : pixels_(encoding, ByteSink{terminal_write_some, terminal_write_all}) {}

bool TerminalPixelPresenter::enter() {
    if (!terminal_present()) return true;
    if (pixels_.active()) return true;
    if (!pixels_.enter(terminal_pixels())) return false;
    terminal_take_screen();
    return true;
}

// A resize since the last refresh: the picture again, at the new size's scale.
void TerminalPixelPresenter::follow_resize() {
    if (terminal_take_resize()) pixels_.resize(terminal_pixels());
}

void TerminalPixelPresenter::refresh(const SurfaceCells& cells) {
    if (!pixels_.active()) return;
    follow_resize();
    pixels_.refresh(cells);
}

void TerminalPixelPresenter::present(const SurfaceCells& cells) {
    if (!pixels_.active()) return;
    follow_resize();
    pixels_.present(cells);
    terminal_drain();
}

void TerminalPixelPresenter::leave() {
    terminal_resume_output();  // a Ctrl-S must not hold the last picture and its removal
    pixels_.leave();
    terminal_give_screen_back();
}
