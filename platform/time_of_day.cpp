#include "platform/time_of_day.h"

#include <time.h>

TimeOfDay read_time_of_day() {
    // The zone first: its first reading opens and parses the zone file, and
    // done after the clock that work would count in the time measured from
    // this reading on.
    tzset();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    TimeOfDay t{local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(now.tv_nsec / 10'000'000)};
    if (t.seconds > 59) {
        t.seconds = 59;
        t.hundredths = 99;
    }
    return t;
}
