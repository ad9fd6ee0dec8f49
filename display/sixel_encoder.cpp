// SixelEncoder: changed bands only, both colours explicit, run-length repeats.
//
// A band is six screen rows; screen row r shows surface row r / (2 * scale),
// and screen column x surface column x / scale. A band is sent when one of
// the surface rows it shows differs from `shown`. For each surface column
// the six bits of the band are gathered once, eight columns at a time
// through a table; each is then repeated scale times across, which the
// run-length step folds into one repeat.
#include "display/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// spread[b]: byte i is bit 7 - i of b, so one shift and or put a row's bit
// into the sixels of eight pixels at once.
constexpr std::array<std::uint64_t, 256> make_spread() {
    std::array<std::uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if ((b >> (7 - i)) & 1) table[b] |= std::uint64_t{1} << (8 * i);
    return table;
}
constexpr std::array<std::uint64_t, 256> spread = make_spread();

bool row_differs(const SurfaceCells& a, const SurfaceCells& b, int y) {
    for (int column = 0; column < text_columns; ++column)
        if (surface_row_byte(a, y, column) != surface_row_byte(b, y, column)) return true;
    return false;
}

// Appends count sixels of one value: written out up to 3, a repeat from 4.
void put_run(std::string& out, char sixel, int count) {
    if (count >= 4) {
        out.push_back('!');
        out += std::to_string(count);
        out.push_back(sixel);
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

// Appends one colour pass of a band: the sixels of bits[x] (six bits, top
// row in bit 0) across the surface, each drawn scale times. False when the
// pass draws nothing, in which case nothing is appended.
bool put_pass(std::string& out, int colour, const std::array<std::uint8_t, surface_width>& bits,
              int scale) {
    int last = surface_width - 1;
    while (last >= 0 && bits[last] == 0) --last;
    if (last < 0) return false;
    out.push_back('#');
    out.push_back(static_cast<char>('0' + colour));
    for (int x = 0; x <= last;) {
        int end = x + 1;
        while (end <= last && bits[end] == bits[x]) ++end;
        put_run(out, static_cast<char>(63 + bits[x]), (end - x) * scale);
        x = end;
    }
    return true;
}

}  // namespace

void encode_sixel(const SurfaceCells& cells, const SurfaceCells* shown, int scale,
                  std::string& out) {
    scale = std::max(scale, 1);
    const int width = pixel_image_width(scale), height = pixel_image_height(scale);
    bool changed[surface_height];
    bool any = shown == nullptr;
    for (int y = 0; y < surface_height; ++y) {
        changed[y] = shown == nullptr || row_differs(cells, *shown, y);
        any = any || changed[y];
    }
    if (!any) return;

    out += "\x1b[H\x1bP0;1;0q\"1;1;";
    out += std::to_string(width);
    out.push_back(';');
    out += std::to_string(height);
    out += "#0;2;0;0;0#1;2;100;100;100";

    std::array<std::uint8_t, surface_width> white, black;
    int skipped = 0;  // graphics new lines owed before the next band drawn
    bool first = true;
    for (int top = 0; top < height; top += 6) {
        const int rows = std::min(6, height - top);
        bool band_changed = false;
        for (int k = 0; k < rows; ++k)
            band_changed = band_changed || changed[(top + k) / (2 * scale)];
        if (!band_changed) {
            ++skipped;
            continue;
        }
        if (!first) ++skipped;  // the new line that ends the previous band drawn
        out.append(static_cast<std::size_t>(skipped), '-');
        skipped = 0;
        first = false;

        std::uint64_t gathered[text_columns] = {};
        for (int k = 0; k < rows; ++k) {
            const int y = (top + k) / (2 * scale);
            for (int column = 0; column < text_columns; ++column)
                gathered[column] |= spread[surface_row_byte(cells, y, column)] << k;
        }
        for (int column = 0; column < text_columns; ++column)
            for (int i = 0; i < 8; ++i)
                white[8 * column + i] = static_cast<std::uint8_t>(gathered[column] >> (8 * i));
        const std::uint8_t rows_mask = static_cast<std::uint8_t>((1 << rows) - 1);
        for (int x = 0; x < surface_width; ++x)
            black[x] = static_cast<std::uint8_t>(~white[x] & rows_mask);
        const bool drew_black = put_pass(out, 0, black, scale);
        if (drew_black && std::any_of(white.begin(), white.end(), [](std::uint8_t b) { return b; }))
            out.push_back('$');
        put_pass(out, 1, white, scale);
    }
    out += "\x1b\\";
}
