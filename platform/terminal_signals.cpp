#include "platform/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/stdout_bytes.h"
#include "platform/terminal_restore.h"

namespace {

// The fixed signals whose default action ends the process; the real-time
// signals are added in a loop. SIGKILL cannot be caught; SIGINT and SIGFPE
// have owners of their own (see the header).
constexpr int ending_signals[] = {
    SIGHUP,    SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS, SIGSEGV, SIGUSR1, SIGUSR2,
    SIGTERM,   SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS, SIGPIPE, SIGXFSZ, SIGALRM,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

alignas(16) char alternate_stack[64 * 1024];

void write_take_bytes() {
    const char* bytes = terminal.caps->take;
    std::size_t length = 0;
    while (bytes[length] != '\0') ++length;
    write_until(terminal.fd, bytes, length, restore_timeout_ms);
}

void default_and_raise(int signal_number) {
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal_number, &fallback, nullptr);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
}

// Gives the terminal back, writes the output's tail and ends the way the
// signal ends a process by default, status and core included.
void end_now(int signal_number) {
    terminal_restore_for_signal();
    default_and_raise(signal_number);
}

void restore_on_signal(int signal_number) {
    int saved_errno = errno;
    end_process_by_signal(signal_number);
    errno = saved_errno;
}

// The mask while a handler runs: every signal handled here, so that a
// second one cannot interleave its bytes with the first's.
sigset_t handled_mask() {
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : ending_signals) sigaddset(&mask, s);
    for (int s : stop_signals) sigaddset(&mask, s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&mask, s);
    sigaddset(&mask, SIGCONT);
    return mask;
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    action.sa_mask = handled_mask();
    sigaction(signal_number, &action, nullptr);
}

// Installs handler unless the signal was ignored when the process started.
void install_unless_ignored(int signal_number, void (*handler)(int), int flags) {
    struct sigaction current = {};
    if (sigaction(signal_number, nullptr, &current) != 0) return;
    if (current.sa_handler == SIG_IGN) return;
    install(signal_number, handler, flags);
}

// On continuing in the foreground the terminal is taken again: the settings
// the program last put in force (the prompt's while it shows, the run's
// otherwise, whatever the shell did meanwhile) and the screen, and the resize
// flag is set so that the whole screen is sent again. In the background
// nothing is touched:
// the terminal stays held until a continue finds the process in the
// foreground. A process continued in the background after a stop it could
// not see (SIGSTOP) gives the terminal back now, the shell's screen with it.
void resume_on_signal(int) {
    int saved_errno = errno;
    if (terminal.fd < 0) {
        errno = saved_errno;
        return;
    }
    if (!terminal_in_foreground()) {
        if (!terminal.shell_holds_terminal) {
            hand_terminal_back();
            terminal.shell_holds_terminal = 1;
        }
        errno = saved_errno;
        return;
    }
    terminal.shell_holds_terminal = 0;
    if (terminal.settings_changed || terminal.prompt_active)
        set_settings(terminal.fd, terminal.applied_settings);
    if (terminal.screen_taken) write_take_bytes();
    terminal.resize_pending = 1;
    errno = saved_errno;
}

// A stop (Ctrl-Z is a plain key during the run, so this comes from elsewhere
// or from touching the terminal in the background) gives the terminal back
// to the shell first. That holds also when the shell has taken the terminal
// already: a stop sent to a whole job can stop the processes the shell
// knows of (a wrapper shell, the rest of a pipeline) before this handler
// runs, and the shell takes its terminal then; the stop signals are blocked
// here, so the settings can still be put back from the background. In an
// orphaned process group the stop is discarded and raise returns at once,
// so the terminal is taken again here and not only when SIGCONT comes.
void suspend_on_signal(int signal_number) {
    int saved_errno = errno;
    if (terminal.fd >= 0 && !terminal.shell_holds_terminal) {
        hand_terminal_back();
        terminal.shell_holds_terminal = 1;
    }
    default_and_raise(signal_number);  // stops here until continued
    install(signal_number, suspend_on_signal, SA_RESTART);
    resume_on_signal(SIGCONT);
    errno = saved_errno;
}

void note_resize(int) {
    terminal.resize_pending = 1;
}

}  // namespace

void ignore_interrupt_signal() {
    std::signal(SIGINT, SIG_IGN);
}

void end_process_by_signal(int signal_number) {
    // A fault (a bad address, an illegal instruction) cannot come from inside
    // the write and must not return to the instruction that raised it.
    const bool fault = signal_number == SIGSEGV || signal_number == SIGBUS ||
                       signal_number == SIGILL || signal_number == SIGTRAP;
    if (!fault && stdout_defer_until_counted(signal_number, end_now)) return;
    end_now(signal_number);
}

void terminal_restore_for_signal() {
    hand_terminal_back();
    stdout_write_tail();
}

void terminal_install_restore_handlers() {
    stack_t stack = {};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
    for (int s : ending_signals) install_unless_ignored(s, restore_on_signal, SA_ONSTACK);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        install_unless_ignored(s, restore_on_signal, SA_ONSTACK);
    if (terminal.fd < 0) return;
    for (int s : stop_signals) install_unless_ignored(s, suspend_on_signal, SA_RESTART);
    install(SIGCONT, resume_on_signal, SA_RESTART);
    install(SIGWINCH, note_resize, SA_RESTART);
}
