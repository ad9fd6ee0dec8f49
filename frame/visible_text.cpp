/*
 * Walks the text once, each turn taking a seven-bit code, a whole UTF-8 character or a single
 * refused byte. utf8_character judges what may pass unchanged, and append_low spells both plain
 * codes and the low half of refused bytes.
 */
#include "frame/visible_text.h"

namespace {

// Length of the well-formed UTF-8 character at the front of s that is not a
// C1 control; 0 when there is none.
std::size_t utf8_character(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Needs a non-empty s, which the caller's loop condition guarantees.
    const unsigned char lead = byte(0);
    std::size_t length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    // A character cut off by the end of the text is refused before the loop reads past it.
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    if (c <= 0x9F) return 0;  // a C1 control
    return length;
}

// Appends the visible form of a seven-bit code.
void append_low(std::string& out, unsigned char c) {
    if (c < 32) {
        out += '^';
        out += static_cast<char>(c + 64);
    } else if (c == 127) {
        out += "^?";
    } else {
        out += static_cast<char>(c);
    }
}

}  // namespace

std::string visible_text(std::string_view text, bool utf8) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 128) {
            append_low(out, c);
            ++i;
            continue;
        }
        const std::size_t length = utf8 ? utf8_character(text.substr(i)) : 0;
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        // Only one byte is consumed, so the bytes after a refused lead are judged afresh: C2 9B
        // becomes "M-B" and then "M-^[".
        out += "M-";
        append_low(out, c & 0x7F);
        ++i;
    }
    return out;
}
