/*
 * Turns a checked listing's errors into an SVG document and writes it to a file.
 * listing_error_panels() goes through functions, phases, steps and columns and gathers the wrong
 * values as points; listing_plot_svg() adds the heading, and write_listing_plot() stores the
 * result. The points come from the listing's per-value arrays, so the plot has to be made before
 * release_values() empties them.
 */
#include "tools/lib/listing_plot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/number_text.h"
#include "tools/lib/listing_record.h"

namespace {

// The argument axis' right end: the largest argument rounded up to a
// multiple of half a power of ten, so that the ticks at quarters are round.
double axis_end(long largest) {
    // For 512 the power of ten is 100, the step 50 and the end 550; for 1000 the step is 500 and
    // the end stays 1000. The argument must be at least 1, since 0 has no finite logarithm.
    const double step = std::pow(10.0, std::floor(std::log10(static_cast<double>(largest)))) / 2;
    return std::ceil(static_cast<double>(largest) / step) * step;
}

}  // namespace

std::vector<PlotPanel> listing_error_panels(const CheckedListing& l) {
    std::vector<PlotPanel> panels;
    if (!l.has_true_values) return panels;
    // A listing cut short is drawn as far as its true values go.
    const size_t known = std::min({l.printed.size(), l.true_double.size(), l.exact.size()});
    for (int fi = 0; fi < function_count; ++fi) {
        const Function f = static_cast<Function>(fi);
        const FunctionTally& tally = l.functions[fi];
        const bool trigonometric =
            f == Function::sine || f == Function::cosine || f == Function::tangent;
        if (tally.values == 0 || (!trigonometric && !(tally.units.found && tally.units.value > 1)))
            continue;
        PlotPanel panel;
        for (int phase = 1; phase <= phase_count; ++phase) {
            if (!phase_has_functions(phase)) continue;
            PlotPart part;
            // Starting at 1 keeps the value within what axis_end() can take.
            long largest = 1;
            bool found = false;
            for (long x = 1; x <= steps_per_phase; ++x)
                for (int column = 0; column < 3; ++column) {
                    if (function_of(phase, x, column) != f) continue;
                    const long u = function_argument(phase, x, column);
                    largest = std::max(largest, u);  // of the whole phase, read or not
                    if (CheckedListing::index(phase, x, column) >= known) continue;
                    // Set for right values too, so a phase whose texts are all right still gets a
                    // part without points, while a phase where the function does not occur or was
                    // not reached gets none.
                    found = true;
                    // A value whose text is the true value's is off by rounding alone.
                    // (The printed double is read back from 15 digits, so texts are compared.)
                    const size_t i = CheckedListing::index(phase, x, column);
                    if (format_double(l.printed[i]).view() ==
                        format_double(l.true_double[i]).view())
                        continue;
                    part.points.push_back({static_cast<double>(u),
                                           static_cast<double>(l.error_units(phase, x, column))});
                }
            if (!found) continue;
            part.label = "phase " + std::to_string(phase);
            part.argument_max = axis_end(largest);
            panel.parts.push_back(std::move(part));
        }
        char title[256];
        const ValueError& w = tally.units;
        std::snprintf(title, sizeof title,
                      "%s: worst %.2Lf units (phase %d, step %ld, %s), about %.1f correct digits; "
                      "%ld of %ld texts not the true value's",
                      function_name(f), w.value, w.phase, w.x, column_letter(w.column),
                      tally.correct_digits(), tally.values - tally.equal, tally.values);
        panel.title = title;
        panels.push_back(std::move(panel));
    }
    return panels;
}

std::string listing_plot_svg(const CheckedListing& l) {
    return error_plot_svg(
        listing_error_panels(l),
        l.file + ", " + arithmetic_name(l.arithmetic) +
            " arithmetic: the error of each wrong text in units of the 15th digit "
            "(shaded: up to half a unit)");
}

bool write_listing_plot(const std::string& path, const CheckedListing& listing,
                        std::string& reason) {
    // The document is built before the file is opened, because opening with "wb" empties a file
    // that already exists.
    const std::string svg = listing_plot_svg(listing);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(svg.data(), 1, svg.size(), f) == svg.size();
    // Saved at once, because fclose() may change errno.
    const int write_reason = errno;
    // Buffered bytes may reach the disk only in fclose(), so its result counts as well. It stands
    // first in the condition so that the file is closed even after a short write.
    if (std::fclose(f) != 0 || !written) {
        // If the write went through, the failure is that of fclose() and errno is current;
        // otherwise the saved number tells the cause.
        reason = std::strerror(written ? errno : write_reason);
        return false;
    }
    return true;
}
