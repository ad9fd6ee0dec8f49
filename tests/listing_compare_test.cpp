// Two listings side by side: what differs, where in each file, and which
// side is nearer the true value; and the panels of the error plot, whose
// points must stand at each function's own argument.
#include "tools/lib/listing_compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/number_text.h"
#include "tools/lib/listing_plot.h"

namespace {

constexpr long whole_values = 3L * phase_count * steps_per_phase;

// A whole listing whose every value is 1.5, exactly its true value.
CheckedListing plain_listing() {
    CheckedListing l;
    l.file = "fixture";
    l.steps = phase_count * steps_per_phase;
    l.printed.assign(whole_values, 1.5);
    l.true_double.assign(whole_values, 1.5);
    l.exact.assign(whole_values, 1.5L);
    l.has_true_values = true;
    return l;
}

void set(CheckedListing& l, int phase, long x, int column, double v) {
    l.printed[CheckedListing::index(phase, x, column)] = v;
}

TEST(ListingCompare, CountsDifferencesByPhaseAndFunctionWithTheNearerSide) {
    CheckedListing a = plain_listing(), b = plain_listing();
    set(b, 1, 2, 1, 1.75);       // cosine: the first is exact
    set(a, 5, 30000, 0, 1.625);  // cosine again: the second is exact
    set(a, 2, 708, 2, 1.25);     // exponential: both off by a quarter
    set(b, 2, 708, 2, 1.75);
    set(a, 2, 709, 2, 1.0);   // power, from x = 709 on
    set(b, 2, 709, 2, 1.25);  // the second nearer
    set(b, 3, 7, 2, 2.5);     // an exact phase: counted by phase alone
    const ListingComparison c = compare_listings(a, b);
    EXPECT_TRUE(c.truth);
    EXPECT_EQ(c.steps, phase_count * steps_per_phase);
    EXPECT_EQ(c.total.values, whole_values);
    EXPECT_EQ(c.total.differ, 5);
    EXPECT_EQ(c.total.first_nearer, 2);
    EXPECT_EQ(c.total.second_nearer, 2);
    EXPECT_EQ(c.total.equally, 1);
    struct PhaseCase {
        int phase;
        long differ;
    } phases[] = {{1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {7, 0}, {8, 0}};
    for (const PhaseCase& p : phases)
        EXPECT_EQ(c.phases[p.phase - 1].differ, p.differ) << "phase " << p.phase;
    const DifferenceTally& cosine = c.functions[static_cast<int>(Function::cosine)];
    EXPECT_EQ(cosine.differ, 2);
    EXPECT_EQ(cosine.first_nearer, 1);
    EXPECT_EQ(cosine.second_nearer, 1);
    EXPECT_EQ(c.functions[static_cast<int>(Function::exponential)].equally, 1);
    EXPECT_EQ(c.functions[static_cast<int>(Function::power)].second_nearer, 1);
    long function_differ = 0;
    for (const DifferenceTally& t : c.functions) function_differ += t.differ;
    EXPECT_EQ(function_differ, 4);  // the phase 3 difference belongs to no function
    // Kept in listing order, with both texts and the true one.
    ASSERT_EQ(c.first_differences.size(), 5u);
    EXPECT_EQ(c.first_differences[0].phase, 1);
    EXPECT_EQ(c.first_differences[0].step, 2);
    EXPECT_EQ(c.first_differences[0].column, 1);
    EXPECT_EQ(c.first_differences[0].text_first, " 1.5");
    EXPECT_EQ(c.first_differences[0].text_second, " 1.75");
    EXPECT_EQ(c.first_differences[0].true_text, " 1.5");
    EXPECT_EQ(c.first_differences[0].nearer, Nearer::first);
    EXPECT_EQ(c.first_differences[1].step, 708);
    EXPECT_EQ(c.first_differences[4].phase, 5);
    EXPECT_EQ(compare_listings(a, b, 2).first_differences.size(), 2u);
}

TEST(ListingCompare, NamesTheLineOfEachFile) {
    CheckedListing a = plain_listing(), b = plain_listing();
    // The second file has the NO87 line; in the first, step 1's wide C pushes
    // its tail to a row of its own.
    b.has_marker = true;
    b.marker = "soft";
    for (CheckedListing* l : {&a, &b}) {
        set(*l, 1, 1, 0, 1.68294196961579);
        set(*l, 1, 1, 1, 0.54030230586814);
        set(*l, 1, 1, 2, 8.85165604168446e-03);
    }
    set(b, 1, 3, 0, 2.5);
    set(b, 2, 1, 0, 2.5);
    const ListingComparison c = compare_listings(a, b);
    ASSERT_EQ(c.first_differences.size(), 2u);
    // Banner lines 1 to 3; step 1 on lines 4 and 5, step 2 on 6, step 3 on 7.
    EXPECT_EQ(c.first_differences[0].line_first, 7);
    EXPECT_EQ(c.first_differences[0].line_second, 8);
    // Phase 1 had 50,001 lines; phase 2's first step follows them.
    EXPECT_EQ(c.first_differences[1].line_first, 4 + 50001);
    EXPECT_EQ(c.first_differences[1].line_second, 5 + 50001);
    const std::vector<std::string> lines = comparison_lines(c, "a.txt", "b.txt");
    bool found = false;
    for (const std::string& l : lines)
        found |=
            l ==
            "  line 7 / 8, phase 1, step 3, A: \" 1.5\", \" 2.5\", true \" 1.5\" (first nearer)";
    EXPECT_TRUE(found);
}

TEST(ListingCompare, WithoutTrueValuesOrWholeListingsComparesWhatThereIs) {
    CheckedListing a = plain_listing(), b = plain_listing();
    a.has_true_values = b.has_true_values = false;
    b.printed.resize(3 * 10);  // cut short after ten steps
    set(b, 1, 10, 2, 0.5);
    const ListingComparison c = compare_listings(a, b);
    EXPECT_FALSE(c.truth);
    EXPECT_EQ(c.steps, 10);
    EXPECT_EQ(c.total.values, 30);
    // A listing that ends early is not the same, as cmp says of a shorter file.
    EXPECT_FALSE(listings_same(c));
    CheckedListing shorter = b;
    set(shorter, 1, 10, 2, 1.5);
    EXPECT_EQ(compare_listings(shorter, a).total.differ, 0);
    EXPECT_FALSE(listings_same(compare_listings(shorter, a)));
    EXPECT_TRUE(listings_same(compare_listings(shorter, shorter)));
    bool said = false;
    for (const std::string& line : comparison_lines(compare_listings(shorter, a), "s", "a"))
        said |= line ==
                "the first listing ends after step 10 (phase 1, step 10); the second has 400000";
    EXPECT_TRUE(said);
    EXPECT_EQ(c.total.differ, 1);
    EXPECT_EQ(c.total.first_nearer + c.total.second_nearer + c.total.equally, 0);
    ASSERT_EQ(c.first_differences.size(), 1u);
    EXPECT_EQ(c.first_differences[0].nearer, Nearer::unknown);
    EXPECT_TRUE(c.first_differences[0].true_text.empty());
}

// The place of each plotted point: the function's panel, the phase's part, the argument.
TEST(ListingPlot, PutsEachErrorAtItsFunctionsArgument) {
    CheckedListing l = plain_listing();
    const double unit = 1e-14;  // of the 15th digit of 1.5
    struct Case {
        int phase;
        long x;
        int column;
        double units;
        const char* function;
        const char* part;
        double argument;
    } cases[] = {
        {1, 100, 0, 40, "sine", "phase 1", 100},
        {5, 30000, 0, 7, "cosine", "phase 5", 60000},  // the cosine of 2x
        {6, 123, 1, 3, "sine", "phase 6", 123},
        {1, 49689, 2, 150, "tangent", "phase 1", 49689},
    };
    for (const Case& c : cases) set(l, c.phase, c.x, c.column, 1.5 + c.units * unit);
    l.exact[CheckedListing::index(5, 7, 1)] = 1.5L + 0.4L * 1e-14L;
    l.functions[static_cast<int>(Function::sine)] = {250000, 0, {true, 40, 1, 100, 0, "", ""}, {}};
    l.functions[static_cast<int>(Function::cosine)] = {
        250000, 0, {true, 7, 5, 30000, 0, "", ""}, {}};
    l.functions[static_cast<int>(Function::tangent)] = {
        50000, 0, {true, 150, 1, 49689, 2, "", ""}, {}};
    l.functions[static_cast<int>(Function::natural_log)] = {
        250000, 0, {true, 0.6, 2, 1, 1, "", ""}, {}};
    l.functions[static_cast<int>(Function::exponential)] = {708, 0, {true, 3, 2, 5, 2, "", ""}, {}};
    const std::vector<PlotPanel> panels = listing_error_panels(l);
    // The trigonometric three always; the exponential for its worst of 3
    // units, the logarithm not for 0.6.
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(panels[0].title.rfind("sine:", 0), 0u);
    EXPECT_EQ(panels[3].title.rfind("exponential:", 0), 0u);
    EXPECT_EQ(panels[0].parts.size(), 5u);  // phases 1, 5, 6, 7, 8
    EXPECT_EQ(panels[2].parts.size(), 1u);
    EXPECT_EQ(panels[1].parts[0].argument_max, 50000);
    EXPECT_EQ(panels[1].parts[1].argument_max, 100000);
    EXPECT_EQ(panels[3].parts[0].argument_max, 750);  // 708 rounded up
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.part);
        bool found = false;
        for (const PlotPanel& panel : panels) {
            if (panel.title.rfind(std::string(c.function) + ":", 0) != 0) continue;
            for (const PlotPart& part : panel.parts) {
                if (part.label != c.part) continue;
                for (const PlotPoint& p : part.points)
                    found |= p.argument == c.argument && std::abs(p.units - c.units) < 0.01;
            }
        }
        EXPECT_TRUE(found);
    }
    // Only the wrong texts are points: not the unchanged values, nor one whose
    // exact value is 0.4 units off but whose text is still the true one.
    size_t points = 0;
    for (const PlotPanel& panel : panels)
        for (const PlotPart& part : panel.parts) points += part.points.size();
    EXPECT_EQ(points, std::size(cases));
    l.has_true_values = false;
    EXPECT_TRUE(listing_error_panels(l).empty());
}

}  // namespace
