// The elementary functions against true values on the program's own
// arguments, and under the run's arithmetic traps.
//
// True values come from the 113-bit quadmath functions: they share no code
// with the x87 unit (the C library's own long double logarithm, for one, is
// the same fyl2x instruction) and are far closer than the 2e-15 claimed here.

// The functions on the host's extended type exist only where it is the x87's.
#if defined(__x86_64__) || defined(__i386__)
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "numeric/elementary_math.h"

namespace {

using quad = __float128;

// The error measure of the accuracy claims: absolute up to 1, relative above.
long double scaled_error(extended computed, quad truth) {
    const quad error = fabsq(static_cast<quad>(computed) - truth);
    return static_cast<long double>(error / fmaxq(1, fabsq(truth)));
}

struct Worst {
    long double error = 0;
    int where = 0;
};

// The largest scaled error of `function` against `truth` on first .. last,
// each argument a whole number widened from single as the phases do it.
template <typename Function, typename Truth>
Worst worst_error(Function function, Truth truth, int first, int last) {
    Worst worst;
    for (int i = first; i <= last; ++i) {
        const extended x = static_cast<single>(i);
        const long double error = scaled_error(function(x), truth(static_cast<quad>(x)));
        if (error > worst.error) worst = {error, i};
    }
    return worst;
}

TEST(ElementaryAccuracy, WithinTwoTimesTenToTheMinus15OnThePhaseArguments) {
    struct Case {
        const char* name;
        extended (*function)(extended);
        quad (*truth)(quad);
        int first, last;
    };
    const std::vector<Case> cases = {
        {"sine", sine, [](quad x) { return sinq(x); }, 1, 100000},
        {"cosine", cosine, [](quad x) { return cosq(x); }, 1, 100000},
        {"arctangent", arctangent, [](quad x) { return atanq(x); }, 1, 50000},
        {"natural_log", natural_log, [](quad x) { return logq(x); }, 1, 50001},
        {"exponential", exponential, [](quad x) { return expq(x); }, 1, 708},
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
    for (int i = 1; i <= 100000; ++i) {
        const extended x = static_cast<single>(i);
        const quad truth = tanq(static_cast<quad>(x));
        const long double error = scaled_error(tangent(x), truth);
        const long double ratio = error / static_cast<long double>(1 + truth * truth);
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
