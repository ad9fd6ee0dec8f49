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

// On the x87 these are single fstp instructions: an overflow traps under the
// run's arithmetic settings before anything is written.
inline double store_double(extended value) {
    return static_cast<double>(value);
}
inline single store_single(extended value) {
    return static_cast<single>(value);
}
