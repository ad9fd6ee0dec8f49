/*
 * Builds JSON text by appending to one string, with a stack of open levels that knows for each
 * whether it is an object and whether it is still empty. Values and opening brackets pass through
 * before_value, which places the comma, line break and indentation, unless a key has just done so.
 * The caller must therefore alternate key and value inside an object, and close levels in the
 * reverse order of opening.
 */
#include "tools/lib/json_writer.h"

#include <cassert>
#include <charconv>
#include <cmath>

std::string json_quoted(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const unsigned char u = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 0xf];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::before_value() {
    // After a key the separator is already written, so the value follows on the same line. At the
    // outermost level there is nothing to separate.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (open_.empty()) return;
    assert(!open_.back().object);  // a member needs its key first
    if (!open_.back().empty) out_ += ',';
    open_.back().empty = false;
    out_ += '\n';
    out_.append(2 * open_.size(), ' ');
}

JsonWriter& JsonWriter::key(std::string_view name) {
    assert(!open_.empty() && open_.back().object && !after_key_);
    if (!open_.back().empty) out_ += ',';
    open_.back().empty = false;
    out_ += '\n';
    out_.append(2 * open_.size(), ' ');
    out_ += json_quoted(name);
    out_ += ": ";
    after_key_ = true;
    return *this;
}

JsonWriter& JsonWriter::begin_object() {
    before_value();
    out_ += '{';
    open_.push_back({true});
    return *this;
}

JsonWriter& JsonWriter::begin_array() {
    before_value();
    out_ += '[';
    open_.push_back({false});
    return *this;
}

void JsonWriter::close(char bracket) {
    assert(!open_.empty() && !after_key_);
    // Read before the pop, which discards it. The indentation below uses the depth after the pop,
    // so the bracket lines up with the line that opened it; an empty level closes at once, as {}
    // or [].
    const bool empty = open_.back().empty;
    open_.pop_back();
    if (!empty) {
        out_ += '\n';
        out_.append(2 * open_.size(), ' ');
    }
    out_ += bracket;
}

JsonWriter& JsonWriter::end_object() {
    assert(!open_.empty() && open_.back().object);
    close('}');
    return *this;
}

JsonWriter& JsonWriter::end_array() {
    assert(!open_.empty() && !open_.back().object);
    close(']');
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    before_value();
    out_ += json_quoted(text);
    return *this;
}

JsonWriter& JsonWriter::value(long number) {
    before_value();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(double number) {
    before_value();
    if (!std::isfinite(number)) {
        out_ += "null";
        return *this;
    }
    // The shortest form of a double needs at most 24 characters. to_chars writes no terminating
    // zero, hence the append up to its end pointer.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, number);
    out_.append(text, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::value(bool truth) {
    before_value();
    out_ += truth ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    before_value();
    out_ += "null";
    return *this;
}
