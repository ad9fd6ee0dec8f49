/*
 * Reads the monotonic clock and sleeps, through thin system-call wrappers.
 */
#include "platform/monotonic_time.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

long monotonic_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void sleep_ms(int milliseconds) {
    poll(nullptr, 0, milliseconds);
}

void pause_ms(int milliseconds) {
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000L};
    // An interrupted nanosleep stores the unslept time in left, so a retry waits only the
    // remainder.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
