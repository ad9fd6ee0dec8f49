#include "tools/lib/score_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

ScoreSummary summarise_scores(std::vector<double> scores) {
    ScoreSummary s;
    s.count = static_cast<int>(scores.size());
    if (scores.empty()) return s;
    std::sort(scores.begin(), scores.end());
    const size_t n = scores.size();
    s.minimum = scores.front();
    s.maximum = scores.back();
    s.median = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2;
    double sum = 0;
    for (const double v : scores) sum += v;
    s.mean = sum / static_cast<double>(n);
    if (n > 1) {
        double squares = 0;
        for (const double v : scores) squares += (v - s.mean) * (v - s.mean);
        s.deviation = std::sqrt(squares / static_cast<double>(n - 1));
    }
    return s;
}

namespace {

// A score in its shortest exact form: scores are multiples of 1/256 s and
// their medians of 1/512 s, which a fixed count of decimals would round.
std::string exact(double v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::string(text, end);
}

}  // namespace

std::string summary_line(const ScoreSummary& s) {
    if (s.count == 0) return "score: no listing gave one";
    if (s.count == 1) return "score of 1 listing: " + exact(s.median) + " s";
    char spread[96];
    std::snprintf(spread, sizeof spread, "; mean %.4f s, standard deviation %.4f s", s.mean,
                  s.deviation);
    return "score of " + std::to_string(s.count) + " listings: median " + exact(s.median) +
           " s, range " + exact(s.minimum) + " s to " + exact(s.maximum) + " s" + spread;
}
