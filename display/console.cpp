// Console on a terminal: break keys, key wait and the end of the run.
//
// Method: the console is the controlling terminal (platform/terminal.h).
// Break checking is the terminal's signal generation, switched off for the
// run so Ctrl-C, Ctrl-\ and Ctrl-Z arrive as plain keys. The key wait reads
// nothing: a key-down is a new byte arriving in the terminal's input queue,
// seen by asking the terminal to report input only at one byte more than is
// queued when the wait begins, and then polling; so the wait sleeps in the
// kernel, and the key that ends it, like every key typed before, stays
// queued for the shell. Keys the terminal never sends (a modifier alone, a
// key coming up) cannot end the wait.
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
// the background stops until it is brought to the foreground. At the end,
// output lost to a write error is said on standard error and the status
// becomes 1.
#include "display/console.h"

#include <poll.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "common/services.h"
#include "display/presenter.h"
#include "display/screen_surface.h"
#include "display/text_cursor.h"
#include "platform/stdout_bytes.h"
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

// One line on standard error for output a write error lost.
void report_lost_output(int error_number) {
    char line[256] = "quillfen: standard output: ";
    std::size_t n = strlen(line);
    const char* reason = strerror(error_number);
    const char* tail = "; the listing is incomplete\n";
    for (const char* p = reason; *p != '\0' && n < sizeof line - 40; ++p) line[n++] = *p;
    for (const char* p = tail; *p != '\0'; ++p) line[n++] = *p;
    (void)!write(STDERR_FILENO, line, n);
}

}  // namespace

void start_console() {
    if (!terminal_open()) {
        terminal_install_restore_handlers();  // the output tail still matters
        return;
    }
    terminal_signal_keys_off();
    terminal_install_restore_handlers();
}

void restore_startup_display() {
    presenter_leave();
}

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

void end_program(std::uint8_t status) {
    if (screen_surface.display_touched) restore_startup_display();
    terminal_restore_settings();
    flush_redirected_output();
    if (int error = stdout_write_error()) {
        report_lost_output(error);
        if (status == 0) status = 1;
    }
    std::_Exit(status);
}
