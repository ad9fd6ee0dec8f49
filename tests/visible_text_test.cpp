// The NO87 text as a terminal gets it: controls in visible form, UTF-8
// characters kept on a UTF-8 terminal, other high bytes in M- form.
#include "frame/visible_text.h"

#include <gtest/gtest.h>

namespace {

struct VisibleCase {
    const char* text;
    bool utf8;
    const char* shown;
};

const VisibleCase visible_cases[] = {
    {"emulated", true, "emulated"},
    {"\x1b]2;pwned\x07", true, "^[]2;pwned^G"},
    {"\x1b[c", false, "^[[c"},
    {"tab\there\r\n", true, "tab^Ihere^M^J"},
    {"\x7f", true, "^?"},
    {"caf\xc3\xa9", true, "caf\xc3\xa9"},  // é kept
    {"caf\xc3\xa9", false, "cafM-CM-)"},   // not a UTF-8 terminal
    {"\xc2\x9b"
     "31m",
     true, "M-BM-^[31m"},  // U+009B, the C1 CSI
    {"\x9b"
     "31m",
     true, "M-^[31m"},                               // a lone C1 byte
    {"\xe2\x94", true, "M-bM-^T"},                   // a character cut short
    {"\xc0\xaf", true, "M-@M-/"},                    // an overlong form
    {"\xf0\x9f\x98\x80", true, "\xf0\x9f\x98\x80"},  // four bytes kept
};

TEST(VisibleText, ControlsShowAsCatShowsThem) {
    for (const VisibleCase& c : visible_cases)
        EXPECT_EQ(visible_text(c.text, c.utf8), c.shown) << c.text;
}

}  // namespace
