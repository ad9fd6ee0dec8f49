// ArithmeticTrap: what a trapped fault means, and its hand-over to the report.
#include "frame/arithmetic_trap.h"

#include <cstdint>

#include "common/types.h"
#include "frame/arithmetic_settings.h"
#include "frame/error_report.h"
#include "platform/arithmetic_fault.h"

namespace {

// The error number and the failing address of a fault: from the pending x87
// flags and the last x87 instruction where they are saved; otherwise (an
// integer division, a fault of another unit) from the host's reason and the
// faulting instruction.
ArithmeticFaultReport classify_fault(const ArithmeticFault& fault) {
    std::uint16_t error_number = 0;
    std::uintptr_t failing = 0;
    if (fault.x87_saved) {
        error_number = x87_trap_error(fault.x87_status, fault.x87_control);
        failing = fault.x87_instruction;
    }
    if (error_number == 0 || failing == 0) {
        if (error_number == 0)
            error_number = fault.division_by_zero ? error_division_by_zero : error_overflow;
        failing = fault.instruction;
    }
    return {error_number, failing};
}

}  // namespace

void install_arithmetic_trap() {
    install_arithmetic_fault_handler(classify_fault, report_error_at);
}
