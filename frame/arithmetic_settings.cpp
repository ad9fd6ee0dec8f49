// ArithmeticSettings: loading and reading the x87 control word.
#include "frame/arithmetic_settings.h"

#include "common/types.h"

void apply_arithmetic_settings() {
#if defined(__x86_64__) || defined(__i386__)
    // fnclex first: fldcw with an unmasked exception still pending would make
    // the next x87 instruction trap on a stale flag.
    const std::uint16_t word = arithmetic_control_word;
    asm volatile("fnclex\n\tfldcw %0" : : "m"(word) : "memory");
#endif
}

std::uint16_t x87_trap_error(std::uint16_t status_word, std::uint16_t control_word) {
    const unsigned raised = status_word & ~control_word & 0x3F;
    // Invalid operation (a stack fault included) first: it is the exception
    // the unit reports when several arrive with one instruction.
    if (raised & x87_invalid) return error_overflow;
    if (raised & x87_zero_divide) return error_division_by_zero;
    if (raised & x87_overflow) return error_overflow;
    return 0;
}
