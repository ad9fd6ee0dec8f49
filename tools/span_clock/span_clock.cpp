// span_clock: a library preloaded into a fresh run of the program by
// tools/speed-vs-floor.sh, which notes every reading of the time of day
// (CLOCK_REALTIME, the clock the score is read from) to the nanosecond.
//
// The score is the difference of two readings in hundredths, each stored as
// a single, so at most times of day it moves in steps of 1/100 to 1/128 s,
// some tenth of a run. The readings noted here give the same span to well
// under a microsecond: the first and the last are the run's two clock
// readings. Each is appended as "seconds.nanoseconds" and a line feed to the
// file named by QUILLFEN_SPAN_LOG; without it the library only passes the
// call on.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

ClockGettime next_clock_gettime() {
    static ClockGettime next = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return next;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
    const int result = next_clock_gettime()(clock, time);
    if (clock != CLOCK_REALTIME || result != 0) return result;
    if (const char* log = std::getenv("QUILLFEN_SPAN_LOG")) {
        const int file = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (file >= 0) {
            char line[48];
            const int length = std::snprintf(line, sizeof line, "%lld.%09ld\n",
                                             static_cast<long long>(time->tv_sec), time->tv_nsec);
            if (length > 0) (void)!write(file, line, static_cast<std::size_t>(length));
            close(file);
        }
    }
    return result;
}
