/*
 * Turns an 8 x 8 cell, packed into 64 bits with row 0 in the lowest byte, into one character.
 * build_cell_glyph_index must have filled the caller's index before map_cell_character probes it,
 * since both walk the slots from slot_of in the same way. A cell not found there goes to
 * line_arms, whose arm bits select an entry of a line table. When they are zero, the UTF-8 set
 * falls back on nearest_block. Nothing is kept here between calls.
 */
#include "display/cell_character_map.h"

#include <bit>

namespace {

constexpr int index_slots = 256;

unsigned slot_of(std::uint64_t pattern) {
    // The top eight bits of the product give 0..255, which must stay in step with index_slots.
    return static_cast<unsigned>((pattern * 0x9E3779B97F4A7C15ull) >> 56);
}

// Pixel row k of a cell as a byte, bit 7 the leftmost pixel.
unsigned row_bits(std::uint64_t cell, int k) {
    return (cell >> (8 * k)) & 0xFF;
}

// Pixel column i (0 = leftmost) as a byte, bit k set when row k has the pixel.
unsigned column_bits(std::uint64_t cell, int i) {
    unsigned bits = 0;
    for (int k = 0; k < 8; ++k) bits |= ((row_bits(cell, k) >> (7 - i)) & 1u) << k;
    return bits;
}

// One run of set bits, at least three long; first and last as bit numbers.
struct Run {
    bool present;
    int low, high;
};

// For 0b00111000 low is 3, shifted is 0b111 and high is 5. Adding 1 to an unbroken run clears all
// its bits, so the AND is zero; 0b1011 has a gap, and 11 & 12 leaves 8.
Run run_of(unsigned bits) {
    if (bits == 0) return {false, 0, 0};
    int low = std::countr_zero(bits);
    unsigned shifted = bits >> low;
    if ((shifted & (shifted + 1)) != 0) return {false, 0, 0};  // not contiguous
    int high = low + std::popcount(shifted) - 1;
    if (high - low < 2) return {false, 0, 0};
    return {true, low, high};
}

// Arms of a line-art cell.
enum : unsigned { arm_left = 1, arm_right = 2, arm_up = 4, arm_down = 8 };

// Indexed by the sum of the arm bits, so the order of entries depends on the enum's values. Entry
// 0 is a filler that the caller's test for zero arms keeps out of use.
constexpr char32_t box_by_arms[16] = {
    0,    U'╴', U'╶', U'─',  // -, L, R, LR
    U'╵', U'┘', U'└', U'┴',  // U, UL, UR, ULR
    U'╷', U'┐', U'┌', U'┬',  // D, DL, DR, DLR
    U'│', U'┤', U'├', U'┼',  // UD, UDL, UDR, UDLR
};

constexpr char ascii_by_arms[16] = {
    0, '-', '-', '-', '|', '+', '+', '+', '|', '+', '+', '+', '|', '+', '+', '+',
};

// The arms of the cell when it is line art, else 0.
unsigned line_arms(std::uint64_t cell) {
    int best_row = 0, best_column = 0;
    int row_count = -1, column_count = -1;
    for (int k = 0; k < 8; ++k) {
        int n = std::popcount(row_bits(cell, k));
        // The strict comparison keeps the topmost of equally full rows; the column loop likewise
        // keeps the leftmost.
        if (n > row_count) row_count = n, best_row = k;
    }
    for (int i = 0; i < 8; ++i) {
        int n = std::popcount(column_bits(cell, i));
        if (n > column_count) column_count = n, best_column = i;
    }
    // Row runs count columns from the left; bit 7 - i is column i.
    unsigned row = row_bits(cell, best_row);
    unsigned row_mirrored = 0;
    for (int i = 0; i < 8; ++i) row_mirrored |= ((row >> (7 - i)) & 1u) << i;
    Run across = run_of(row_mirrored);
    Run down = run_of(column_bits(cell, best_column));

    // Uses the row as stored, not the mirrored copy, because these pixels are compared with the
    // cell itself.
    std::uint64_t across_pixels = across.present ? std::uint64_t{row} << (8 * best_row) : 0;
    std::uint64_t down_pixels = 0;
    if (down.present) {
        for (int k = 0; k < 8; ++k)
            if ((column_bits(cell, best_column) >> k) & 1u)
                down_pixels |= std::uint64_t{0x80u >> best_column} << (8 * k);
    }
    // The two runs together must account for every set pixel, so one stray pixel, or a line two
    // pixels thick, is not line art.
    if ((across_pixels | down_pixels) != cell) return 0;

    if (across.present && down.present) {
        bool cross = across.low <= best_column && best_column <= across.high &&
                     down.low <= best_row && best_row <= down.high;
        if (!cross) return 0;
        // An arm exists where a run goes beyond the crossing. A full row 0 meeting a full column 3
        // has left, right and down, 1 + 2 + 8 = 11, which is '┬'.
        unsigned arms = 0;
        if (across.low < best_column) arms |= arm_left;
        if (across.high > best_column) arms |= arm_right;
        if (down.low < best_row) arms |= arm_up;
        if (down.high > best_row) arms |= arm_down;
        return arms;
    }
    if (across.present) {
        // With no crossing to measure from, an arm is a side of the cell that the run touches.
        // Columns 0..4 give only the left arm; columns 2..5 touch neither side and count as a
        // whole line.
        unsigned arms = (across.low == 0 ? +arm_left : 0u) | (across.high == 7 ? +arm_right : 0u);
        return arms == 0 ? arm_left | arm_right : arms;
    }
    if (down.present) {
        unsigned arms = (down.low == 0 ? +arm_up : 0u) | (down.high == 7 ? +arm_down : 0u);
        return arms == 0 ? arm_up | arm_down : arms;
    }
    return 0;
}

// Repeats one row byte over rows from..to, both included: rows_mask(6, 7, 0xFF) is
// 0xFFFF000000000000, the bottom two rows.
constexpr std::uint64_t rows_mask(int from, int to, unsigned byte) {
    std::uint64_t mask = 0;
    for (int k = from; k <= to; ++k) mask |= std::uint64_t{byte} << (8 * k);
    return mask;
}

struct Block {
    std::uint64_t pixels;
    char32_t character;
};

// Eighths before quadrants: the thinner shape wins a tie, which keeps sparse
// pixels looking sparse.
constexpr Block blocks[] = {
    {rows_mask(7, 7, 0xFF), U'▁'},
    {rows_mask(6, 7, 0xFF), U'▂'},
    {rows_mask(5, 7, 0xFF), U'▃'},
    {rows_mask(3, 7, 0xFF), U'▅'},
    {rows_mask(2, 7, 0xFF), U'▆'},
    {rows_mask(1, 7, 0xFF), U'▇'},
    {rows_mask(0, 0, 0xFF), U'▔'},
    {rows_mask(0, 7, 0x80), U'▏'},
    {rows_mask(0, 7, 0xC0), U'▎'},
    {rows_mask(0, 7, 0xE0), U'▍'},
    {rows_mask(0, 7, 0xF8), U'▋'},
    {rows_mask(0, 7, 0xFC), U'▊'},
    {rows_mask(0, 7, 0xFE), U'▉'},
    {rows_mask(0, 7, 0x01), U'▕'},
    {rows_mask(0, 3, 0xF0), U'▘'},
    {rows_mask(0, 3, 0x0F), U'▝'},
    {rows_mask(0, 3, 0xFF), U'▀'},
    {rows_mask(4, 7, 0xF0), U'▖'},
    {rows_mask(0, 7, 0xF0), U'▌'},
    {rows_mask(0, 3, 0x0F) | rows_mask(4, 7, 0xF0), U'▞'},
    {rows_mask(0, 3, 0xFF) | rows_mask(4, 7, 0xF0), U'▛'},
    {rows_mask(4, 7, 0x0F), U'▗'},
    {rows_mask(0, 3, 0xF0) | rows_mask(4, 7, 0x0F), U'▚'},
    {rows_mask(0, 7, 0x0F), U'▐'},
    {rows_mask(0, 3, 0xFF) | rows_mask(4, 7, 0x0F), U'▜'},
    {rows_mask(4, 7, 0xFF), U'▄'},
    {rows_mask(0, 3, 0xF0) | rows_mask(4, 7, 0xFF), U'▙'},
    {rows_mask(0, 3, 0x0F) | rows_mask(4, 7, 0xFF), U'▟'},
    {rows_mask(0, 7, 0xFF), U'█'},
};

char32_t nearest_block(std::uint64_t cell) {
    char32_t best = blocks[0].character;
    // One more than the 64 pixels that can differ, so the first block is always accepted.
    int best_distance = 65;
    for (const Block& b : blocks) {
        // Counts differing pixels. A lone top left pixel is 7 away from both '▔' and '▏' and
        // becomes '▔', the earlier entry.
        int d = std::popcount(b.pixels ^ cell);
        if (d < best_distance) best_distance = d, best = b.character;
    }
    return best;
}

}  // namespace

void build_cell_glyph_index(CellGlyphIndex& index, const std::uint64_t* glyphs, int first,
                            int count) {
    for (int s = 0; s < index_slots; ++s) index.patterns[s] = 0, index.codes[s] = 0;
    for (int i = 0; i < count; ++i) {
        std::uint64_t pattern = glyphs[i];
        int code = first + i;
        // Code 0 would read as a free slot and codes above 255 do not fit the byte. At most 255
        // entries therefore go into 256 slots, and the free one left over is what ends every
        // probe.
        if (pattern == 0 || code <= 0 || code > 255) continue;
        unsigned s = slot_of(pattern);
        while (index.codes[s] != 0 && index.patterns[s] != pattern) s = (s + 1) % index_slots;
        if (index.codes[s] != 0) continue;  // the first character keeps a shared pattern
        index.patterns[s] = pattern;
        index.codes[s] = static_cast<unsigned char>(code);
    }
}

char32_t map_cell_character(const CellGlyphIndex& index, std::uint64_t cell, CellCharset charset) {
    if (cell == 0) return U' ';
    // Entries are never removed, so reaching a free slot proves that the pattern is not in the
    // index.
    for (unsigned s = slot_of(cell); index.codes[s] != 0; s = (s + 1) % index_slots)
        if (index.patterns[s] == cell) return index.codes[s];
    unsigned arms = line_arms(cell);
    if (arms != 0) return charset == CellCharset::ascii ? ascii_by_arms[arms] : box_by_arms[arms];
    return charset == CellCharset::ascii ? U'#' : nearest_block(cell);
}
