// KeyWait: the wait for one key at the end of the run.
//
// Method: the keyboard is the controlling terminal (platform/terminal.h).
// The key wait reads nothing: a key-down is a new byte arriving in the
// terminal's input queue, seen by asking the terminal to report input only
// at one byte more than is queued when the wait begins, and then waiting;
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
// no key in at all, and the terminal would send a key only behind the rest
// of the paste: before the picture is shown the fewest bytes are taken from
// the queue's front until the terminal holds nothing back and room is left
// (see take_in_paste); the paste's end stays queued, in order, and the first
// key after the score ends the wait. Until then no refresh shows the
// picture (paste_waiting): a score on the screen while the paste is taken
// in would invite a key that the terminal queues behind the paste. A
// process in the background stops, with its process group, until it is
// brought to the foreground; one that nothing can bring back ends the wait
// at once. A resize during the wait gets the picture again.
#include "display/key_wait.h"

#include "common/services.h"
#include "display/display_state.h"
#include "display/text_cursor.h"
#include "platform/monotonic_time.h"
#include "platform/terminal.h"

namespace {

constexpr int countable_queue = 255;
constexpr int queue_look_ms = 20;

// Milliseconds left before the deadline (-1: none), for a wait.
int time_left(long deadline) {
    if (deadline < 0) return -1;
    long left = deadline - monotonic_ms();
    return left <= 0 ? 0 : static_cast<int>(left);
}

// A paste longer than the input queue holds: the terminal keeps the rest
// back and sends it as room is made. What it still holds is taken in before
// the final picture is shown, so that every byte that arrives once the score
// is on the screen is a key. Room is left in the queue for a key of several
// bytes. A pseudo terminal wakes the terminal program that writes into it
// only when the queue is nearly empty, so room made in a fuller queue goes
// unnoticed until the program wakes for another reason, such as output from
// us: each look at the queue sends it a NUL, which every terminal ignores.
// Woken so, the rest of a paste arrives within milliseconds of room being
// made, and the queue staying put for settle_ms means the terminal holds no
// more.
constexpr int key_room = 256;
constexpr int paste_look_ms = 2;
constexpr int settle_ms = 100;

// Wakes the terminal program, which then sends input it holds back.
void nudge_terminal() {
    const char nul = '\0';
    terminal_write_some(&nul, 1);
}

// Takes the fewest bytes from the front of a queue that a paste filled, until
// the terminal has sent all it held back and room is left for a key; the
// paste's end stays queued, in order, for the shell.
void take_in_paste() {
    const int limit = terminal_input_capacity() - key_room;
    if (!paste_waiting()) return;
    presenter_finish();  // the NULs must not land inside a refresh's sequence
    long quiet_since = monotonic_ms();
    for (;;) {
        const int queued = terminal_queued_input();
        if (queued > limit) {
            // More came in: the paste goes on. It refills the room at once
            // while the terminal still has bytes in the kernel's buffers.
            terminal_take_input(queued - limit);
            quiet_since = monotonic_ms();
            if (terminal_queued_input() > limit) continue;
        } else if (monotonic_ms() - quiet_since >= settle_ms) {
            return;
        }
        nudge_terminal();
        sleep_ms(paste_look_ms);
    }
}

}  // namespace

bool paste_waiting() {
    return terminal_queued_input() > terminal_input_capacity() - key_room;
}

void wait_key(std::int32_t seconds) {
    flush_redirected_output();
    const long deadline = seconds > 0 ? monotonic_ms() + 1000L * seconds : -1;
    if (!terminal_wait_foreground() || !terminal_has_keyboard()) {
        presenter_present();
        while (deadline >= 0 && time_left(deadline) > 0) sleep_ms(time_left(deadline));
        return;
    }
    // Input settings first: in line mode the queue counts only finished lines.
    terminal_watch_keys(1);
    take_in_paste();
    // The count before the picture: whatever arrives from here on is a key.
    int baseline = terminal_queued_input();
    presenter_present();
    for (;;) {
        terminal_watch_keys(baseline + 1);
        int queued = terminal_queued_input();
        if (queued > baseline) break;
        baseline = queued;  // fewer when something else has read the terminal
        if (terminal_resize_pending()) presenter_present();
        int timeout = time_left(deadline);
        if (deadline >= 0 && timeout == 0) break;
        if (baseline >= countable_queue) {
            sleep_ms(timeout < 0 || timeout > queue_look_ms ? queue_look_ms : timeout);
            continue;
        }
        if (!terminal_wait_input(timeout)) break;  // the terminal is gone
        if (!terminal_wait_foreground()) break;    // sent to the background meanwhile
    }
    terminal_stop_watching_keys();
}
