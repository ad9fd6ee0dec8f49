// ArithmeticTrap: a trapped x87 exception becomes a run-time error report.
//
// Method: the unit raises an unmasked exception as a pending flag; the next x87
// instruction takes the trap, which the host delivers as an arithmetic fault
// (platform/arithmetic_fault.h) with the thread's saved x87 state. The
// unmasked pending flags give the error number (invalid operation and
// overflow 6, division by zero 11) and the saved x87 instruction pointer the
// address of the failing arithmetic instruction itself, not of the one that
// took the trap. The platform clears the pending flags in the saved state and
// resumes the thread in the report path as if the failing instruction had
// called it, so the report runs outside the signal handler with the signal
// unblocked. Without pending x87 flags (an integer division, a fault of
// another unit) the number comes from the host's reason (division by zero 11,
// anything else 6) and the address from the faulting instruction. A fault
// sent by another process is not an arithmetic error: it ends the process the
// signal's usual way, without a report.
#pragma once

// Installs the trap's handler; called once at start-up.
void install_arithmetic_trap();
