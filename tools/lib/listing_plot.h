// ListingPlot: the panels of the error plot (tools/lib/error_plot.h) for a
// checked listing with true values.
//
// Method. The sine, cosine and tangent always get a panel, as their errors
// grow with the argument and spike near multiples of pi; any other function
// gets one when its worst error exceeds one unit of the 15th significant
// digit. A panel has a part per phase in which the function is printed, in
// phase order, and in each part every value whose text is not the true
// value's stands at its function's argument (x, 2x or x + 1, as the phase
// applies it) and its error (printed against exact, in units of the 15th
// digit); a right text is off by rounding alone and is not drawn. The title
// gives the worst error, where it is, the correct digits that leaves and how
// many texts are wrong.
//
// Special cases: without true values there is nothing to draw, and the
// caller is told so (the panels come back empty); a listing cut short is
// drawn as far as it goes, its axes still those of whole phases.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/checked_listing.h"
#include "tools/lib/error_plot.h"

std::vector<PlotPanel> listing_error_panels(const CheckedListing& listing);

// The SVG document of a listing's errors, headed by the file's name and the arithmetic.
std::string listing_plot_svg(const CheckedListing& listing);

// Writes that document to path; false with the reason when it cannot.
bool write_listing_plot(const std::string& path, const CheckedListing& listing,
                        std::string& reason);
