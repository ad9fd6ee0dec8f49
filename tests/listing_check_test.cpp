// The listing checker: its own rebuild of a step's redirected bytes, and what
// it says of whole listings that are right, cut short or damaged.
#include <gtest/gtest.h>

#include <string>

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
    ListingReport other = check_listing("hello\r\nworld\r\n");
    EXPECT_FALSE(other.ok);
    EXPECT_NE(other.message.find("not a listing"), std::string::npos) << other.message;
}

}  // namespace
