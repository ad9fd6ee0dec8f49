// MonotonicTime: a clock that only goes forward, for deadlines and pacing,
// and the sleeps measured on it.
//
// Method: CLOCK_MONOTONIC, which no change of the date or the zone moves, in
// whole milliseconds. The short sleep is a poll on no descriptor, so a
// signal handled meanwhile (a resize, a continue) ends it early and the
// caller looks again at once; the pause sleeps its whole length whatever
// signals come.
//
// Special cases: the clock's origin is unspecified (the boot, on Linux);
// only differences between readings mean anything.
#pragma once

// Milliseconds on the monotonic clock.
long monotonic_ms();

// Sleeps milliseconds (0: returns at once), or less when a signal is
// handled meanwhile.
void sleep_ms(int milliseconds);

// Sleeps the whole of milliseconds, through any signals handled meanwhile.
void pause_ms(int milliseconds);
