#include "numeric/day_clock.h"

single seconds_from_time_of_day(TimeOfDay time) {
    const int minutes_since_midnight = time.hours * 60 + time.minutes;
    extended v = static_cast<extended>(minutes_since_midnight);
    v = v * 60.0L;
    v = v + static_cast<extended>(time.seconds);
    v = v * 100.0L;
    v = v + static_cast<extended>(time.hundredths);
    v = v / 100.0L;
    return static_cast<single>(v);
}

TimeOfDay (*time_of_day_source)() = read_time_of_day;

single seconds_since_midnight() {
    return seconds_from_time_of_day(time_of_day_source());
}
