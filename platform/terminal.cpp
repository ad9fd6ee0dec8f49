#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

// Everything the signal handlers touch is fixed before they are installed or
// is a sig_atomic_t flag; the handlers never allocate or format.
struct TerminalRecord {
    bool opened;
    int fd;
    bool utf8;
    termios startup;
    bool signal_keys_off;
    bool watching_keys;
    int read_minimum;
};

TerminalRecord terminal = {false, -1, false, {}, false, false, 1};

volatile std::sig_atomic_t screen_taken = 0;
volatile std::sig_atomic_t settings_changed = 0;
volatile std::sig_atomic_t resized = 0;
std::uint64_t bytes_written = 0;

// Cancels any escape sequence a frame left half sent, ends a synchronized
// update, resets the colours, leaves the alternate screen, then blanks the
// normal screen with the cursor at the top left and shows the cursor.
constexpr char give_back_bytes[] = "\x18\x1b[?2026l\x1b[0m\x1b[?1049l\x1b[H\x1b[2J\x1b[?25h";
constexpr char take_bytes[] = "\x1b[?1049h\x1b[?25l";

// How long a restore waits for a terminal that does not take its bytes.
constexpr int restore_timeout_ms = 1000;

constexpr int restore_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGILL, SIGABRT};

alignas(16) char alternate_stack[64 * 1024];

long monotonic_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// Async-signal-safe: write and poll until done, the terminal is gone, or time is up.
bool write_until(int fd, const char* bytes, std::size_t length, int timeout_ms) {
    long deadline = monotonic_ms() + timeout_ms;
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n > 0) {
            bytes_written += static_cast<std::uint64_t>(n);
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

void set_settings(const termios& wanted) {
    while (tcsetattr(terminal.fd, TCSANOW, &wanted) != 0 && errno == EINTR) {
    }
}

// The settings the modes in force call for, derived from the start-up record.
termios wanted_settings() {
    termios wanted = terminal.startup;
    if (terminal.signal_keys_off) wanted.c_lflag &= ~ISIG;
    if (screen_taken || terminal.watching_keys) {
        wanted.c_lflag &= ~(ICANON | ECHO);
        wanted.c_cc[VMIN] = static_cast<cc_t>(terminal.watching_keys ? terminal.read_minimum : 1);
        wanted.c_cc[VTIME] = 0;
    }
    return wanted;
}

void apply_modes() {
    set_settings(wanted_settings());
    settings_changed = 1;
}

void restore_on_signal(int signal_number) {
    int saved_errno = errno;
    if (screen_taken) {
        write_until(terminal.fd, give_back_bytes, sizeof give_back_bytes - 1, restore_timeout_ms);
        screen_taken = 0;
    }
    if (settings_changed) set_settings(terminal.startup);
    // End the way the signal ends a process by default, status and core included.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal_number, &fallback, nullptr);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
    errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (int s : restore_signals) sigaddset(&action.sa_mask, s);
    sigaction(signal_number, &action, nullptr);
}

// On continuing, whatever the shell did to the terminal meanwhile is undone
// and the whole picture is sent again at the next frame.
void resume_on_signal(int) {
    int saved_errno = errno;
    if (screen_taken)
        write_until(terminal.fd, take_bytes, sizeof take_bytes - 1, restore_timeout_ms);
    if (settings_changed) set_settings(wanted_settings());
    resized = 1;
    errno = saved_errno;
}

// A stop from elsewhere (Ctrl-Z is a plain key during the run) gives the
// terminal back to the shell first. In an orphaned process group the stop
// is discarded and raise returns at once, so the terminal is taken again
// here and not only when SIGCONT comes.
void suspend_on_signal(int signal_number) {
    int saved_errno = errno;
    if (screen_taken)
        write_until(terminal.fd, give_back_bytes, sizeof give_back_bytes - 1, restore_timeout_ms);
    if (settings_changed) set_settings(terminal.startup);
    install(signal_number, SIG_DFL, 0);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);  // stops here until continued
    install(signal_number, suspend_on_signal, SA_RESTART);
    resume_on_signal(SIGCONT);
    errno = saved_errno;
}

void note_resize(int) {
    resized = 1;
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
    return terminal_open_device("/dev/tty");
}

bool terminal_open_device(const char* path) {
    if (terminal.opened) return terminal.fd >= 0;
    terminal.opened = true;
    int fd = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    if (tcgetattr(fd, &terminal.startup) != 0) {
        close(fd);
        return false;
    }
    terminal.fd = fd;
    const char* names[] = {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
    for (const char* name : names) {
        if (name != nullptr && *name != '\0') {
            terminal.utf8 = locale_name_is_utf8(name);
            break;
        }
    }
    return true;
}

bool terminal_present() {
    return terminal.fd >= 0;
}

int terminal_fd() {
    return terminal.fd;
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

void terminal_install_restore_handlers() {
    if (terminal.fd < 0) return;
    stack_t stack = {};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
    for (int s : restore_signals) install(s, restore_on_signal, SA_ONSTACK);
    install(SIGTSTP, suspend_on_signal, SA_RESTART);
    install(SIGCONT, resume_on_signal, SA_RESTART);
    install(SIGWINCH, note_resize, SA_RESTART);
}

bool terminal_take_screen() {
    if (terminal.fd < 0) return false;
    if (screen_taken) return true;
    write_until(terminal.fd, take_bytes, sizeof take_bytes - 1, restore_timeout_ms);
    screen_taken = 1;
    apply_modes();
    return true;
}

void terminal_give_screen_back() {
    if (terminal.fd < 0 || !screen_taken) return;
    write_until(terminal.fd, give_back_bytes, sizeof give_back_bytes - 1, restore_timeout_ms);
    screen_taken = 0;
    apply_modes();
}

void terminal_restore_settings() {
    if (terminal.fd < 0) return;
    terminal.signal_keys_off = false;
    terminal.watching_keys = false;
    if (settings_changed) set_settings(terminal.startup);
    settings_changed = 0;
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

int terminal_queued_input() {
    int count = 0;
    if (terminal.fd < 0 || ioctl(terminal.fd, FIONREAD, &count) != 0) return 0;
    return count;
}

long terminal_write_some(const char* bytes, std::size_t length) {
    if (terminal.fd < 0) return -1;
    for (;;) {
        ssize_t n = write(terminal.fd, bytes, length);
        if (n >= 0) {
            bytes_written += static_cast<std::uint64_t>(n);
            return n;
        }
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

bool terminal_write_all(const char* bytes, std::size_t length, int timeout_ms) {
    if (terminal.fd < 0) return false;
    return write_until(terminal.fd, bytes, length, timeout_ms);
}

std::uint64_t terminal_bytes_written() {
    return bytes_written;
}

void terminal_drain() {
    if (terminal.fd < 0) return;
    while (tcdrain(terminal.fd) != 0 && errno == EINTR) {
    }
}

bool terminal_resize_pending() {
    return resized != 0;
}

bool terminal_take_resize() {
    if (!resized) return false;
    resized = 0;
    return true;
}
