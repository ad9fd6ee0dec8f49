// Headless presenter: with no terminal the surface lives in memory only.
#include "display/presenter.h"

volatile std::sig_atomic_t presenter_frame_due = 0;

bool presenter_enter() { return true; }
void presenter_frame() { presenter_frame_due = 0; }
void presenter_present() {}
void presenter_leave() {}
