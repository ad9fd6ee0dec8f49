#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/terminal_restore.h"

namespace {

// The settings the modes in force call for, derived from the start-up record.
termios wanted_settings() {
    termios wanted = terminal.startup_settings;
    if (terminal.signal_keys_off) wanted.c_lflag &= ~ISIG;
    if (terminal.screen_taken || terminal.watching_keys) {
        wanted.c_lflag &= ~(ICANON | ECHO);
        wanted.c_cc[VMIN] = static_cast<cc_t>(terminal.watching_keys ? terminal.read_minimum : 1);
        wanted.c_cc[VTIME] = 0;
    }
    return wanted;
}

// Puts the wanted settings in force, unless the shell holds the terminal:
// then they are noted and put in force when the process has it again.
void apply_modes() {
    terminal.applied_settings = wanted_settings();
    terminal.settings_changed = 1;
    if (!terminal.shell_holds_terminal) set_settings(terminal.fd, terminal.applied_settings);
}

// Writes a NUL-terminated capability string, waiting a bounded time.
void write_all_text(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    write_until(terminal.fd, text, length, restore_timeout_ms);
}

// Whether descriptor fd is the same terminal as descriptor other.
bool same_terminal(int fd, int other) {
    struct stat a, b;
    if (isatty(fd) != 1 || fstat(fd, &a) != 0 || fstat(other, &b) != 0) return false;
    if (a.st_rdev == b.st_rdev) return true;
    // /dev/tty stands for the controlling terminal, the one whose session is ours.
    if (b.st_rdev != makedev(5, 0)) return false;
    pid_t session = tcgetsid(fd);
    return session >= 0 && session == getsid(0);
}

// The parent process and the session of process pid, from /proc; false
// when it cannot be read.
bool parent_and_session(pid_t pid, pid_t& parent, pid_t& session) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = '\0';
    // pid (name) state parent group session ...; the name may hold anything.
    const char* end = std::strrchr(text, ')');
    int p = 0, group = 0, s = 0;
    char state = 0;
    if (end == nullptr || std::sscanf(end + 1, " %c %d %d %d", &state, &p, &group, &s) != 4)
        return false;
    parent = p;
    session = s;
    return true;
}

// Whether a job-control shell can continue our process group after a stop:
// the first of our ancestors outside the group is in our session (the
// group is not orphaned).
bool shell_can_continue_group() {
    const pid_t group = getpgrp();
    const pid_t session = getsid(0);
    pid_t pid = getpid();
    for (int depth = 0; depth < 64; ++depth) {
        pid_t parent = 0, ignored = 0;
        if (!parent_and_session(pid, parent, ignored) || parent <= 1) return false;
        pid_t parent_session = 0, grandparent = 0;
        if (!parent_and_session(parent, grandparent, parent_session)) return false;
        if (getpgid(parent) != group) return parent_session == session;
        pid = parent;
    }
    return false;
}

}  // namespace

bool locale_name_is_utf8(const char* name) {
    if (name == nullptr) return false;
    // The character set follows the dot ("en_US.UTF-8@euro"); a name without a
    // dot may be the character set alone ("UTF-8", as some systems set it).
    const char* p = name;
    while (*p != '\0' && *p != '.') ++p;
    p = *p == '.' ? p + 1 : name;
    const char* wanted = "utf8";
    for (; *p != '\0' && *p != '@'; ++p) {
        if (*p == '-') continue;
        char c = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
        if (*wanted == '\0' || c != *wanted) return false;
        ++wanted;
    }
    return *wanted == '\0';
}

bool terminal_open() {
    if (terminal.opened) return terminal.fd >= 0;
    if (terminal_open_device("/dev/tty")) return true;
    // No controlling terminal (setsid, a daemon's child): a standard output
    // that is a terminal is still a display. It is opened afresh, so that
    // making it non-blocking leaves standard output as it is, and without
    // becoming the controlling terminal.
    if (isatty(STDOUT_FILENO) != 1) return false;
    terminal.opened = false;
    if (!terminal_open_device("/proc/self/fd/1")) return false;
    terminal.keyboard = same_terminal(STDIN_FILENO, terminal.fd);
    return true;
}

bool terminal_open_device(const char* path) {
    if (terminal.opened) return terminal.fd >= 0;
    terminal.opened = true;
    // The entry first: reading it needs a descriptor for a moment, and with
    // few left (ulimit -n) the terminal's own would leave it none.
    terminal.caps = &terminal_capabilities();
    int fd = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    if (tcgetattr(fd, &terminal.startup_settings) != 0) {
        close(fd);
        return false;
    }
    terminal.fd = fd;
    terminal.keyboard = true;
    terminal.applied_settings = terminal.startup_settings;
    terminal.utf8 = environment_locale_utf8();
    return true;
}

bool environment_locale_utf8() {
    const char* names[] = {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
    for (const char* name : names) {
        if (name != nullptr && *name != '\0') return locale_name_is_utf8(name);
    }
    return false;
}

bool terminal_present() {
    return terminal.fd >= 0;
}

TerminalSize terminal_size() {
    winsize size = {};
    if (terminal.fd < 0 || ioctl(terminal.fd, TIOCGWINSZ, &size) != 0) return {0, 0};
    return {size.ws_col, size.ws_row};
}

bool terminal_utf8() {
    return terminal.utf8;
}

void terminal_signal_keys_off() {
    if (terminal.fd < 0) return;
    terminal.signal_keys_off = true;
    apply_modes();
}

bool terminal_take_screen() {
    if (terminal.fd < 0) return false;
    if (terminal.screen_taken) return true;
    if (!terminal.shell_holds_terminal) write_all_text(terminal.caps->take);
    terminal.screen_taken = 1;
    apply_modes();
    return true;
}

void terminal_give_screen_back() {
    if (terminal.fd < 0 || !terminal.screen_taken) return;
    if (!terminal.shell_holds_terminal) {
        resume_output(terminal.fd);  // a Ctrl-S must not keep the closing bytes back
        write_all_text(terminal.caps->give_back);
    }
    terminal.screen_taken = 0;
    apply_modes();
}

void terminal_restore_settings() {
    if (terminal.fd < 0) return;
    terminal.signal_keys_off = false;
    terminal.watching_keys = false;
    terminal.applied_settings = terminal.startup_settings;
    if (terminal.settings_changed && !terminal.shell_holds_terminal)
        set_settings(terminal.fd, terminal.startup_settings);
    terminal.settings_changed = 0;
}

void terminal_resume_output() {
    if (terminal.fd >= 0 && !terminal.shell_holds_terminal) resume_output(terminal.fd);
}

bool terminal_has_keyboard() {
    return terminal.fd >= 0 && terminal.keyboard;
}

const TerminalCapabilities& terminal_caps_in_use() {
    return terminal.caps != nullptr ? *terminal.caps : terminal_capabilities();
}

bool terminal_wait_foreground() {
    while (terminal.fd >= 0 && terminal.shell_holds_terminal && !terminal_in_foreground()) {
        // A background job that needs its terminal stops as the kernel stops
        // one: the whole process group, so that the shell sees the job
        // stopped (a pipeline's other commands included) and fg continues
        // all of it. A change of the terminal's settings from the background
        // makes the kernel send the group SIGTTOU (our own settings are the
        // change, restated when the stop ends), or fail with EIO where no
        // shell can continue the group (orphaned). Where SIGTTOU is ignored
        // (bash starts a script's jobs so) the kernel would let the change
        // through: the group is stopped with SIGSTOP instead, if a shell can
        // bring it back.
        struct sigaction current = {};
        if (sigaction(SIGTTOU, nullptr, &current) != 0) return false;
        if (current.sa_handler == SIG_IGN) {
            if (!shell_can_continue_group()) return false;
            kill(0, SIGSTOP);
            continue;
        }
        if (tcsetattr(terminal.fd, TCSANOW, &terminal.applied_settings) != 0 && errno != EINTR)
            return false;
    }
    return true;
}

void terminal_prompt_begin(int fd, const termios& saved, const termios& silent) {
    terminal.prompt_fd = fd;
    terminal.prompt_saved_settings = saved;
    terminal.prompt_active = 1;
    if (terminal.fd >= 0 && same_terminal(fd, terminal.fd)) terminal.applied_settings = silent;
}

void terminal_prompt_end() {
    terminal.prompt_active = 0;
    if (terminal.fd >= 0 && same_terminal(terminal.prompt_fd, terminal.fd))
        terminal.applied_settings = terminal.prompt_saved_settings;
}

void terminal_watch_keys(int count) {
    if (terminal.fd < 0) return;
    int minimum = count < 1 ? 1 : count > 255 ? 255 : count;
    if (terminal.watching_keys && terminal.read_minimum == minimum) return;
    terminal.watching_keys = true;
    terminal.read_minimum = minimum;
    apply_modes();
}

void terminal_stop_watching_keys() {
    if (terminal.fd < 0 || !terminal.watching_keys) return;
    terminal.watching_keys = false;
    apply_modes();
}

int terminal_input_capacity() {
    return 4095;
}

void terminal_take_input(int count) {
    char scrap[256];
    while (count > 0 && terminal.fd >= 0) {
        ssize_t n = read(terminal.fd, scrap, count < 256 ? count : 256);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        count -= static_cast<int>(n);
    }
}

bool terminal_wait_input(int timeout_ms) {
    pollfd p = {terminal.fd, POLLIN, 0};
    return !(poll(&p, 1, timeout_ms) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)));
}

int terminal_queued_input() {
    int count = 0;
    if (terminal.fd < 0 || ioctl(terminal.fd, FIONREAD, &count) != 0) return 0;
    return count;
}

long terminal_write_some(const char* bytes, std::size_t length) {
    if (terminal.fd < 0) return -1;
    if (terminal.shell_holds_terminal) return 0;  // the shell has the screen: nothing is taken now
    for (;;) {
        ssize_t n = write(terminal.fd, bytes, length);
        if (n >= 0) {
            terminal.bytes_taken += static_cast<std::uint64_t>(n);
            return n;
        }
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

bool terminal_write_all(const char* bytes, std::size_t length, int timeout_ms) {
    if (terminal.fd < 0 || terminal.shell_holds_terminal) return false;
    return write_until(terminal.fd, bytes, length, timeout_ms);
}

std::uint64_t terminal_bytes_written() {
    return terminal.bytes_taken;
}

void terminal_drain() {
    if (terminal.fd < 0 || terminal.shell_holds_terminal) return;
    while (tcdrain(terminal.fd) != 0 && errno == EINTR) {
    }
}

bool terminal_resize_pending() {
    return terminal.resize_pending != 0;
}

bool terminal_take_resize() {
    if (!terminal.resize_pending) return false;
    terminal.resize_pending = 0;
    return true;
}
