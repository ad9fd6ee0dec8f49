// ArithmeticFault: a fault of the processor's arithmetic (SIGFPE) handed to
// the program as a plain record, and the faulting thread resumed in the
// program's report.
//
// Method: a SIGFPE handler reads the thread's saved state: the host's reason
// (a division by zero or another fault), the x87 status and control words
// and the address of the last x87 instruction from the saved x87
// environment, and the address of the instruction that took the fault. The
// program's classifier turns that record into an error number and the
// address to report. The handler then leaves the saved x87 state as a
// function call expects it (exception flags, summary and busy bits clear,
// the register stack empty), so the report's first x87 instruction does not
// take the same fault again, and resumes the thread in the program's report
// function as if the failing instruction had called it: on the interrupted
// stack, below its red zone, aligned as at a function's entry, with the
// error number and the address as its arguments. The report never returns,
// so no return address is pushed. The report thus runs outside the handler,
// with the signal unblocked.
//
// Special cases: a SIGFPE sent by another process is not a fault of this
// one: the terminal is given back (TerminalSignals) and the process ends the
// signal's usual way, without a report. Without the x86-64 register layout
// the record holds no x87 state, the instruction is the address the host
// reports, and the report runs inside the handler.
#pragma once

#include <cstdint>

// What the faulting thread's saved state says.
struct ArithmeticFault {
    bool division_by_zero;           // the host's reason: integer or floating division by zero
    bool x87_saved;                  // the three x87 fields below were saved with the thread
    std::uint16_t x87_status;        // status word: exception flags, summary, stack top
    std::uint16_t x87_control;       // control word: the exception masks
    std::uintptr_t x87_instruction;  // address of the last x87 instruction; 0 if unknown
    std::uintptr_t instruction;      // address of the instruction that took the fault
};

// What the program makes of a fault: the report's arguments.
struct ArithmeticFaultReport {
    std::uint16_t error_number;
    std::uintptr_t address;
};

// Async-signal-safe: names the error and the address of a fault.
using ArithmeticFaultClassifier = ArithmeticFaultReport (*)(const ArithmeticFault& fault);

// Reports error_number as failing at address and ends the run; never returns.
using ArithmeticFaultSink = void (*)(std::uint16_t error_number, std::uintptr_t address);

// Installs the SIGFPE handler; called once at start-up.
void install_arithmetic_fault_handler(ArithmeticFaultClassifier classify,
                                      ArithmeticFaultSink report);
