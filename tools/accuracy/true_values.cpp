#include "tools/accuracy/true_values.h"

#include <mpfr.h>

#include <iterator>

#include "bench/phases.h"

namespace {

// One MPFR number with its lifetime tied to scope.
struct Big {
    mpfr_t v;
    explicit Big(mpfr_prec_t bits) { mpfr_init2(v, bits); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
};

// [lo, hi], an interval that surely holds the exact value, built at p bits;
// its ends have room for the unit below a power of two and for the sums.
struct Enclosure {
    mpfr_prec_t p;
    Big lo, hi;
    explicit Enclosure(mpfr_prec_t bits) : p(bits), lo(bits + 128), hi(bits + 128) {}
};

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// [lo, hi] <- f(u) correctly rounded to p bits, one unit of it each way
// when it is inexact: the exact f(u) lies within.
void enclose(Enclosure& e, MpfrFunction f, long u) {
    Big argument(64);
    mpfr_set_si(argument.v, u, MPFR_RNDN);  // exact: u < 2^17
    Big value(e.p), step(e.p);
    const int inexact = f(value.v, argument.v, MPFR_RNDN);
    mpfr_set(e.lo.v, value.v, MPFR_RNDN);
    mpfr_set(e.hi.v, value.v, MPFR_RNDN);
    if (inexact != 0) {
        mpfr_set(step.v, value.v, MPFR_RNDN);
        mpfr_nextbelow(step.v);
        mpfr_set(e.lo.v, step.v, MPFR_RNDN);
        mpfr_set(step.v, value.v, MPFR_RNDN);
        mpfr_nextabove(step.v);
        mpfr_set(e.hi.v, step.v, MPFR_RNDN);
    }
}

// Adds an exact double to both ends, widening outwards.
void add(Enclosure& e, double addend) {
    mpfr_add_d(e.lo.v, e.lo.v, addend, MPFR_RNDD);
    mpfr_add_d(e.hi.v, e.hi.v, addend, MPFR_RNDU);
}

// Doubles both ends: exact.
void twice(Enclosure& e) {
    mpfr_mul_2ui(e.lo.v, e.lo.v, 1, MPFR_RNDD);
    mpfr_mul_2ui(e.hi.v, e.hi.v, 1, MPFR_RNDU);
}

// Each phase's formulas, written again from the formulas themselves rather
// than from the program's steps or the table's description of them: the
// true values are worth something only as an evaluation of their own.

// Phase 1: A = sine(x) + sine(x), B = cosine(x), C = tangent(x).
void phase_1(Enclosure& e, int, long x, int column) {
    if (column == 0) {
        enclose(e, mpfr_sin, x);
        twice(e);
    } else {
        enclose(e, column == 1 ? mpfr_cos : mpfr_tan, x);
    }
}

// Phase 2: A = arctangent(x) + r, B = natural_log(x) + r, C = exponential(x)
// below 709 and x^2 from it on (exact).
void phase_2(Enclosure& e, int phase, long x, int column) {
    if (column < 2) {
        enclose(e, column == 0 ? mpfr_atan : mpfr_log, x);
        add(e, listing_draw(phase, x, column));
    } else {
        enclose(e, x >= static_cast<long>(power_from) ? mpfr_sqr : mpfr_exp, x);
    }
}

// Phases 5 and 6: A = cosine(x + x) + r, B = sine((x - x) + x) + r,
// C = natural_log((x / x) + x) + r; x + x, (x - x) + x and (x / x) + x are exact.
void phase_5_or_6(Enclosure& e, int phase, long x, int column) {
    if (column == 0) enclose(e, mpfr_cos, 2 * x);
    if (column == 1) enclose(e, mpfr_sin, x);
    if (column == 2) enclose(e, mpfr_log, x + 1);
    add(e, listing_draw(phase, x, column));
}

// Phase 7: as phase 5, each plus the double 3.1415926.
void phase_7(Enclosure& e, int phase, long x, int column) {
    phase_5_or_6(e, phase, x, column);
    add(e, pi_addend);
}

// Phase 8: as phase 5, each plus the single 2.7.
void phase_8(Enclosure& e, int phase, long x, int column) {
    phase_5_or_6(e, phase, x, column);
    add(e, static_cast<double>(e_addend));
}

// One entry per row of the phase table, phase n at n - 1; the exact phases
// have none (their values are exact arithmetic, tools/lib/exact_values.h).
using RowTruth = void (*)(Enclosure&, int phase, long x, int column);
constexpr RowTruth row_truths[] = {
    phase_1, phase_2, nullptr, nullptr, phase_5_or_6, phase_5_or_6, phase_7, phase_8,
};

constexpr bool one_truth_per_row() {
    if (std::size(row_truths) != static_cast<std::size_t>(phase_count)) return false;
    for (int n = 1; n <= phase_count; ++n)
        if ((row_truths[n - 1] == nullptr) != phase(n).exact) return false;
    return true;
}
static_assert(one_truth_per_row(), "every phase that is not exact has its true values");

}  // namespace

TrueValue true_value(int phase, long x, int column, int precision) {
    const RowTruth truth = row_truths[phase - 1];
    for (int p = precision;; p *= 2) {
        Enclosure e(p);
        truth(e, phase, x, column);
        const double low = mpfr_get_d(e.lo.v, MPFR_RNDN);
        const double high = mpfr_get_d(e.hi.v, MPFR_RNDN);
        if (low == high || p >= max_precision) {
            Big middle(p + 129);
            mpfr_add(middle.v, e.lo.v, e.hi.v, MPFR_RNDN);
            mpfr_div_2ui(middle.v, middle.v, 1, MPFR_RNDN);
            return {low, mpfr_get_ld(middle.v, MPFR_RNDN), low == high, p};
        }
    }
}

void release_true_value_caches() {
    mpfr_free_cache();
}
