// How much of a changed value the check finds: one significant digit of many
// values across every phase is changed to each of the other nine digits, and
// each changed text is judged by the check's own rule (judge_value). The
// share caught is printed by position of the digit, 1 to 15. Every change in
// the first ten digits must be caught, every change in phases 3 and 4, and
// every change in the software arithmetic's listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "child_process.h"
#include "tools/lib/listing_check_flow.h"

namespace {

const CheckedListing& record_of_run(bool software) {
    static CheckedListing records[2];
    static bool done[2];
    if (!done[software]) {
        child_process::Launch launch;
        launch.arguments = {std::string(QUILLFEN_BINARY_DIR) + "/quillfen"};
        if (software) launch.extra_environment = {"NO87="};
        const child_process::Outcome outcome = child_process::run(launch);
        EXPECT_EQ(outcome.exit_status, 0);
        records[software] = check_listing_bytes(outcome.output, CheckOptions{});
        done[software] = true;
    }
    return records[software];
}

struct Tally {
    long changed[16] = {};
    long caught[16] = {};
};

// Every 97th value of the listing, each significant digit changed to each other digit.
void mutate(const CheckedListing& record, bool exact_phases, Tally& tally) {
    for (size_t i = 0; i < record.printed.size(); i += 97) {
        const int phase = static_cast<int>(i / (3 * steps_per_phase)) + 1;
        if ((phase == 3 || phase == 4) != exact_phases) continue;
        const long x = static_cast<long>(i / 3 % steps_per_phase) + 1;
        const int column = static_cast<int>(i % 3);
        const std::string text = record.printed_text(phase, x, column);
        int position = 0;
        bool significant = false;
        for (size_t at = 1; at < text.size() && text[at] != 'D'; ++at) {
            if (text[at] == '.') continue;
            significant = significant || text[at] != '0';
            if (!significant) continue;
            ++position;
            for (char digit = '0'; digit <= '9'; ++digit) {
                if (digit == text[at]) continue;
                std::string changed = text;
                changed[at] = digit;
                ++tally.changed[position];
                tally.caught[position] +=
                    judge_value(record, phase, x, column, changed) != ValueJudgement::right;
            }
        }
    }
}

void print_table(const char* name, const Tally& tally) {
    std::printf("%s: changes caught by position of the significant digit\n", name);
    for (int p = 1; p <= 15; ++p)
        if (tally.changed[p])
            std::printf("  %2d: %6.2f %% of %ld\n", p, 100.0 * tally.caught[p] / tally.changed[p],
                        tally.changed[p]);
}

TEST(CheckMutation, X87ListingCatchesTheFirstTenDigitsAndAllOfTheExactPhases) {
    const CheckedListing& record = record_of_run(false);
    ASSERT_EQ(record.verdict, Verdict::right) << record.summary;
    Tally functions, exact;
    mutate(record, false, functions);
    mutate(record, true, exact);
    print_table("x87, phases 1, 2 and 5 to 8", functions);
    print_table("x87, phases 3 and 4", exact);
    for (int p = 1; p <= 15; ++p) {
        SCOPED_TRACE(p);
        if (p <= 10) {
            EXPECT_EQ(functions.caught[p], functions.changed[p]);
        }
        EXPECT_EQ(exact.caught[p], exact.changed[p]);
    }
    EXPECT_GT(functions.changed[15], 0);
    EXPECT_GT(exact.changed[10], 0);
}

TEST(CheckMutation, SoftwareListingCatchesEveryChange) {
    const CheckedListing& record = record_of_run(true);
    ASSERT_EQ(record.verdict, Verdict::right) << record.summary;
    ASSERT_EQ(record.arithmetic, Arithmetic::software);
    Tally all;
    mutate(record, false, all);
    mutate(record, true, all);
    print_table("software listing, all phases", all);
    for (int p = 1; p <= 15; ++p) EXPECT_EQ(all.caught[p], all.changed[p]) << p;
    EXPECT_GT(all.changed[15], 0);
}

}  // namespace
