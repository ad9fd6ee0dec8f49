// ScoreSummary: what several runs' scores say together, as benchmark tools
// summarise repeated timings.
//
// Method. The scores are sorted; the minimum and maximum are the ends, the
// median the middle score (the mean of the two middle ones for an even
// count), the mean their sum over the count and the standard deviation the
// sample one (divided by count - 1). The score moves in steps of 1/256 or
// 1/128 s, so the median is what to quote and the range shows the steps;
// the mean and deviation are given beside them for those who average.
//
// Special cases: no scores give a summary of count 0 and no figures; one
// score has no deviation (0 is reported, and the line leaves it out). A
// listing that is wrong still has a score when its result line was read;
// the summary counts it, beside the count of wrong listings.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/checked_listing.h"

struct ScoreSummary {
    int count = 0;
    double minimum = 0, median = 0, maximum = 0;
    double mean = 0, deviation = 0;
};

ScoreSummary summarise_scores(std::vector<double> scores);

// One line for the user, for example
// "score of 10 listings: median 0.1015625 s, range 0.09765625 s to 0.109375 s;
// mean 0.1012 s, standard deviation 0.0036 s".
std::string summary_line(const ScoreSummary& summary);

// The summary of several checked listings: how many are right, wrong or
// refused, then the scores of those whose result line was read, one line per
// arithmetic when x87 and software runs are mixed (their scores differ by
// about two).
std::vector<std::string> listings_summary_lines(const std::vector<CheckedListing>& listings);
