// PresenterTerminal: the controlling terminal, call for call the platform's.
#include "display/presenter_terminal.h"

#include "platform/terminal.h"

// Each call passes straight to the platform's one terminal and the object holds no state of its
// own; constinit has it ready before any run-time initializer could use it.
constinit HostPresenterTerminal host_presenter_terminal;

bool HostPresenterTerminal::open() const {
    return terminal_present();
}

TerminalPixels HostPresenterTerminal::pixels() const {
    return terminal_pixels();
}

// Asking uses the resize up, so a second asker would miss it.
bool HostPresenterTerminal::take_resize() {
    return terminal_take_resize();
}

void HostPresenterTerminal::take_screen() {
    terminal_take_screen();
}

void HostPresenterTerminal::give_screen_back() {
    terminal_give_screen_back();
}

void HostPresenterTerminal::resume_output() {
    terminal_resume_output();
}

// The count can fall short: 100 of 300 taken means resuming at bytes + 100.
long HostPresenterTerminal::write_some(const char* bytes, std::size_t length) {
    return terminal_write_some(bytes, length);
}

bool HostPresenterTerminal::write_all(const char* bytes, std::size_t length, int timeout_ms) {
    return terminal_write_all(bytes, length, timeout_ms);
}

void HostPresenterTerminal::drain() {
    terminal_drain();
}
