#include "platform/time_of_day.h"

#include <time.h>

TimeOfDay read_time_of_day() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tzset();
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
