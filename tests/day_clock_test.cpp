// The time-of-day clock: the arithmetic from the four fields, exhaustively
// over the day, and the platform reading in local time.
#include "numeric/day_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A format with room to spare for n / 100: binary128 (long double itself
// where that is not the x87 format).
#if defined(__x86_64__) || defined(__i386__)
using wide = __float128;
#else
using wide = long double;
#endif

std::uint32_t bits_of(single value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(DayClock, ReadingsOfGivenTimes) {
    struct Case {
        TimeOfDay time;
        std::uint32_t bits;  // the returned single
        double value;        // the same, written out in full
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 0}, 0x00000000, 0.0},
        {{0, 0, 0, 5}, 0x3D4CCCCD, 0.0500000007450580596923828125},
        {{9, 15, 30, 25}, 0x47023240, 33330.25},
        {{12, 0, 0, 0}, 0x4728C000, 43200.0},
        {{13, 45, 10, 37}, 0x4741665F, 49510.37109375},
        {{18, 12, 16, 0}, 0x47800000, 65536.0},
        {{23, 59, 59, 98}, 0x47A8BFFD, 86399.9765625},
        {{23, 59, 59, 99}, 0x47A8BFFF, 86399.9921875},
    };
    for (const Case& c : cases) {
        const single reading = seconds_from_time_of_day(c.time);
        EXPECT_EQ(bits_of(reading), c.bits) << c.value;
        EXPECT_EQ(static_cast<double>(reading), c.value);
    }
}

// Every hundredth of the day reads as the single nearest to n / 100, and
// the readings rise strictly, so no two hundredths share a value.
TEST(DayClock, EveryHundredthOfTheDayIsTheNearestSingle) {
    std::int32_t n = 0;
    single previous = -1.0f;
    int wrong = 0;
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; ++m)
            for (int s = 0; s < 60; ++s)
                for (int c = 0; c < 100; ++c, ++n) {
                    const single reading = seconds_from_time_of_day({h, m, s, c});
                    const single nearest = static_cast<single>(static_cast<wide>(n) / 100);
                    if ((bits_of(reading) != bits_of(nearest) || !(reading > previous)) &&
                        ++wrong <= 5)
                        ADD_FAILURE()
                            << h << ":" << m << ":" << s << "." << c << " read " << reading;
                    previous = reading;
                }
    EXPECT_EQ(n, 8'640'000);
    EXPECT_EQ(wrong, 0);
}

// Sets TZ for the lifetime of the object and restores it afterwards.
class ScopedTimeZone {
   public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        had_old_ = old != nullptr;
        if (had_old_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_old_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

   private:
    bool had_old_ = false;
    std::string old_;
};

// Hundredths of the local day at the host's time now, in a zone 5 h 30 min
// east of UTC.
long local_hundredths_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long>((now.tv_sec + 19800) % 86400) * 100 + now.tv_nsec / 10'000'000;
}

// A reading lies between readings of the host clock taken just before and
// just after it, shifted into the zone: local time, not UTC, and the
// fraction of the second in hundredths.
TEST(DayClock, ReadsTheLocalTimeOfDay) {
    ScopedTimeZone zone("QFT-5:30");
    for (int attempt = 0; attempt < 3; ++attempt) {
        const long before = local_hundredths_now();
        const TimeOfDay fields = read_time_of_day();
        const single reading = seconds_since_midnight();
        const long after = local_hundredths_now();
        if (after < before) continue;  // local midnight passed in between
        EXPECT_LE(fields.hours, 23);
        EXPECT_LE(fields.minutes, 59);
        EXPECT_LE(fields.seconds, 59);
        EXPECT_GE(fields.hundredths, 0);
        EXPECT_LE(fields.hundredths, 99);
        const long field_hundredths =
            ((fields.hours * 60L + fields.minutes) * 60 + fields.seconds) * 100 + fields.hundredths;
        EXPECT_GE(field_hundredths, before);
        EXPECT_LE(field_hundredths, after);
        // A single is within 1/256 s of its hundredth.
        EXPECT_GE(reading, before / 100.0f - 1 / 256.0f);
        EXPECT_LE(reading, after / 100.0f + 1 / 256.0f);
        return;
    }
    FAIL() << "midnight kept passing";
}

}  // namespace
