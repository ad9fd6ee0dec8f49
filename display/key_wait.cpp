// KeyWait: the wait for one key at the end of the run.
//
// Method: the keyboard is the controlling terminal (platform/terminal.h).
// The key wait reads nothing: a key-down is a new byte arriving in the
// terminal's input queue, seen by asking the terminal to report input only
// at one byte more than is queued when the wait begins, and then polling;
// so the wait sleeps in the kernel, and the key that ends it, like every key
// typed before, stays queued for the shell. Keys the terminal never sends (a
// modifier alone, a key coming up) cannot end the wait.
//
// Before the wait the redirected text, the result line with it, is written
// out, so a file or a pipe has the score while the picture is held.
//
// Special cases: with no terminal, or a terminal whose input is not this
// process's keyboard, a wait without a limit returns at once and one with a
// limit sleeps it out. More than 255 bytes already queued exceeds what the
// terminal can be asked to count; the wait then looks at the queue every
// 20 ms instead. A full input queue (a long paste during the run) would let
// no key in at all: the fewest bytes are taken from its front to let the
// next key in (see make_room); the rest stays queued, in order. A process in
// the background stops until it is brought to the foreground. A resize
// during the wait gets the picture again.
#include "display/key_wait.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "common/services.h"
#include "display/display_state.h"
#include "display/text_cursor.h"
#include "platform/terminal.h"
#include "platform/terminal_signals.h"

namespace {

constexpr int countable_queue = 255;
constexpr int queue_look_ms = 20;

long now_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Milliseconds left before the deadline (-1: none), for poll.
int time_left(long deadline) {
    if (deadline < 0) return -1;
    long left = deadline - now_ms();
    return left <= 0 ? 0 : static_cast<int>(left);
}

// Bytes of one paste arrive together; what is still behind a full queue
// refills room made in it within this time.
constexpr int refill_ms = 30;

// The input queue is full, so no key can arrive: takes the fewest bytes
// from its front that leave room for one, doubling the count while the rest
// of a long paste, held back by the terminal, fills the room again at once.
// Returns the count left queued.
int make_room() {
    int take = 1;
    for (;;) {
        terminal_take_input(take);
        poll(nullptr, 0, refill_ms);
        int queued = terminal_queued_input();
        if (queued < terminal_input_capacity()) return queued;
        if (take < terminal_input_capacity()) take *= 2;
    }
}

}  // namespace

void wait_key(std::int32_t seconds) {
    flush_redirected_output();
    terminal_wait_foreground();
    presenter_present();
    const long deadline = seconds > 0 ? now_ms() + 1000L * seconds : -1;
    if (!terminal_has_keyboard()) {
        while (deadline >= 0 && time_left(deadline) > 0) poll(nullptr, 0, time_left(deadline));
        return;
    }
    // Input settings first: in line mode the queue counts only finished lines.
    terminal_watch_keys(1);
    int baseline = terminal_queued_input();
    for (;;) {
        terminal_watch_keys(baseline + 1);
        int queued = terminal_queued_input();
        if (queued > baseline) break;
        baseline = queued;  // fewer when something else has read the terminal
        if (baseline >= terminal_input_capacity()) {
            baseline = make_room();
            continue;
        }
        if (terminal_resize_pending()) presenter_present();
        int timeout = time_left(deadline);
        if (deadline >= 0 && timeout == 0) break;
        if (baseline >= countable_queue) {
            poll(nullptr, 0, timeout < 0 || timeout > queue_look_ms ? queue_look_ms : timeout);
            continue;
        }
        pollfd p = {terminal_fd(), POLLIN, 0};
        if (poll(&p, 1, timeout) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
        terminal_wait_foreground();  // sent to the background meanwhile
    }
    terminal_stop_watching_keys();
}
