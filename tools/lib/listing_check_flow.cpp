/*
 * Checks one benchmark listing as a stream and turns it into a record with a verdict, the first
 * fault, tallies and a summary. The entry points wrap a descriptor, a path or bytes in memory in a
 * ListingInput and run one Checker on it. Reading parses each step, rebuilds its bytes from the
 * parsed texts and compares them, while running checksums grow. After enough steps, workers
 * evaluate true values beside the reading and are joined before their results are used. Then the
 * arithmetic is decided, errors are tallied, and the checksums are judged if no fault stands.
 */
#include "tools/lib/listing_check_flow.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bench/bench_driver.h"
#include "display/number_text.h"
#include "tools/lib/exact_values.h"
#include "tools/lib/listing_input.h"
#include "tools/lib/listing_layout.h"
#include "tools/lib/software_listing.h"
#ifdef QUILLFEN_ACCURACY
#include "tools/accuracy/true_values.h"
#include "tools/accuracy/value_bound.h"
#endif

namespace {

constexpr long all_steps = phase_count * steps_per_phase;
constexpr std::string_view line_end = "\r\n";
// An environment entry's text is at most 128 KiB (the kernel's limit on one
// string of a new program); the NO87 line is that text and its line end.
constexpr size_t longest_marker = 128 * 1024 + 2;
// A step's line is at most 80 columns and its line end; a tail row adds 6.
constexpr size_t longest_step = 82 + 6;
constexpr size_t longest_result = 8 + 22 + 1 + 2;
// The true values are started once this many steps are read.
constexpr long steps_before_true_values = 1000;

// The value a number text denotes, when the text is exactly the program's
// text of that value.
bool canonical_value(std::string_view text, double& value) {
    // The copy gives strtod its terminating zero and lets the exponent letter D become the e that
    // strtod knows. Formatting the value again and comparing with the untouched text then rejects
    // other spellings of the same number, such as one with a leading blank, which strtod alone
    // would accept. `value` is written even when the answer is false.
    std::string s(text);
    for (char& ch : s)
        if (ch == 'D') ch = 'e';
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size()) return false;
    return format_double(value).view() == text;
}

// The first phase that is exact: the one a fault of the exact phases' checksum names.
int first_exact_phase() {
    // Gives phase 3 with the present table, and the last phase if none were exact.
    int n = 1;
    while (n < phase_count && !phase(n).exact) ++n;
    return n;
}

// Whether two doubles print alike (a printed value is the double its text reads as).
bool same_text(double a, double b) {
    // The comparison of the doubles comes first as it spares the formatting in the common case;
    // two different doubles may still share a text, which has fewer digits than a double can need.
    return a == b || format_double(a).view() == format_double(b).view();
}

#ifdef QUILLFEN_ACCURACY
// The check's rule for a value of a phase that is not exact.
bool outside_bound(int phase, long x, int column, double printed, long double exact) {
    // An error exactly as large as the bound still passes. The printed value is taken through
    // text_value in extended precision, so that the difference is not limited to the precision of
    // a double.
    return std::fabs(text_value(printed) - exact) > value_bound(phase, x, column, exact);
}
#endif

std::string quoted(std::string_view text) {
    return quoted_text(text);
}

std::string place(int phase, long x, int column) {
    // A column of -1 stands for the whole step and is left out: (3, 7, 1) gives "phase 3, x = 7,
    // value B", (3, 7, -1) stops after the 7.
    std::string s = "phase " + std::to_string(phase) + ", x = " + std::to_string(x);
    if (column >= 0) s += std::string(", value ") + "ABC"[column];
    return s;
}

std::string hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::string units_text(long double v) {
    char text[48];
    // Large errors switch to three significant digits so that the message stays short: 1.5 gives
    // "1.50", 2500000 gives "2.5e+06". Infinity takes the first branch and prints as "inf".
    if (v >= 1e6L)
        std::snprintf(text, sizeof text, "%.3Lg", v);
    else
        std::snprintf(text, sizeof text, "%.2Lf", v);
    return text;
}

// The state of one check, for a single run. The reading methods fill rec_, step_lines_ and the
// checksums on the calling thread; the workers write only the true values and their own tallies,
// and they are joined before the object goes away.
class Checker {
   public:
    Checker(ListingInput& in, const std::string& name, const CheckOptions& options)
        : in_(in), options_(options) {
        rec_.file = name;
        // The initialiser of the array gives zeros, but a running FNV-1a sum has to start from the
        // hash of the empty text.
        for (std::uint64_t& sum : phase_sum_) sum = fnv1a({});
    }

    CheckedListing run() {
        read_listing();
        // Runs after a fault too: the values read before it still get their tallies, and the
        // workers must be joined. The record is moved out, so a Checker cannot run twice.
        finish();
        return std::move(rec_);
    }

   private:
    ListingInput& in_;
    CheckOptions options_;
    CheckedListing rec_;
    // Three checksums over the step bytes: the exact phases together, the whole listing, and each
    // phase by itself. Marker, banner and result line enter none of them.
    std::uint64_t exact_sum_ = fnv1a({});
    std::uint64_t full_sum_ = fnv1a({});
    std::uint64_t phase_sum_[phase_count] = {};
    std::vector<std::int32_t> step_lines_;  // the line of each step read, for messages
    std::vector<std::thread> ahead_;        // the true values' workers, while the input is read
    // No limit while the input is being read; compute_true_values lowers it to the number of
    // values read.
    std::atomic<size_t> read_limit_{SIZE_MAX};

    // Records the first fault; the verdict follows it.
    void fault(Verdict v, long line, int phase, long x, int column, const std::string& what) {
        // Later calls change nothing, so a caller may report a consequence of an earlier fault
        // without hiding its cause. The reading loops poll stop() to end after the first.
        if (rec_.fault.found) return;
        rec_.verdict = v;
        Fault& f = rec_.fault;
        f.found = true;
        f.line = line;
        f.phase = phase;
        f.step = x;
        f.column = column;
        f.what = what;
    }
    // Refused means that the input could not be judged as a listing, in contrast to a listing that
    // is wrong. Line, phase and step 0 and column -1 stand for no place.
    void refuse(const std::string& what) { fault(Verdict::refused, 0, 0, 0, -1, what); }
    bool stop() { return rec_.fault.found; }

    // "line N: " before a message about the line the input stands at.
    std::string at_line() const { return "line " + std::to_string(in_.line()) + ": "; }

    // A read error, when there was one: it decides before anything that
    // looked cut short by it.
    bool input_trouble() {
        if (!in_.error()) return false;
        refuse(std::string("read error: ") + std::strerror(in_.error()));
        return true;
    }

    void read_listing() {
        in_.want(longest_marker + 64);
        if (input_trouble() && in_.window().empty()) return;
        const std::string_view head = in_.window();
        if (head.empty()) return refuse("the file is empty: no listing in it");
        const std::string title = std::string(title_line) + std::string(line_end);
        // A NO87 text that is the title itself is told by the title twice.
        if (head.substr(0, title.size()) != title ||
            head.substr(title.size(), title.size()) == title) {
            // The marker may be any text, so its end is found by the title that must follow it.
            // The position counts the marker alone; the 2 added are its line end. In a listing
            // whose marker equals the title, the search finds the second title and the first
            // becomes the marker.
            const size_t at = head.find(std::string(line_end) + title);
            if (at == std::string_view::npos || at + 2 > longest_marker) return not_a_listing(head);
            rec_.has_marker = true;
            // Copied before the input moves past it, since `head` is a view of the input's window.
            rec_.marker.assign(head.substr(0, at));
            in_.take(at + 2);
        }
        const std::string_view banner[] = {title_line, credit_line, notice_line};
        for (std::string_view expected : banner) {
            bool found = false;
            const std::string_view text = in_.peek_line(expected.size() + 2, found);
            if (!found || text != expected) {
                if (input_trouble()) return;
                // A line that ended, or ran on beyond the expected length, has wrong content; one
                // that stopped earlier means that the input ended.
                return fault(Verdict::wrong, in_.line(), 0, 0, -1,
                             at_line() + (found || text.size() > expected.size()
                                              ? "the banner is damaged"
                                              : "the banner is cut short"));
            }
            in_.take(text.size() + 2);
        }
        // Room for a complete listing, three values a step. Both vectors grow together, so step k
        // has its line at k and its values at 3k to 3k + 2.
        rec_.printed.reserve(3 * all_steps);
        step_lines_.reserve(all_steps);
        for (int phase = 1; phase <= phase_count && !stop(); ++phase) {
            rec_.phases[phase - 1].phase = phase;
            for (long x = 1; x <= steps_per_phase && !stop(); ++x) read_step(phase, x);
        }
        if (stop()) return;
        read_result();
    }

    void not_a_listing(std::string_view head) {
        // A listing whose CRs were taken out on the way is a listing, damaged.
        const size_t lf = head.find('\n');
        std::string_view first = head.substr(0, lf);
        // With CR LF intact the first line would still carry its CR and not equal the title. The
        // second comparison covers a listing that has a marker before the title.
        if (lf != std::string_view::npos &&
            (first == title_line ||
             head.substr(lf + 1, title_line.size() + 1) == std::string(title_line) + "\n")) {
            return fault(
                Verdict::wrong, 1, 0, 0, -1,
                "the lines end in LF alone, not in CR LF as the program writes them: the line "
                "ends were changed on the way (a text-mode copy, dos2unix)");
        }
        refuse("not a listing of the benchmark (no title line): " + describe_start(head));
    }

    void read_step(int phase, long x) {
        // Taken before anything is consumed, so a fault in the tail row is also reported under the
        // step's first line.
        const long line = in_.line();
        const std::string where =
            "line " + std::to_string(line) + ": " + place(phase, x, -1) + ": ";
        bool found = false;
        const std::string_view first = in_.peek_line(longest_step, found);
        if (!found) {
            // A read error is asked for before each message about a short input, because a failed
            // read looks the same as a listing that ends there.
            if (input_trouble()) return;
            // Nothing left at the end of the input means that the cut lies between steps, and x -
            // 1 of them are complete. Text without a line end is either too long for a step or a
            // step broken off.
            if (in_.at_end() && first.empty())
                return fault(Verdict::wrong, line, phase, x, -1,
                             "the listing is cut short: phase " + std::to_string(phase) + " has " +
                                 std::to_string(x - 1) + " of " + std::to_string(steps_per_phase) +
                                 " steps");
            if (first.size() >= longest_step)
                return fault(Verdict::wrong, line, phase, x, -1,
                             where + "the line is longer than any step's");
            return fault(Verdict::wrong, line, phase, x, -1,
                         "the listing is cut short: phase " + std::to_string(phase) +
                             " ends inside step " + std::to_string(x));
        }
        if (first.empty())
            return fault(Verdict::wrong, line, phase, x, -1, where + "the line is empty");
        // The texts are copies of their own, so nothing below relies on `first` once want() has
        // been called.
        std::string texts[3];
        const int count = split_step_line(first, texts);
        if (count != 3)
            return fault(Verdict::wrong, line, phase, x, -1,
                         where + "expected three numbers, found " + std::to_string(count));
        double values[3];
        for (int c = 0; c < 3; ++c)
            if (!canonical_value(texts[c], values[c])) {
                fault(Verdict::wrong, line, phase, x, c,
                      "line " + std::to_string(line) + ": " + place(phase, x, c) + ": " +
                          quoted(texts[c]) + " is not a number as the program prints one");
                // Set after fault(), which fills only the place and the message. It cannot
                // overwrite an earlier fault's text here, as no step is read once a fault is
                // found.
                rec_.fault.printed = texts[c];
                return;
            }
        // The numbers are known to be canonical now, so laying them out again gives the only bytes
        // this step may have, blanks, line ends and tail row included. The comparison below thus
        // checks the whole layout without a parser for it.
        const std::string expected = layout_step(texts[0], texts[1], texts[2], phase_tail(phase));
        in_.want(expected.size());
        const std::string_view here = in_.window();
        if (here.substr(0, expected.size()) != expected) {
            if (here.size() < expected.size()) {
                if (input_trouble()) return;
                return fault(Verdict::wrong, line, phase, x, -1,
                             "the listing is cut short: phase " + std::to_string(phase) +
                                 " ends inside step " + std::to_string(x));
            }
            // The window holds at least as many bytes as expected and they are not equal, so the
            // loop stops inside both texts.
            size_t differ = 0;
            while (differ < expected.size() && here[differ] == expected[differ]) ++differ;
            // Finds the line break before the difference, to count the character within its own
            // row from 1. If the first row with its line end fills bytes 0 to 81, the break is at
            // 81, and a difference at byte 84 is character 84 - 82 + 1 = 3 of the tail row.
            // Without a break before it, byte 0 is character 1.
            const size_t line_start = expected.rfind('\n', differ == 0 ? 0 : differ - 1);
            const size_t column =
                differ - (line_start == std::string::npos || differ == 0 ? 0 : line_start + 1) + 1;
            return fault(
                Verdict::wrong, line, phase, x, -1,
                where + "the line does not follow the layout (from character " +
                    std::to_string(column) +
                    (line_start != std::string::npos && differ > line_start ? " of its tail row"
                                                                            : "") +
                    ")");
        }
        if (::phase(phase).exact) {
            for (int c = 0; c < 3; ++c) {
                // Texts are compared, not doubles, so the listing must show exactly what the true
                // value prints as.
                const double truth = exact_value(phase, x, c);
                if (format_double(truth).view() != texts[c]) {
                    fault(Verdict::wrong, line, phase, x, c,
                          "line " + std::to_string(line) + ": " + place(phase, x, c) + " is " +
                              quoted(texts[c]) + ", the exact arithmetic gives " +
                              quoted(format_double(truth).view()));
                    rec_.fault.printed = texts[c];
                    rec_.fault.expected = std::string(format_double(truth).view());
                    return;
                }
            }
            // Seeding with the previous sum makes the result equal to one hash over all the steps
            // in a row. That holds only if steps are added in listing order, each once, and after
            // every check of the step has passed.
            exact_sum_ = fnv1a(expected, exact_sum_);
        }
        full_sum_ = fnv1a(expected, full_sum_);
        phase_sum_[phase - 1] = fnv1a(expected, phase_sum_[phase - 1]);
        for (double v : values) rec_.printed.push_back(v);
        step_lines_.push_back(static_cast<std::int32_t>(line));
        // The step is consumed last, when nothing needs its place in the window any more.
        in_.take(expected.size());
        // The equality holds for one step only, so the workers start once. They get the size of a
        // complete listing because the vectors they write into must not be reallocated while they
        // run.
        if (++rec_.steps == steps_before_true_values)
            start_true_values(3 * static_cast<size_t>(all_steps));
    }

    void read_result() {
        const long line = in_.line();
        bool found = false;
        const std::string_view text = in_.peek_line(longest_result, found);
        constexpr std::string_view label = result_label;
        if (!found) {
            if (input_trouble()) return;
            return fault(
                Verdict::wrong, line, 0, 0, -1,
                "line " + std::to_string(line) + ": the result line is missing or cut short");
        }
        double score = 0;
        // The size is tested before the substring is cut, as the subtraction would wrap around on
        // a shorter text. What lies between the label and the final blank must be a canonical
        // number.
        if (text.substr(0, label.size()) != label || text.size() < label.size() + 3 ||
            text.back() != ' ' ||
            !canonical_value(text.substr(label.size(), text.size() - label.size() - 1), score))
            return fault(Verdict::wrong, line, 0, 0, -1,
                         "line " + std::to_string(line) + ": the result line is damaged");
        rec_.has_score = true;
        rec_.score = score;
        rec_.score_text.assign(text.substr(label.size(), text.size() - label.size() - 1));
        in_.take(text.size() + 2);
        // Bytes after the result line are a fault, but an input that is not at its end may also
        // have failed to read, which takes precedence.
        if (!in_.at_end()) {
            if (input_trouble()) return;
            return fault(
                Verdict::wrong, in_.line(), 0, 0, -1,
                "line " + std::to_string(in_.line()) + ": there is more after the result line");
        }
        if (input_trouble()) return;
    }

    // The arithmetic, the checksums, the true values and the verdict.
    void finish() {
        // The checksums mean something only for a complete listing; a partial one keeps its
        // arithmetic undecided and is not compared with the known sums.
        const bool whole = rec_.whole() && rec_.has_score;
        // Repeats the numbering for the phases that the reading never reached, so that every entry
        // has its number.
        for (int p = 0; p < phase_count; ++p) rec_.phases[p].phase = p + 1;
        if (whole) decide_arithmetic();
        compute_true_values();
        // Comes after the true values, so that a value outside its bound is reported with its
        // place and size rather than as a checksum that differs.
        if (!rec_.fault.found && whole) check_checksums();
        if (!rec_.fault.found) rec_.verdict = Verdict::right;
        rec_.summary = summary();
    }

    void decide_arithmetic() {
        const bool matches = full_sum_ == known_software_listing_checksum;
        // With the eight phases of the table, seven equal sums are enough. The order of the tests
        // is the order of trust: the caller's option, then the marker, then what the bytes show.
        int phases_alike = 0;
        for (int p = 0; p < phase_count; ++p)
            phases_alike += phase_sum_[p] == known_software_phase_checksums[p];
        if (options_.software) {
            rec_.arithmetic = Arithmetic::software, rec_.evidence = ArithmeticEvidence::option;
        } else if (rec_.has_marker) {
            rec_.arithmetic = Arithmetic::software, rec_.evidence = ArithmeticEvidence::marker;
        } else if (matches || phases_alike >= phase_count - 1) {
            // Phases 3 and 4 are alike on every arithmetic; an x87's other
            // phases never are the software's, so all but one alike is a
            // software listing with one phase changed.
            rec_.arithmetic = Arithmetic::software, rec_.evidence = ArithmeticEvidence::checksum;
        } else {
            rec_.arithmetic = Arithmetic::x87, rec_.evidence = ArithmeticEvidence::values;
        }
    }

    void check_checksums() {
        // Tested on either arithmetic, since the exact phases print alike on both. The full sum is
        // known for the software arithmetic only, so an x87 listing is not held to it.
        if (exact_sum_ != known_exact_phases_checksum) {
            return fault(Verdict::wrong, 0, first_exact_phase(), 0, -1,
                         std::string(exact_phases_text(true)) +
                             " differ from the known listing (checksum " + hex(exact_sum_) +
                             ", known " + hex(known_exact_phases_checksum) + ")");
        }
        if (rec_.arithmetic == Arithmetic::software && full_sum_ != known_software_listing_checksum)
            locate_software_difference();
    }

    // The first value of a software listing that is not the software
    // arithmetic's, by rebuilding the phases whose bytes differ.
    void locate_software_difference() {
        for (int phase = 1; phase <= phase_count; ++phase) {
            if (phase_sum_[phase - 1] == known_software_phase_checksums[phase - 1]) continue;
            // Only phases whose sums differ are rebuilt, in listing order, so the first difference
            // found is also the first in the listing.
            const std::vector<double> expected = software_phase_values(phase);
            for (long x = 1; x <= steps_per_phase; ++x)
                for (int c = 0; c < 3; ++c) {
                    const double found = rec_.printed_value(phase, x, c);
                    const double want = expected[static_cast<size_t>(3 * (x - 1) + c)];
                    if (same_text(found, want)) continue;
                    // step_lines_ has one entry a step, phase after phase: phase 2, x = 1 is at
                    // index steps_per_phase.
                    const long line =
                        step_lines_[static_cast<size_t>((phase - 1) * steps_per_phase + x - 1)];
                    fault(Verdict::wrong, line, phase, x, c,
                          "line " + std::to_string(line) + ": " + place(phase, x, c) + " is " +
                              quoted(format_double(found).view()) +
                              ", the software arithmetic prints " +
                              quoted(format_double(want).view()));
                    rec_.fault.printed = std::string(format_double(found).view());
                    rec_.fault.expected = std::string(format_double(want).view());
                    return;
                }
        }
        // Reached when no rebuilt value prints differently from the listing's, so there is no
        // single place to name.
        fault(Verdict::wrong, 0, 0, 0, -1,
              "the listing differs from the known software listing (checksum " + hex(full_sum_) +
                  ", known " + hex(known_software_listing_checksum) + ")");
    }

    // One worker's share of the tallies: counts, the worst errors by value
    // index, and the first value outside its bound.
    struct Share {
        // Each worker counts in its own Share, which needs no lock; merge adds them up afterwards.
        // The found flags tell a worst error of 0 from no value at all, as nothing would ever
        // exceed the initial 0 if every text were right.
        long phase_values[phase_count] = {}, phase_equal[phase_count] = {};
        long values[function_count] = {}, equal[function_count] = {};
        long double worst_units[function_count] = {}, worst_relative[function_count] = {};
        size_t at_units[function_count] = {}, at_relative[function_count] = {};
        bool found_units[function_count] = {}, found_relative[function_count] = {};
        size_t first_outside = SIZE_MAX;
    };

    // True values of the values read, with their tallies and bounds. Phases 3
    // and 4 are exact and need no MPFR; the others are evaluated on
    // `threads` workers, each taking every threads-th value.
    // The true values do not depend on what the listing holds, so they are
    // evaluated while it is read, once its first steps show it is a listing
    // (a short input is not worth the workers): `threads` workers take every
    // threads-th value in order up to `size`, and stop at the count of
    // values read once the reading is done.
    void start_true_values(size_t size) {
#ifdef QUILLFEN_ACCURACY
        if (!options_.true_values) return;
        // Both vectors get their final size before a worker starts, and the workers keep raw
        // pointers into them. Nothing may resize them until compute_true_values has joined the
        // workers.
        rec_.true_double.assign(size, 0);
        rec_.exact.assign(size, 0);
        const size_t threads = static_cast<size_t>(std::max(1, options_.threads));
        double* const doubles = rec_.true_double.data();
        long double* const exacts = rec_.exact.data();
        for (size_t t = 0; t < threads; ++t)
            ahead_.emplace_back([this, t, threads, size, doubles, exacts] {
                // With four threads, worker 1 takes values 1, 5, 9 and so on. The workers
                // therefore advance together from the front, and little is wasted if the listing
                // proves short.
                for (size_t i = t; i < size; i += threads) {
                    // Indices only grow, so the first one at the limit ends the worker. The limit
                    // never drops below the number of values read, so none of those is missed;
                    // relaxed order is enough as no other data is passed through it.
                    if (i >= read_limit_.load(std::memory_order_relaxed)) break;
                    // Values are numbered phase by phase, step by step, A to C. Index 3 *
                    // steps_per_phase + 4 is in phase 2; 4 / 3 = 1 gives x = 2, and 4 % 3 = 1
                    // gives column B.
                    const int phase = static_cast<int>(i / (3 * steps_per_phase)) + 1;
                    if (!phase_has_functions(phase)) continue;
                    const long x = static_cast<long>(i / 3 % steps_per_phase) + 1;
                    const TrueValue truth = true_value(phase, x, static_cast<int>(i % 3));
                    doubles[i] = truth.value;
                    exacts[i] = truth.exact;
                }
                release_true_value_caches();
            });
#else
        (void)size;
#endif
    }

    void compute_true_values() {
        const size_t read = rec_.printed.size();
        // Lowered before the joins, so workers that are ahead of the reading stop instead of
        // evaluating a whole listing.
        read_limit_.store(read);
        // An input that ended before the threshold has no workers yet; they start here, for just
        // the values read.
        if (ahead_.empty() && read > 0) start_true_values(read);
        const bool functions = !ahead_.empty();
        // The joins also make the workers' results visible to this thread, and end the use of the
        // pointers before the vectors are resized.
        for (std::thread& w : ahead_) w.join();
        // Cuts off what was evaluated beyond the last value read. When no workers ran, it creates
        // zeros, in which evaluate fills the exact phases.
        rec_.true_double.resize(read, 0);
        rec_.exact.resize(read, 0);
#ifdef QUILLFEN_ACCURACY
        if (!options_.true_values)
            rec_.no_true_values = "not asked for";
        else if (!functions)
            rec_.no_true_values = "no values were read";
#else
        rec_.no_true_values = "this build has no MPFR";
#endif
        rec_.has_true_values = functions;
        // Without true values only the exact phases remain to be compared, for which one thread is
        // enough.
        const int threads = functions ? std::max(1, options_.threads) : 1;
        std::vector<Share> shares(static_cast<size_t>(threads));
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                // Shares are indexed by worker and the value indices of two workers never meet, so
                // the threads write to separate elements of the common vectors.
                evaluate(shares[static_cast<size_t>(t)], static_cast<size_t>(t),
                         static_cast<size_t>(threads), functions);
            });
        for (std::thread& w : workers) w.join();
        merge(shares);
    }

    void evaluate(Share& share, size_t first, size_t stride, bool functions) {
        const size_t read = rec_.printed.size();
        for (size_t i = first; i < read; i += stride) {
            const int phase = static_cast<int>(i / (3 * steps_per_phase)) + 1;
            const bool of_functions = phase_has_functions(phase);
            // Values without a true value are left out of the tallies altogether, rather than
            // counted as unequal.
            if (of_functions && !functions) continue;
            const long x = static_cast<long>(i / 3 % steps_per_phase) + 1;
            const int column = static_cast<int>(i % 3);
            if (!of_functions) {
                // The workers that ran ahead skipped these phases, so their true values are
                // entered here, before the comparison reads them.
                const double v = exact_value(phase, x, column);
                rec_.true_double[i] = v;
                rec_.exact[i] = v;
            }
            const bool equal = same_text(rec_.printed[i], rec_.true_double[i]);
            ++share.phase_values[phase - 1];
            share.phase_equal[phase - 1] += equal;
            if (!of_functions) continue;
            const int f = static_cast<int>(function_of(phase, x, column));
            ++share.values[f];
            share.equal[f] += equal;
            const long double exact = rec_.exact[i];
            const long double error = std::fabs(text_value(rec_.printed[i]) - exact);
            // A true value of 0 has no 15th digit to measure by: an error of 0 counts as 0, any
            // other as infinite. The relative error takes over the same result in that case.
            const long double units =
                exact != 0 ? error / fifteenth_digit_unit(exact) : (error == 0 ? 0 : INFINITY);
            const long double relative = exact != 0 ? error / std::fabs(exact) : units;
            // Strictly greater, so that of equal errors the worker keeps its earliest index; merge
            // relies on this for its own choice.
            if (!share.found_units[f] || units > share.worst_units[f])
                share.found_units[f] = true, share.worst_units[f] = units, share.at_units[f] = i;
            if (!share.found_relative[f] || relative > share.worst_relative[f])
                share.found_relative[f] = true, share.worst_relative[f] = relative,
                share.at_relative[f] = i;
#ifdef QUILLFEN_ACCURACY
            // The indices rise within a worker, so its first hit is its smallest. The smallest
            // over all workers is then the first in the listing, whatever the number of threads.
            if (share.first_outside == SIZE_MAX &&
                outside_bound(phase, x, column, rec_.printed[i], exact))
                share.first_outside = i;
#endif
        }
    }

    void merge(const std::vector<Share>& shares) {
        size_t first_outside = SIZE_MAX;
        for (int f = 0; f < function_count; ++f) {
            FunctionTally& tally = rec_.functions[f];
            bool found_u = false, found_r = false;
            long double worst_u = 0, worst_r = 0;
            size_t at_u = 0, at_r = 0;
            for (const Share& s : shares) {
                tally.values += s.values[f];
                tally.equal += s.equal[f];
                // The largest error; of equal ones the first in the listing.
                if (s.found_units[f] && (!found_u || s.worst_units[f] > worst_u ||
                                         (s.worst_units[f] == worst_u && s.at_units[f] < at_u)))
                    found_u = true, worst_u = s.worst_units[f], at_u = s.at_units[f];
                if (s.found_relative[f] &&
                    (!found_r || s.worst_relative[f] > worst_r ||
                     (s.worst_relative[f] == worst_r && s.at_relative[f] < at_r)))
                    found_r = true, worst_r = s.worst_relative[f], at_r = s.at_relative[f];
            }
            // A function without evaluated values keeps its untouched entry.
            if (found_u) describe_worst(tally.units, worst_u, at_u);
            if (found_r) describe_worst(tally.relative, worst_r, at_r);
        }
        for (const Share& s : shares) {
            for (int p = 0; p < phase_count; ++p) {
                rec_.phases[p].values += s.phase_values[p];
                rec_.phases[p].equal += s.phase_equal[p];
            }
            first_outside = std::min(first_outside, s.first_outside);
        }
#ifdef QUILLFEN_ACCURACY
        if (first_outside != SIZE_MAX) {
            const size_t i = first_outside;
            const int phase = static_cast<int>(i / (3 * steps_per_phase)) + 1;
            const long x = static_cast<long>(i / 3 % steps_per_phase) + 1;
            const int column = static_cast<int>(i % 3);
            const long double exact = rec_.exact[i];
            const long double error = std::fabs(text_value(rec_.printed[i]) - exact);
            // The error and the bound are computed again from the index, so the shares need to
            // carry only the position.
            bound_fault(i, phase, x, column,
                        exact != 0 ? error / fifteenth_digit_unit(exact) : INFINITY, exact,
                        value_bound(phase, x, column, exact));
        }
#endif
    }

    void describe_worst(ValueError& worst, long double value, size_t i) {
        worst.found = true;
        worst.value = value;
        // The inverse of the numbering in which the values were read; the texts are formatted only
        // here, for the winners, not for every candidate.
        worst.phase = static_cast<int>(i / (3 * steps_per_phase)) + 1;
        worst.x = static_cast<long>(i / 3 % steps_per_phase) + 1;
        worst.column = static_cast<int>(i % 3);
        worst.printed = std::string(format_double(rec_.printed[i]).view());
        worst.truth = std::string(format_double(rec_.true_double[i]).view());
    }

    // A value outside its bound comes before any fault the stream found
    // later; only a refused input keeps its own verdict.
    void bound_fault(size_t i, int phase, long x, int column, long double units, long double exact,
                     long double bound) {
        if (rec_.fault.found && rec_.verdict == Verdict::refused) return;
        // Cleared first, because fault() ignores a call while another fault stands.
        rec_.fault = Fault{};
        // Three values share a step, so dividing by 3 gives the step's index over all phases.
        const long line = step_lines_[i / 3];
        const std::string printed(format_double(rec_.printed[i]).view());
        const std::string truth(format_double(rec_.true_double[i]).view());
        // Turns the bound into units of the 15th digit for the message; for a true value of 0 it
        // is shown undivided.
        const long double unit = exact != 0 ? fifteenth_digit_unit(exact) : 1;
        fault(Verdict::wrong, line, phase, x, column,
              "line " + std::to_string(line) + ": " + place(phase, x, column) + " is " +
                  quoted(printed) + ", its true value " + quoted(truth) + ": off by " +
                  units_text(units) +
                  " units of the 15th significant digit, more than the bound of " +
                  units_text(bound / unit));
        rec_.fault.printed = printed;
        rec_.fault.expected = truth;
        rec_.fault.bound_fault = true;
        rec_.fault.error_units = units;
        rec_.fault.bound_units = bound / unit;
    }

    std::string summary() const {
        if (rec_.verdict != Verdict::right) return rec_.fault.what;
        std::string s = "listing ok: " + std::to_string(all_steps) + " steps follow the layout, " +
                        exact_phases_text(true) + " match";
        // With a right verdict a software listing has passed check_checksums, which is what allows
        // the claim about the whole listing. If the caller's option chose the arithmetic, no
        // reason is added.
        if (rec_.arithmetic == Arithmetic::software) {
            s += ", the whole software listing matches";
            if (rec_.evidence == ArithmeticEvidence::marker)
                s += " (a NO87 run: its first line is the NO87 text)";
            else if (rec_.evidence == ArithmeticEvidence::checksum)
                s += " (a NO87 run, known by its checksum)";
        } else if (rec_.has_true_values) {
            s += ", every other value lies within its bound of the true value";
        }
        return s;
    }
};

}  // namespace

// Judges a text for one place of a listing already checked, with the same tests in the same order
// as the check: spelling, then the exact value, then the bound, then the software text. An exact
// phase is settled by its text alone and does not reach the later tests.
ValueJudgement judge_value(const CheckedListing& record, int phase, long x, int column,
                           std::string_view text) {
    double value = 0;
    if (!canonical_value(text, value)) return ValueJudgement::not_a_number;
    if (::phase(phase).exact)
        return format_double(exact_value(phase, x, column)).view() == text
                   ? ValueJudgement::right
                   : ValueJudgement::not_exact;
#ifdef QUILLFEN_ACCURACY
    const long double exact = record.exact_value(phase, x, column);
    if (outside_bound(phase, x, column, value, exact)) return ValueJudgement::outside_bound;
#endif
    if (record.arithmetic == Arithmetic::software &&
        !same_text(value, record.printed_value(phase, x, column)))
        return ValueJudgement::not_software;  // the record's own is the software text once it
                                              // matched
    return ValueJudgement::right;
}

bool true_values_in_build() {
#ifdef QUILLFEN_ACCURACY
    return true;
#else
    return false;
#endif
}

// The descriptor stays open and remains the caller's to close.
CheckedListing check_listing_fd(int fd, const std::string& name, const CheckOptions& options) {
    ListingInput in(fd, {});
    return Checker(in, name, options).run();
}

CheckedListing check_listing_bytes(std::string_view data, const CheckOptions& options) {
    // No descriptor stands behind this input; the bytes are the whole of it and have to stay valid
    // during the call.
    ListingInput in(-1, data);
    return Checker(in, "-", options).run();
}

CheckedListing check_listing_path(const std::string& path, const CheckOptions& options) {
    // "-" means standard input, which is not closed here, unlike the descriptor opened below.
    if (path == "-") return check_listing_fd(0, path, options);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A path that cannot be opened gives a refused record of the same shape, so callers handle
        // it like any other result.
        CheckedListing rec;
        rec.file = path;
        rec.verdict = Verdict::refused;
        rec.fault.found = true;
        rec.fault.what = std::string("cannot open: ") + std::strerror(errno);
        rec.summary = rec.fault.what;
        return rec;
    }
    CheckedListing rec = check_listing_fd(fd, path, options);
    ::close(fd);
    return rec;
}
