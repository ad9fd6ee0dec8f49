// The listing checker: its own rebuild of a step's redirected bytes, and what
// it says of whole listings that are right, cut short or damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(ListingCheck, SaysWhatIsWrongWithAFileThatIsNoListing) {
    EXPECT_FALSE(check_listing("").ok);
    struct Case {
        std::string data;
        const char* found;
    } cases[] = {
        {"hello\r\nworld\r\n", "its first line is \"hello\""},
        // A listing whose CR were stripped on the way.
        {"Quillfen bench test [KT]\nWritten\n", "its lines end in LF alone, not CR LF"},
        {"one line, no end", "\"one line, no end\" and it has no line end"},
        {std::string("\x7f" "ELF\x02\x01\x01\0\0", 9), "binary data (byte 02 at offset 4)"},
    };
    for (const Case& c : cases) {
        ListingReport report = check_listing(c.data);
        EXPECT_FALSE(report.ok);
        EXPECT_NE(report.message.find("not a listing"), std::string::npos) << report.message;
        EXPECT_NE(report.message.find(c.found), std::string::npos) << report.message;
    }
}

TEST(ListingCheck, HandsOverTheTextsOfEveryStepRead) {
    // A listing that breaks off in phase 1 still gives the texts before the break.
    std::string data = "Quillfen bench test [KT]\r\nWritten by the Quillfen bench team\r\n"
                       "Copyright (C) 2026 the Quillfen bench authors\r\n";
    data += layout_step(" 1.68294196961579", " .54030230586814", "-1.5574077246549", "    ");
    std::vector<std::string> texts;
    ListingReport report = check_listing(data, false, &texts);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.steps, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{" 1.68294196961579", " .54030230586814",
                                               "-1.5574077246549"}));
}

}  // namespace
