// The elementary functions against true values on the program's own
// arguments, and under the run's arithmetic traps.
//
// True values come from MPFR, correctly rounded at 128 bits: they share no
// code with the x87 unit (the C library's own long double logarithm, for one,
// is the same fyl2x instruction) and are far closer than the 2e-15 claimed
// here. The errors are formed at that precision too, so only the final error
// figure is rounded to long double.

// The functions on the host's extended type exist only where it is the x87's.
#if defined(__x86_64__) || defined(__i386__)
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "numeric/elementary_math.h"

namespace {

constexpr mpfr_prec_t truth_bits = 128;

// One MPFR number at truth_bits.
struct Big {
    mpfr_t v;
    Big() { mpfr_init2(v, truth_bits); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    ~Big() { mpfr_clear(v); }
};

// A correctly rounded MPFR function such as mpfr_sin.
using TrueFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// truth = f(x), x taken exactly (an extended value needs 64 of the 128 bits).
void true_value(Big& truth, TrueFunction f, extended x) {
    Big argument;
    mpfr_set_ld(argument.v, x, MPFR_RNDN);
    f(truth.v, argument.v, MPFR_RNDN);
}

// The error measure of the accuracy claims: absolute up to 1, relative above.
long double scaled_error(extended computed, const Big& truth) {
    Big error, scale;
    mpfr_set_ld(error.v, computed, MPFR_RNDN);
    mpfr_sub(error.v, error.v, truth.v, MPFR_RNDN);
    mpfr_abs(error.v, error.v, MPFR_RNDN);
    mpfr_abs(scale.v, truth.v, MPFR_RNDN);
    if (mpfr_cmp_ui(scale.v, 1) > 0) mpfr_div(error.v, error.v, scale.v, MPFR_RNDN);
    return mpfr_get_ld(error.v, MPFR_RNDN);
}

struct Worst {
    long double error = 0;
    int where = 0;
};

// The largest scaled error of `function` against `truth` on first .. last,
// each argument a whole number widened from single as the phases do it.
Worst worst_error(extended (*function)(extended), TrueFunction truth, int first, int last) {
    Worst worst;
    Big value;
    for (int i = first; i <= last; ++i) {
        const extended x = static_cast<single>(i);
        true_value(value, truth, x);
        const long double error = scaled_error(function(x), value);
        if (error > worst.error) worst = {error, i};
    }
    return worst;
}

TEST(ElementaryAccuracy, WithinTwoTimesTenToTheMinus15OnThePhaseArguments) {
    struct Case {
        const char* name;
        extended (*function)(extended);
        TrueFunction truth;
        int first, last;
    };
    const std::vector<Case> cases = {
        {"sine", sine, mpfr_sin, 1, 100000},
        {"cosine", cosine, mpfr_cos, 1, 100000},
        {"arctangent", arctangent, mpfr_atan, 1, 50000},
        {"natural_log", natural_log, mpfr_log, 1, 50001},
        {"exponential", exponential, mpfr_exp, 1, 708},
    };
    for (const Case& c : cases) {
        const Worst worst = worst_error(c.function, c.truth, c.first, c.last);
        EXPECT_LE(worst.error, 2e-15L) << c.name << " at " << worst.where;
        std::printf("%-12s worst error %.3Lg at %d\n", c.name, worst.error, worst.where);
    }
}

// Near a pole the unit's reduction error (about 1.3e-16 rad at 100000) is
// multiplied by the derivative 1 + tan^2, so the tangent is held to
// 2e-15 × (1 + tan^2) rather than 2e-15.
TEST(ElementaryAccuracy, TangentWithinTheBoundScaledByItsDerivative) {
    Worst worst_plain;
    long double worst_ratio = 0;
    int worst_ratio_at = 0;
    Big truth, derivative;
    for (int i = 1; i <= 100000; ++i) {
        const extended x = static_cast<single>(i);
        true_value(truth, mpfr_tan, x);
        const long double error = scaled_error(tangent(x), truth);
        mpfr_sqr(derivative.v, truth.v, MPFR_RNDN);
        mpfr_add_ui(derivative.v, derivative.v, 1, MPFR_RNDN);
        const long double ratio = error / mpfr_get_ld(derivative.v, MPFR_RNDN);
        if (error > worst_plain.error) worst_plain = {error, i};
        if (ratio > worst_ratio) {
            worst_ratio = ratio;
            worst_ratio_at = i;
        }
    }
    EXPECT_LE(worst_ratio, 2e-15L) << "at " << worst_ratio_at;
    std::printf("tangent      worst error %.3Lg at %d; worst error / (1 + tan^2) %.3Lg at %d\n",
                worst_plain.error, worst_plain.where, worst_ratio, worst_ratio_at);
}

#if defined(__x86_64__) || defined(__i386__)

// The run's control word: 64-bit precision, to nearest, invalid operation,
// division by zero and overflow unmasked.
constexpr unsigned short run_control_word = 0x1332;

void load_control_word(unsigned short word) {
    asm volatile("fldcw %0" : : "m"(word));
}

// Accepted arguments, edge ones included, must raise no trapped exception:
// the child process dies of SIGFPE if any kernel or check does.
TEST(ElementaryAccuracy, AcceptedArgumentsRaiseNoTrappedException) {
    EXPECT_EXIT(
        {
            load_control_word(run_control_word);
            extended sum = 0;
            for (int i = 1; i <= 100000; ++i) {
                const extended x = static_cast<single>(i);
                sum = sum + sine(x) + cosine(x) + tangent(x) + arctangent(x) + natural_log(x);
                if (i <= 708) sum = sum + exponential(x);
                if (i >= 709 && i <= 50000) sum = sum + power(x, 2.0L);
            }
            const extended nan = std::numeric_limits<extended>::quiet_NaN();
            const extended inf = std::numeric_limits<extended>::infinity();
            bool right = compare_values(nan, 1.0L) == Ordering::unordered &&
                         compare_values(1.0L, -nan) == Ordering::unordered &&
                         compare_values(-inf, inf) == Ordering::less;
            sum = sum + exponential(-11357.0L) + exponential(-inf) + power(-inf, -3.0L) +
                  power(2.0L, -16383.5L) + power(-1.0L, 5.0L) + power(0.0L, 0.0L) +
                  arctangent(std::numeric_limits<extended>::max()) +
                  natural_log(std::numeric_limits<extended>::min());
            std::_Exit(right && std::isfinite(sum) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

#endif

}  // namespace

#endif
