/*
 * Turns panels of error points into one SVG string in two stages. First plot_layout fixes the
 * frame of each panel, stacked from top to bottom, and then error_plot_svg walks the same panels
 * in the same order and appends elements. Positions on the axes go through x_of and y_of of that
 * layout, so a reader who calls plot_layout on the same panels finds the points where the picture
 * has them. SVG paints in document order, so the order of the appends decides what covers what:
 * band, grid, labels, points, axes.
 */
#include "tools/lib/error_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace {

// Sizes are in SVG user units. A panel takes 26 + 190 + 46 = 262 in height, and its plot area is
// 960 - 78 - 16 = 866 wide. The first area runs from y = 34 + 26 = 60 down to 250.
constexpr double picture_width = 960;
constexpr double margin_left = 78, margin_right = 16;
constexpr double heading_height = 34;
constexpr double title_height = 26;  // above each plot area
constexpr double area_height = 190;
constexpr double below_area = 46;  // tick labels and the axis name

const char* const point_colour = "#d01c1c";
const char* const axis_colour = "#000000";
const char* const grid_colour = "#d8d8d8";
const char* const band_colour = "#dcefdc";
const char* const boundary_colour = "#3060b0";

// A number for an attribute, two decimals at most.
std::string num(double v) {
    // The two fixed decimals guarantee a point in the text of a finite number, so the stripping
    // stops there and zeros of the whole part survive: 100 gives "100.00", then "100". 12.5 stays
    // "12.5", and -0.001 becomes "-0.00", "-0" and at last "0".
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// Text for SVG character data: the three characters XML reserves escaped.
std::string xml(const std::string& text) {
    // Quotes pass through unchanged, so the result suits element content but not an attribute
    // value.
    std::string out;
    for (const char ch : text) {
        if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else if (ch == '&')
            out += "&amp;";
        else
            out += ch;
    }
    return out;
}

std::string text_at(double x, double y, const std::string& anchor, const std::string& text,
                    double size = 12) {
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-size=\"" + num(size) +
           "\" text-anchor=\"" + anchor + "\">" + xml(text) + "</text>\n";
}

// `extra` goes into the tag as it stands, so it must begin with a blank and hold whole attributes.
std::string line(double x1, double y1, double x2, double y2, const char* colour,
                 const std::string& extra = "") {
    return "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" +
           num(y2) + "\" stroke=\"" + colour +
           "\" stroke-width=\"1\" shape-rendering=\"crispEdges\"" + extra + "/>\n";
}

// The label of a tick of the error axis: 10^d written out.
std::string decade_label(int d) {
    // -1 gives "0.1", -2 gives "0.01", 0 gives "1" and 3 gives "1000".
    if (d < 0) return "0." + std::string(static_cast<size_t>(-d - 1), '0') + "1";
    return "1" + std::string(static_cast<size_t>(d), '0');
}

// An argument tick's label, in thousands when it is a whole thousand.
std::string argument_label(double v) {
    // 5000 is written "5k", while 1500 stays "1500" and 0 stays "0".
    if (v >= 1000 && std::fmod(v, 1000) == 0) return num(v / 1000) + "k";
    return num(v);
}

// Infinite errors are skipped, as one of them would leave the axis without a finite top; y_of puts
// them on the top edge instead. A panel without points gives 0.
double worst_of(const PlotPanel& panel) {
    double worst = 0;
    for (const PlotPart& part : panel.parts)
        for (const PlotPoint& p : part.points)
            if (std::isfinite(p.units)) worst = std::max(worst, p.units);
    return worst;
}

}  // namespace

double PlotLayout::x_of(int panel, int part, double argument) const {
    const PanelFrame& f = panels[static_cast<size_t>(panel)];
    // A part whose largest argument is 0 has no scale, so its points all fall on its left edge
    // rather than dividing by zero.
    const double max = f.part_max[static_cast<size_t>(part)];
    return f.part_left[static_cast<size_t>(part)] + f.part_width * (max > 0 ? argument / max : 0);
}

double PlotLayout::y_of(int panel, double units) const {
    const PanelFrame& f = panels[static_cast<size_t>(panel)];
    const double low = std::pow(10.0, f.decade_low);
    // Errors at or below the bottom are caught before the logarithm, which has no finite value at
    // 0. On an axis from 0.1 to 10, an error of 1 has d = 0 and a share of (0 + 1) / 2, halfway
    // up. An infinite error gives an infinite share, which the clamp turns into 1.
    const double d = units <= low ? f.decade_low : std::log10(units);
    const double share = std::clamp((d - f.decade_low) / (f.decade_high - f.decade_low), 0.0, 1.0);
    return f.bottom - share * (f.bottom - f.top);
}

PlotLayout plot_layout(const std::vector<PlotPanel>& panels) {
    PlotLayout layout;
    layout.width = picture_width;
    double y = heading_height;
    for (const PlotPanel& panel : panels) {
        PanelFrame f;
        f.left = margin_left;
        f.right = picture_width - margin_right;
        f.top = y + title_height;
        f.bottom = f.top + area_height;
        f.decade_low = -1;
        // The inner maximum keeps the logarithm at 0 or more, the outer one keeps the top above
        // the bottom, so that y_of never divides by zero. A worst error of 7 gives 10^1, 250 gives
        // 10^3, and exactly 100 gives 10^2.
        f.decade_high = std::max(1.0, std::ceil(std::log10(std::max(worst_of(panel), 1.0))));
        // A panel without parts still gets a finite part width.
        const size_t parts = std::max<size_t>(panel.parts.size(), 1);
        f.part_width = (f.right - f.left) / static_cast<double>(parts);
        for (size_t i = 0; i < panel.parts.size(); ++i) {
            f.part_left.push_back(f.left + f.part_width * static_cast<double>(i));
            f.part_max.push_back(panel.parts[i].argument_max);
        }
        layout.panels.push_back(f);
        y = f.bottom + below_area;
    }
    layout.height = y + 8;
    return layout;
}

std::string error_plot_svg(const std::vector<PlotPanel>& panels, const std::string& heading) {
    const PlotLayout layout = plot_layout(panels);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
        num(layout.width) + "\" height=\"" + num(layout.height) + "\" viewBox=\"0 0 " +
        num(layout.width) + " " + num(layout.height) +
        "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, sans-serif\">\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + num(layout.width) + "\" height=\"" +
           num(layout.height) + "\" fill=\"#ffffff\"/>\n";
    svg += text_at(margin_left, 22, "start", heading, 14);
    for (size_t p = 0; p < panels.size(); ++p) {
        const PlotPanel& panel = panels[p];
        const PanelFrame& f = layout.panels[p];
        const int panel_index = static_cast<int>(p);
        svg += "<g>\n";
        svg += text_at(f.left, f.top - 9, "start", panel.title, 13);
        // The band of rounding alone, then the decade grid and its labels.
        const double band_top = layout.y_of(panel_index, rounding_band);
        svg += "<rect x=\"" + num(f.left) + "\" y=\"" + num(band_top) + "\" width=\"" +
               num(f.right - f.left) + "\" height=\"" + num(f.bottom - band_top) + "\" fill=\"" +
               band_colour + "\"/>\n";
        for (int d = static_cast<int>(f.decade_low); d <= static_cast<int>(f.decade_high); ++d) {
            const double gy = layout.y_of(panel_index, std::pow(10.0, d));
            // The lowest decade gets a tick and a label but no grid line, because the horizontal
            // axis is drawn there.
            if (d > f.decade_low) svg += line(f.left, gy, f.right, gy, grid_colour);
            svg += line(f.left - 5, gy, f.left, gy, axis_colour);
            svg += text_at(f.left - 8, gy + 4, "end", decade_label(d), 11);
        }
        svg += "<text x=\"" + num(18) + "\" y=\"" + num((f.top + f.bottom) / 2) +
               "\" font-size=\"11\" text-anchor=\"middle\" transform=\"rotate(-90 18 " +
               num((f.top + f.bottom) / 2) + ")\">error, units of the 15th digit</text>\n";
        // Each phase's part: its argument ticks, its boundary and its name.
        for (size_t i = 0; i < panel.parts.size(); ++i) {
            const PlotPart& part = panel.parts[i];
            const double pl = f.part_left[i];
            if (i > 0)
                svg += line(pl, f.top, pl, f.bottom, boundary_colour, " stroke-dasharray=\"4 3\"");
            svg += text_at(pl + f.part_width / 2, f.top + 13, "middle", part.label, 11);
            // The right end shares its place with the next part's 0, so only
            // the last part writes it.
            const bool last = i + 1 == panel.parts.size();
            for (int q = 0; q <= (last ? 4 : 3); ++q) {
                // Ticks stand at quarters, labels at the even ones. With a largest argument of
                // 8000 the last part shows 0, 4k and 8k, an earlier part only 0 and 4k.
                const double value = part.argument_max * q / 4;
                const double tx = layout.x_of(panel_index, static_cast<int>(i), value);
                svg += line(tx, f.bottom, tx, f.bottom + 5, axis_colour);
                // The outer labels are anchored inwards so that they stay within their part.
                const char* anchor = q == 0 ? "start" : q == 4 ? "end" : "middle";
                if (q % 2 == 0)
                    svg += text_at(tx, f.bottom + 17, anchor, argument_label(value), 11);
            }
        }
        svg += text_at((f.left + f.right) / 2, f.bottom + 36, "middle",
                       "argument of the function, per phase", 11);
        // The points, one per pixel they fall on.
        std::set<std::pair<long, long>> drawn;
        std::string path;
        for (size_t i = 0; i < panel.parts.size(); ++i) {
            for (const PlotPoint& pt : panel.parts[i].points) {
                const double px = layout.x_of(panel_index, static_cast<int>(i), pt.argument);
                const double py = layout.y_of(panel_index, pt.units);
                const long cx = std::lround(std::floor(px)), cy = std::lround(std::floor(py));
                // The set spans all parts of the panel but not other panels. The first point on a
                // pixel is kept and later ones are dropped, which loses nothing since all points
                // look the same.
                if (!drawn.insert({cx, cy}).second) continue;
                // A stroke 3 long and 3 wide makes a small square; one path for all points of the
                // panel avoids an element for each.
                path += "M" + std::to_string(cx) + " " + std::to_string(cy) + "h3";
            }
        }
        if (!path.empty())
            svg += "<path d=\"" + path + "\" stroke=\"" + point_colour +
                   "\" stroke-width=\"3\" fill=\"none\"/>\n";
        // The axes last, over the band and the points.
        svg += line(f.left, f.top, f.left, f.bottom, axis_colour);
        svg += line(f.left, f.bottom, f.right, f.bottom, axis_colour);
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}
