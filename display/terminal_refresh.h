// TerminalRefresh: the bytes that bring a terminal from the picture it shows to
// the surface's picture, one terminal cell per 8 x 8 cell.
//
// Method: the terminal's picture is kept as the raw cells last sent. A cell
// is sent again only when its pixels differ; on each row the changed cells
// are grouped into runs (short unchanged gaps are resent rather than jumped,
// a jump costing more bytes than a few characters), each run being one
// cursor move and its characters. A full refresh resets the colours, clears the
// screen and sends every cell, blanks included, so the surface is black on
// any terminal. The surface's colours are sent explicitly (white on black),
// not the terminal's defaults. The bytes for the colours, the clearing, the
// cursor moves and the refresh's bracket (a synchronized update, so the
// terminal shows a refresh whole) come from the terminal's capability
// record; without one the xterm bytes are used. Cells outside the
// terminal's current size are not sent.
//
// This is pure computation over plain records: no host calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/cell_character_map.h"
#include "platform/terminal_caps.h"

constexpr int cell_grid_rows = 25;
constexpr int cell_grid_columns = 80;

// What the terminal shows, as the raw cells last sent; valid false: unknown.
struct ShownCells {
    std::uint64_t cells[cell_grid_rows][cell_grid_columns];
    bool valid;
};

// Room for the cursor moves to every cell of the grid, for a terminal whose
// cursor addressing is not the ANSI form (the capability record expands them).
struct CellMoves {
    char moves[cell_grid_rows * cell_grid_columns][cursor_move_room];
};

// The capability record's view of moves: the whole cell grid.
CursorMoveTable cell_move_table(CellMoves& moves);

// Room for a full refresh of three-byte characters with a cursor move per cell.
struct RefreshBytes {
    char bytes[cell_grid_rows * cell_grid_columns * 12 + 256];
    std::size_t length;
};

struct RefreshTarget {
    int columns, rows;  // the terminal's size now
    CellCharset charset;
    const CellGlyphIndex* glyphs;
    const TerminalCapabilities* caps = nullptr;  // null: an xterm-compatible terminal
};

// Writes into out the bytes from `shown` to `cells` (a full refresh when shown is
// not valid) and records `cells` as shown; out.length 0 when nothing changed.
void build_terminal_refresh(const std::uint64_t (&cells)[cell_grid_rows][cell_grid_columns],
                            ShownCells& shown, const RefreshTarget& target, RefreshBytes& out);
