// The listing checker: its own rebuild of a step's redirected bytes, and what
// it says of whole listings that are right, cut short or damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lib/listing_check_flow.h"
#include "tools/lib/listing_layout.h"

namespace {

std::string blanks(int n) {
    return std::string(n, ' ');
}

struct StepCase {
    const char* name;
    const char *a, *b, *c, *tail;
    std::string expected;
};

TEST(ListingLayout, StepsLandInTheirZones) {
    const StepCase cases[] = {
        // Phase 1, x = 1: B in column 29, C in 57, the tail in 74..77.
        {"phase 1 first step", " 1.68294196961579", " .54030230586814", " 1.5574077246549", "    ",
         std::string(" 1.68294196961579 ") + blanks(10) + " .54030230586814 " + blanks(11) +
             " 1.5574077246549 " + "    \r\n"},
        // C in exponent form ends in column 78: the tail goes to a row of its own.
        {"tail wraps", " 1.68294196961579", " .54030230586814", " 8.85165604168446D-03", "    ",
         std::string(" 1.68294196961579 ") + blanks(10) + " .54030230586814 " + blanks(11) +
             " 8.85165604168446D-03 \r\n    \r\n"},
        // A 23-column C fills 57..79 and its one-blank tail lands in column 80.
        {"tail in column 80", " 1.68294196961579", " .54030230586814", " 3.02338314427606D+307",
         " ",
         std::string(" 1.68294196961579 ") + blanks(10) + " .54030230586814 " + blanks(11) +
             " 3.02338314427606D+307 " + " \r\n"},
        // A nine-column B moves C to column 43.
        {"narrow B", " 64406.1234567891", " 32265.5", " 1037033209.12346", " ",
         std::string(" 64406.1234567891 ") + blanks(10) + " 32265.5 " + blanks(5) +
             " 1037033209.12346 " + " \r\n"},
        // A thirteen-column A moves B to column 15.
        {"narrow A", " 2.703125", "-1.25", " 3", " ",
         std::string(" 2.703125 ") + blanks(4) + "-1.25 " + blanks(8) + " 3 " + " \r\n"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout_step(c.a, c.b, c.c, c.tail), c.expected);
    }
}

const std::string banner =
    "Quillfen bench test [KT]\r\nWritten by the Quillfen bench team\r\n"
    "Copyright (C) 2026 the Quillfen bench authors\r\n";

CheckOptions no_true_values() {
    CheckOptions options;
    options.true_values = false;
    return options;
}

TEST(ListingCheck, RefusesWhatIsNoListingAndSaysWhatItHolds) {
    struct Case {
        std::string data;
        const char* found;
    } cases[] = {
        {"", "the file is empty"},
        {"hello\r\nworld\r\n", "its first line is \"hello\""},
        {"one line, no end", "\"one line, no end\" and it has no line end"},
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0",
                     9),
         "binary data (byte 02 at offset 4)"},
        {std::string(100000, '\0'), "binary data (byte 00 at offset 0)"},
        // A title line far down is not the listing's: the NO87 line is at most 128 KiB.
        {std::string(200000, 'x') + "\r\n" + banner, "its first line is \"xxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        const CheckedListing record = check_listing_bytes(c.data, no_true_values());
        EXPECT_EQ(record.verdict, Verdict::refused);
        EXPECT_EQ(exit_status(record.verdict), 2);
        EXPECT_NE(record.fault.what.find(c.found), std::string::npos) << record.fault.what;
    }
}

// A listing whose CRs were stripped is a listing with damaged line ends, not
// "no title line" with the title quoted beside it.
TEST(ListingCheck, ALineFeedOnlyListingIsCalledThat) {
    for (const std::string& data : {std::string("Quillfen bench test [KT]\nWritten\n"),
                                    std::string("soft\nQuillfen bench test [KT]\nWritten\n")}) {
        const CheckedListing record = check_listing_bytes(data, no_true_values());
        EXPECT_EQ(record.verdict, Verdict::wrong);
        EXPECT_NE(record.fault.what.find("end in LF alone, not in CR LF"), std::string::npos)
            << record.fault.what;
        EXPECT_EQ(record.fault.what.find("no title"), std::string::npos) << record.fault.what;
    }
}

TEST(ListingCheck, KeepsTheValuesOfEveryStepReadAndTheNo87Line) {
    // A listing that breaks off in phase 1 still gives the values before the break.
    std::string data = "anything\r\n" + banner;
    data += layout_step(" 1.68294196961579", " .54030230586814", "-1.5574077246549", "    ");
    const CheckedListing record = check_listing_bytes(data, no_true_values());
    EXPECT_EQ(record.verdict, Verdict::wrong);
    EXPECT_NE(record.fault.what.find("cut short: phase 1 has 1 of 50000 steps"), std::string::npos)
        << record.fault.what;
    EXPECT_EQ(record.steps, 1);
    EXPECT_TRUE(record.has_marker);
    EXPECT_EQ(record.marker, "anything");
    ASSERT_TRUE(record.has_value(1, 1, 2));
    EXPECT_FALSE(record.has_value(1, 2, 0));
    EXPECT_EQ(record.printed_text(1, 1, 2), "-1.5574077246549");
    EXPECT_EQ(record.printed_value(1, 1, 0), 1.68294196961579);
}

// The NO87 line holds any text, the title and line ends included.
TEST(ListingCheck, TakesAnyTextBeforeTheTitleAsTheNo87Line) {
    const std::string step =
        layout_step(" 1.68294196961579", " .54030230586814", " 1.5574077246549", "    ");
    for (const std::string marker : {"", "soft", "Quillfen bench test [KT]", "two\r\nlines"}) {
        SCOPED_TRACE(marker);
        const CheckedListing record =
            check_listing_bytes(marker + "\r\n" + banner + step, no_true_values());
        EXPECT_TRUE(record.has_marker);
        EXPECT_EQ(record.marker, marker);
        EXPECT_EQ(record.steps, 1);
        EXPECT_NE(record.fault.what.find("cut short: phase 1 has 1 of"), std::string::npos)
            << record.fault.what;
    }
}

TEST(ListingCheck, NamesTheLineAndValueOfATextThatIsNoNumber) {
    struct Case {
        const char* a;
        int column;
    } cases[] = {
        {" 1.6829419696157900", 0}, {" 1.68294196961579D+00", 0}, {" 1,68294196961579", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const std::string data =
            banner + layout_step(c.a, " .54030230586814", " 1.5574077246549", "    ");
        const CheckedListing record = check_listing_bytes(data, no_true_values());
        EXPECT_EQ(record.verdict, Verdict::wrong);
        EXPECT_EQ(record.fault.line, 4);
        EXPECT_EQ(record.fault.column, c.column);
        EXPECT_NE(record.fault.what.find("line 4: phase 1, x = 1, value A: "), std::string::npos)
            << record.fault.what;
    }
}

}  // namespace
