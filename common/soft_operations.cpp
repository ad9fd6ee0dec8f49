// The traps of the software arithmetic: the run-time error that the run's
// arithmetic settings attach to a trapped flag. Every public operation passes
// its core's flags through here before it returns or stores anything.
#include "common/services.h"
#include "common/soft_extended.h"

void soft_raise_trapped(unsigned flags) {
    if (flags & soft_division_by_zero) raise_error(error_division_by_zero);
    if (flags & (soft_invalid | soft_overflow)) raise_error(error_overflow);
}
