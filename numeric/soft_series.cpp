// SoftSeries: the claims of the specialised operations as tests on their
// operands, and the range watch that counts and checks them.
#include "numeric/soft_series.h"

SoftSeriesWatch* soft_series_watch = nullptr;

namespace soft_series {

namespace {

bool normal(SoftExtended a) {
    return a.exponent >= 1 && a.exponent <= 0x7FFE && (a.significand >> 63) != 0;
}

// Notes operands outside the claims: the first ones are kept for the report.
void note_outside(SoftSeriesKind series, SoftExtended a, SoftExtended b, SoftExtended c) {
    SoftSeriesWatch& w = *soft_series_watch;
    if (w.outside++ == 0) {
        w.first_outside = series;
        w.operands[0] = a;
        w.operands[1] = b;
        w.operands[2] = c;
    }
}

}  // namespace

bool multiply_in_range(SoftExtended a, SoftExtended b) {
    // The product's exponent is e or e + 1 and at most one more from a
    // rounding carry, which cannot follow a product of 2^127 or more.
    const int e = a.exponent + b.exponent - bias;
    return normal(a) && normal(b) && e >= 1 && e <= 0x7FFD;
}

bool step_in_range(SoftExtended p, SoftExtended z, SoftExtended c, bool same_sign) {
    if (!multiply_in_range(p, z) || !normal(c)) return false;
    const SoftResult q = soft_multiply_general(p, z);
    if (!normal(q.value) || (q.value.negative == c.negative) != same_sign) return false;
    const int d = c.exponent - q.value.exponent;
    return d >= (same_sign ? 1 : 2) && d <= 63;
}

void note_multiply(SoftSeriesKind series, SoftExtended a, SoftExtended b) {
    if (soft_series_watch == nullptr) return;
    ++soft_series_watch->multiplies[static_cast<int>(series)];
    if (!multiply_in_range(a, b)) note_outside(series, a, b, SoftExtended{});
}

void note_step(SoftSeriesKind series, SoftExtended p, SoftExtended z, SoftExtended c,
               bool same_sign) {
    if (soft_series_watch == nullptr) return;
    ++soft_series_watch->steps[static_cast<int>(series)];
    if (!step_in_range(p, z, c, same_sign)) note_outside(series, p, z, c);
}

void note_general_call(SoftSeriesKind series) {
    if (soft_series_watch != nullptr) ++soft_series_watch->general_calls[static_cast<int>(series)];
}

}  // namespace soft_series
