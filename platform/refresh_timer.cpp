/*
 * Arming records the flag's address, installs the SIGALRM handler on first use and starts the
 * timer; on expiry the handler writes 1 through that address.
 */
#include "platform/refresh_timer.h"

#include <sys/time.h>

namespace {

volatile std::sig_atomic_t* volatile target_flag = nullptr;
bool handler_installed = false;

void on_alarm(int) {
    volatile std::sig_atomic_t* flag = target_flag;
    if (flag != nullptr) *flag = 1;
}

}  // namespace

void refresh_timer_arm(long microseconds, volatile std::sig_atomic_t* flag) {
    // Stored before setitimer, so this shot's expiry finds the new flag.
    target_flag = flag;
    if (!handler_installed) {
        struct sigaction action = {};
        action.sa_handler = on_alarm;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
        handler_installed = true;
    }
    itimerval shot = {};
    shot.it_value.tv_sec = microseconds / 1000000;
    shot.it_value.tv_usec = microseconds % 1000000;
    // An all-zero it_value would cancel the timer, so a count of 0 becomes 1 microsecond.
    if (shot.it_value.tv_sec == 0 && shot.it_value.tv_usec == 0) shot.it_value.tv_usec = 1;
    setitimer(ITIMER_REAL, &shot, nullptr);
}

void refresh_timer_disarm() {
    itimerval none = {};
    setitimer(ITIMER_REAL, &none, nullptr);
}
