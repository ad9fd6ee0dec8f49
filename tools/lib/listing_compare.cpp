/*
 * Compares two checked listings value by value over the whole steps both hold, and turns the
 * result into report lines or a JSON object. One pass in print order feeds the tallies in total,
 * by phase and by function, and keeps the details of the first few differences. Both reports read
 * only that finished result, so they cannot disagree on a count. Where either listing carries
 * exact values, each difference is also judged by which side lies nearer to them; otherwise that
 * part stays unknown throughout.
 */
#include "tools/lib/listing_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/number_text.h"
#include "tools/lib/json_writer.h"
#include "tools/lib/listing_layout.h"
#include "tools/lib/listing_record.h"

namespace {

// The banner's three lines before the first step.
constexpr long banner_lines = 3;

// Counts the line ends a run of text holds.
long line_ends(const std::string& bytes) {
    // Only the pair "\r\n" counts; a lone '\r' or '\n' adds nothing. The bound is written i + 1 <
    // size because size() - 1 would wrap round on an empty string.
    long n = 0;
    for (size_t i = 0; i + 1 < bytes.size(); ++i) n += bytes[i] == '\r' && bytes[i + 1] == '\n';
    return n;
}

// Follows a listing's lines step by step: the line of the step it has
// reached, from the number texts by the print rules.
struct LineCounter {
    // Held by reference, so the listing must outlive the counter.
    const CheckedListing& listing;
    // Starts at 4 without a marker line (1 + 3) and at 5 with one.
    long line;           // the first line of the step at `reached`
    size_t reached = 0;  // steps passed, in order over all phases
    explicit LineCounter(const CheckedListing& l)
        : listing(l), line(1 + banner_lines + (l.has_marker ? 1 : 0)) {}
    // The first line of step `step` (0-based over the whole listing); steps only move forward.
    long line_of(size_t step) {
        // A step may take more than one line, so each passed step is laid out again and its line
        // ends are added. The work done is kept: a second difference in the same step costs
        // nothing. Asking for an earlier step would return the line already reached, so callers
        // must ask in rising order. The listing must hold three values for every step passed.
        for (; reached < step; ++reached) {
            const int phase = static_cast<int>(reached / steps_per_phase) + 1;
            const size_t at = 3 * reached;
            const std::string bytes =
                layout_step(format_double(listing.printed[at]).view(),
                            format_double(listing.printed[at + 1]).view(),
                            format_double(listing.printed[at + 2]).view(), phase_tail(phase));
            line += line_ends(bytes);
        }
        return line;
    }
};

// Every compared value is counted, but the nearer counts move only for a differing one. They
// therefore add up to differ when exact values are known, and all stay 0 when they are not.
void count(DifferenceTally& t, bool differ, Nearer nearer) {
    ++t.values;
    if (!differ) return;
    ++t.differ;
    if (nearer == Nearer::first) ++t.first_nearer;
    if (nearer == Nearer::second) ++t.second_nearer;
    if (nearer == Nearer::equally) ++t.equally;
}

// Wording for the text report; nearer_name below has the one-word values for the JSON, so a new
// case needs both.
const char* nearer_words(Nearer n) {
    switch (n) {
        case Nearer::first:
            return "first nearer";
        case Nearer::second:
            return "second nearer";
        case Nearer::equally:
            return "equally near";
        case Nearer::unknown:
            break;
    }
    return "nearer unknown";
}

std::string tally_text(const DifferenceTally& t, bool truth) {
    char text[200];
    // An empty tally gives 0 rather than a division by zero; 3 of 1200 gives 0.250%.
    const double share =
        t.values ? 100.0 * static_cast<double>(t.differ) / static_cast<double>(t.values) : 0;
    int n = std::snprintf(text, sizeof text, "%ld of %ld values differ (%.3f%%)", t.differ,
                          t.values, share);
    // Appends at offset n, over the first text's closing null. With no differences there is
    // nothing to be nearer, so that part is left out.
    if (truth && t.differ)
        std::snprintf(text + n, sizeof text - n,
                      "; nearer the true value: first %ld, second %ld, equally %ld", t.first_nearer,
                      t.second_nearer, t.equally);
    return text;
}

const char* nearer_name(Nearer n) {
    switch (n) {
        case Nearer::first:
            return "first";
        case Nearer::second:
            return "second";
        case Nearer::equally:
            return "equally";
        case Nearer::unknown:
            break;
    }
    return "unknown";
}

// The counts of a tally as members of the open object; the nearer ones null when unknown.
void write_tally(JsonWriter& out, const DifferenceTally& t, bool truth) {
    out.key("values").value(t.values);
    out.key("differ").value(t.differ);
    // The three keys are written in either case, so the object keeps one shape; null tells "not
    // known" from a true count of 0.
    for (const auto& [name, count] :
         {std::pair{"first_nearer", t.first_nearer}, std::pair{"second_nearer", t.second_nearer},
          std::pair{"equally_near", t.equally}}) {
        out.key(name);
        if (truth)
            out.value(count);
        else
            out.null();
    }
}

}  // namespace

ListingComparison compare_listings(const CheckedListing& a, const CheckedListing& b,
                                   std::size_t keep) {
    ListingComparison c;
    // Rounds the shorter side down to whole steps: with 10 and 8 values, 8 / 3 * 3 = 6 are
    // compared, which is 2 steps.
    const size_t values = std::min(a.printed.size(), b.printed.size()) / 3 * 3;
    c.steps = static_cast<long>(values / 3);
    c.steps_first = static_cast<long>(a.printed.size() / 3);
    c.steps_second = static_cast<long>(b.printed.size() / 3);
    // Both listings print the same quantities, so either side's exact values serve.
    const CheckedListing* truth = a.has_true_values && a.exact.size() >= values   ? &a
                                  : b.has_true_values && b.exact.size() >= values ? &b
                                                                                  : nullptr;
    c.truth = truth != nullptr;
    LineCounter lines_a(a), lines_b(b);
    // The index alone gives the place. With S steps per phase, i = 3S + 4 is phase 2, step 2,
    // column 1: i / 3 is S + 1, whose remainder is 1, and steps count from 1 while columns count
    // from 0.
    for (size_t i = 0; i < values; ++i) {
        const int phase = static_cast<int>(i / (3 * steps_per_phase)) + 1;
        const long step = static_cast<long>(i / 3 % steps_per_phase) + 1;
        const int column = static_cast<int>(i % 3);
        // The bits are compared first, not the values with ==, which would call 0.0 and -0.0 equal
        // before their texts were looked at.
        const double va = a.printed[i], vb = b.printed[i];
        // Equal doubles print equal texts; different ones may still print the
        // same 15 digits, so only their texts decide.
        const bool differ = std::memcmp(&va, &vb, sizeof va) != 0 &&
                            format_double(va).view() != format_double(vb).view();
        Nearer nearer = Nearer::unknown;
        if (differ && truth) {
            // What a reader has is the text, so its decimal value is measured.
            const long double e = truth->exact[i];
            const long double da = std::fabs(text_value(va) - e);
            const long double db = std::fabs(text_value(vb) - e);
            // With an exact value of 2, texts 1 and 2.5 lie 1 and 0.5 away, so the second is
            // nearer; texts 1 and 3 tie and count as equally near.
            nearer = da < db ? Nearer::first : db < da ? Nearer::second : Nearer::equally;
        }
        count(c.total, differ, nearer);
        count(c.phases[phase - 1], differ, nearer);
        // Phases without functions are left out here, so the function tallies need not add up to
        // the total.
        if (phase_has_functions(phase))
            count(c.functions[static_cast<int>(function_of(phase, step, column))], differ, nearer);
        // keep limits only the details; the tallies still run to the end. Since i rises, the line
        // counters are asked in the order they need, and they advance only for differences that
        // are kept.
        if (differ && c.first_differences.size() < keep) {
            ValueDifference d;
            d.phase = phase;
            d.step = step;
            d.column = column;
            d.line_first = lines_a.line_of(i / 3);
            d.line_second = lines_b.line_of(i / 3);
            d.text_first = format_double(va).view();
            d.text_second = format_double(vb).view();
            if (truth) d.true_text = format_double(truth->true_double[i]).view();
            d.nearer = nearer;
            c.first_differences.push_back(d);
        }
    }
    return c;
}

std::vector<std::string> comparison_lines(const ListingComparison& c, const std::string& first_name,
                                          const std::string& second_name) {
    std::vector<std::string> out;
    out.push_back("first: " + first_name);
    out.push_back("second: " + second_name);
    out.push_back(std::to_string(c.steps) + " steps compared; " + tally_text(c.total, c.truth));
    // The last shared step is found from steps - 1, so a listing ending exactly after 2S steps
    // reads phase 2, step S, not phase 3, step 1. With no shared step it reads phase 1, step 0.
    if (c.steps_first != c.steps_second) {
        const bool first_shorter = c.steps_first < c.steps_second;
        const long longer = first_shorter ? c.steps_second : c.steps_first;
        char text[256];
        std::snprintf(text, sizeof text,
                      "the %s listing ends after step %ld (phase %ld, step %ld); the %s has %ld",
                      first_shorter ? "first" : "second", c.steps,
                      c.steps ? (c.steps - 1) / steps_per_phase + 1 : 1,
                      c.steps ? (c.steps - 1) % steps_per_phase + 1 : 0,
                      first_shorter ? "second" : "first", longer);
        out.push_back(text);
    }
    if (!c.truth)
        out.push_back(
            "which is nearer the true value is not known: neither listing has true values");
    for (int p = 1; p <= phase_count; ++p)
        if (c.phases[p - 1].values)
            out.push_back("phase " + std::to_string(p) + ": " +
                          tally_text(c.phases[p - 1], c.truth));
    for (int f = 0; f < function_count; ++f)
        if (c.functions[f].values)
            out.push_back(std::string(function_name(static_cast<Function>(f))) + ": " +
                          tally_text(c.functions[f], c.truth));
    // Avoids a heading with nothing under it. This also happens when keep was 0, even if values
    // differ.
    if (c.first_differences.empty()) return out;
    out.push_back("first differences (line of each file, phase, step, column: first, second" +
                  std::string(c.truth ? ", true value" : "") + "):");
    for (const ValueDifference& d : c.first_differences) {
        std::string line = "  line " + std::to_string(d.line_first);
        // The second line number appears only where the listings have drifted apart, for instance
        // when just one has a marker line.
        if (d.line_second != d.line_first) line += " / " + std::to_string(d.line_second);
        line += ", phase " + std::to_string(d.phase) + ", step " + std::to_string(d.step) + ", " +
                column_letter(d.column) + ": \"" + d.text_first + "\", \"" + d.text_second + "\"";
        if (!d.true_text.empty())
            line += ", true \"" + d.true_text + "\" (" + nearer_words(d.nearer) + ")";
        out.push_back(line);
    }
    return out;
}

std::string comparison_json(const ListingComparison& c, const std::string& first_name,
                            const std::string& second_name) {
    JsonWriter out;
    out.begin_object();
    out.key("schema_version").value(record_schema_version);
    out.key("first").value(first_name);
    out.key("second").value(second_name);
    out.key("steps_compared").value(c.steps);
    out.key("steps_first").value(c.steps_first);
    out.key("steps_second").value(c.steps_second);
    out.key("same").value(listings_same(c));
    out.key("true_values").value(c.truth);
    out.key("total").begin_object();
    write_tally(out, c.total, c.truth);
    out.end_object();
    out.key("phases").begin_array();
    for (int p = 1; p <= phase_count; ++p) {
        // The compared run starts at phase 1, so the phases skipped are those after its end.
        if (!c.phases[p - 1].values) continue;
        out.begin_object().key("phase").value(p);
        write_tally(out, c.phases[p - 1], c.truth);
        out.end_object();
    }
    out.end_array();
    out.key("functions").begin_array();
    for (int f = 0; f < function_count; ++f) {
        // A function with no compared values has no entry, so entries are to be found by name, not
        // by position.
        if (!c.functions[f].values) continue;
        out.begin_object().key("name").value(function_name(static_cast<Function>(f)));
        write_tally(out, c.functions[f], c.truth);
        out.end_object();
    }
    out.end_array();
    // Unlike the text report, the array is written even when it is empty.
    out.key("first_differences").begin_array();
    for (const ValueDifference& d : c.first_differences) {
        out.begin_object();
        out.key("line_first").value(d.line_first);
        out.key("line_second").value(d.line_second);
        out.key("phase").value(d.phase);
        out.key("step").value(d.step);
        out.key("column").value(column_letter(d.column));
        out.key("text_first").value(d.text_first);
        out.key("text_second").value(d.text_second);
        out.key("true");
        if (d.true_text.empty())
            out.null();
        else
            out.value(d.true_text);
        out.key("nearer").value(nearer_name(d.nearer));
        out.end_object();
    }
    out.end_array();
    out.end_object();
    return out.text() + "\n";
}
