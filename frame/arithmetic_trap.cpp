// ArithmeticTrap: the SIGFPE handler and its resumption in the report path.
#include "frame/arithmetic_trap.h"

#include <signal.h>
#include <ucontext.h>

#include <cstdint>

#include "common/types.h"
#include "frame/arithmetic_settings.h"
#include "frame/error_report.h"
#include "platform/terminal_signals.h"

namespace {

// The error number for a trap that left no x87 flags: from the signal's code.
std::uint16_t signal_code_error(int code) {
    return (code == FPE_INTDIV || code == FPE_FLTDIV) ? error_division_by_zero : error_overflow;
}

void on_arithmetic_trap(int signal_number, siginfo_t* info, void* context) {
    if (info->si_code <= 0) {
        // Sent, not raised by an instruction: give the terminal back and end
        // the way the signal ends.
        terminal_restore_for_signal();
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigaction(signal_number, &plain, nullptr);
        raise(signal_number);
        return;
    }
#if defined(__x86_64__)
    auto* machine = &static_cast<ucontext_t*>(context)->uc_mcontext;
    std::uint16_t error_number = 0;
    std::uintptr_t failing = 0;
    if (machine->fpregs != nullptr) {
        error_number = x87_trap_error(machine->fpregs->swd, machine->fpregs->cwd);
        failing = machine->fpregs->rip;
        // Clear the flags, the summary and busy bits, and empty the register
        // stack: the report path is entered as a function is, with no x87
        // values live, and must not take the same trap again at its first x87
        // instruction.
        machine->fpregs->swd &= static_cast<std::uint16_t>(~0xB8FF);
        machine->fpregs->ftw = 0;
    }
    if (error_number == 0 || failing == 0) {
        if (error_number == 0) error_number = signal_code_error(info->si_code);
        failing = static_cast<std::uintptr_t>(machine->gregs[REG_RIP]);
    }
    // Resume in report_error_at (error_number, failing) on the interrupted
    // stack: below its red zone, aligned as at a function's entry. The report
    // never returns, so no return address needs to be there.
    auto stack = static_cast<std::uintptr_t>(machine->gregs[REG_RSP]);
    stack = ((stack - 128) & ~static_cast<std::uintptr_t>(15)) - 8;
    machine->gregs[REG_RSP] = static_cast<greg_t>(stack);
    machine->gregs[REG_RDI] = static_cast<greg_t>(error_number);
    machine->gregs[REG_RSI] = static_cast<greg_t>(failing);
    machine->gregs[REG_RIP] = reinterpret_cast<greg_t>(&report_error_at);
#else
    // Without the x86-64 register layout: the address the kernel reports, and
    // the report runs inside the handler.
    (void)context;
    report_error_at(signal_code_error(info->si_code),
                    reinterpret_cast<std::uintptr_t>(info->si_addr));
#endif
}

}  // namespace

void install_arithmetic_trap() {
    struct sigaction action {};
    action.sa_sigaction = on_arithmetic_trap;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
}
