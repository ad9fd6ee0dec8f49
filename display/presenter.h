// Presenter: what shows the surface on the host, and the pacing every
// presenter shares. The surface stays the truth; a presenter sends the host
// refreshes of it, never single characters or pixels.
//
// Pacing: while the run draws, a one-shot timer (the refresh pacer) raises
// a flag about 60 times a second, and the next line end sends a refresh of
// what changed (display_state.h: presenter_tick). A presenter's refresh
// never waits for the host: what the host does not take is kept and
// finished first at the next refresh, which is skipped when even that does
// not complete, so a slow terminal drops refreshes and never slows the run
// (bytes_in_flight.h holds that rule and its timeouts for every presenter).
// present is the exact picture, waiting, for the key wait and the end.
#pragma once

#include <csignal>

#include "display/surface_bits.h"

class Presenter {
   public:
    // Takes the host display over for the surface; false, with nothing
    // changed on the host, when it cannot show it. Nothing is sent yet: the
    // first refresh sends the whole picture.
    virtual bool enter() = 0;
    // Sends what changed since the last refresh without waiting; skipped
    // while the host has not yet taken the last one.
    virtual void refresh(const SurfaceCells& cells) = 0;
    // Sends one complete, exact picture now and waits until the host has it.
    virtual void present(const SurfaceCells& cells) = 0;
    // Waits, a bounded time, until the host has taken what is in flight, so
    // that other bytes can follow without landing inside a sequence.
    virtual void finish() = 0;
    // Finishes what is in flight and gives the host display back.
    virtual void leave() = 0;
    // The host shows the surface (entered, not left, host not gone).
    virtual bool active() const = 0;

   protected:
    ~Presenter() = default;
};

// The one-shot timer that paces refreshes: arm sets *flag after microseconds.
struct RefreshPacer {
    void (*arm)(long microseconds, volatile std::sig_atomic_t* flag);
    void (*disarm)();
};

// About 60 refreshes a second.
inline constexpr long refresh_interval_us = 1000000 / 60;

// platform/refresh_timer's functions.
RefreshPacer host_refresh_pacer();
