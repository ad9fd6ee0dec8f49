// Presenter: shows the surface on the host's display. The surface stays the
// truth; the presenter sends the host frames of it, never single characters.
#pragma once

#include <csignal>

// Takes the host display over for the surface. False when the host cannot show
// 80 x 25 cells; the caller then raises error 5 and nothing has changed.
bool presenter_enter();

// Set asynchronously when a frame is due; read on every tick.
extern volatile std::sig_atomic_t presenter_frame_due;

// Sends the cells changed since the last frame, without ever blocking the run.
void presenter_frame();

// Called by the print items at each line end: cheap unless a frame is due.
inline void presenter_tick() {
    if (presenter_frame_due) presenter_frame();
}

// Sends one complete, exact frame now and waits until the host has it.
void presenter_present();

// Gives the host display back as it was before presenter_enter.
void presenter_leave();
