// TerminalRestore: the shared terminal record and the async-signal-safe
// steps that give the terminal back (see terminal_restore.h).
#include "platform/terminal_restore.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/monotonic_time.h"

constinit TerminalRecord terminal;

bool write_until(int fd, const char* bytes, std::size_t length, int timeout_ms) {
    long deadline = monotonic_ms() + timeout_ms;
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n > 0) {
            terminal.bytes_taken += static_cast<std::uint64_t>(n);
            bytes += n;
            length -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        long left = deadline - monotonic_ms();
        if (left <= 0) return false;
        pollfd p = {fd, POLLOUT, 0};
        int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno != EINTR) return false;
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    }
    return true;
}

void set_settings(int fd, const termios& wanted) {
    while (tcsetattr(fd, TCSANOW, &wanted) != 0 && errno == EINTR) {
    }
}

void resume_output(int fd) {
    // TCOON alone restarts only output that TCOOFF stopped; after TCOOFF it
    // restarts output whatever stopped it, Ctrl-S included.
    tcflow(fd, TCOOFF);
    tcflow(fd, TCOON);
}

bool terminal_in_foreground() {
    pid_t group = tcgetpgrp(terminal.fd);
    return group < 0 || group == getpgrp();
}

void hand_terminal_back() {
    if (terminal.fd < 0 || terminal.shell_holds_terminal) return;
    // Output stopped by Ctrl-S is not a dead terminal: resume it, or the
    // closing bytes would wait for a Ctrl-Q that may never come.
    if (terminal.screen_taken || terminal.settings_changed) resume_output(terminal.fd);
    if (terminal.screen_taken) {
        const char* bytes = terminal.caps->give_back;
        std::size_t length = 0;
        while (bytes[length] != '\0') ++length;
        write_until(terminal.fd, bytes, length, restore_timeout_ms);
    }
    if (terminal.prompt_active) set_settings(terminal.prompt_fd, terminal.prompt_saved_settings);
    if (terminal.settings_changed) set_settings(terminal.fd, terminal.startup_settings);
}
