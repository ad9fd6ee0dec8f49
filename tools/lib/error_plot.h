// ErrorPlot: a picture of a listing's errors, one panel per function, as a
// self-contained SVG file (no scripts, no style sheets, no external fonts or
// images), so that it shows in a browser and converts with librsvg alike.
//
// Method. Each panel is split left to right into one part per phase in which
// the function is printed, each part with its own argument axis from 0 to the
// phase's largest argument and a dashed boundary between the parts, so that
// the growth of the error with the argument shows in every phase and the
// phases can be told apart. The error axis is logarithmic in units of the
// 15th significant digit, a tick per power of ten, from 0.1 up to the power of
// ten above the panel's worst error (at least 10). The error of a correctly
// rounded text, up to half a unit, is a shaded band; each point given is
// drawn (the caller gives the values whose texts are wrong). Points that land
// on the same pixel are drawn once, which keeps the file small while every
// pixel with an error still shows.
//
// Special cases: an error above the axis' top (only possible for an infinite
// one) is drawn at the top edge, one below its bottom (0.1) at the bottom
// edge; a part with no points still gets its axis.
#pragma once

#include <string>
#include <vector>

// The error of a correctly rounded text: up to half a unit of its last digit.
inline constexpr double rounding_band = 0.5;

struct PlotPoint {
    double argument;
    double units;  // the error in units of the 15th significant digit
};

// One phase's part of a panel.
struct PlotPart {
    std::string label;    // "phase 5"
    double argument_max;  // the right end of its axis
    std::vector<PlotPoint> points;
};

struct PlotPanel {
    std::string title;  // the function and what its worst error was
    std::vector<PlotPart> parts;
};

// Where things are drawn, in SVG user units (pixels at scale 1), for readers
// of the picture.
struct PanelFrame {
    double left, right, top, bottom;  // the plot area; the axes lie on left and bottom
    double decade_low, decade_high;   // the error axis runs 10^low .. 10^high
    std::vector<double> part_left;    // each part's left edge (the first is `left`)
    std::vector<double> part_max;     // each part's largest argument
    double part_width;
};

struct PlotLayout {
    double width, height;
    std::vector<PanelFrame> panels;
    // The picture position of a point of part `part` in panel `panel`.
    double x_of(int panel, int part, double argument) const;
    double y_of(int panel, double units) const;
};

PlotLayout plot_layout(const std::vector<PlotPanel>& panels);

// The whole SVG document; `heading` is the line above the panels.
std::string error_plot_svg(const std::vector<PlotPanel>& panels, const std::string& heading);
