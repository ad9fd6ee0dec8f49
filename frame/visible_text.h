// VisibleText: a text made safe to write to a terminal, as cat -v shows it.
//
// The environment's NO87 text is written at start-up; written raw to a
// terminal it could send the terminal control sequences (a title change, or
// queries whose answers would land in the shell's input). So control
// characters are written in a visible form: codes below 32 as '^' and the
// character 64 above (ESC is "^["), DEL as "^?". A byte of 128 or more that
// is part of a well-formed UTF-8 character on a UTF-8 terminal is kept,
// except the C1 controls U+0080 to U+009F; every other such byte is "M-"
// followed by the form of its low seven bits. Printable ASCII is unchanged.
#pragma once

#include <string>
#include <string_view>

// The visible form of text; utf8: the terminal takes UTF-8.
std::string visible_text(std::string_view text, bool utf8);
