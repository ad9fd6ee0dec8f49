// TerminfoEntry: finds the compiled terminfo entry of a terminal type the
// way the terminfo library looks for it, reads it and checks its layout
// before the library is let near it.
//
// Method: the directories are tried in the library's order: TERMINFO, then
// $HOME/.terminfo, then each of TERMINFO_DIRS (an empty one standing for
// the system's), then the system's (/etc/terminfo, /lib/terminfo,
// /usr/share/terminfo); in each the entry is DIR/c/NAME or DIR/xx/NAME (c
// the name's first character, xx its code in hexadecimal). The first file
// that exists is the entry. TERMINFO names any directory, so the file is
// outside input, and the library trusts it: a name section or a string
// that does not end inside the file is read past its end. The check
// follows the compiled format (term(5)): a header of six 16-bit counts
// (magic 0432, or 01036 for 32-bit numbers), the names ended by a NUL, the
// booleans, a pad byte to an even offset, the numbers, the string offsets
// and the string table; then, optionally, the extended section with a
// header of five counts, its booleans, numbers, offsets of the values and
// of the names, and its table. Every count must be non-negative, the
// extended counts must agree with each other, every part must lie inside
// the file with nothing after the last, every offset inside its table or
// -1 or -2 (a value absent or cancelled; a name is never absent), and each
// table must end with a NUL, so that every string ends inside it.
//
// Special cases: a name with '/' or that is ".." names no entry (it would
// leave the directory). A file larger than 64 KB is not an entry.
#pragma once

#include <cstddef>

enum class TerminfoLookup {
    found,       // an entry with a sound layout
    missing,     // no directory holds an entry of that name
    unreadable,  // the first file found could not be read (error holds why)
    malformed,   // the first file found is not a sound compiled entry
};

struct TerminfoEntryCheck {
    TerminfoLookup result;
    int error;  // the errno value for unreadable, else 0
};

// Looks up, reads and checks the entry of terminal type name.
TerminfoEntryCheck check_terminfo_entry(const char* name);

// Whether the size bytes at data are a compiled entry of sound layout.
bool terminfo_layout_sound(const unsigned char* data, std::size_t size);
