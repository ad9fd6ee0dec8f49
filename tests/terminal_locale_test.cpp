// Which locale names mean the terminal takes UTF-8; the others get ASCII.
#include <gtest/gtest.h>

#include "platform/terminal.h"

namespace {

// Runs locale_name_is_utf8 over a table of names with their expected verdicts, then over a null
// pointer, which must count as not UTF-8.
struct LocaleCase {
    const char* name;
    bool utf8;
};

// "en_US.UTF-8x" rules out a mere prefix match, and "de_DE.utf8@euro" requires the modifier to be
// left out of the comparison.
const LocaleCase locale_cases[] = {
    {"C.UTF-8", true},       {"C.utf8", true},
    {"en_US.UTF-8", true},   {"de_DE.utf8@euro", true},
    {"UTF-8", true},         {"C", false},
    {"POSIX", false},        {"", false},
    {"en_US", false},        {"en_US.ISO-8859-1", false},
    {"de_DE@euro", false},   {"en_US.UTF-16", false},
    {"en_US.UTF-8x", false}, {"ja_JP.eucJP", false},
};

TEST(TerminalLocale, OnlyUtf8NamesSelectUtf8) {
    for (const LocaleCase& c : locale_cases)
        EXPECT_EQ(locale_name_is_utf8(c.name), c.utf8) << '"' << c.name << '"';
    EXPECT_FALSE(locale_name_is_utf8(nullptr));
}

}  // namespace
