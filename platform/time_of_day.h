// TimeOfDay: the host's local time of day as four whole numbers.
//
// Method: one clock_gettime(CLOCK_REALTIME) reading, converted to local
// time with localtime_r (tzset first, so that a changed TZ is honoured, and
// before the clock, so the zone file's first read precedes the instant);
// the nanoseconds of the current second are truncated to whole hundredths.
// All four fields come from the one reading, so they belong to one instant.
//
// Special cases: a leap second that localtime_r reports as second 60 is
// held at 59.99, the last hundredth of the minute, so the fields always
// stay in range. The date is not read.
#pragma once

// A local time of day.
struct TimeOfDay {
    int hours;       // 0 .. 23
    int minutes;     // 0 .. 59
    int seconds;     // 0 .. 59
    int hundredths;  // 0 .. 99
};

// Reads the local time of day once.
TimeOfDay read_time_of_day();
