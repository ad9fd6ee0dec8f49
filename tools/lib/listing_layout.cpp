#include "tools/lib/listing_layout.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "bench/bench_driver.h"
#include "display/number_text.h"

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
        int left = 81 - column;
        if (static_cast<int>(text.size()) > left && column != 1) end();
        out += text;
        column += static_cast<int>(text.size());
    }
    void zone() {
        int c0 = column - 1;
        int n = 14 - c0 % 14;
        if (c0 + n + 14 > 80) {
            end();
        } else {
            out.append(n, ' ');
            column += n;
        }
    }
};

// The text of the value a number text denotes, as the program prints it.
bool canonical(std::string_view text) {
    std::string s(text);
    for (char& ch : s)
        if (ch == 'D') ch = 'e';
    char* end = nullptr;
    double value = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return false;
    return format_double(value).view() == text;
}

struct Reader {
    std::string_view data;
    size_t pos = 0;
    long line = 1;

    bool at_end() const { return pos >= data.size(); }
    // The rest of the current line, without its CR LF; npos when unterminated.
    std::string_view peek_line() const {
        size_t e = data.find(line_end, pos);
        if (e == std::string_view::npos) return {};
        return data.substr(pos, e - pos);
    }
    bool take_line(std::string_view& text) {
        size_t e = data.find(line_end, pos);
        if (e == std::string_view::npos) return false;
        text = data.substr(pos, e - pos);
        pos = e + 2;
        ++line;
        return true;
    }
    void advance(std::string_view bytes) {
        for (char ch : bytes) line += ch == '\n';
        pos += bytes.size();
    }
};

// " (checksum FOUND, known KNOWN)", for a message about a checksum that differs.
std::string checksums(std::uint64_t found, std::uint64_t known) {
    char text[80];
    std::snprintf(text, sizeof text, " (checksum %016llx, known %016llx)",
                  static_cast<unsigned long long>(found), static_cast<unsigned long long>(known));
    return text;
}

ListingReport fail(const Reader& r, long steps, const std::string& what) {
    return {false, "line " + std::to_string(r.line) + ": " + what, steps, 0, 0};
}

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
    std::string shown(first.substr(0, 60));
    if (first.size() > 60) shown += "...";
    std::string what = "its first line is \"" + shown + "\"";
    if (lf == std::string_view::npos)
        what += " and it has no line end";
    else if (!crlf)
        what += " and its lines end in LF alone, not CR LF as the program writes them";
    return what;
}

ListingReport check_listing(std::string_view data, bool software, std::vector<std::string>* texts) {
    Reader r{data};
    std::string_view text;
    if (data.empty()) return {false, "the file is empty: no listing in it", 0, 0, 0};

    // An optional first line carries the text of the NO87 entry.
    if (r.peek_line() != title_line) {
        if (!r.take_line(text) || r.peek_line() != title_line)
            return {false,
                    "this is not a listing of the benchmark (no title line): " +
                        describe_start(data),
                    0, 0, 0};
    }
    const std::string_view banner[] = {title_line, credit_line, notice_line};
    for (std::string_view expected : banner) {
        if (!r.take_line(text)) return fail(r, 0, "the banner is cut short");
        if (text != expected) return fail(r, 0, "the banner is damaged");
    }

    long steps = 0;
    std::uint64_t exact = fnv1a({});
    std::uint64_t full = fnv1a({});
    for (int phase = 1; phase <= listing_phases; ++phase) {
        std::string_view tail = phase_tail(phase);
        for (long step = 1; step <= steps_per_phase; ++step) {
            std::string where =
                "phase " + std::to_string(phase) + ", x = " + std::to_string(step) + ": ";
            if (r.at_end())
                return {false,
                        "the listing is cut short: phase " + std::to_string(phase) + " has " +
                            std::to_string(step - 1) + " of 50000 steps",
                        steps, 0, 0};
            std::string_view first = r.peek_line();
            if (first.empty()) return fail(r, steps, where + "the line is cut short or empty");
            // The three number texts: a minus belongs to its token, a blank
            // sign position is the blank before it.
            std::string texts_of_step[3];
            int count = 0;
            for (size_t i = 0; i < first.size();) {
                if (first[i] == ' ') {
                    ++i;
                    continue;
                }
                size_t j = first.find(' ', i);
                if (j == std::string_view::npos) j = first.size();
                if (count < 3) {
                    std::string_view token = first.substr(i, j - i);
                    texts_of_step[count] =
                        token[0] == '-' ? std::string(token) : " " + std::string(token);
                }
                ++count;
                i = j;
            }
            if (count != 3) return fail(r, steps, where + "expected three numbers");
            for (const std::string& t : texts_of_step)
                if (!canonical(t))
                    return fail(r, steps, where + "\"" + t + "\" is not a number as printed");
            std::string expected = layout_step(texts_of_step[0], texts_of_step[1], texts_of_step[2], tail);
            if (data.compare(r.pos, expected.size(), expected) != 0) {
                if (r.pos + expected.size() > data.size())
                    return {false,
                            "the listing is cut short: phase " + std::to_string(phase) +
                                " ends inside step " + std::to_string(step),
                            steps, 0, 0};
                return fail(r, steps, where + "the line does not follow the layout");
            }
            if (texts)
                for (std::string& t : texts_of_step) texts->push_back(std::move(t));
            if (phase == 3 || phase == 4) exact = fnv1a(expected, exact);
            full = fnv1a(expected, full);
            r.advance(expected);
            ++steps;
        }
    }

    if (!r.take_line(text)) return fail(r, steps, "the result line is missing or cut short");
    constexpr std::string_view label = "Result: ";
    if (text.substr(0, label.size()) != label || text.size() < label.size() + 3 ||
        text.back() != ' ' || !canonical(text.substr(label.size(), text.size() - label.size() - 1)))
        return fail(r, steps, "the result line is damaged");
    if (!r.at_end()) return fail(r, steps, "there is more after the result line");
    if (exact != known_exact_phases_checksum)
        return {false,
                "phases 3 and 4 differ from the known listing" +
                    checksums(exact, known_exact_phases_checksum),
                steps, exact, full};
    if (software && full != known_software_listing_checksum)
        return {false,
                "the listing differs from the known software listing" +
                    checksums(full, known_software_listing_checksum),
                steps, exact, full};
    return {true,
            software ? "listing ok: 400000 steps follow the layout, the whole software listing "
                       "matches"
                     : "listing ok: 400000 steps follow the layout, phases 3 and 4 match",
            steps, exact, full};
}
