// Derives the constants of the software elementary-function kernels and
// prints them as extended bit patterns, ready for numeric/soft_kernels.cpp.
//
// Everything is computed here in binary128 (__float128, 113-bit significand)
// from series whose terms are exact rationals: reciprocal factorials for the
// sine, cosine and 2^f polynomials, ln 2 from 2·atanh(1/3), π from Machin's
// formula, atan(j/16) by halving the argument twice and summing the Taylor
// series, log2(j/32) from 2·atanh((x − 1)/(x + 1)) / ln 2 and 2^(j/32)
// from the exponential series. Each value is correct to well below 10^-30 before it is rounded to
// a 64-bit significand (nearest even, by the compiler's conversion), so each
// printed constant is the extended value nearest the true one.
//
// Usage: build/soft-coefficients  (prints C++ initialisers to standard output)
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)

using quad = __float128;

namespace {

// The extended bits of q, rounded to nearest even.
void print(const char* comment, quad q) {
    long double x = static_cast<long double>(q);
    unsigned char bytes[16] = {};
    std::memcpy(bytes, &x, 10);
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&sign_exponent, bytes + 8, 2);
    std::printf("    ext(0x%04X, 0x%016llX),  // %s\n", sign_exponent,
                static_cast<unsigned long long>(significand), comment);
}

quad absolute(quad q) {
    return q < 0 ? -q : q;
}

quad square_root(quad v) {
    quad y = 1;
    while (y * y < v) y *= 2;
    for (int i = 0; i < 200; ++i) y = (y + v / y) / 2;
    return y;
}

// Taylor series of atan for |x| well below 1.
quad atan_series(quad x) {
    quad sum = 0, power = x, x2 = x * x;
    for (int k = 0; k < 400; ++k) {
        quad term = power / (2 * k + 1);
        sum += (k & 1) ? -term : term;
        power *= x2;
        if (absolute(power) < quad(1e-40)) break;
    }
    return sum;
}

// atan(x) for 0 ≤ x ≤ 1: two halvings, atan(x) = 2·atan(x / (1 + √(1 + x²))).
quad arctangent(quad x) {
    for (int i = 0; i < 2; ++i) x = x / (1 + square_root(1 + x * x));
    return 4 * atan_series(x);
}

quad natural_log_2() {
    quad third = quad(1) / 3, sum = 0, power = third;
    for (int k = 0; k < 200; ++k) {
        sum += power / (2 * k + 1);
        power *= third * third;
    }
    return 2 * sum;
}

// ln x for 1/2 ≤ x ≤ 2: 2·atanh((x − 1)/(x + 1)), the ratio at most 1/3.
quad natural_log(quad x) {
    quad s = (x - 1) / (x + 1), sum = 0, power = s;
    for (int k = 0; k < 400; ++k) {
        sum += power / (2 * k + 1);
        power *= s * s;
        if (absolute(power) < quad(1e-40)) break;
    }
    return 2 * sum;
}

// e^x for |x| ≤ 1: the Taylor series.
quad exponential(quad x) {
    quad sum = 1, term = 1;
    for (int k = 1; k < 200; ++k) {
        term = term * x / k;
        sum += term;
    }
    return sum;
}

quad pi() {
    return 16 * atan_series(quad(1) / 5) - 4 * atan_series(quad(1) / 239);
}

}  // namespace

int main() {
    char comment[64];
    const quad ln2 = natural_log_2();

    std::printf("// sine: (-1)^k / (2k+1)!, k = 1..9\n");
    quad factorial = 1;
    for (int n = 1; n <= 19; ++n) {
        factorial *= n;
        if (n % 2 == 1 && n >= 3) {
            std::snprintf(comment, sizeof comment, "%s1/%d!", (n / 2) % 2 ? "-" : "", n);
            print(comment, ((n / 2) % 2 ? -1 : 1) / factorial);
        }
    }
    std::printf("// cosine: (-1)^k / (2k)!, k = 1..10\n");
    factorial = 1;
    for (int n = 1; n <= 20; ++n) {
        factorial *= n;
        if (n % 2 == 0) {
            std::snprintf(comment, sizeof comment, "%s1/%d!", (n / 2) % 2 ? "-" : "", n);
            print(comment, ((n / 2) % 2 ? -1 : 1) / factorial);
        }
    }
    std::printf("// arctangent series: (-1)^k / (2k+1), k = 1..6\n");
    for (int k = 1; k <= 6; ++k) {
        std::snprintf(comment, sizeof comment, "%s1/%d", k % 2 ? "-" : "", 2 * k + 1);
        print(comment, quad(k % 2 ? -1 : 1) / (2 * k + 1));
    }
    std::printf("// atan(j/16), j = 0..16\n");
    for (int j = 0; j <= 16; ++j) {
        std::snprintf(comment, sizeof comment, "atan(%d/16)", j);
        print(comment, arctangent(quad(j) / 16));
    }
    std::printf("// log2 series: 2 / ((2k+1) ln 2), k = 0..4\n");
    for (int k = 0; k <= 4; ++k) {
        std::snprintf(comment, sizeof comment, "2/(%d ln 2)", 2 * k + 1);
        print(comment, 2 / ((2 * k + 1) * ln2));
    }
    std::printf("// log2(j/32), j = 22..46\n");
    for (int j = 22; j <= 46; ++j) {
        std::snprintf(comment, sizeof comment, "log2(%d/32)", j);
        print(comment, natural_log(quad(j) / 32) / ln2);
    }
    std::printf("// 2^(j/32), j = 0..31\n");
    for (int j = 0; j < 32; ++j) {
        std::snprintf(comment, sizeof comment, "2^(%d/32)", j);
        print(comment, exponential(quad(j) / 32 * ln2));
    }
    std::printf("// 2^f: (ln 2)^k / k!, k = 1..7\n");
    quad term = 1;
    for (int k = 1; k <= 7; ++k) {
        term = term * ln2 / k;
        std::snprintf(comment, sizeof comment, "(ln 2)^%d/%d!", k, k);
        print(comment, term);
    }
    std::printf("// constants\n");
    print("ln 2", ln2);
    print("log2 e", 1 / ln2);
    print("pi/2", pi() / 2);
    print("pi/4", pi() / 4);
    print("sqrt 2", square_root(2));
    return 0;
}

#else

int main() {
    std::puts("soft_coefficients needs binary128 and the 80-bit format of an x86 host");
    return 1;
}

#endif
