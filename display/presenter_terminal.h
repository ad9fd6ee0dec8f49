// PresenterTerminal: the terminal as a presenter sends to it: whether there
// is one, its size in pixels, the resizes, its screen taken and given back,
// and writes that never block beside writes that wait a bounded time.
//
// Method: a presenter is given one and calls nothing else of the terminal
// for what this covers, so a presenter can be run against a fake terminal
// (the tests do) and the controlling terminal is one implementation of it,
// over the platform's terminal calls (HostPresenterTerminal).
//
// Special cases: write_some takes what the terminal takes now, 0 when it
// takes nothing now (flow control, a full buffer, the screen held by the
// shell), -1 when the terminal is gone. With no terminal open, open() is
// false and a presenter sends nothing.
#pragma once

#include <cstddef>

#include "platform/terminal_pixels.h"

class PresenterTerminal {
   public:
    // A terminal display is in use.
    virtual bool open() const = 0;
    // Its size in cells and, where it reports one, in pixels, read now.
    virtual TerminalPixels pixels() const = 0;
    // Whether it was resized since the last call.
    virtual bool take_resize() = 0;
    // Takes its screen for the surface (alternate screen, modes for the run).
    virtual void take_screen() = 0;
    // Gives the screen and modes back as they were; any number of times.
    virtual void give_screen_back() = 0;
    // Resumes output that flow control (Ctrl-S) stopped.
    virtual void resume_output() = 0;
    // Writes what it takes now without waiting: the count, or -1 when gone.
    virtual long write_some(const char* bytes, std::size_t length) = 0;
    // Writes all, waiting up to timeout_ms in all; false if not all was taken.
    virtual bool write_all(const char* bytes, std::size_t length, int timeout_ms) = 0;
    // Waits until the terminal has shown everything written so far.
    virtual void drain() = 0;

   protected:
    ~PresenterTerminal() = default;
};

// The controlling terminal, call for call the platform's terminal.
class HostPresenterTerminal final : public PresenterTerminal {
   public:
    bool open() const override;
    TerminalPixels pixels() const override;
    bool take_resize() override;
    void take_screen() override;
    void give_screen_back() override;
    void resume_output() override;
    long write_some(const char* bytes, std::size_t length) override;
    bool write_all(const char* bytes, std::size_t length, int timeout_ms) override;
    void drain() override;
};

// An object (not a function) so that presenters made at compile time can
// hold it.
extern HostPresenterTerminal host_presenter_terminal;
