// Cost per call of the software extended operations and functions, each
// beside its x87 counterpart in the same run (the ratio is the figure: the
// machines are shared). Arguments run through the program's own ranges.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "common/soft_extended.h"

namespace {

constexpr int argument_count = 1024;

// The program's integers 1..1024 as extended values in both representations.
struct Arguments {
    std::array<SoftExtended, argument_count> soft;
    std::array<long double, argument_count> unit;
    Arguments() {
        for (int i = 0; i < argument_count; ++i) {
            soft[i] = widen<SoftExtended>(static_cast<single>(i + 1));
            unit[i] = static_cast<long double>(i + 1);
        }
    }
};

const Arguments& arguments() {
    static const Arguments a;
    return a;
}

template <class Op>
void run_soft_binary(benchmark::State& state, Op op) {
    const auto& a = arguments().soft;
    int i = 0;
    for (auto _ : state) {
        SoftExtended r = op(a[i], a[(i + 37) & (argument_count - 1)]);
        benchmark::DoNotOptimize(r);
        i = (i + 1) & (argument_count - 1);
    }
}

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
void BM_SoftSqrt(benchmark::State& s) {
    run_soft_unary(s, soft_sqrt);
}
void BM_SoftCompare(benchmark::State& s) {
    run_soft_binary(s, [](SoftExtended a, SoftExtended b) {
        return compare_values(a, b) == Ordering::less ? a : b;
    });
}
void BM_SoftStoreDouble(benchmark::State& s) {
    run_soft_unary(s, soft_to_double);
}
void BM_SoftWidenSingle(benchmark::State& s) {
    std::uint32_t bits = 0x3F800000;
    for (auto _ : s) {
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
    SoftExtended two = widen<SoftExtended>(2.0f);
    run_soft_unary(s, [two](SoftExtended a) { return power(a, two); });
}

BENCHMARK(BM_SoftAdd);
BENCHMARK(BM_SoftSubtract);
BENCHMARK(BM_SoftMultiply);
BENCHMARK(BM_SoftDivide);
BENCHMARK(BM_SoftSqrt);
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

#if defined(__x86_64__) || defined(__i386__)

// The x87 counterparts: one instruction or the short sequence the unit's
// own functions take, on st(0).
long double x87_sine(long double a) {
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
    asm("fpatan" : "=t"(r) : "0"(one), "u"(a) : "st(1)");
    return r;
}
// y × log2 x.
long double x87_y_log2_x(long double y, long double x) {
    long double r;
    asm("fyl2x" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
    return r;
}
// 2^t for |t| < 16384: 2^frac by f2xm1, scaled by 2^round(t).
long double x87_power_of_two(long double t) {
    long double n, f, r;
    asm("frndint" : "=t"(n) : "0"(t));
    f = t - n;
    asm("f2xm1" : "+t"(f));
    f = f + 1.0L;
    asm("fscale" : "=t"(r) : "0"(f), "u"(n));
    return r;
}
long double x87_natural_log(long double a) {
    return x87_y_log2_x(0.693147180559945309417232121458176568L, a);
}
long double x87_exponential(long double a) {
    return x87_power_of_two(a * 1.44269504088896340735992468100189214L);
}
long double x87_power(long double base, long double exponent) {
    return x87_power_of_two(x87_y_log2_x(exponent, base));
}
long double x87_sqrt(long double a) {
    asm("fsqrt" : "+t"(a));
    return a;
}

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
void BM_X87Sqrt(benchmark::State& s) {
    run_unit_unary(s, x87_sqrt);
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
BENCHMARK(BM_X87Sqrt);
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
