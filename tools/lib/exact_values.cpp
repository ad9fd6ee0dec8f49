#include "tools/lib/exact_values.h"

#include <iterator>
#include <string>

#include "bench/phases.h"
#include "tools/lib/listing_draws.h"

namespace {

// Phase 3: A = (x + x) + 100 r, B = ((x - x) + x) + 100 r, C = x * x + 100 r.
long double phase_3(int phase, long x, int column) {
    const long double lx = static_cast<long double>(x);
    const long double r = listing_draw(phase, x, column) * 100.0L;
    if (column == 0) return (lx + lx) + r;
    if (column == 1) return ((lx - lx) + lx) + r;
    return lx * lx + r;
}

// Phase 4: A = (x + x) + r, B = ((x - x) + x) + r, C = ((x / x) + x) + r.
long double phase_4(int phase, long x, int column) {
    const long double lx = static_cast<long double>(x);
    const long double r = listing_draw(phase, x, column);
    if (column == 0) return (lx + lx) + r;
    if (column == 1) return ((lx - lx) + lx) + r;
    return ((lx / lx) + lx) + r;
}

// One entry per row of the phase table, phase n at n - 1; the phases that
// are not exact have none (their true values come from tools/accuracy).
using RowExact = long double (*)(int phase, long x, int column);
constexpr RowExact row_exacts[] = {
    nullptr, nullptr, phase_3, phase_4, nullptr, nullptr, nullptr, nullptr,
};

constexpr bool one_evaluation_per_exact_row() {
    if (std::size(row_exacts) != static_cast<std::size_t>(phase_count)) return false;
    for (int n = 1; n <= phase_count; ++n)
        if ((row_exacts[n - 1] != nullptr) != phase(n).exact) return false;
    return true;
}
static_assert(one_evaluation_per_exact_row(), "every exact phase has its evaluation");

// "phases 1, 2 and 5 to 8" for the phases whose exactness is `exact`: a
// run of three or more as a range, the others one by one.
std::string phases_text(bool exact) {
    std::string items[phase_count];
    int count = 0, phases = 0;
    for (int n = 1; n <= phase_count; ++n) {
        if (phase(n).exact != exact) continue;
        int end = n;
        while (end < phase_count && phase(end + 1).exact == exact) ++end;
        phases += end - n + 1;
        if (end >= n + 2) {
            items[count++] = std::to_string(n) + " to " + std::to_string(end);
        } else {
            for (int p = n; p <= end; ++p) items[count++] = std::to_string(p);
        }
        n = end;
    }
    std::string text = phases == 1 ? "phase " : "phases ";
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : i == count - 1 ? " and " : ", ") + items[i];
    return text;
}

}  // namespace

double exact_value(int phase, long x, int column) {
    return static_cast<double>(row_exacts[phase - 1](phase, x, column));
}

const char* exact_phases_text(bool exact) {
    static const std::string exact_text = phases_text(true);
    static const std::string other_text = phases_text(false);
    return exact ? exact_text.c_str() : other_text.c_str();
}
