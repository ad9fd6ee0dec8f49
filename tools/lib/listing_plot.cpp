#include "tools/lib/listing_plot.h"

#include <cmath>
#include <cstdio>

#include "tools/lib/listing_record.h"

namespace {

// The argument axis' right end: the largest argument rounded up to a
// multiple of half a power of ten, so that the ticks at quarters are round.
double axis_end(long largest) {
    const double step = std::pow(10.0, std::floor(std::log10(static_cast<double>(largest)))) / 2;
    return std::ceil(static_cast<double>(largest) / step) * step;
}

}  // namespace

std::vector<PlotPanel> listing_error_panels(const CheckedListing& l) {
    std::vector<PlotPanel> panels;
    if (!l.has_true_values || !l.whole()) return panels;
    for (int fi = 0; fi < function_count; ++fi) {
        const Function f = static_cast<Function>(fi);
        const FunctionTally& tally = l.functions[fi];
        const bool trigonometric = f == Function::sine || f == Function::cosine || f == Function::tangent;
        if (tally.values == 0 || (!trigonometric && !(tally.units.found && tally.units.value > 1)))
            continue;
        PlotPanel panel;
        long beyond = 0;
        for (int phase = 1; phase <= phase_count; ++phase) {
            if (!phase_has_functions(phase)) continue;
            PlotPart part;
            long largest = 1;
            for (long x = 1; x <= steps_per_phase; ++x)
                for (int column = 0; column < 3; ++column) {
                    if (function_of(phase, x, column) != f) continue;
                    const long u = function_argument(phase, x, column);
                    const double units = static_cast<double>(l.error_units(phase, x, column));
                    largest = std::max(largest, u);
                    part.points.push_back({static_cast<double>(u), units});
                    beyond += units > rounding_limit;
                }
            if (part.points.empty()) continue;
            part.label = "phase " + std::to_string(phase);
            part.argument_max = axis_end(largest);
            // Only the points above rounding are drawn; the others need no room.
            std::erase_if(part.points, [](const PlotPoint& p) { return !(p.units > rounding_limit); });
            panel.parts.push_back(std::move(part));
        }
        char title[256];
        const ValueError& w = tally.units;
        std::snprintf(title, sizeof title,
                      "%s: worst %.2Lf units (phase %d, step %ld, %s), about %.1f correct digits; "
                      "%ld of %ld values off by more than %.2f units",
                      function_name(f), w.value, w.phase, w.x, column_letter(w.column),
                      tally.correct_digits(), beyond, tally.values, rounding_limit);
        panel.title = title;
        panels.push_back(std::move(panel));
    }
    return panels;
}

std::string listing_plot_svg(const CheckedListing& l) {
    return error_plot_svg(listing_error_panels(l),
                          "Errors of " + l.file + " (" + arithmetic_name(l.arithmetic) +
                              " arithmetic), in units of the 15th significant digit; shaded: "
                              "what rounding alone gives");
}
