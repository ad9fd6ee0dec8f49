#include "platform/terminal_caps.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminfo_entry.h"

#ifndef QUILLFEN_TERMINFO
#define QUILLFEN_TERMINFO 0
#endif

#if QUILLFEN_TERMINFO
#include <curses.h>
#include <term.h>
#endif

namespace {

// The append helpers keep every string NUL-terminated and cut, rather than
// overrun, one that would not fit (no entry has strings that long).
template <std::size_t N>
void append(char (&field)[N], const char* text) {
    if (text == nullptr) return;
    std::size_t used = std::strlen(field);
    std::size_t n = std::strlen(text);
    if (n > N - 1 - used) n = N - 1 - used;
    std::memcpy(field + used, text, n);
    field[used + n] = '\0';
}

template <std::size_t N>
void copy(char (&field)[N], const char* text) {
    field[0] = '\0';
    append(field, text);
}

TerminalCapabilities make_xterm() {
    TerminalCapabilities caps = {};
    caps.can_address = true;
    caps.ansi_moves = true;
    copy(caps.name, "xterm");
    // Alternate screen, cursor hidden.
    copy(caps.take, "\x1b[?1049h\x1b[?25l");
    // Cancels any escape sequence an update left half sent, ends a synchronized
    // update, resets the colours, leaves the alternate screen, then blanks the
    // normal screen with the cursor at the top left and shows the cursor.
    copy(caps.give_back, "\x18\x1b[?2026l\x1b[0m\x1b[?1049l\x1b[H\x1b[2J\x1b[?25h");
    copy(caps.update_begin, "\x1b[?2026h\x1b[0;97;40m\x1b[38;5;231;48;5;16m");
    copy(caps.update_end, "\x1b[?2026l");
    copy(caps.clear, "\x1b[2J");
    return caps;
}

const TerminalCapabilities xterm_record = make_xterm();

// Makes caps the xterm record, its name kept.
void become_xterm(TerminalCapabilities& caps) {
    char name[sizeof caps.name];
    std::memcpy(name, caps.name, sizeof name);
    caps = xterm_record;
    std::memcpy(caps.name, name, sizeof name);
}

// What the last read_terminal_capabilities found of the entry.
TerminfoEntryCheck last_check = {TerminfoLookup::missing, 0};

#if QUILLFEN_TERMINFO

// The entry's string capability, or null when it has none.
const char* entry_string(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    return s == nullptr || s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

// Copies s into out without its padding specifications ($<5>, $<2*/>): the
// delays they ask for are for terminals long gone, and the record holds
// bytes, not timing.
template <std::size_t N>
void without_padding(char (&out)[N], const char* s) {
    out[0] = '\0';
    if (s == nullptr) return;
    std::size_t n = 0;
    for (const char* p = s; *p != '\0' && n < N - 1; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out[n++] = *p;
    }
    out[n] = '\0';
}

// s with padding removed, for comparisons.
struct Plain {
    char text[256];
};
Plain plain(const char* s) {
    Plain p;
    without_padding(p.text, s);
    return p;
}

bool contains(const char* s, const char* part) {
    return s != nullptr && std::strstr(s, part) != nullptr;
}

// Whether parameterised string s takes numbers only: the library reads a
// parameter that s uses as a string (%s, %l) as a pointer, and ours are
// numbers, so such an entry would make it read through any address.
bool numbers_only(const char* s) {
    if (s == nullptr) return true;
    for (const char* p = s; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;  // a literal percent
        // A conversion's flags, width and precision (%:-5.2s) come first.
        if (*p == ':') ++p;
        while (*p != '\0' && std::strchr("-+# .0123456789", *p) != nullptr) ++p;
        if (*p == '\0') break;
        if (*p == 's' || *p == 'l') return false;
    }
    return true;
}

// The expansion of a parameterised string, padding removed; empty on failure.
Plain expanded(const char* s, int a) {
    if (s == nullptr) return plain(nullptr);
    return plain(tiparm(s, a));
}

// Reads the entry set up by setupterm into caps, cursor moves into moves;
// false when one of the strings it expands takes string parameters (see
// numbers_only).
bool read_entry(TerminalCapabilities& caps, CursorMoveTable moves) {
    for (const char* name : {"cup", "setaf", "setab", "Sync"})
        if (!numbers_only(entry_string(name))) return false;
    const Plain cup = plain(entry_string("cup"));
    caps.can_address = cup.text[0] != '\0';
    caps.ansi_moves = std::strcmp(cup.text, "\x1b[%i%p1%d;%p2%dH") == 0;
    const char* smcup = entry_string("smcup");
    if (caps.ansi_moves && contains(smcup, "\x1b[?1049h")) {
        become_xterm(caps);  // the xterm family: the fixed bytes
        return true;
    }
    const Plain sgr0 = plain(entry_string("sgr0"));
    const Plain rmcup = plain(entry_string("rmcup"));
    const Plain civis = plain(entry_string("civis"));
    const Plain cnorm = plain(entry_string("cnorm"));
    const Plain clear = plain(entry_string("clear"));
    const char* sync = entry_string("Sync");

    copy(caps.take, plain(smcup).text);
    append(caps.take, civis.text);

    // The drawing colours: white on black by the entry's colour count.
    char colours[64] = "";
    append(colours, sgr0.text);
    const int count = tigetnum(const_cast<char*>("colors"));
    const char* setaf = entry_string("setaf");
    const char* setab = entry_string("setab");
    if (count >= 8 && setaf != nullptr && setab != nullptr) {
        const int white = count >= 256 ? 231 : count >= 16 ? 15 : 7;
        const int black = count >= 256 ? 16 : 0;
        append(colours, expanded(setaf, white).text);
        append(colours, expanded(setab, black).text);
    }

    caps.update_begin[0] = '\0';
    caps.update_end[0] = '\0';
    if (sync != nullptr) {
        append(caps.update_begin, expanded(sync, 1).text);
        append(caps.update_end, expanded(sync, 0).text);
    }
    append(caps.update_begin, colours);
    copy(caps.clear, clear.text);

    caps.give_back[0] = '\0';
    // CAN ends an escape sequence left half sent on terminals of ANSI kind.
    if (caps.ansi_moves) append(caps.give_back, "\x18");
    append(caps.give_back, caps.update_end);
    append(caps.give_back, sgr0.text);
    append(caps.give_back, rmcup.text);
    append(caps.give_back, clear.text);
    append(caps.give_back, cnorm.text);

    if (caps.can_address && !caps.ansi_moves && moves.moves != nullptr) {
        const char* form = entry_string("cup");
        for (int r = 0; r < moves.row_count; ++r)
            for (int c = 0; c < moves.column_count; ++c)
                without_padding(moves.moves[r * moves.column_count + c], tiparm(form, r, c));
        caps.moves = moves;
    }
    return true;
}

#endif

}  // namespace

const TerminalCapabilities& xterm_capabilities() {
    return xterm_record;
}

const char* cursor_move(const TerminalCapabilities& caps, int row, int column) {
    const CursorMoveTable& table = caps.moves;
    if (table.moves == nullptr || row < 0 || row >= table.row_count || column < 0 ||
        column >= table.column_count)
        return nullptr;
    return table.moves[row * table.column_count + column];
}

bool read_terminal_capabilities(const char* term, TerminalCapabilities& caps,
                                CursorMoveTable moves) {
    last_check = {TerminfoLookup::missing, 0};
    caps = xterm_record;
    copy(caps.name, term != nullptr ? term : "");
    if (term == nullptr || *term == '\0') return false;
#if QUILLFEN_TERMINFO
    last_check = check_terminfo_entry(term);
    if (last_check.result != TerminfoLookup::found) return false;
    int status = 0;
    if (setupterm(term, -1, &status) != OK || status != 1) {
        // A refused entry can still leave the library's record behind.
        if (TERMINAL* left = cur_term) {
            set_curterm(nullptr);
            del_curterm(left);
        }
        last_check = {TerminfoLookup::malformed, 0};
        return false;
    }
    const bool usable = read_entry(caps, moves);
    TERMINAL* loaded = cur_term;
    set_curterm(nullptr);
    del_curterm(loaded);
    if (!usable) {
        become_xterm(caps);
        last_check = {TerminfoLookup::malformed, 0};
    }
    return usable;
#else
    (void)moves;
    return false;
#endif
}

bool terminal_caps_read_terminfo() {
    return QUILLFEN_TERMINFO != 0;
}

namespace {

TerminalCapabilities term_caps;
CursorMoveTable term_moves;
bool term_caps_read = false;
bool term_entry_read = false;
TerminfoEntryCheck term_check = {TerminfoLookup::missing, 0};

// text with every byte outside printable ASCII as '?', at most 64 bytes.
std::string printable(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0' && out.size() < 64; ++p)
        out += *p >= 32 && *p < 127 ? *p : '?';
    return out;
}

}  // namespace

const TerminalCapabilities& terminal_capabilities() {
    if (!term_caps_read) {
        term_entry_read = read_terminal_capabilities(std::getenv("TERM"), term_caps, term_moves);
        term_check = last_check;
        term_caps_read = true;
    }
    return term_caps;
}

void terminal_caps_use_move_table(CursorMoveTable moves) {
    term_moves = moves;
}

const char* terminal_caps_problem() {
    static std::string line;
    terminal_capabilities();
    if (term_entry_read || !terminal_caps_read_terminfo()) return nullptr;
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        line = "quillfen: TERM is not set, drawn as xterm\n";
        return line.c_str();
    }
    line = "quillfen: TERM=" + printable(term) + ": ";
    switch (term_check.result) {
        case TerminfoLookup::unreadable:
            line +=
                std::string("terminfo entry unreadable (") + std::strerror(term_check.error) + ")";
            break;
        case TerminfoLookup::malformed:
            line += "terminfo entry damaged";
            break;
        case TerminfoLookup::missing:
        case TerminfoLookup::found:
            line += "no terminfo entry";
            break;
    }
    line += ", drawn as xterm\n";
    return line.c_str();
}
