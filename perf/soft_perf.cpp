// Cost per call of the software extended operations and functions, each
// beside its x87 counterpart in the same run (the ratio is the figure: the
// machines are shared). Arguments run through the program's own ranges.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "common/soft_extended.h"
#include "numeric/soft_kernels.h"
#include "numeric/soft_math.h"
#include "numeric/soft_series.h"

namespace {

// Must stay a power of two: the loops wrap their index with a mask of argument_count - 1, which
// would skip elements for other sizes.
constexpr int argument_count = 1024;

// The program's integers 1..1024 as extended values in both representations.
struct Arguments {
    std::array<SoftExtended, argument_count> soft;
    std::array<long double, argument_count> unit;
    Arguments() {
        for (int i = 0; i < argument_count; ++i) {
            // Integers up to 1024 fit a single's 24-bit significand exactly, so soft[i] and
            // unit[i] hold the same value. Starting at 1 keeps zero away from the divisions and
            // logarithms.
            soft[i] = widen<SoftExtended>(static_cast<single>(i + 1));
            unit[i] = static_cast<long double>(i + 1);
        }
    }
};

// Built on the first call. The runners call this before their loop, so the filling is not timed.
const Arguments& arguments() {
    static const Arguments a;
    return a;
}

// Pairs each value with the one 37 places on, wrapping at the end: i = 0 gives 1 and 38, i = 1000
// gives 1001 and 14. The first operand is therefore the smaller one except for the last 37
// indices.
template <class Op>
void run_soft_binary(benchmark::State& state, Op op) {
    const auto& a = arguments().soft;
    int i = 0;
    for (auto _ : state) {
        SoftExtended r = op(a[i], a[(i + 37) & (argument_count - 1)]);
        // Forces the result to exist; without it the compiler could drop an operation whose value
        // is not used.
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (argument_count - 1);
    }
}

// The result type is deduced because an operation may return something other than SoftExtended, as
// a conversion to double can.
template <class Op>
void run_soft_unary(benchmark::State& state, Op op) {
    const auto& a = arguments().soft;
    int i = 0;
    for (auto _ : state) {
        auto r = op(a[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (argument_count - 1);
    }
}

void BM_SoftAdd(benchmark::State& s) {
    run_soft_binary(s, soft_add);
}
void BM_SoftSubtract(benchmark::State& s) {
    run_soft_binary(s, soft_subtract);
}
void BM_SoftMultiply(benchmark::State& s) {
    run_soft_binary(s, soft_multiply);
}
void BM_SoftDivide(benchmark::State& s) {
    run_soft_binary(s, soft_divide);
}
// Selects the smaller operand, so the comparison's outcome is used; BM_X87Compare makes the same
// choice.
void BM_SoftCompare(benchmark::State& s) {
    run_soft_binary(s, [](SoftExtended a, SoftExtended b) {
        return compare_values(a, b) == Ordering::less ? a : b;
    });
}
void BM_SoftStoreDouble(benchmark::State& s) {
    run_soft_unary(s, soft_to_double);
}
void BM_SoftWidenSingle(benchmark::State& s) {
    // The bit pattern of 1.0f, the same input in each iteration.
    std::uint32_t bits = 0x3F800000;
    for (auto _ : s) {
        // Hides the value from the optimiser; otherwise the conversion of a known constant could
        // be done once, ahead of the loop.
        benchmark::DoNotOptimize(bits);
        SoftExtended r = soft_from_single(bits);
        benchmark::DoNotOptimize(r);
    }
}
void BM_SoftSine(benchmark::State& s) {
    run_soft_unary(s, [](SoftExtended a) { return sine(a); });
}
void BM_SoftCosine(benchmark::State& s) {
    run_soft_unary(s, [](SoftExtended a) { return cosine(a); });
}
void BM_SoftTangent(benchmark::State& s) {
    run_soft_unary(s, [](SoftExtended a) { return tangent(a); });
}
void BM_SoftArctangent(benchmark::State& s) {
    run_soft_unary(s, [](SoftExtended a) { return arctangent(a); });
}
void BM_SoftNaturalLog(benchmark::State& s) {
    run_soft_unary(s, [](SoftExtended a) { return natural_log(a); });
}
void BM_SoftExponential(benchmark::State& s) {
    run_soft_unary(s, [](SoftExtended a) { return exponential(a); });
}
void BM_SoftPower(benchmark::State& s) {
    // Widened once outside the loop and captured, so only the power itself is timed. The results
    // are squares, from 1 to 1048576.
    SoftExtended two = widen<SoftExtended>(2.0f);
    run_soft_unary(s, [two](SoftExtended a) { return power(a, two); });
}

// The x87 set further down is registered in the same order, so the two lists can be read side by
// side.
BENCHMARK(BM_SoftAdd);
BENCHMARK(BM_SoftSubtract);
BENCHMARK(BM_SoftMultiply);
BENCHMARK(BM_SoftDivide);
BENCHMARK(BM_SoftCompare);
BENCHMARK(BM_SoftStoreDouble);
BENCHMARK(BM_SoftWidenSingle);
BENCHMARK(BM_SoftSine);
BENCHMARK(BM_SoftCosine);
BENCHMARK(BM_SoftTangent);
BENCHMARK(BM_SoftArctangent);
BENCHMARK(BM_SoftNaturalLog);
BENCHMARK(BM_SoftExponential);
BENCHMARK(BM_SoftPower);

// ---- The kernels' series: the specialised operations against the public
// ones that the series used before (fast path, then the general path).

// Horner steps in one dependent chain, as the kernels run them: the sign of
// c alternates, so each product is opposite to the next coefficient (the
// difference kind) and the value stays near c. z is about 0.3.
constexpr SoftExtended chain_z{false, 0x3FFD, 0x9A3C5E1F0B2D4C6Bu};
// About 1.386. With z near 0.301 the chain's magnitude settles near 1.386 / 1.301 = 1.065: the
// first steps give -0.969, 1.094 and -1.057.
constexpr SoftExtended chain_c{false, 0x3FFF, 0xB17217F7D1CF79ABu};

// Each step needs the previous p, so the figure is the latency of a step, not the throughput of
// independent ones.
void BM_SeriesStepDifference(benchmark::State& state) {
    SoftExtended p = chain_c;
    SoftExtended c = chain_c;
    for (auto _ : state) {
        // Flip before the step: p starts with c's sign, so the first product is positive and needs
        // a negative c. After that p takes c's sign each time, and the next flip makes them
        // opposite again.
        c.negative = !c.negative;
        p = soft_series::step<false>(p, chain_z, c).sum.value;
        benchmark::DoNotOptimize(p);
    }
}
// Same start values and sign flips as BM_SeriesStepDifference, so the two differ only in the
// operations used.
void BM_SeriesStepDifferencePublic(benchmark::State& state) {
    SoftExtended p = chain_c;
    SoftExtended c = chain_c;
    for (auto _ : state) {
        c.negative = !c.negative;
        p = soft_add(soft_multiply(p, chain_z), c);
        benchmark::DoNotOptimize(p);
    }
}
// The sum kind: every sign positive, z small (about 10^-4, as in log2).
constexpr SoftExtended small_z{false, 0x3FF1, 0xD1B71758E219652Cu};
// Here c keeps its sign, so product and coefficient are both positive. p stays at about 1.3864,
// since each step adds only about 0.00014 to c.
void BM_SeriesStepSum(benchmark::State& state) {
    SoftExtended p = chain_c;
    for (auto _ : state) {
        p = soft_series::step<true>(p, small_z, chain_c).sum.value;
        benchmark::DoNotOptimize(p);
    }
}
void BM_SeriesStepSumPublic(benchmark::State& state) {
    SoftExtended p = chain_c;
    for (auto _ : state) {
        p = soft_add(soft_multiply(p, small_z), chain_c);
        benchmark::DoNotOptimize(p);
    }
}
// A chain of products that stays near 1: p·z·(1/z') with both near 1.
constexpr SoftExtended near_one_above{false, 0x3FFF, 0x8000000000001234u};
// In units of 2^-63 the factor above exceeds 1 by 4660 and this one falls short by 4096. A pair
// thus grows p by about 564 units, or 6e-17, too little to move it noticeably over a long run.
constexpr SoftExtended near_one_below{false, 0x3FFE, 0xFFFFFFFFFFFFE000u};
// One iteration is two dependent products, so halve the time for the cost of one.
void BM_SeriesMultiply(benchmark::State& state) {
    SoftExtended p = chain_c;
    for (auto _ : state) {
        p = soft_series::multiply(soft_series::multiply(p, near_one_above).value, near_one_below)
                .value;
        benchmark::DoNotOptimize(p);
    }
}
void BM_SeriesMultiplyPublic(benchmark::State& state) {
    SoftExtended p = chain_c;
    for (auto _ : state) {
        p = soft_multiply(soft_multiply(p, near_one_above), near_one_below);
        benchmark::DoNotOptimize(p);
    }
}

// The kernels on reduced arguments in [2^-10, P), on the specialised
// operations and on the general ones (the public operations, step for step).
struct ReducedArguments {
    std::array<SoftExtended, argument_count> r;
    std::array<SoftExtended, argument_count> a;  // for log2: 1.5 to 1024
    ReducedArguments() {
        for (int i = 0; i < argument_count; ++i) {
            r[i] =
                soft_reduce_quarter_pi(widen<SoftExtended>(static_cast<single>(i + 1))).remainder;
            // Exponents are biased by 0x3FFF, so this tests for a magnitude below 2^-10, zero
            // included. Such remainders are replaced by a fixed value of about 0.264, which keeps
            // the kernels within their stated range.
            if (r[i].exponent < 0x3FFF - 10)
                r[i] = SoftExtended{false, 0x3FFD, 0x8765432187654321u};
            // The added half is exact in a single and keeps every argument off the powers of two.
            a[i] = widen<SoftExtended>(static_cast<single>(i + 1) + 0.5f);
        }
    }
};
const ReducedArguments& reduced() {
    static const ReducedArguments a;
    return a;
}

// Like run_soft_unary, but the caller chooses the array, which is already built when the loop
// starts. The deduced result type also admits the sine and cosine pair.
template <class Kernel>
void run_kernel(benchmark::State& state, const std::array<SoftExtended, argument_count>& args,
                Kernel kernel) {
    int i = 0;
    for (auto _ : state) {
        auto v = kernel(args[i]);
        benchmark::DoNotOptimize(v);
        i = (i + 1) & (argument_count - 1);
    }
}
void BM_SineKernel(benchmark::State& s) {
    run_kernel(s, reduced().r, soft_sine_kernel);
}
void BM_SineKernelGeneral(benchmark::State& s) {
    run_kernel(s, reduced().r, soft_sine_kernel_general);
}
void BM_CosineKernel(benchmark::State& s) {
    run_kernel(s, reduced().r, soft_cosine_kernel);
}
void BM_CosineKernelGeneral(benchmark::State& s) {
    run_kernel(s, reduced().r, soft_cosine_kernel_general);
}
void BM_SineCosineKernel(benchmark::State& s) {
    run_kernel(s, reduced().r, soft_sine_cosine_kernel);
}
// Runs the two general kernels one after the other, so the joint kernel is measured against the
// cost of separate calls.
void BM_SineCosineKernelGeneral(benchmark::State& s) {
    run_kernel(s, reduced().r, [](SoftExtended r) {
        return SoftSineCosine{soft_sine_kernel_general(r), soft_cosine_kernel_general(r)};
    });
}
void BM_Log2(benchmark::State& s) {
    run_kernel(s, reduced().a, soft_log2);
}
void BM_Log2General(benchmark::State& s) {
    run_kernel(s, reduced().a, soft_log2_general);
}

BENCHMARK(BM_SeriesStepDifference);
BENCHMARK(BM_SeriesStepDifferencePublic);
BENCHMARK(BM_SeriesStepSum);
BENCHMARK(BM_SeriesStepSumPublic);
BENCHMARK(BM_SeriesMultiply);
BENCHMARK(BM_SeriesMultiplyPublic);
BENCHMARK(BM_SineKernel);
BENCHMARK(BM_SineKernelGeneral);
BENCHMARK(BM_CosineKernel);
BENCHMARK(BM_CosineKernelGeneral);
BENCHMARK(BM_SineCosineKernel);
BENCHMARK(BM_SineCosineKernelGeneral);
BENCHMARK(BM_Log2);
BENCHMARK(BM_Log2General);

#if defined(__x86_64__) || defined(__i386__)

// The x87 counterparts: one instruction or the short sequence the unit's
// own functions take, on st(0).
long double x87_sine(long double a) {
    // The operand is replaced in st(0). fsin needs a magnitude below 2^63, which arguments up to
    // 1024 meet.
    asm("fsin" : "+t"(a));
    return a;
}
long double x87_cosine(long double a) {
    asm("fcos" : "+t"(a));
    return a;
}
long double x87_tangent(long double a) {
    long double one;
    asm("fptan" : "+t"(a), "=u"(one));
    return a / one;
}
long double x87_arctangent(long double a) {
    long double r;
    long double one = 1.0L;
    // fpatan takes the arctangent of st(1) / st(0), here a / 1, and pops one register. The st(1)
    // clobber tells the compiler that this input is consumed.
    asm("fpatan" : "=t"(r) : "0"(one), "u"(a) : "st(1)");
    return r;
}
// y × log2 x.
long double x87_y_log2_x(long double y, long double x) {
    long double r;
    // Pops as fpatan does, hence the same clobber. x must be positive for an ordinary result.
    asm("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}
// 2^t for |t| < 16384: 2^frac by f2xm1, scaled by 2^round(t).
long double x87_power_of_two(long double t) {
    long double n, f, r;
    // Under the default rounding to nearest, f lies within half of zero, inside the range of -1 to
    // 1 that f2xm1 accepts. For t = 1.4427, n is 1 and f is 0.4427; f2xm1 gives 0.3591, adding 1
    // gives 1.3591, and scaling by 2 gives 2.718.
    asm("frndint" : "=t"(n) : "0"(t));
    f = t - n;
    asm("f2xm1" : "+t"(f));
    f = f + 1.0L;
    // fscale does not pop, so n stays in st(1) and no clobber is needed.
    asm("fscale" : "=t"(r) : "0"(f), "u"(n));
    return r;
}
// ln a = ln 2 × log2 a; for 1024 that is 0.6931 × 10 = 6.931.
long double x87_natural_log(long double a) {
    return x87_y_log2_x(0.693147180559945309417232121458176568L, a);
}
// Multiplies by log2 e to change the base. The largest argument, 1024, becomes about 1477.3, well
// under the limit of 16384.
long double x87_exponential(long double a) {
    return x87_power_of_two(a * 1.44269504088896340735992468100189214L);
}
// Goes through the logarithm, so base must be positive. For 1024 squared, t is 2 × 10 = 20 and the
// result 1048576.
long double x87_power(long double base, long double exponent) {
    return x87_power_of_two(x87_y_log2_x(exponent, base));
}

// Keeps the loop and the 37-place pairing of run_soft_binary, so both sides see equal operands and
// similar loop overhead; change the two together.
template <class Op>
void run_unit_binary(benchmark::State& state, Op op) {
    const auto& a = arguments().unit;
    int i = 0;
    for (auto _ : state) {
        long double r = op(a[i], a[(i + 37) & (argument_count - 1)]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (argument_count - 1);
    }
}

template <class Op>
void run_unit_unary(benchmark::State& state, Op op) {
    const auto& a = arguments().unit;
    int i = 0;
    for (auto _ : state) {
        auto r = op(a[i]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (argument_count - 1);
    }
}

void BM_X87Add(benchmark::State& s) {
    run_unit_binary(s, [](long double a, long double b) { return a + b; });
}
void BM_X87Subtract(benchmark::State& s) {
    run_unit_binary(s, [](long double a, long double b) { return a - b; });
}
void BM_X87Multiply(benchmark::State& s) {
    run_unit_binary(s, [](long double a, long double b) { return a * b; });
}
void BM_X87Divide(benchmark::State& s) {
    run_unit_binary(s, [](long double a, long double b) { return a / b; });
}
void BM_X87Compare(benchmark::State& s) {
    run_unit_binary(s, [](long double a, long double b) { return a < b ? a : b; });
}
void BM_X87StoreDouble(benchmark::State& s) {
    run_unit_unary(s, [](long double a) { return static_cast<double>(a); });
}
void BM_X87WidenSingle(benchmark::State& s) {
    float v = 1.0f;
    for (auto _ : s) {
        // Keeps v opaque, as in BM_SoftWidenSingle, so that the widening is carried out in each
        // iteration.
        benchmark::DoNotOptimize(v);
        long double r = v;
        benchmark::DoNotOptimize(r);
    }
}
void BM_X87Sine(benchmark::State& s) {
    run_unit_unary(s, x87_sine);
}
void BM_X87Cosine(benchmark::State& s) {
    run_unit_unary(s, x87_cosine);
}
void BM_X87Tangent(benchmark::State& s) {
    run_unit_unary(s, x87_tangent);
}
void BM_X87Arctangent(benchmark::State& s) {
    run_unit_unary(s, x87_arctangent);
}
void BM_X87NaturalLog(benchmark::State& s) {
    run_unit_unary(s, x87_natural_log);
}
void BM_X87Exponential(benchmark::State& s) {
    run_unit_unary(s, x87_exponential);
}
void BM_X87Power(benchmark::State& s) {
    run_unit_unary(s, [](long double a) { return x87_power(a, 2.0L); });
}

BENCHMARK(BM_X87Add);
BENCHMARK(BM_X87Subtract);
BENCHMARK(BM_X87Multiply);
BENCHMARK(BM_X87Divide);
BENCHMARK(BM_X87Compare);
BENCHMARK(BM_X87StoreDouble);
BENCHMARK(BM_X87WidenSingle);
BENCHMARK(BM_X87Sine);
BENCHMARK(BM_X87Cosine);
BENCHMARK(BM_X87Tangent);
BENCHMARK(BM_X87Arctangent);
BENCHMARK(BM_X87NaturalLog);
BENCHMARK(BM_X87Exponential);
BENCHMARK(BM_X87Power);

#endif

}  // namespace
