// JsonWriter: writes one JSON text (RFC 8259) for the checker's records.
//
// Method. Values are appended in order to a string, objects and arrays
// opened and closed explicitly; the writer puts the commas and, one member
// or element a line, indents by two blanks a level, so that a record reads
// in a terminal and diffs line by line. Strings are escaped as the RFC asks
// (quote, backslash and the control characters; other bytes pass through,
// so UTF-8 stays UTF-8). Numbers are written in the shortest form that reads
// back as the same double.
//
// Special cases: a number that is not finite has no JSON form and is written
// as null. Misuse (a value where a key is due, a close that matches no open)
// is a programming error and is caught by assertions in debug builds only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
   public:
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    // The name of the next member of the open object.
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(long number);
    JsonWriter& value(int number) { return value(static_cast<long>(number)); }
    JsonWriter& value(double number);
    JsonWriter& value(bool truth);
    JsonWriter& null();
    // The text so far; whole once every open object and array is closed.
    const std::string& text() const { return out_; }

   private:
    void before_value();
    void close(char bracket);
    struct Level {
        bool object;
        bool empty = true;
    };
    std::string out_;
    std::vector<Level> open_;
    bool after_key_ = false;
};

// The JSON string literal of a text, quotes included.
std::string json_quoted(std::string_view text);
