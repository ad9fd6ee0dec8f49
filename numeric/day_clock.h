// DayClock: seconds since local midnight, in hundredths, as a single.
//
// Method: the local time of day is read once (hours, minutes, seconds,
// hundredths); m = hours × 60 + minutes in integer arithmetic; then, in
// extended (the x87 unit's, or the software type where there is no x87),
// v = ((m × 60 + seconds) × 100 + hundredths) / 100 and v is rounded once
// to single. Every step before the division is exact (no
// intermediate value reaches 2^24); the division is the only rounding in
// extended, and rounding that quotient to single gives the same single as
// rounding n / 100 directly for every n of the day.
//
// Special cases: none. The result runs from 0.0 to 86399.9921875 and falls
// back to 0.0 at midnight; nothing keeps a date or adds a day.
//
// Accuracy: the single nearest to the hundredths since midnight; readings
// are 1/512 s apart or closer below 32768 s, 1/256 s up to 65536 s and
// 1/128 s after that, and every hundredth of the day gives a distinct value.
#pragma once

#include "common/services.h"
#include "platform/time_of_day.h"

// The reading for a given local time of day.
single seconds_from_time_of_day(TimeOfDay time);

// Where seconds_since_midnight takes the time of day from: the host's clock,
// unless a test or a picture tool puts a fixed sequence of readings in its place.
extern TimeOfDay (*time_of_day_source)();
