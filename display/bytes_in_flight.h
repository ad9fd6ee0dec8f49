// BytesInFlight: the bytes of a presenter's last refresh on their way to the
// terminal, and the rule by which every presenter sends (presenter.h).
//
// Method: a refresh never waits. What the terminal did not take of the last
// refresh goes on first, without waiting; only when all of it is taken is
// the next refresh built and sent, as far as the terminal takes it now.
// Otherwise this refresh is skipped: a slow terminal drops refreshes and
// never slows the run, and no escape sequence is ever cut in two or mixed
// with another. present, finish and leave wait, each a bounded time
// (present_timeout_ms, leave_timeout_ms), for the exact picture at the key
// wait and for the bytes that close the display.
//
// Special cases: a write that finds the terminal gone ends sending (gone()),
// until reset. A wait that runs out keeps the rest in flight; the next call
// goes on with it. The bytes belong to the presenter, which leaves them
// unchanged until they are all sent (idle()).
#pragma once

#include <cstddef>
#include <string_view>

#include "display/presenter_terminal.h"

// How long the exact picture (present, finish) waits for the terminal.
inline constexpr int present_timeout_ms = 10000;
// How long the end waits for the last refresh and the bytes that close it.
inline constexpr int leave_timeout_ms = 1000;

class BytesInFlight {
   public:
    constexpr explicit BytesInFlight(PresenterTerminal& terminal) : terminal_(&terminal) {}

    // Nothing in flight, the terminal taken as there: on entering.
    void reset() {
        bytes_ = {};
        sent_ = 0;
        gone_ = false;
    }
    // A write found the terminal gone.
    bool gone() const { return gone_; }
    // Every byte in flight has been taken.
    bool idle() const { return sent_ == bytes_.size(); }

    // The refresh rule: build() (giving the refresh's bytes) runs only when
    // nothing is left in flight after sending more of it without waiting.
    template <class Build>
    void refresh(Build&& build) {
        if (!send_some()) return;  // the terminal is behind: this refresh is skipped
        bytes_ = build();
        sent_ = 0;
        send_some();
    }
    // The exact picture: what is in flight, then build()'s bytes, each
    // waited for up to present_timeout_ms; true when all was taken.
    template <class Build>
    bool present(Build&& build) {
        if (!finish(present_timeout_ms)) return false;
        return send_all(build(), present_timeout_ms);
    }
    // Sends the rest of what is in flight, waiting up to timeout_ms; true
    // when nothing is left.
    bool finish(int timeout_ms);
    // Puts bytes in flight (nothing may be left of the last) and sends them,
    // waiting up to timeout_ms; true when all was taken.
    bool send_all(std::string_view bytes, int timeout_ms);

   private:
    // Sends what the terminal takes now; true when nothing is left.
    bool send_some();

    PresenterTerminal* terminal_;
    std::string_view bytes_ = {};
    std::size_t sent_ = 0;  // bytes of bytes_ the terminal has taken
    bool gone_ = false;
};
