// The sleeps on the monotonic clock: the short one ends when a signal is
// handled (the key wait then looks at a resize at once), the pause does not
// (the pause before the error prompt must let a held key go).
#include "platform/monotonic_time.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

namespace {

volatile sig_atomic_t alarms = 0;

void count_alarm(int) {
    alarms = alarms + 1;
}

// A SIGALRM handler without SA_RESTART, and one alarm after milliseconds.
void alarm_after(int milliseconds) {
    struct sigaction action = {};
    action.sa_handler = count_alarm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    itimerval shot = {};
    shot.it_value.tv_sec = milliseconds / 1000;
    shot.it_value.tv_usec = milliseconds % 1000 * 1000;
    setitimer(ITIMER_REAL, &shot, nullptr);
}

struct SleepCase {
    const char* name;
    void (*sleep)(int milliseconds);
    int length_ms;
    bool ends_at_signal;
};

const SleepCase sleep_cases[] = {
    {"sleep_ms ends when the signal is handled", sleep_ms, 20000, true},
    {"pause_ms sleeps its whole length", pause_ms, 300, false},
};

TEST(MonotonicTime, EachSleepMeetsASignalAsItSays) {
    for (const SleepCase& c : sleep_cases) {
        alarms = 0;
        alarm_after(20);
        const long start = monotonic_ms();
        c.sleep(c.length_ms);
        const long slept = monotonic_ms() - start;
        EXPECT_EQ(alarms, 1) << c.name;
        if (c.ends_at_signal)
            // Far above the 20 ms, far below the 20 s: a machine under load still passes.
            EXPECT_LT(slept, c.length_ms / 2) << c.name;
        else
            EXPECT_GE(slept, c.length_ms) << c.name;
    }
}

}  // namespace
