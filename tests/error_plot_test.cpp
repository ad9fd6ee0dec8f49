// The error plot as librsvg draws it: rendered with rsvg-convert, turned into
// a plain pixel map by ImageMagick, and looked at pixel by pixel, so that the
// test sees what a reader sees: axes on the plot areas' edges, a point where
// each error is and none elsewhere, a logarithmic error axis; and, for a real
// run, each function's worst error where the report puts it.
#include "tools/lib/error_plot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "tools/lib/listing_check_flow.h"
#include "tools/lib/listing_plot.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[3 * (size_t(y) * width + x)]; }
    bool red(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[0] > 150 && p[1] < 110 && p[2] < 110;
    }
    bool dark(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[0] < 90 && p[1] < 90 && p[2] < 90;
    }
    bool blue(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[2] > 130 && p[0] < 120 && p[2] > p[0] + 40;
    }
};

// Reads a binary PPM (P6, maximum 255) as ImageMagick writes it.
bool read_ppm(const std::string& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    if (!in || magic != "P6" || maximum != 255) return false;
    in.get();
    picture.rgb.resize(3 * size_t(picture.width) * picture.height);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
    return bool(in);
}

bool have(const char* command) {
    return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

// The SVG drawn by librsvg at scale 1 into a pixel map.
Picture render(const std::string& svg) {
    char dir_template[] = "/tmp/error-plot-XXXXXX";
    const std::string dir = mkdtemp(dir_template);
    std::ofstream(dir + "/plot.svg") << svg;
    const std::string command = "rsvg-convert -o " + dir + "/plot.png " + dir +
                                "/plot.svg && convert " + dir +
                                "/plot.png -background white -flatten ppm:" + dir + "/plot.ppm";
    Picture picture;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(read_ppm(dir + "/plot.ppm", picture));
    std::system(("rm -rf " + dir).c_str());
    return picture;
}

// The centre of the red pixels within `reach` of (x, y); found false when there are none.
struct Blob {
    bool found = false;
    double x = 0, y = 0;
};
Blob red_near(const Picture& p, double x, double y, int reach) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int yy = int(y) - reach; yy <= int(y) + reach; ++yy)
        for (int xx = int(x) - reach; xx <= int(x) + reach; ++xx)
            if (xx >= 0 && yy >= 0 && xx < p.width && yy < p.height && p.red(xx, yy))
                sx += xx, sy += yy, ++n;
    if (n == 0) return {};
    return {true, sx / n, sy / n};
}

// Two panels: a sine with errors at chosen places in two phases, a tangent with one phase.
std::vector<PlotPanel> fixture() {
    PlotPanel sine{"sine: fixture", {}};
    sine.parts.push_back({"phase 1", 50000, {{10000, 1}, {20000, 10}, {30000, 100}, {40000, 0.3}}});
    // Below the axis' floor of 0.1: drawn on the bottom edge.
    sine.parts.push_back({"phase 5", 50000, {{25000, 2000}, {49000, 0.55}, {45000, 0.02}}});
    PlotPanel tangent{"tangent: fixture", {}};
    tangent.parts.push_back({"phase 1", 50000, {{5000, 0.8}, {45000, 150}}});
    return {sine, tangent};
}

class ErrorPlot : public ::testing::Test {
   protected:
    void SetUp() override {
        for (const char* tool : {"rsvg-convert", "convert"})
            if (!have(tool)) FAIL() << tool << " is missing (tools/install-deps.sh installs it)";
        panels = fixture();
        layout = plot_layout(panels);
        picture = render(error_plot_svg(panels, "fixture"));
        ASSERT_EQ(picture.width, std::lround(layout.width));
        ASSERT_EQ(picture.height, std::lround(layout.height));
    }
    std::vector<PlotPanel> panels;
    PlotLayout layout;
    Picture picture;
};

TEST_F(ErrorPlot, AxesRunAlongEachPlotAreasLeftAndBottomEdge) {
    for (size_t p = 0; p < layout.panels.size(); ++p) {
        SCOPED_TRACE("panel " + std::to_string(p));
        const PanelFrame& f = layout.panels[p];
        const int x = int(std::lround(f.left)), y = int(std::lround(f.bottom));
        int left_dark = 0, bottom_dark = 0, inside_dark = 0;
        for (int yy = int(f.top) + 1; yy < int(f.bottom); ++yy)
            left_dark += picture.dark(x, yy) || picture.dark(x - 1, yy);
        for (int yy = int(f.top) + 1; yy < int(f.bottom) - 2; ++yy)
            inside_dark += picture.dark(x + 12, yy);
        for (int xx = int(f.left) + 1; xx < int(f.right); ++xx)
            bottom_dark += picture.dark(xx, y) || picture.dark(xx, y - 1);
        EXPECT_EQ(left_dark, int(f.bottom) - int(f.top) - 1);
        EXPECT_EQ(bottom_dark, int(f.right) - int(f.left) - 1);
        // No axis a little inside the area: the line is where the frame says.
        EXPECT_EQ(inside_dark, 0);
    }
}

TEST_F(ErrorPlot, PointsStandWhereTheErrorsAreAndNowhereElse) {
    std::vector<Blob> expected;
    for (size_t p = 0; p < panels.size(); ++p)
        for (size_t i = 0; i < panels[p].parts.size(); ++i)
            for (const PlotPoint& pt : panels[p].parts[i].points) {
                const double x = layout.x_of(int(p), int(i), pt.argument) + 1;
                const double y = layout.y_of(int(p), pt.units);
                const Blob b = red_near(picture, x, y, 3);
                SCOPED_TRACE("panel " + std::to_string(p) + ", argument " +
                             std::to_string(pt.argument) + ", " + std::to_string(pt.units) +
                             " units");
                EXPECT_TRUE(b.found);
                expected.push_back({true, x, y});
            }
    // Every red pixel belongs to one of those points.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (!picture.red(x, y)) continue;
            bool near = false;
            for (const Blob& e : expected) near |= std::abs(x - e.x) <= 3 && std::abs(y - e.y) <= 3;
            ASSERT_TRUE(near) << "a stray point at " << x << ", " << y;
        }
}

TEST_F(ErrorPlot, ErrorAxisIsLogarithmicAndArgumentAxisLinear) {
    // Seen in the picture alone: 1, 10 and 100 units at arguments 10k, 20k, 30k
    // of one part lie equally far apart both ways, larger errors higher up.
    const PanelFrame& f = layout.panels[0];
    std::vector<Blob> found;
    for (double argument : {10000.0, 20000.0, 30000.0}) {
        Blob best;
        for (int y = int(f.top); y <= int(f.bottom) && !best.found; ++y) {
            const double x = f.left + (f.part_width * argument / 50000);
            const Blob b = red_near(picture, x + 1, y, 2);
            if (b.found) best = red_near(picture, b.x, b.y, 3);
        }
        ASSERT_TRUE(best.found) << "no point at argument " << argument;
        found.push_back(best);
    }
    EXPECT_LT(found[2].y, found[1].y);
    EXPECT_LT(found[1].y, found[0].y);
    EXPECT_NEAR(found[0].y - found[1].y, found[1].y - found[2].y, 1.5);
    EXPECT_NEAR(found[1].x - found[0].x, found[2].x - found[1].x, 1.5);
    // One decade is a fixed share of the area: the axis spans 0.1 to 10^4 here.
    EXPECT_NEAR(found[0].y - found[1].y, (f.bottom - f.top) / 5, 1.5);
}

TEST_F(ErrorPlot, PhasesAreSeparatedByADashedBoundary) {
    const PanelFrame& sine = layout.panels[0];
    ASSERT_EQ(sine.part_left.size(), 2u);
    const int x = int(std::lround(sine.part_left[1]));
    int blue = 0, gaps = 0;
    for (int y = int(sine.top) + 20; y < int(sine.bottom) - 2; ++y) {
        const bool b = picture.blue(x, y) || picture.blue(x - 1, y);
        blue += b;
        gaps += !b;
    }
    EXPECT_GT(blue, 60);
    EXPECT_GT(gaps, 30);  // dashed, not solid
    // The tangent has one phase: no boundary in the middle of its panel.
    const PanelFrame& tangent = layout.panels[1];
    for (int y = int(tangent.top) + 20; y < int(tangent.bottom) - 2; ++y)
        EXPECT_FALSE(picture.blue(x, y) || picture.blue(x - 1, y)) << "row " << y;
}

// A run of this machine's x87, checked and drawn: in each panel the worst
// error the check reports is a point at its argument and height, and no point
// stands above it.
TEST(ErrorPlotOfARun, WorstErrorsStandWhereTheCheckPutsThem) {
    for (const char* tool : {"rsvg-convert", "convert"})
        if (!have(tool)) FAIL() << tool << " is missing (tools/install-deps.sh installs it)";
    child_process::Launch launch;
    launch.arguments = {std::string(QUILLFEN_BINARY_DIR) + "/quillfen"};
    const child_process::Outcome run = child_process::run(launch);
    ASSERT_EQ(run.exit_status, 0);
    if (!true_values_in_build()) GTEST_SKIP() << "built without MPFR";
    const CheckedListing record = check_listing_bytes(run.output, CheckOptions{});
    ASSERT_TRUE(record.has_true_values);
    const std::vector<PlotPanel> panels = listing_error_panels(record);
    const PlotLayout layout = plot_layout(panels);
    const Picture picture = render(listing_plot_svg(record));
    ASSERT_GE(panels.size(), 3u);
    for (size_t p = 0; p < panels.size(); ++p) {
        const std::string name = panels[p].title.substr(0, panels[p].title.find(':'));
        SCOPED_TRACE(name);
        int f = 0;
        while (f < function_count && name != function_name(static_cast<Function>(f))) ++f;
        ASSERT_LT(f, function_count);
        const ValueError& worst = record.functions[f].units;
        ASSERT_TRUE(worst.found);
        const std::string label = "phase " + std::to_string(worst.phase);
        int part = 0;
        while (part < int(panels[p].parts.size()) && panels[p].parts[part].label != label) ++part;
        ASSERT_LT(part, int(panels[p].parts.size()));
        const double x =
            layout.x_of(int(p), part,
                        double(function_argument(worst.phase, worst.x, worst.column))) +
            1;
        const double y = layout.y_of(int(p), double(worst.value));
        if (worst.printed != worst.truth) {  // a right text is not drawn
            EXPECT_TRUE(red_near(picture, x, y, 3).found) << "at " << x << ", " << y;
        }
        const PanelFrame& frame = layout.panels[p];
        for (int row = int(frame.top); row < int(y) - 3; ++row)
            for (int column = int(frame.left) + 1; column < int(frame.right); ++column)
                ASSERT_FALSE(picture.red(column, row))
                    << "a point above the worst at " << column << ", " << row;
    }
}

}  // namespace
