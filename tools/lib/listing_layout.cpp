/*
 * Rebuilds the bytes of one step's output and words messages about input that is not a listing.
 * layout_step() runs three values and a tail through Line, whose column counter decides where
 * padding and wraps fall. fnv1a() gives the hash that the pinned checksums are compared with;
 * passing an earlier result as its start value continues it over further bytes.
 */
#include "tools/lib/listing_layout.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Obtained from a run and confirmed value by value by tools/exact_phases.py, which
// rebuilds phases 3 and 4 from rational arithmetic and its own rendering of the
// number text algorithm.
const std::uint64_t known_exact_phases_checksum = 0xbae9efda04c94d7bull;

// Obtained from a NO87 run; its phases 3 and 4 are those confirmed above.
const std::uint64_t known_software_listing_checksum = 0x02a606c63aa9df28ull;

namespace {

constexpr std::string_view line_end = "\r\n";

// Column counter of redirected output and the three separators.
struct Line {
    std::string out;
    int column = 1;

    void end() {
        out += line_end;
        column = 1;
    }
    void item(std::string_view text) {
        // At column 71 ten characters still fit and eleven wrap. At column 1 even an overlong item
        // is written, as a new line would give it no more room.
        int left = 81 - column;
        if (static_cast<int>(text.size()) > left && column != 1) end();
        out += text;
        column += static_cast<int>(text.size());
    }
    void zone() {
        int c0 = column - 1;
        // From column 18, c0 is 17 and n is 14 - 3 = 11, which leads to column 29. At the first
        // column of a zone n is 14, so that whole zone is skipped.
        int n = 14 - c0 % 14;
        // The next zone must fit whole: one at offset 56 ends at 70 and is used, one at 70 would
        // end at 84, so the line ends instead.
        if (c0 + n + 14 > 80) {
            end();
        } else {
            out.append(n, ' ');
            column += n;
        }
    }
};

}  // namespace

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash) {
    for (unsigned char ch : bytes) {
        hash ^= ch;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string layout_step(std::string_view a, std::string_view b, std::string_view c,
                        std::string_view tail) {
    Line line;
    line.item(std::string(a) + ' ');
    line.zone();
    line.item(std::string(b) + ' ');
    line.zone();
    line.item(std::string(c) + ' ');
    line.item(tail);
    line.end();
    return line.out;
}

std::string quoted_text(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        }
    }
    return out + "\"";
}

std::string describe_start(std::string_view data) {
    if (data.empty()) return "the file is empty";
    const size_t head = std::min<size_t>(data.size(), 4096);
    for (size_t i = 0; i < head; ++i) {
        const unsigned char ch = static_cast<unsigned char>(data[i]);
        if (ch == 0 || (ch < 32 && ch != '\r' && ch != '\n' && ch != '\t')) {
            char text[96];
            std::snprintf(text, sizeof text, "binary data (byte %02x at offset %zu)", ch, i);
            return text;
        }
    }
    const size_t lf = data.find('\n');
    std::string_view first = data.substr(0, lf);
    const bool crlf = lf != std::string_view::npos && lf > 0 && data[lf - 1] == '\r';
    if (crlf) first.remove_suffix(1);
    std::string what = "its first line is " + quoted_text(first.substr(0, 60));
    // The closing quote is already there, so the dots go in just before it.
    if (first.size() > 60) what.insert(what.size() - 1, "...");
    if (lf == std::string_view::npos)
        what += " and it has no line end";
    else if (!crlf)
        what += " and its lines end in LF alone, not CR LF as the program writes them";
    return what;
}
