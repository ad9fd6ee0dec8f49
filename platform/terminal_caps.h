// TerminalCaps: the byte strings that drive the terminal, read once from its
// terminfo entry.
//
// Method: the entry named by TERM is looked up with libtinfo (setupterm on
// no descriptor, so nothing is written and nothing is asked of the terminal)
// and turned into a plain record: the bytes that take the screen, give it
// back, begin and end a synchronized update and clear the screen, and how the
// cursor is addressed. Nothing is expanded later: whoever draws on the
// terminal and the restore path, which runs in signal handlers, only copy
// these bytes.
//
// Entries of the xterm family (ANSI cursor addressing and xterm's alternate
// screen, ESC [ ? 1049 h) get the fixed xterm bytes: alternate screen,
// cursor hidden and shown, synchronized update, and white on black as the
// basic colours followed by the 256-colour cube (which themes leave alone and
// which every terminal of that family reads, whatever count its entry
// declares; TERM=xterm declares 8). The entry's extras (the title saved and
// restored, the cursor's blinking reset) are left out: the run changes
// neither. Every other entry gets its own strings with padding removed: no
// alternate screen where it has none (the Linux console), colours by the
// entry's count (white on black, from the cube at 256 colours), no colours
// and no synchronized update where it names none. Cursor addressing in the
// ANSI form (ESC [ row ; column H) is written by the caller itself;
// any other form is expanded here once for every cell of a grid that the
// caller names and gives the room for (CursorMoveTable).
//
// The entry is found, read and checked first (TerminfoEntry), and the
// library reads only an entry whose layout is sound: it trusts the file,
// and TERMINFO lets anyone name the file.
//
// Special cases: no TERM, a TERM without an entry, an entry that cannot be
// read (no descriptor left, no permission) or is damaged (its layout, or a
// string the record expands that takes string parameters), or no terminfo
// database is taken as xterm-compatible; terminal_caps_problem says which,
// for a line after the run. An entry without cursor addressing (dumb,
// hard-copy terminals) cannot be drawn on by cell: can_address is false.
#pragma once

#include <cstddef>

// Room for one expanded cursor move, its NUL included.
constexpr std::size_t cursor_move_room = 16;

// The caller's room for the cursor moves of a grid of cells, 0-based:
// moves[row * column_count + column], each NUL-terminated. Empty (no room)
// is allowed: then no move is expanded. (The counts are not named rows and
// columns: the terminfo library's header makes those macros.)
struct CursorMoveTable {
    int row_count = 0;
    int column_count = 0;
    char (*moves)[cursor_move_room] = nullptr;
};

struct TerminalCapabilities {
    bool can_address;       // the entry can place the cursor; false: nothing can be drawn
    bool ansi_moves;        // cursor moves are ESC [ row ; column H
    char name[64];          // the terminal type, for messages
    char take[64];          // alternate screen (if any), cursor hidden
    char give_back[192];    // everything back: colours, screen, cursor shown, blank screen
    char update_begin[96];  // begins a synchronized update (if any), sets white on black
    char update_end[16];    // ends a synchronized update (if any)
    char clear[32];         // clears the whole screen
    // Cursor moves when !ansi_moves, expanded into the table that the reading
    // was given (empty: none, and for an ANSI terminal).
    CursorMoveTable moves;
};

// The cursor move to the 0-based cell (row, column) from caps.moves: null when
// the cell lies outside its table.
const char* cursor_move(const TerminalCapabilities& caps, int row, int column);

// The record for an xterm-compatible terminal: the bytes used where the
// entry says nothing better.
const TerminalCapabilities& xterm_capabilities();

// Reads the entry of terminal type term (null or empty: none) into caps,
// expanding cursor moves of a form other than ANSI into moves. Returns false
// when there is no entry or no database (caps is then the xterm-compatible
// record with the name kept).
bool read_terminal_capabilities(const char* term, TerminalCapabilities& caps,
                                CursorMoveTable moves = {});

// Names the table the record for TERM expands its cursor moves into; called
// before that record is first read (terminal_capabilities, terminal_open),
// else its moves stay empty.
void terminal_caps_use_move_table(CursorMoveTable moves);

// Whether this build reads terminfo entries at all (a cross build does not,
// and takes every terminal as xterm-compatible).
bool terminal_caps_read_terminfo();

// The record for the TERM of the environment, read on the first call.
const TerminalCapabilities& terminal_capabilities();

// Why the record for TERM is the xterm one in place of its entry's, as one
// line for standard error ("quillfen: TERM=...: no terminfo entry, drawn as
// xterm"), or null when the entry was read (or this build reads none).
// Reads the record first if it has not been read.
const char* terminal_caps_problem();
