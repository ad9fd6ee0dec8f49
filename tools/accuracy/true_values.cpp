#include "tools/accuracy/true_values.h"

#include <mpfr.h>

#include "bench/phases.h"

namespace {

constexpr double pi_addend = 3.1415926;  // the double the program adds in phase 7
constexpr float e_addend = 2.7f;         // the single it adds in phase 8

// One MPFR number with its lifetime tied to scope.
struct Big {
    mpfr_t v;
    explicit Big(mpfr_prec_t bits) { mpfr_init2(v, bits); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
};

// Adds an exact double to both ends of [lo, hi], widening outwards.
void add_both(Big& lo, Big& hi, double addend) {
    mpfr_add_d(lo.v, lo.v, addend, MPFR_RNDD);
    mpfr_add_d(hi.v, hi.v, addend, MPFR_RNDU);
}

}  // namespace

TrueValue true_value(int phase, long x, int column, int precision) {
    const Function f = function_of(phase, x, column);
    // The argument of the function: x, 2x for the cosine of phases 5 to 8, x + 1 for their log.
    const long u = function_argument(phase, x, column);
    Big argument(64);
    mpfr_set_si(argument.v, u, MPFR_RNDN);  // exact: u < 2^17
    for (int p = precision;; p *= 2) {
        // f(u) correctly rounded to p bits: the exact value lies within one unit of it.
        Big value(p);
        int inexact = 0;
        switch (f) {
            case Function::sine:
                inexact = mpfr_sin(value.v, argument.v, MPFR_RNDN);
                break;
            case Function::cosine:
                inexact = mpfr_cos(value.v, argument.v, MPFR_RNDN);
                break;
            case Function::tangent:
                inexact = mpfr_tan(value.v, argument.v, MPFR_RNDN);
                break;
            case Function::arctangent:
                inexact = mpfr_atan(value.v, argument.v, MPFR_RNDN);
                break;
            case Function::natural_log:
                inexact = mpfr_log(value.v, argument.v, MPFR_RNDN);
                break;
            case Function::exponential:
                inexact = mpfr_exp(value.v, argument.v, MPFR_RNDN);
                break;
            case Function::power:
                inexact = mpfr_sqr(value.v, argument.v, MPFR_RNDN);
                break;
        }
        // The ends have room for the unit below a power of two and for the sums.
        const mpfr_prec_t wide = p + 128;
        Big lo(wide), hi(wide), step(p);
        mpfr_set(lo.v, value.v, MPFR_RNDN);
        mpfr_set(hi.v, value.v, MPFR_RNDN);
        if (inexact != 0) {
            mpfr_set(step.v, value.v, MPFR_RNDN);
            mpfr_nextbelow(step.v);
            mpfr_set(lo.v, step.v, MPFR_RNDN);
            mpfr_set(step.v, value.v, MPFR_RNDN);
            mpfr_nextabove(step.v);
            mpfr_set(hi.v, step.v, MPFR_RNDN);
        }
        if (phase == 1 && column == 0) {  // sine(x) + sine(x): doubling is exact
            mpfr_mul_2ui(lo.v, lo.v, 1, MPFR_RNDD);
            mpfr_mul_2ui(hi.v, hi.v, 1, MPFR_RNDU);
        }
        if (phase == 2 ? column < 2 : phase >= 5) add_both(lo, hi, listing_draw(phase, x, column));
        if (phase == 7) add_both(lo, hi, pi_addend);
        if (phase == 8) add_both(lo, hi, static_cast<double>(e_addend));

        const double low = mpfr_get_d(lo.v, MPFR_RNDN);
        const double high = mpfr_get_d(hi.v, MPFR_RNDN);
        if (low == high || p >= max_precision) {
            Big middle(wide + 1);
            mpfr_add(middle.v, lo.v, hi.v, MPFR_RNDN);
            mpfr_div_2ui(middle.v, middle.v, 1, MPFR_RNDN);
            return {low, mpfr_get_ld(middle.v, MPFR_RNDN), low == high, p};
        }
    }
}

void release_true_value_caches() {
    mpfr_free_cache();
}
