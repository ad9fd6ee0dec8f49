// ArithmeticTrap: a trapped x87 exception becomes a run-time error report.
//
// Method: the unit raises an unmasked exception as a pending flag; the next x87
// instruction takes the trap, which the kernel delivers as SIGFPE. The handler
// reads the saved x87 state: the unmasked flags give the error number (invalid
// operation and overflow 6, division by zero 11) and the saved instruction
// pointer the address of the failing arithmetic instruction itself, not of the
// one that took the trap. It clears the pending flags in the saved state and
// resumes the thread in the report path as if the failing instruction had
// called it, so the report runs outside the signal handler with the signal
// unblocked. Without pending x87 flags (an integer division, a fault of another
// unit) the number comes from the signal's code and the address from the
// faulting instruction. A SIGFPE sent by another process is not an arithmetic
// error: it ends the process the signal's usual way, without a report.
#pragma once

// Installs the SIGFPE handler; called once at start-up.
void install_arithmetic_trap();
