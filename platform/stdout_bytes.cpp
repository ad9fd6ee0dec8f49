// StdoutBytes: a write loop on file descriptor 1.
#include "platform/stdout_bytes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

int first_error = 0;

PendingOutput* const volatile* tail = nullptr;
volatile std::sig_atomic_t tail_done = 0;

// A counted write in the kernel, and the ending of a signal taken meanwhile.
volatile std::sig_atomic_t counted_write_in_flight = 0;
volatile std::sig_atomic_t deferred_signal = 0;
void (*volatile deferred_ending)(int) = nullptr;

// Calls the deferred ending, which ends the process.
void end_deferred() {
    const int signal_number = deferred_signal;
    deferred_signal = 0;
    deferred_ending(signal_number);
}

// A pipe takes a write of up to this many bytes whole once poll says it has
// room, so a tail written in such pieces never blocks on a stalled reader.
constexpr std::size_t tail_piece = 4096;
constexpr int tail_timeout_ms = 1000;

}  // namespace

void write_stdout_bytes(std::string_view bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(STDOUT_FILENO, next, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            note_stdout_error(errno);
            return;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

void write_stdout_counted(const char* bytes, std::size_t length, volatile std::sig_atomic_t* done) {
    std::size_t written = 0;
    while (written < length) {
        // A signal that arrives while the write is in the kernel is taken as
        // the call returns, before its bytes are counted: its ending waits
        // (stdout_defer_until_counted) until they are.
        counted_write_in_flight = 1;
        const ssize_t n = write(STDOUT_FILENO, bytes + written, length - written);
        const int error = errno;
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            *done = static_cast<std::sig_atomic_t>(written);
        }
        counted_write_in_flight = 0;
        if (deferred_signal != 0) end_deferred();
        if (n > 0 || (n < 0 && error == EINTR)) continue;
        // A closed pipe or a full disk: the rest is dropped, the error noted.
        if (n < 0) note_stdout_error(error);
        return;
    }
}

bool stdout_defer_until_counted(int signal_number, void (*ending)(int)) {
    if (!counted_write_in_flight) return false;
    deferred_ending = ending;
    deferred_signal = signal_number;
    return true;
}

void stdout_survive_closed_pipe() {
    std::signal(SIGPIPE, SIG_IGN);
}

void stdout_survive_size_limit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

void note_stdout_error(int error_number) {
    if (first_error == 0 && error_number != EPIPE) first_error = error_number;
}

int stdout_write_error() {
    return first_error;
}

void stdout_register_tail(PendingOutput* const volatile* current) {
    tail = current;
}

long long stdout_position() {
    // A file opened for appending is written at its end, whatever the
    // offset says (0 until the first write).
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    struct stat file {};
    if (flags != -1 && (flags & O_APPEND) != 0 && fstat(STDOUT_FILENO, &file) == 0 &&
        S_ISREG(file.st_mode))
        return static_cast<long long>(file.st_size);
    return lseek(STDOUT_FILENO, 0, SEEK_CUR);
}

void stdout_write_tail() {
    if (tail == nullptr || tail_done) return;
    const PendingOutput* pending = *tail;
    if (pending == nullptr) return;
    tail_done = 1;
    const char* const bytes = pending->bytes;
    std::sig_atomic_t from = pending->written;
    const std::sig_atomic_t to = pending->committed;
    int waits = tail_timeout_ms / 10;
    while (from < to) {
        pollfd p = {STDOUT_FILENO, POLLOUT, 0};
        int ready = poll(&p, 1, 10);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) {
            if (--waits <= 0) return;
            continue;
        }
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return;
        std::size_t piece = static_cast<std::size_t>(to - from);
        if (piece > tail_piece) piece = tail_piece;
        const ssize_t n = write(STDOUT_FILENO, bytes + from, piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        from += static_cast<std::sig_atomic_t>(n);
    }
}
