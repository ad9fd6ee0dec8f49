// The public SoftExtended operations: each runs its core and raises the
// run-time error that the run's arithmetic settings attach to a trapped flag,
// so nothing is returned or stored once an error is due.
#include "common/services.h"
#include "common/soft_extended.h"

void soft_raise_trapped(unsigned flags) {
    if (flags & soft_division_by_zero) raise_error(error_division_by_zero);
    if (flags & (soft_invalid | soft_overflow)) raise_error(error_overflow);
}

namespace {

SoftExtended checked(SoftResult r) {
    soft_raise_trapped(r.flags);
    return r.value;
}

}  // namespace

SoftExtended soft_add(SoftExtended a, SoftExtended b) {
    return checked(soft_add_core(a, b));
}

SoftExtended soft_subtract(SoftExtended a, SoftExtended b) {
    return checked(soft_subtract_core(a, b));
}

SoftExtended soft_multiply(SoftExtended a, SoftExtended b) {
    return checked(soft_multiply_core(a, b));
}

SoftExtended soft_divide(SoftExtended a, SoftExtended b) {
    return checked(soft_divide_core(a, b));
}

SoftExtended soft_sqrt(SoftExtended a) {
    return checked(soft_sqrt_core(a));
}

SoftExtended soft_from_single(std::uint32_t bits) {
    return checked(soft_from_single_core(bits));
}

SoftExtended soft_from_double(std::uint64_t bits) {
    return checked(soft_from_double_core(bits));
}

std::uint32_t soft_to_single(SoftExtended a) {
    SoftStore32 s = soft_to_single_core(a);
    soft_raise_trapped(s.flags);
    return s.bits;
}

std::uint64_t soft_to_double(SoftExtended a) {
    SoftStore64 s = soft_to_double_core(a);
    soft_raise_trapped(s.flags);
    return s.bits;
}

Ordering compare_values(SoftExtended left, SoftExtended right) {
    unsigned flags = 0;
    return soft_compare_core(left, right, flags);
}
