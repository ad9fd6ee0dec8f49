#include "numeric/x87_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

namespace x87 {

extended sine(const extended& a) {
    extended result;
    asm volatile("fsin" : "=t"(result) : "0"(a));
    return result;
}

extended cosine(const extended& a) {
    extended result;
    asm volatile("fcos" : "=t"(result) : "0"(a));
    return result;
}

extended tangent(const extended& a) {
    // fptan replaces a by tan a and pushes 1.0 above it.
    extended numerator;
    extended denominator;
    asm volatile("fptan" : "=t"(denominator), "=u"(numerator) : "0"(a));
    return numerator / denominator;
}

extended arctangent_of_ratio(const extended& y, const extended& x) {
    // fpatan takes x in st(0), y in st(1) and leaves atan(y / x) in place of y.
    extended result;
    asm volatile("fpatan" : "=t"(result) : "0"(x), "u"(y) : "st(1)");
    return result;
}

extended natural_log(const extended& a) {
    extended ln2;
    asm volatile("fldln2" : "=t"(ln2));
    // fyl2x takes a in st(0), the factor in st(1) and leaves factor × log2 a.
    extended result;
    asm volatile("fyl2x" : "=t"(result) : "0"(a), "u"(ln2) : "st(1)");
    return result;
}

extended log2(const extended& a) {
    extended one;
    asm volatile("fld1" : "=t"(one));
    extended result;
    asm volatile("fyl2x" : "=t"(result) : "0"(a), "u"(one) : "st(1)");
    return result;
}

extended two_to_the(const extended& t) {
    // n = t rounded to the nearest integer; f = t - n is exact and lies in
    // [-1/2, 1/2], inside the range that f2xm1 accepts.
    extended n;
    asm volatile("frndint" : "=t"(n) : "0"(t));
    const extended f = t - n;
    extended two_to_f_minus_one;
    asm volatile("f2xm1" : "=t"(two_to_f_minus_one) : "0"(f));
    const extended two_to_f = 1.0L + two_to_f_minus_one;
    // fscale multiplies st(0) by 2^st(1), st(1) being an integer already.
    extended result;
    asm volatile("fscale" : "=t"(result) : "0"(two_to_f), "u"(n));
    return result;
}

}  // namespace x87

#endif
