/*
 * Compares the cell words with those last sent and appends the bytes for the differences to one
 * fixed buffer. Each row is walked into runs, and each run becomes a cursor move followed by its
 * cells, mapped to characters and encoded as UTF-8. The helpers share out.length as write position
 * and rely on the buffer's size. The record of shown cells changes as bytes are appended, so if
 * they never reach the terminal, shown.valid must be cleared.
 */
#include "display/terminal_refresh.h"

#include <cstring>

namespace {

// Unchanged cells up to this many between two changed ones are sent again:
// that is cheaper than a cursor move of up to eight bytes.
constexpr int resend_gap = 4;

void put(RefreshBytes& out, const char* text, std::size_t n) {
    std::memcpy(out.bytes + out.length, text, n);
    out.length += n;
}

void put(RefreshBytes& out, const char* text) {
    put(out, text, std::strlen(text));
}

// Recurses on the higher digits first, so 25 gives '2' then '5'; value must not be negative.
void put_number(RefreshBytes& out, int value) {
    if (value >= 10) put_number(out, value / 10);
    out.bytes[out.length++] = static_cast<char>('0' + value % 10);
}

// Row and column count from 1, as the ANSI sequence does; cursor_move takes them from 0.
void put_move(RefreshBytes& out, const TerminalCapabilities& caps, int row, int column) {
    if (!caps.ansi_moves) {
        // Cells past the expanded grid do not occur: the refresh covers the grid.
        if (const char* move = cursor_move(caps, row - 1, column - 1)) put(out, move);
        return;
    }
    out.bytes[out.length++] = '\x1b';
    out.bytes[out.length++] = '[';
    put_number(out, row);
    out.bytes[out.length++] = ';';
    put_number(out, column);
    out.bytes[out.length++] = 'H';
}

void put_character(RefreshBytes& out, char32_t c) {
    char* p = out.bytes + out.length;
    if (c < 0x80) {
        p[0] = static_cast<char>(c);
        out.length += 1;
    } else if (c < 0x800) {
        p[0] = static_cast<char>(0xC0 | (c >> 6));
        p[1] = static_cast<char>(0x80 | (c & 0x3F));
        out.length += 2;
    } else {
        // Three bytes reach up to U+FFFF: U+2588 becomes E2 96 88.
        p[0] = static_cast<char>(0xE0 | (c >> 12));
        p[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        p[2] = static_cast<char>(0x80 | (c & 0x3F));
        out.length += 3;
    }
}

}  // namespace

CursorMoveTable cell_move_table(CellMoves& moves) {
    return {cell_grid_rows, cell_grid_columns, moves.moves};
}

void build_terminal_refresh(const std::uint64_t (&cells)[cell_grid_rows][cell_grid_columns],
                            ShownCells& shown, const RefreshTarget& target, RefreshBytes& out) {
    out.length = 0;
    const TerminalCapabilities& caps = target.caps != nullptr ? *target.caps : xterm_capabilities();
    const bool full = !shown.valid;
    const int rows = target.rows < cell_grid_rows ? target.rows : cell_grid_rows;
    const int columns = target.columns < cell_grid_columns ? target.columns : cell_grid_columns;

    put(out, caps.update_begin);
    if (full) put(out, caps.clear);
    const std::size_t header = out.length;

    for (int r = 0; r < rows; ++r) {
        const std::uint64_t* now = cells[r];
        std::uint64_t* seen = shown.cells[r];
        int c = 0;
        while (c < columns) {
            if (!full && now[c] == seen[c]) {
                ++c;
                continue;
            }
            // A run from c to the last changed cell before a gap wider than resend_gap.
            int end = c + 1;
            int last_changed = c;
            // With cell 0 changed, cell 5 still joins the run (four unchanged between), while a
            // change first at cell 6 starts another.
            while (end < columns && end - last_changed <= resend_gap + 1) {
                if (full || now[end] != seen[end]) last_changed = end;
                ++end;
            }
            put_move(out, caps, r + 1, c + 1);
            for (int k = c; k <= last_changed; ++k) {
                put_character(out, map_cell_character(*target.glyphs, now[k], target.charset));
                seen[k] = now[k];
            }
            // Unchanged cells scanned past the last change are not sent.
            c = last_changed + 1;
        }
    }
    shown.valid = true;
    // Only the opening bracket was written, so it is dropped; a full refresh keeps its clear.
    if (out.length == header && !full) {
        out.length = 0;
        return;
    }
    put(out, caps.update_end);
}
