#include "tools/accuracy/value_bound.h"

#include <cmath>

#include "tools/lib/checked_listing.h"
#include "tools/lib/phase_functions.h"

namespace {

constexpr long double extended_half_unit = 0x1p-64L;
constexpr long double double_half_unit = 0x1p-53L;

// f(u) and |f'(u)| of the value's function, in extended; the bound needs no last digit.
void function_and_slope(Function f, long double u, long double& value, long double& slope) {
    switch (f) {
        case Function::sine:
            value = std::sin(u), slope = std::fabs(std::cos(u));
            break;
        case Function::cosine:
            value = std::cos(u), slope = std::fabs(std::sin(u));
            break;
        case Function::tangent:
            value = std::tan(u), slope = 1 + value * value;
            break;
        case Function::arctangent:
            value = std::atan(u), slope = 1 / (1 + u * u);
            break;
        case Function::natural_log:
            value = std::log(u), slope = 1 / u;
            break;
        case Function::exponential:
            value = std::exp(u), slope = value;
            break;
        case Function::power:
            value = u * u, slope = 2 * u;
            break;
        case Function::none:  // the exact phases have no bound
            value = 0, slope = 0;
            break;
    }
}

}  // namespace

long double value_bound(int phase, long x, int column, long double exact) {
    const Function f = function_of(phase, x, column);
    if (f == Function::power) return 0;  // x * x, exact in double and in its text
    const long double u = static_cast<long double>(function_argument(phase, x, column));
    long double fu = 0, slope = 0;
    function_and_slope(f, u, fu, slope);
    const bool reduced = f == Function::sine || f == Function::cosine || f == Function::tangent;
    long double rho = bound_rho;
    if (f == Function::exponential) rho += u * 0x1p-63L;
    const long double shift = reduced ? bound_kappa * u : 0;
    // The slope can grow over the shift (the tangent near a pole): take its
    // largest value over the shifted interval by the second-order term.
    long double error = (slope + (reduced ? 2 * std::fabs(fu) * (1 + slope) * shift : 0)) * shift +
                        rho * std::fabs(fu);
    const Phase& row = ::phase(phase);
    const PhaseValue& form = row.values[column];
    long double sum = std::fabs(fu);
    if (form.doubled) {  // f(u) + f(u)
        error *= 2;
        sum *= 2;
        error += extended_half_unit * sum;
    }
    if (form.drawn) {
        sum += 1;
        error += extended_half_unit * sum;
    }
    if (row.addend != 0) {
        sum += std::fabs(static_cast<long double>(row.addend));
        error += extended_half_unit * sum;
    }
    const long double stored = std::fabs(exact) + error;
    error += double_half_unit * stored;
    const long double largest = std::fabs(exact) + error;
    error += bound_text_units * fifteenth_digit_unit(largest == 0 ? 1e-300L : largest);
    error += extended_half_unit * 2 * std::fabs(exact);  // the exact value's own 64 bits
    return error;
}
