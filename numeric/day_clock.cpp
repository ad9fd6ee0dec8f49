#include "numeric/day_clock.h"

#include "common/arithmetic.h"
#include "common/soft_extended.h"

namespace {

// The reading in the extended type X; every operand is a whole number that
// a single holds exactly.
template <class X>
single reading_in(TimeOfDay time) {
    const int minutes_since_midnight = time.hours * 60 + time.minutes;
    X v = widen<X>(static_cast<single>(minutes_since_midnight));
    v = v * widen<X>(60.0f);
    v = v + widen<X>(static_cast<single>(time.seconds));
    v = v * widen<X>(100.0f);
    v = v + widen<X>(static_cast<single>(time.hundredths));
    v = v / widen<X>(100.0f);
    return store_single(v);
}

}  // namespace

single seconds_from_time_of_day(TimeOfDay time) {
    return reading_in<native_extended>(time);
}

TimeOfDay (*time_of_day_source)() = read_time_of_day;

single seconds_since_midnight() {
    return seconds_from_time_of_day(time_of_day_source());
}
