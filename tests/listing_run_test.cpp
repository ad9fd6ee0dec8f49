// A whole run redirected to a file: the listing is whole, follows the layout,
// its exact phases match their checksum, and every other value lies within the
// accuracy of the functions of its true value. Also what the checker says of
// a listing that is cut short or damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/phases.h"
#include "child_process.h"
#include "tools/lib/listing_check_flow.h"
#include "tools/lib/listing_layout.h"

namespace {

constexpr long all_steps = phase_count * steps_per_phase;

const std::string program_path = std::string(QUILLFEN_BINARY_DIR) + "/quillfen";

// The listing of one run, on the x87 (false) or in software arithmetic (true),
// run once and kept for every test that reads it.
const std::string& run_listing_of(bool software) {
    static std::string listings[2];
    static bool done[2];
    if (!done[software]) {
        child_process::Launch launch;
        launch.arguments = {program_path};
        if (software) launch.extra_environment = {"NO87="};  // sets it, writes nothing
        child_process::Outcome outcome = child_process::run(launch);
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.exit_status, 0);
        listings[software] = std::move(outcome.output);
        done[software] = true;
    }
    return listings[software];
}

class ListingRun : public ::testing::TestWithParam<bool> {
   protected:
    void SetUp() override { listing = &run_listing_of(GetParam()); }
    const std::string* listing = nullptr;

    // The step lines of the listing, without the banner, tail rows and result.
    std::vector<std::string> step_lines() const {
        std::vector<std::string> lines;
        size_t pos = 0;
        int line = 0;
        while (pos < listing->size()) {
            size_t end = listing->find("\r\n", pos);
            std::string text = listing->substr(pos, end - pos);
            pos = end + 2;
            if (++line <= 3 || text == "    " || text.rfind("Result: ", 0) == 0) continue;
            lines.push_back(text);
        }
        return lines;
    }
};
#if defined(__x86_64__) || defined(__i386__)
INSTANTIATE_TEST_SUITE_P(Listing, ListingRun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "software" : "x87"; });
#else
// Without an x87 a run without NO87 is in software too; the runs of the
// frame's tests show that the two are the same, so one of them is read here.
INSTANTIATE_TEST_SUITE_P(Listing, ListingRun, ::testing::Values(true),
                         [](const auto&) { return "software"; });
#endif

// Both arithmetics print phases 3 and 4 byte for byte alike; the software
// listing is integer work throughout, so the whole of it is pinned.
// The checker knows the software listing without being told: this run's NO87
// is empty, so the listing has no NO87 line and only its checksum shows it.
TEST_P(ListingRun, IsWholeAndEveryValueIsRight) {
    const CheckedListing record = check_listing_bytes(*listing, CheckOptions{});
    EXPECT_EQ(record.verdict, Verdict::right) << record.summary;
    EXPECT_EQ(record.steps, all_steps);
    EXPECT_EQ(record.arithmetic, GetParam() ? Arithmetic::software : Arithmetic::x87);
    EXPECT_EQ(record.evidence,
              GetParam() ? ArithmeticEvidence::checksum : ArithmeticEvidence::values);
    EXPECT_FALSE(record.has_marker);
    EXPECT_TRUE(record.has_score);
    EXPECT_EQ(record.phases[2].equal, steps_per_phase * 3);  // phases 3 and 4: every text exact
    EXPECT_EQ(record.phases[3].equal, steps_per_phase * 3);
    EXPECT_EQ(step_lines().size(), static_cast<size_t>(all_steps));
}

#if defined(__x86_64__) || defined(__i386__)
// The software path is really taken: its phase 1 differs from the x87's in
// the last digits of many tangents near their poles.
TEST(ListingRunArithmetic, SoftwareListingIsItsOwn) {
    const std::string& x87 = run_listing_of(false);
    const std::string& software = run_listing_of(true);
    const size_t phase_2 = x87.find("\r\n", x87.size() / 8);  // well inside phase 1 or 2
    EXPECT_NE(x87.substr(0, phase_2), software.substr(0, phase_2));
}
#endif

// The 24-bit generator, written out again so the test does not lean on the program's.
struct Draws {
    std::uint32_t state = 0x050000;
    long double next() {
        state = (state * 16598013u + 12820163u) & 0xFFFFFFu;
        return state / 16777216.0L;
    }
};

TEST_P(ListingRun, EveryValueLiesNearItsTrueValue) {
    const std::vector<std::string> lines = step_lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(all_steps));
    Draws r;
    // Error allowed: the function's (2e-15, relative above 1) for each call,
    // widened by 1 + tan^2 for the tangent, half a unit of the stored double,
    // plus the text's: its two roundings, to 16 digits and then to 15, stay
    // within 0.55 of a unit in the 15th digit.
    auto check = [](long double printed, long double truth, long double function_error, int phase,
                    int x, int which) {
        long double unit = std::pow(10.0L, std::floor(std::log10(std::fabs(truth))) - 14);
        long double allowed = function_error + std::fabs(truth) * 0x1p-53L + 0.56L * unit;
        ASSERT_LE(std::fabs(printed - truth), allowed)
            << "phase " << phase << " x = " << x << " value "
            << "ABC"[which] << " printed " << static_cast<double>(printed) << " true "
            << static_cast<double>(truth);
    };
    auto err = [](long double f) { return 2e-15L * std::fmax(1.0L, std::fabs(f)); };
    const long double pi_addend = 3.1415926;
    const long double e_addend = 2.7f;
    for (int phase = 1; phase <= phase_count; ++phase) {
        for (int x = 1; x <= steps_per_phase; ++x) {
            const std::string& line = lines[(phase - 1) * steps_per_phase + x - 1];
            char* end = nullptr;
            std::string normal = line;
            for (char& ch : normal)
                if (ch == 'D') ch = 'e';
            // Read in extended, so that reading adds no error of its own.
            long double a = std::strtold(normal.c_str(), &end);
            long double b = std::strtold(end, &end);
            long double c = std::strtold(end, &end);
            long double lx = x, ta, tb, tc, ea, eb, ec;
            switch (phase) {
                case 1: {
                    long double t = std::tan(lx);
                    ta = 2 * std::sin(lx), ea = 2 * err(ta);
                    tb = std::cos(lx), eb = err(tb);
                    tc = t, ec = err(t) * (1 + t * t);
                    break;
                }
                case 2:
                    ta = std::atan(lx) + r.next(), ea = err(std::atan(lx));
                    tb = std::log(lx) + r.next(), eb = err(std::log(lx));
                    tc = x >= 709 ? lx * lx : std::exp(lx), ec = x >= 709 ? 0 : err(tc);
                    break;
                case 3:
                case 4: {
                    long double scale = phase == 3 ? 100 : 1;
                    ta = (lx + lx) + r.next() * scale, ea = 0;
                    tb = lx + r.next() * scale, eb = 0;
                    tc = (phase == 3 ? lx * lx : lx + 1) + r.next() * scale, ec = 0;
                    break;
                }
                default: {
                    long double add = phase == 7 ? pi_addend : phase == 8 ? e_addend : 0;
                    ta = std::cos(2 * lx) + r.next() + add, ea = err(1);
                    tb = std::sin(lx) + r.next() + add, eb = err(1);
                    long double ln = std::log(lx + 1);
                    tc = ln + r.next() + add, ec = err(ln);
                }
            }
            check(a, ta, ea, phase, x, 0);
            check(b, tb, eb, phase, x, 1);
            check(c, tc, ec, phase, x, 2);
        }
    }
}

struct Damage {
    const char* name;
    std::string (*apply)(std::string);
    const char* says;  // a piece of the checker's message
};

std::string cut_in_half(std::string s) {
    return s.substr(0, s.size() / 2);
}
std::string cut_inside_last_step(std::string s) {
    size_t result = s.rfind("Result: ");
    return s.substr(0, result - 7);
}
// Where step line n (from 0) starts: past the banner, not counting tail rows.
size_t step_start(const std::string& s, long n) {
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) pos = s.find("\r\n", pos) + 2;
    for (long i = 0; i < n; ++i) {
        pos = s.find("\r\n", pos) + 2;
        if (s.compare(pos, 6, "    \r\n") == 0) pos += 6;
    }
    return pos;
}
// Changes the first significant digit of value A of step x of a phase by one.
std::string change_first_digit(std::string s, int phase, long x) {
    size_t digit =
        s.find_first_of("123456789", step_start(s, (phase - 1) * steps_per_phase + x - 1));
    s[digit] = s[digit] == '9' ? '8' : static_cast<char>(s[digit] + 1);
    return s;
}
std::string drop_a_zone_blank_in_phase_5(std::string s) {
    size_t pos = step_start(s, 4 * steps_per_phase + 10);
    size_t blanks = s.find("  ", pos);
    s.erase(blanks, 1);
    return s;
}
std::string drop_a_tail_row(std::string s) {
    size_t tail = s.find("\r\n    \r\n");
    s.erase(tail, 6);
    return s;
}
std::string add_a_line(std::string s) {
    return s + "more\r\n";
}

TEST_P(ListingRun, CheckerSaysWhatIsWrongAndWhere) {
    // A build without MPFR has no bound; the software listing's checksum finds the change.
    const char* const out_of_bound =
        true_values_in_build() ? "more than the bound of" : "the software arithmetic prints";
    struct Case {
        Damage damage;
        int phase;  // the fault's place, 0 where it is not of a step, -1 not looked at
        long x;
        int column;
    } cases[] = {
        {{"cut in half", cut_in_half, "cut short"}, -1, 0, -1},
        {{"cut inside the last step", cut_inside_last_step, "cut short"}, 8, 50000, -1},
        {{"a first digit changed in phase 1",
          [](std::string s) { return change_first_digit(s, 1, 998); }, out_of_bound},
         1,
         998,
         0},
        {{"a first digit changed in phase 3",
          [](std::string s) { return change_first_digit(s, 3, 11); }, "the exact arithmetic gives"},
         3,
         11,
         0},
        {{"a first digit changed in phase 8",
          [](std::string s) { return change_first_digit(s, 8, 50000); }, out_of_bound},
         8,
         50000,
         0},
        {{"a zone blank lost in phase 5", drop_a_zone_blank_in_phase_5, "layout"}, 5, 11, -1},
        {{"a tail row lost in phase 1", drop_a_tail_row, "layout"}, 1, 22, -1},
        {{"a line after the result", add_a_line, "more after the result line"}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage.name);
        const CheckedListing record = check_listing_bytes(c.damage.apply(*listing), CheckOptions{});
        EXPECT_EQ(record.verdict, Verdict::wrong);
        EXPECT_NE(record.fault.what.find(c.damage.says), std::string::npos) << record.fault.what;
        if (c.phase >= 0) {
            EXPECT_EQ(record.fault.phase, c.phase) << record.fault.what;
        }
        if (c.x) {
            EXPECT_EQ(record.fault.step, c.x) << record.fault.what;
        }
        EXPECT_EQ(record.fault.column, c.column) << record.fault.what;
        if (c.column >= 0) {
            EXPECT_NE(record.fault.what.find("line " + std::to_string(record.fault.line) + ": "),
                      std::string::npos);
            EXPECT_FALSE(record.fault.printed.empty());
            EXPECT_FALSE(record.fault.expected.empty());
            EXPECT_NE(record.fault.printed, record.fault.expected);
        }
    }
}

// A change in the last digit can lie within the bound, which any correct
// arithmetic must pass; the software listing is pinned whole, so the checker
// still finds the value, with or without the NO87 line.
TEST(ListingRunSoftware, EveryChangeIsFoundAndPlaced) {
    const std::string& listing = run_listing_of(true);
    CheckedListing as_x87 = check_listing_bytes(listing, CheckOptions{});
    ASSERT_EQ(as_x87.verdict, Verdict::right);
    as_x87.arithmetic = Arithmetic::x87;  // judged by the bound alone
    // The first value of phase 5 whose last digit, one up, the bound still accepts.
    long x = 1;
    std::string from, to;
    for (; x <= steps_per_phase; ++x) {
        from = as_x87.printed_text(5, x, 1);
        to = from;
        char& last = to.back();
        if (from.size() < 16 || last == '9') continue;
        ++last;
        if (judge_value(as_x87, 5, x, 1, to) == ValueJudgement::right) break;
    }
    ASSERT_LE(x, steps_per_phase);
    std::string changed = listing;
    const size_t at = changed.find(from, step_start(changed, 4 * steps_per_phase + x - 1));
    changed.replace(at, from.size(), to);
    for (const std::string& data : {changed, "soft\r\n" + changed}) {
        const CheckedListing record = check_listing_bytes(data, CheckOptions{});
        EXPECT_EQ(record.verdict, Verdict::wrong);
        EXPECT_EQ(record.arithmetic, Arithmetic::software);
        EXPECT_EQ(record.fault.phase, 5);
        EXPECT_EQ(record.fault.step, x);
        EXPECT_EQ(record.fault.column, 1);
        EXPECT_EQ(record.fault.printed, to);
        EXPECT_EQ(record.fault.expected, from);
        EXPECT_NE(record.fault.what.find("the software arithmetic prints"), std::string::npos)
            << record.fault.what;
    }
}

}  // namespace
