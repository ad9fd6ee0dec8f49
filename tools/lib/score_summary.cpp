/*
 * Turns the scores of checked listings into lines of text. listings_summary_lines counts the
 * verdicts and sorts the scores into one group per arithmetic; each group, or all of them together
 * when at most one has scores, goes through summarise_scores for the figures and then summary_line
 * for the wording. A count of 0 carries the empty case through, so no figure is printed for it.
 */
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
    // The scores must be sorted by now. With 4 of them this averages indexes 1 and 2, with 5 it
    // takes index 2; 25/256 and 26/256 give 0.099609375.
    s.median = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2;
    double sum = 0;
    for (const double v : scores) sum += v;
    s.mean = sum / static_cast<double>(n);
    // A single score would divide 0 by 0 here, so its deviation keeps the default 0.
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
    // to_chars writes no terminator, so the end pointer sets the length.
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

std::vector<std::string> listings_summary_lines(const std::vector<CheckedListing>& listings) {
    long right = 0, wrong = 0, refused = 0;
    // Indexed by the numeric value of Arithmetic, which must stay within 0 to 2; the loop at the
    // end casts the index back for the name.
    std::vector<double> by_arithmetic[3];
    for (const CheckedListing& l : listings) {
        right += l.verdict == Verdict::right;
        wrong += l.verdict == Verdict::wrong;
        refused += l.verdict == Verdict::refused;
        if (l.has_score) by_arithmetic[static_cast<int>(l.arithmetic)].push_back(l.score);
    }
    std::vector<std::string> out;
    out.push_back(std::to_string(listings.size()) + " listings: " + std::to_string(right) +
                  " right, " + std::to_string(wrong) + " wrong, " + std::to_string(refused) +
                  " refused");
    int kinds = 0;
    for (const auto& scores : by_arithmetic) kinds += !scores.empty();
    // With no scores at all this branch still adds a line, the one saying that no listing gave a
    // score.
    if (kinds <= 1) {
        std::vector<double> all;
        for (const auto& scores : by_arithmetic)
            all.insert(all.end(), scores.begin(), scores.end());
        out.push_back(summary_line(summarise_scores(all)));
        return out;
    }
    for (int a = 0; a < 3; ++a) {
        if (by_arithmetic[a].empty()) continue;
        out.push_back(std::string(arithmetic_name(static_cast<Arithmetic>(a))) + ": " +
                      summary_line(summarise_scores(by_arithmetic[a])));
    }
    return out;
}
