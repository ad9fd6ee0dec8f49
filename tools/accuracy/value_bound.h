// ValueBound: how far a printed value of phases 1, 2 and 5 to 8 may lie
// from its true value when the arithmetic that printed it is correct.
//
// Method. A value is v = double(((f(u) + r) + c)) printed as its number
// text, with f one elementary function of a whole number u, r a draw and c
// the phase's addend (0, 3.1415926 or 2.7; phase 1 A is f(u) + f(u)). Any
// correct arithmetic, the x87 of any make, an emulated one and the software
// arithmetic, forms f(u) as the function at a slightly shifted argument,
// within a small relative error:
//
//   |f~(u) - f(u)| <= |f'(u)| * kappa * u + rho * |f(u)|
//
// kappa: the trigonometric functions reduce the argument by an approximation
// of pi/4 that is at most 1.25e-20 too large (the software arithmetic and the
// earlier units use exactly that one, the later units a closer one), so the
// argument is shifted by the quotient times that, at most 1.6e-20 * u; kappa
// is 2e-20. The other functions take no reduction (kappa 0), except the
// exponential, whose 2^t loses |u| * 2^-64 of t: rho grows by |u| * 2^-63.
// rho = 2^-52: two units of a double. The x87's own functions are within
// about one unit of extended; an emulator that computes them in double is
// within one unit of double; two units cover both with room.
// f'(u) is cos, -sin, 1 + tan^2, 1/(1 + u^2), 1/u, e^u, taken from the
// C library at extended precision: a bound needs no last digit.
// Each addition in extended rounds by at most 2^-64 of its result, the
// store to double by 2^-53, and the number text is within 0.551 units of the
// 15th significant digit of the stored double (half a unit for the rounding
// to 15 digits, 0.5002 of a unit of the 16th for the first stage, and the
// scaling's few units of extended). The true value itself is known to 64
// bits. The bound is the sum, so it holds for every correct arithmetic, and
// most of it is the text's own rounding: a change of any of the first ten
// significant digits lies outside it, and of the 15th most changes do
// (tests/check_mutation_test.cpp measures the share by position).
//
// Special cases: the power (phase 2, C for x >= 709) is x * x exactly in
// double; its bound is only the text's, which for a whole number below 2^32
// is zero: the text must be the true one.
#pragma once

// The largest |printed - true| that a correct arithmetic can give for value
// `column` of phase 1, 2 or 5 to 8 at x, whose exact value is `exact`.
long double value_bound(int phase, long x, int column, long double exact);

// The constants of the bound, for the man page and the tests.
inline constexpr long double bound_kappa = 2e-20L;
inline constexpr long double bound_rho = 0x1p-52L;
inline constexpr long double bound_text_units = 0.551L;
