// The records' JSON writer: escapes, numbers and the shape of nested values.
#include "tools/lib/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Compares the output of json_quoted and JsonWriter with exact literals, so a change in escape
// form, digits or spacing fails a test. Two tests run tables of cases, each traced by its expected
// text, and the last builds one nested document by chained calls.
TEST(JsonWriter, EscapesWhatJsonReserves) {
    // The text is a std::string so that a case can hold a NUL: the explicit length of 10 keeps the
    // bytes after it.
    struct Case {
        std::string text, quoted;
    } cases[] = {
        {"plain", "\"plain\""},
        {"say \"ok\"", "\"say \\\"ok\\\"\""},
        {"C:\\dir", "\"C:\\\\dir\""},
        {"line\r\nend\t", "\"line\\r\\nend\\t\""},
        {std::string("nul\0bell\a\x1f", 10), "\"nul\\u0000bell\\u0007\\u001f\""},
        // Bytes above 127 are UTF-8 and stay as they are; DEL needs no escape.
        {"\xc2\xb1 \x7f", "\"\xc2\xb1 \x7f\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(json_quoted(c.text), c.quoted);
    }
}

TEST(JsonWriter, WritesNumbersThatReadBackExactly) {
    // 5.9604644775390625e-08 is expected with fewer digits, still enough to read back as the same
    // double. Infinity and NaN have no JSON form, hence null.
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0.1015625, "0.1015625"},
        {0.1, "0.1"},
        {458.4321, "458.4321"},
        {5.9604644775390625e-08, "5.960464477539063e-08"},
        {1e300, "1e+300"},
        {-2.5, "-2.5"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new writer for each case, so that text() holds this one number.
        JsonWriter w;
        w.value(c.v);
        EXPECT_EQ(w.text(), c.text);
    }
}

TEST(JsonWriter, NestsWithCommasAndIndentation) {
    JsonWriter w;
    w.begin_object();
    w.key("name").value("quillfen-check");
    w.key("count").value(3L);
    w.key("ok").value(false);
    w.key("none").null();
    // An empty array must stay on one line, as [].
    w.key("empty").begin_array().end_array();
    w.key("list").begin_array();
    // Array elements take no key; the comma between 1 and the object must come from the writer.
    w.value(1).begin_object().key("a").value(true).end_object();
    w.end_array();
    w.end_object();
    EXPECT_EQ(w.text(),
              "{\n"
              "  \"name\": \"quillfen-check\",\n"
              "  \"count\": 3,\n"
              "  \"ok\": false,\n"
              "  \"none\": null,\n"
              "  \"empty\": [],\n"
              "  \"list\": [\n"
              "    1,\n"
              "    {\n"
              "      \"a\": true\n"
              "    }\n"
              "  ]\n"
              "}");
}

}  // namespace
