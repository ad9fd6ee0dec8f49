// The arithmetic the benchmark is written in, independent of how it is done.
//
// The benchmark code is a template over the extended type X. For every X the
// same four operations exist: widen a single or a double into X exactly, and
// round an X to a double or a single when it is stored (an overflowing store
// is error 6 and stores nothing). The operators + - * / on X round every
// result to a 64-bit significand, to nearest with ties to even.
#pragma once

#include "common/types.h"

template <class X>
X widen(single value);
template <class X>
X widen(double value);

template <>
inline extended widen<extended>(single value) {
    return value;
}
template <>
inline extended widen<extended>(double value) {
    return value;
}

#if defined(__x86_64__) || defined(__i386__)
// One fstp and an fwait: under the run's arithmetic settings an overflowing
// store traps right there, before the result is copied anywhere, so the
// variable being stored keeps its old value. A plain conversion would go
// through a stack temporary and copy stale bytes before the trap is taken.
inline double store_double(extended value) {
    double stored;
    asm volatile("fstpl %0\n\tfwait" : "=m"(stored) : "t"(value) : "st");
    return stored;
}
inline single store_single(extended value) {
    single stored;
    asm volatile("fstps %0\n\tfwait" : "=m"(stored) : "t"(value) : "st");
    return stored;
}
#else
inline double store_double(extended value) {
    return static_cast<double>(value);
}
inline single store_single(extended value) {
    return static_cast<single>(value);
}
#endif
