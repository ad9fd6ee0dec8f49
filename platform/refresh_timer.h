// RefreshTimer: a one-shot host timer that raises a flag when it runs out.
//
// Method: setitimer(ITIMER_REAL) and a SIGALRM handler that sets the flag.
// One shot, not an interval: whoever acts on the flag arms the timer again,
// so when nobody acts the timer falls silent by itself after one more signal
// at most. The handler is installed with SA_RESTART so a running read or
// write is resumed rather than failed.
#pragma once

#include <csignal>

// Sets *flag to 1 once, after the given count of microseconds.
void refresh_timer_arm(long microseconds, volatile std::sig_atomic_t* flag);

// Cancels a pending expiry; the flag is left as it is.
void refresh_timer_disarm();
