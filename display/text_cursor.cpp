// TextCursor: where the characters of the print items land.
//
// Method: one item is its text and a separator. Before the text, the fit check
// ends the line when the text is longer than what is left of the row, unless
// the cursor already stands in column 1. The characters that fit on the row
// go into the surface's cells as one run of character codes (the surface
// draws their glyphs when its cells are read) with a single cursor update;
// only a text that runs past column 80 (which can only start in column 1)
// breaks into further runs, each after a line end. The zone separator writes
// the blanks up to the next 14-column zone start, or ends the line when that
// start would be column 71 or beyond. A line end on the bottom window row, or on row 25 below
// the window, scrolls rows 1..24 and leaves the cursor on row 24.
//
// When standard output is not the console the same rules run on a second
// column counter and the characters go to standard output instead: no
// drawing, no wrap past column 80, no scrolling, line ends as CR LF. The bytes
// are gathered in a block and written out in pieces that end on multiples of
// 64 KiB in the file (the file's position is taken once, at the start), the
// bytes past a piece's end carried over to a second block; and in full
// before each clock reading and before the key wait. Write errors are noted
// for the end of the run (StdoutBytes) and never stop it, and SIGPIPE is
// ignored. Each line end commits the block up to it, so a signal that ends
// the run writes the listing up to its last complete line.
//
// A listing line (three number items and a short tail, print_step_line) is
// laid out at once by the same rules in the same order: each text is made
// where it lands and the zone blanks after it come from a table by column;
// on standard output the whole line is one reservation and one commit (a
// line end that a fit check or a zone makes inside it commits and ticks
// where it falls, as item by item), on the surface one run of cells per row
// it touches (one, unless a line end falls inside it). Empty tails, tails
// longer than 16 characters and lines wider than the table go item by item.
//
// Special cases: control characters (below 32) never occur in this program's
// items; on the surface they take a cell and show as a blank, on standard
// output they are passed through without moving the column counter. The fit
// check counts no columns left past column 80, so an empty item never ends a
// line.
#include "display/text_cursor.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <csignal>
#include <cstring>

#include "common/services.h"
#include "display/display_state.h"
#include "display/number_text.h"
#include "display/screen_surface.h"
#include "display/short_copy.h"
#include "platform/stdout_bytes.h"

namespace {

constexpr int zone_width = 14;
constexpr char zone_blanks[zone_width + 1] = "              ";
constexpr std::size_t short_text = 8;

// The blanks of a zone separator from `column` (1 or more) to the next zone
// start: 1 to 14.
constexpr int blanks_to_zone(int column) {
    return zone_width - (column - 1) % zone_width;
}

// The block being filled.
OutputBlock& filling_block() {
    return display_state.output.blocks[display_state.output.filling];
}

// The next 64 KiB boundary of the file, as a fill of a block that starts at
// `position`: 1 to output_piece.
std::size_t piece_end_at(long long position) {
    return output_piece - static_cast<std::size_t>(position) % output_piece;
}

// Writes the filling block up to its piece end and carries the bytes past
// it over to the other block, which is filled from then on. The handler
// moves to the other block only once its bytes are in place, so a fatal
// signal at any point writes each whole line once. Out of line: it runs
// once in 64 KiB, and the reservations that call it stay small.
[[gnu::noinline]] void write_output_piece() {
    RedirectedText& o = display_state.output;
    OutputBlock& full = o.blocks[o.filling];
    OutputBlock& next = o.blocks[1 - o.filling];
    const std::size_t piece = o.piece_end;
    write_stdout_counted(full.bytes, piece, &full.pending.written);
    const std::size_t carried = o.used - piece;
    std::memcpy(next.bytes, full.bytes + piece, carried);
    const std::sig_atomic_t committed = full.pending.committed;
    next.pending.written = 0;
    next.pending.committed = committed > static_cast<std::sig_atomic_t>(piece)
                                 ? committed - static_cast<std::sig_atomic_t>(piece)
                                 : 0;
    std::atomic_signal_fence(std::memory_order_release);  // the carried bytes before the switch
    o.current = &next.pending;
    full.pending.written = 0;
    full.pending.committed = 0;
    o.filling = 1 - o.filling;
    o.used = carried;
    o.position += static_cast<long long>(piece);
    o.piece_end = piece_end_at(o.position);
}

// Where the next bytes of the redirected output go, with room for
// output_reservation_limit of them, writing out a piece first when the block
// has reached its piece end: the fill stays below the piece end plus one
// reservation.
inline char* out_next() {
    if (display_state.output.used >= display_state.output.piece_end) write_output_piece();
    return filling_block().bytes + display_state.output.used;
}

// The next `room` bytes of the redirected output. The caller writes there and
// then commits the bytes that count.
template <std::size_t room>
char* out_reserve() {
    static_assert(room <= output_reservation_limit, "a block has room for one reservation");
    return out_next();
}

// Counts `count` bytes written at out_reserve's pointer as part of the output.
void out_commit(std::size_t count) {
    display_state.output.used += count;
}

// Appends bytes to the redirected output, a reservation at a time.
void out_bytes(const char* bytes, std::size_t count) {
    while (count > 0) {
        const std::size_t part = std::min(count, output_reservation_limit);
        std::memcpy(out_next(), bytes, part);
        out_commit(part);
        bytes += part;
        count -= part;
    }
}

// The print rules on the surface cursor.
struct SurfaceLine {
    static int& column() { return display_state.text.column; }

    static void line_end() {
        TextState& t = display_state.text;
        t.column = 1;
        if (t.row == t.screen_rows) {
            t.row = t.window_bottom;
            scroll_text_window(t.window_top, t.window_bottom);
        } else if (t.row == t.window_bottom) {
            scroll_text_window(t.window_top, t.window_bottom);
        } else {
            ++t.row;
        }
        presenter_tick();
    }

    // Draws the characters from the cursor on, one run per row.
    static void write(const char* chars, std::size_t count) {
        TextState& t = display_state.text;
        while (count > 0) {
            if (t.column > t.line_width) line_end();
            std::size_t run = std::min<std::size_t>(count, t.line_width + 1 - t.column);
            put_characters(display_state.surface, t.row - 1, t.column - 1, chars, run);
            t.column += static_cast<int>(run);
            chars += run;
            count -= run;
        }
    }

    // Zone blanks: at most 14 and never past column 80 (the zone separator
    // ends the line before that).
    static void blanks(int count) {
        TextState& t = display_state.text;
        put_characters(display_state.surface, t.row - 1, t.column - 1, zone_blanks,
                       std::min(static_cast<std::size_t>(count), sizeof zone_blanks - 1));
        t.column += count;
    }
};

// Ends a line of redirected output with CR LF at `at`, the block's end:
// commits the block up to them, puts the column counter back to 1 and
// ticks the presenter (the terminal still shows the surface's rule and
// frame); returns the new end.
inline char* redirected_line_end(char* at) {
    std::memcpy(at, "\r\n", 2);
    at += 2;
    PendingOutput& pending = *display_state.output.current;  // the filling block's
    const std::size_t used = static_cast<std::size_t>(at - pending.bytes);
    display_state.output.used = used;
    std::atomic_signal_fence(std::memory_order_release);  // the bytes before the count
    pending.committed = static_cast<std::sig_atomic_t>(used);
    display_state.text.redirected_column = 1;
    presenter_tick();
    return at;
}

// The print rules on the second column counter, characters to standard output.
struct RedirectedLine {
    static int& column() { return display_state.text.redirected_column; }

    static void line_end() { redirected_line_end(out_reserve<2>()); }

    static void write(const char* chars, std::size_t count) {
        // Short texts (the listing's tails) are copied in line: a call of the
        // library's copy costs more than the few bytes.
        if (count <= short_text) {
            copy_short(out_reserve<short_text>(), chars, count);
            out_commit(count);
        } else {
            out_bytes(chars, count);
        }
        // Counted in a local: the counter in the record could alias the
        // characters, which would make every step of the loop a store.
        int printable = 0;
        for (std::size_t i = 0; i < count; ++i)
            printable += static_cast<unsigned char>(chars[i]) >= 32;
        display_state.text.redirected_column += printable;
    }

    static void blanks(int count) {
        std::memcpy(out_reserve<zone_width>(), zone_blanks, zone_width);
        out_commit(static_cast<std::size_t>(count));
        display_state.text.redirected_column += count;
    }
};

// Whether an item of `length` columns is preceded by a line end: it does not
// fit on the rest of the row and the cursor is not in column 1.
inline bool needs_line_end(int column, std::size_t length) {
    const int room = std::max(0, display_state.text.line_width + 1 - column);
    return length > static_cast<std::size_t>(room) && column != 1;
}

// The separator of an item whose characters are written.
template <class Line>
void end_item(Separator separator) {
    const int width = display_state.text.line_width;
    const int column = Line::column();
    switch (separator) {
        case Separator::join:
            break;
        case Separator::line_end:
            Line::line_end();
            break;
        case Separator::zone: {
            const int blanks = blanks_to_zone(column);
            if (column - 1 + blanks + zone_width > width)
                Line::line_end();
            else
                Line::blanks(blanks);
            break;
        }
    }
}

template <class Line>
void print_item(const char* chars, std::size_t length, Separator separator) {
    if (needs_line_end(Line::column(), length)) Line::line_end();
    Line::write(chars, length);
    end_item<Line>(separator);
}

// A number item on redirected output: the text is written where the bytes
// go, and a line end that the fit check asks for is put in front of it
// (which only a text too long for the rest of the row needs). Every character
// of a number text is printable, so the column grows by its length.
void print_redirected_number(double value, Separator separator) {
    char* at = out_reserve<2 + number_text_room + 1>();
    const int length = write_double_text(value, at);
    at[length] = ' ';
    const std::size_t item = static_cast<std::size_t>(length) + 1;
    if (needs_line_end(display_state.text.redirected_column, item)) [[unlikely]] {
        std::memmove(at + 2, at, item);
        redirected_line_end(at);
    }
    out_commit(item);
    display_state.text.redirected_column += static_cast<int>(item);
    end_item<RedirectedLine>(separator);
}

void print_chars(const char* chars, std::size_t length, Separator separator) {
    if (display_state.text.redirected) {
        print_item<RedirectedLine>(chars, length, separator);
    } else {
        display_state.surface.display_touched = true;
        print_item<SurfaceLine>(chars, length, separator);
    }
}

// ---- One listing line at a time ---------------------------------------------
//
// A listing line is three number items (zone, zone, join) and a short tail
// (line_end). Laid out as one: each text is made where it lands, the zone
// blanks after it come from a table by column, and the characters go out
// together: on redirected output as one reservation and one commit (and a
// commit at each line end that falls inside the line), on the surface as one
// run of cells per row (one row unless a line end falls inside the line).
// The print rules are those of the items above, applied in the same order,
// so every byte and cell is the same as item by item.

// Tails longer than this, and empty tails, go item by item (the program's
// are 1 and 4 blanks).
constexpr std::size_t longest_step_tail = 16;
// Sixteen blanks: the zone blanks of one separator (at most 14) in one store.
constexpr char sixteen_blanks[17] = "                ";

// The zone blanks by column (index 1 .. zone_table_columns - 1), so that a
// zone costs a byte load instead of a division. A number item ends at most
// at column max(width + 1, 24) (it starts where it fits, or in column 1, and
// is at most 23 columns), so the table serves every line width up to
// widest_table_line; wider lines go item by item.
constexpr int zone_table_columns = 128;
constexpr int widest_table_line = zone_table_columns - 2;
struct ZoneTable {
    std::uint8_t blanks[zone_table_columns];
};
constexpr ZoneTable zone_table = [] {
    ZoneTable t{};
    for (int column = 1; column < zone_table_columns; ++column)
        t.blanks[column] = static_cast<std::uint8_t>(blanks_to_zone(column));
    return t;
}();

// A listing line on redirected output (a tail of 1 to longest_step_tail
// bytes): one reservation, and one commit unless a fit check or a zone ends
// the line early, when that line end commits and ticks where it falls, as
// item by item. Only the write pointer and the column live across the
// number texts; the width is read where it is compared (a memory operand
// costs nothing). The tail's printable count is not kept: the line end
// after it sets the column to 1 whatever it was.
void print_redirected_step(double value_a, double value_b, double value_c, std::string_view tail) {
    // Three items of at most 23 columns with a line end before each, two
    // zones' blanks or line ends, the tail and two line ends, plus the room
    // that a text's block stores need past its end.
    constexpr std::size_t room =
        3 * (2 + 23 + zone_width) + longest_step_tail + 4 + number_text_room;
    char* at = out_reserve<room>();
    const int& width = display_state.text.line_width;
    // The column and the lengths are 64 bits wide: they index the zone table
    // and move the write pointer.
    std::ptrdiff_t column = display_state.text.redirected_column;
    // The fit check of an item of length + 1 columns (0 or more): it never
    // fits where the row has no column left, so the check needs no clamp.
    auto needs_line_end_before = [&](std::ptrdiff_t length) {
        return column + length > width && column != 1;
    };
    auto line_end = [&] {
        at = redirected_line_end(at);
        column = 1;
    };
    // The number texts take their values as bit patterns: held as integers,
    // B and C wait on the stack and go straight to the argument register.
    auto number = [&](std::uint64_t bits) {
        const std::ptrdiff_t length = write_double_text(std::bit_cast<double>(bits), at);
        at[length] = ' ';
        if (needs_line_end_before(length)) [[unlikely]] {
            std::memmove(at + 2, at, static_cast<std::size_t>(length) + 1);
            line_end();
        }
        at += length + 1;
        column += length + 1;
    };
    auto zone = [&] {
        const std::ptrdiff_t blanks = zone_table.blanks[column];
        if (column + blanks + (zone_width - 1) > width) [[unlikely]] {
            line_end();
        } else {
            std::memcpy(at, sixteen_blanks, 16);
            at += blanks;
            column += blanks;
        }
    };
    const std::uint64_t bits_b = std::bit_cast<std::uint64_t>(value_b);
    const std::uint64_t bits_c = std::bit_cast<std::uint64_t>(value_c);
    number(std::bit_cast<std::uint64_t>(value_a));
    zone();
    number(bits_b);
    zone();
    number(bits_c);  // C joins the tail
    // The tail is an item of tail.size() columns.
    if (needs_line_end_before(static_cast<std::ptrdiff_t>(tail.size()) - 1)) [[unlikely]]
        line_end();
    copy_short(at, tail.data(), tail.size());
    redirected_line_end(at + tail.size());
}

// The characters of a line on the surface, gathered by column, drawn a row
// at a time: `from` is the first column not yet drawn on the cursor's row.
struct SurfaceStep {
    char chars[text_columns + 1 + number_text_room];  // by column - 1
    int column;
    int from;

    void draw_gathered() {
        TextState& t = display_state.text;
        if (column > from)
            put_characters(display_state.surface, t.row - 1, from - 1, chars + from - 1,
                           static_cast<std::size_t>(column - from));
    }
    void line_end() {
        draw_gathered();
        SurfaceLine::line_end();
        column = from = 1;
    }
};

void print_surface_step(double value_a, double value_b, double value_c, std::string_view tail) {
    display_state.surface.display_touched = true;
    SurfaceStep s;
    s.column = s.from = display_state.text.column;
    const double values[3] = {value_a, value_b, value_c};
    for (int i = 0; i < 3; ++i) {
        char* at = s.chars + s.column - 1;
        const int length = write_double_text(values[i], at);
        at[length] = ' ';
        const int item = length + 1;
        if (needs_line_end(s.column, static_cast<std::size_t>(item))) [[unlikely]] {
            s.line_end();
            std::memmove(s.chars, at, static_cast<std::size_t>(item));
        }
        s.column += item;
        if (i == 2) break;
        const int blanks = zone_table.blanks[s.column];
        if (s.column + blanks + (zone_width - 1) > display_state.text.line_width) {
            s.line_end();
        } else {
            std::memcpy(s.chars + s.column - 1, sixteen_blanks, 16);
            s.column += blanks;
        }
    }
    if (needs_line_end(s.column, tail.size())) s.line_end();
    copy_short(s.chars + s.column - 1, tail.data(), tail.size());
    s.column += static_cast<int>(tail.size());
    s.line_end();
}

// A line that the two at-once paths do not take: item by item.
void print_step_items(double value_a, double value_b, double value_c, std::string_view tail) {
    print_number(value_a, Separator::zone);
    print_number(value_b, Separator::zone);
    print_number(value_c, Separator::join);
    print_text(tail, Separator::line_end);
}

}  // namespace

void text_output_init(bool redirected) {
    display_state.text.redirected = redirected;
    display_state.text.redirected_column = 1;
    RedirectedText& o = display_state.output;
    if (redirected) {
        stdout_survive_closed_pipe();
        // Whatever stands before the listing in the file (the NO87 text, an
        // earlier program's output) decides where its 64 KiB boundaries are.
        const long long position = stdout_position();
        o.position = position > 0 ? position : 0;
        o.piece_end = piece_end_at(o.position);
    }
    for (OutputBlock& block : o.blocks) block.pending.bytes = block.bytes;
    o.current = &filling_block().pending;
    stdout_register_tail(&o.current);
}

void text_state_reset() {
    display_state.text.screen_rows = text_rows;
    display_state.text.window_top = 1;
    display_state.text.window_bottom = text_rows - 1;
    display_state.text.line_width = text_columns;
    display_state.text.row = 1;
    display_state.text.column = 1;
}

void flush_redirected_output() {
    RedirectedText& o = display_state.output;
    PendingOutput& pending = filling_block().pending;
    write_stdout_counted(filling_block().bytes, o.used, &pending.written);
    pending.committed = 0;
    pending.written = 0;
    o.position += static_cast<long long>(o.used);
    o.piece_end = piece_end_at(o.position);
    o.used = 0;
}

void locate(int row, int column) {
    display_state.surface.display_touched = true;
    const TextState& t = display_state.text;
    if (row < 0 || row > 255 || column < 0 || column > 255)
        raise_error(error_illegal_function_call);
    const bool row_ok =
        row != 0 && ((row >= t.window_top && row <= t.window_bottom) || row == t.screen_rows);
    if (!row_ok || column < 1 || column > t.line_width) raise_error(error_illegal_function_call);
    display_state.text.row = row;
    display_state.text.column = column;
}

void print_text(std::string_view text, Separator separator) {
    print_chars(text.data(), text.size(), separator);
}

void print_number(double value, Separator separator) {
    if (display_state.text.redirected) {
        print_redirected_number(value, separator);
        return;
    }
    // The text and its blank, laid out once where the cells are drawn from.
    char item[number_text_room + 1];
    const int length = write_double_text(value, item);
    item[length] = ' ';
    display_state.surface.display_touched = true;
    print_item<SurfaceLine>(item, static_cast<std::size_t>(length) + 1, separator);
}

void print_step_line(double value_a, double value_b, double value_c, std::string_view tail) {
    // tail.size() - 1 wraps for an empty tail, which goes item by item too.
    if (tail.size() - 1 >= longest_step_tail || display_state.text.line_width > widest_table_line)
        [[unlikely]] {
        print_step_items(value_a, value_b, value_c, tail);
    } else if (display_state.text.redirected) {
        print_redirected_step(value_a, value_b, value_c, tail);
    } else {
        print_surface_step(value_a, value_b, value_c, tail);
    }
}
