#include "platform/arithmetic_fault.h"

#include <signal.h>
#include <ucontext.h>

#include "platform/terminal_signals.h"

namespace {

ArithmeticFaultClassifier classifier = nullptr;
ArithmeticFaultSink sink = nullptr;

void on_arithmetic_fault(int signal_number, siginfo_t* info, void* context) {
    if (info->si_code <= 0) {
        // Sent, not raised by an instruction: give the terminal back and end
        // the way the signal ends.
        end_process_by_signal(signal_number);
        return;
    }
    ArithmeticFault fault = {};
    fault.division_by_zero = info->si_code == FPE_INTDIV || info->si_code == FPE_FLTDIV;
#if defined(__x86_64__)
    auto* machine = &static_cast<ucontext_t*>(context)->uc_mcontext;
    if (machine->fpregs != nullptr) {
        fault.x87_saved = true;
        fault.x87_status = machine->fpregs->swd;
        fault.x87_control = machine->fpregs->cwd;
        fault.x87_instruction = machine->fpregs->rip;
    }
    fault.instruction = static_cast<std::uintptr_t>(machine->gregs[REG_RIP]);
    const ArithmeticFaultReport report = classifier(fault);
    if (machine->fpregs != nullptr) {
        // Clear the flags, the summary and busy bits, and empty the register
        // stack: the report is entered as a function is, with no x87 values
        // live.
        machine->fpregs->swd &= static_cast<std::uint16_t>(~0xB8FF);
        machine->fpregs->ftw = 0;
    }
    // Resume in the sink on the interrupted stack: below its red zone,
    // aligned as at a function's entry.
    auto stack = static_cast<std::uintptr_t>(machine->gregs[REG_RSP]);
    stack = ((stack - 128) & ~static_cast<std::uintptr_t>(15)) - 8;
    machine->gregs[REG_RSP] = static_cast<greg_t>(stack);
    machine->gregs[REG_RDI] = static_cast<greg_t>(report.error_number);
    machine->gregs[REG_RSI] = static_cast<greg_t>(report.address);
    machine->gregs[REG_RIP] = reinterpret_cast<greg_t>(sink);
#else
    (void)context;
    fault.instruction = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const ArithmeticFaultReport report = classifier(fault);
    sink(report.error_number, report.address);
#endif
}

}  // namespace

void install_arithmetic_fault_handler(ArithmeticFaultClassifier classify,
                                      ArithmeticFaultSink report) {
    classifier = classify;
    sink = report;
    struct sigaction action {};
    action.sa_sigaction = on_arithmetic_fault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
}
