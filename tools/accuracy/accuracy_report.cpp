/*
 * Measures how far the printed numbers of a listing lie from their true values and words the
 * result as report lines. function_values gives each text its phase, step and column;
 * assess_accuracy computes one Outcome per value on worker threads, then merges them on the
 * calling thread in input order, so the counts and worst places do not depend on the number of
 * threads. AccuracyReport::lines only formats what that merge stored.
 */
#include "tools/accuracy/accuracy_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/phases.h"
#include "display/number_text.h"

namespace {

constexpr long steps = steps_per_phase;

// What one comparison found.
struct Outcome {
    // Also false for a phase without functions; the fields below then keep their defaults and must
    // not be read as a measurement.
    bool readable = false;
    bool right = false;
    TrueValue truth{};
    long double units = 0;
    long double relative = 0;
};

// The printed text as a number: the exponent letter D read as e.
bool read_text(const std::string& text, long double& value) {
    // Works on a copy: strtold does not know D as an exponent letter, and compare still needs the
    // original text.
    std::string s = text;
    for (char& ch : s)
        if (ch == 'D') ch = 'e';
    char* end = nullptr;
    value = std::strtold(s.c_str(), &end);
    // The whole text must be consumed, so "1.5x" is refused, while a blank in the sign position is
    // skipped by strtold. An empty text needs its own test, because end would then equal both its
    // start and its end.
    return !s.empty() && end == s.c_str() + s.size();
}

// The power of ten of the first significant digit of a non-zero value.
int decimal_exponent(long double v) {
    v = std::fabs(v);
    int e = static_cast<int>(std::floor(std::log10(v)));
    // log10 is rounded, so its floor can be one off near a power of ten: had 1000 given 2.999, e
    // would be 2 and the second test would raise it to 3.
    if (std::pow(10.0L, e) > v) --e;
    if (std::pow(10.0L, e + 1) <= v) ++e;
    return e;
}

Outcome compare(const PrintedValue& printed) {
    Outcome out;
    long double shown = 0;
    // Returning here also keeps true_value from being called for phases 3 and 4, whose table
    // entries are null.
    out.readable = read_text(printed.text, shown) && phase_has_functions(printed.phase);
    if (!out.readable) return out;
    out.truth = true_value(printed.phase, printed.x, printed.column);
    // Judged on the text, character for character: a tiny error alone does not make a value right.
    out.right = out.truth.decided && format_double(out.truth.value).view() == printed.text;
    const long double exact = out.truth.exact;
    const long double error = std::fabs(shown - exact);
    if (exact != 0) {
        // For exact = 123.4 the exponent is 2, so one unit is 10^-12.
        out.units = error / std::pow(10.0L, decimal_exponent(exact) - 14);
        out.relative = error / std::fabs(exact);
    } else {
        // A zero has no first digit and cannot be a divisor, so a miss counts as infinitely wrong.
        out.units = out.relative = error == 0 ? 0 : INFINITY;
    }
    return out;
}

void keep_worst(WorstError& worst, long double value, const PrintedValue& at) {
    // The first value is kept whatever its size, so a place is known even when all errors are 0;
    // of equal errors the earliest stays.
    if (worst.found && !(value > worst.value)) return;
    worst = {true, value, at.phase, at.x, at.column};
}

std::string place(const WorstError& w) {
    char text[64];
    std::snprintf(text, sizeof text, "phase %d, x = %ld, %c", w.phase, w.x, "ABC"[w.column]);
    return text;
}

}  // namespace

std::vector<PrintedValue> function_values(const std::vector<std::string>& listing_texts) {
    std::vector<PrintedValue> values;
    values.reserve(listing_texts.size());
    for (size_t i = 0; i < listing_texts.size(); ++i) {
        // The index alone gives the place, so the texts must be complete and in order from phase
        // 1: index 3 * steps + 4 is phase 2, x = 2, column 1 (B).
        const int phase = static_cast<int>(i / (3 * steps)) + 1;
        if (!phase_has_functions(phase)) continue;
        const long x = static_cast<long>(i / 3 % steps) + 1;
        values.push_back({phase, x, static_cast<int>(i % 3), listing_texts[i]});
    }
    return values;
}

AccuracyReport assess_accuracy(const std::vector<PrintedValue>& values, int threads) {
    std::vector<Outcome> outcomes(values.size());
    if (threads < 1) threads = 1;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // Strided split: with 3 threads, worker 1 takes values 1, 4, 7 and so on. No index is
            // shared and the vector is already at full size, so no lock is needed.
            for (size_t i = t; i < values.size(); i += threads) outcomes[i] = compare(values[i]);
        });
    // The merge below reads every outcome, so all workers must have finished.
    for (std::thread& w : workers) w.join();

    AccuracyReport report;
    for (size_t i = 0; i < values.size(); ++i) {
        const PrintedValue& v = values[i];
        const Outcome& o = outcomes[i];
        auto slot = std::find_if(report.phases.begin(), report.phases.end(),
                                 [&](const PhaseCount& p) { return p.phase == v.phase; });
        // insert may move the vector's storage, so slot is taken anew from its result before count
        // refers to it.
        if (slot == report.phases.end()) slot = report.phases.insert(slot, {v.phase});
        PhaseCount& count = *slot;
        ++count.values;
        if (!o.readable) {
            ++report.unreadable;
            // An unreadable text still counts in its phase's total, which lowers that share, but
            // enters no function's tally.
            continue;
        }
        if (o.right) ++count.right;
        if (!o.truth.decided) ++report.undecided;
        if (o.truth.precision > start_precision) ++report.raised;
        // Strictly greater, so hardest is the first value that reached the highest precision. Any
        // readable value exceeds the initial 0.
        if (o.truth.precision > report.most_precision) {
            report.most_precision = o.truth.precision;
            report.hardest = {v.phase, v.x, v.column,
                              std::string(format_double(o.truth.value).view())};
        }
        FunctionAccuracy& f = report.functions[static_cast<int>(function_of(v.phase, v.x, v.column))];
        ++f.values;
        if (o.right) ++f.right;
        keep_worst(f.units, o.units, v);
        keep_worst(f.relative, o.relative, v);
    }
    // Entries were added in the order their phases first appeared in the input, which need not be
    // ascending.
    std::sort(report.phases.begin(), report.phases.end(),
              [](const PhaseCount& a, const PhaseCount& b) { return a.phase < b.phase; });
    return report;
}

std::vector<std::string> AccuracyReport::lines() const {
    std::vector<std::string> out;
    char text[256];
    out.push_back(
        "accuracy: each printed value beside its true value (its formula evaluated exactly on "
        "the same draws, rounded once to double, printed as the program prints)");
    for (const PhaseCount& p : phases) {
        std::snprintf(text, sizeof text, "phase %d: %ld of %ld texts are the true value's (%.3f%%)",
                      p.phase, p.right, p.values,
                      p.values ? 100.0 * static_cast<double>(p.right) / static_cast<double>(p.values) : 0.0);
        out.push_back(text);
    }
    for (int i = 0; i < function_count; ++i) {
        const FunctionAccuracy& f = functions[i];
        // Past this test both worst errors have been set, so place describes a real value.
        if (f.values == 0) continue;
        std::snprintf(text, sizeof text,
                      "%s: %ld of %ld right; worst error %.2Lf units of the 15th significant "
                      "digit (%s), worst relative error %.2Le (%s)",
                      function_name(static_cast<Function>(i)), f.right, f.values, f.units.value,
                      place(f.units).c_str(), f.relative.value, place(f.relative).c_str());
        out.push_back(text);
    }
    // When no value was readable, hardest is all zeros and an empty text, so the column index
    // stays within "ABC".
    std::snprintf(text, sizeof text,
                  "true values: %ld needed more than %d bits, at most %d (phase %d, x = %ld, %c, "
                  "\"%s\")",
                  raised, start_precision, most_precision, hardest.phase, hardest.x,
                  "ABC"[hardest.column], hardest.text.c_str());
    out.push_back(text);
    if (undecided) out.push_back(std::to_string(undecided) + " true values left undecided");
    if (unreadable) out.push_back(std::to_string(unreadable) + " texts are not numbers");
    return out;
}
