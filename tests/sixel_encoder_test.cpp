// Sixel frames read back by the test's own sixel reader onto a screen of
// pixels: a whole frame paints every pixel of the picture exactly and
// nothing outside it; a frame against a shown picture paints only the bands
// that changed; run-length repeats and the short last band.
#include "display/sixel_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A screen of pixels: -1 never painted, else 0 black or 1 white.
struct Screen {
    int width, height;
    std::vector<int> pixels;
    Screen(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, -1) {}
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a number at bytes[i], moving i past it.
int read_number(const std::string& bytes, std::size_t& i) {
    int value = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9')
        value = value * 10 + (bytes[i++] - '0');
    return value;
}

// Paints one sixel frame on the screen; returns an error text, "" when the
// frame is well formed and every sixel lands inside the screen.
std::string paint(const std::string& bytes, Screen& screen) {
    const std::string start = "\x1b[H\x1bP";
    if (bytes.compare(0, start.size(), start) != 0) return "no cursor home and DCS";
    std::size_t i = start.size();
    std::vector<int> params;
    while (i < bytes.size() && bytes[i] != 'q') {
        params.push_back(read_number(bytes, i));
        if (bytes[i] == ';')
            ++i;
        else if (bytes[i] != 'q')
            return "bad DCS parameters";
    }
    if (params.size() < 2 || params[1] != 1) return "background select is not 1 (transparent)";
    ++i;
    std::map<int, int> registers;  // register -> colour 0/1
    int colour = -1, x = 0, y = 0;
    for (;;) {
        if (i >= bytes.size()) return "no string terminator";
        const char c = bytes[i];
        if (c == '\x1b') {
            if (bytes.compare(i, 2, "\x1b\\") != 0 || i + 2 != bytes.size()) return "bad end";
            return "";
        }
        ++i;
        int repeat = 1;
        char sixel = c;
        if (c == '"') {
            int aspect_num = read_number(bytes, i), aspect_den = 0;
            if (bytes[i] == ';') aspect_den = read_number(bytes, ++i);
            if (aspect_num != 1 || aspect_den != 1) return "aspect is not 1:1";
            if (bytes[i] == ';') read_number(bytes, ++i);
            if (bytes[i] == ';') read_number(bytes, ++i);
            continue;
        } else if (c == '#') {
            const int reg = read_number(bytes, i);
            if (bytes[i] == ';') {
                const int model = read_number(bytes, ++i);
                int rgb[3] = {};
                for (int& v : rgb)
                    if (bytes[i] == ';') v = read_number(bytes, ++i);
                if (model != 2) return "colour not given as RGB";
                if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0)
                    registers[reg] = 0;
                else if (rgb[0] == 100 && rgb[1] == 100 && rgb[2] == 100)
                    registers[reg] = 1;
                else
                    return "colour neither black nor white";
            } else {
                if (!registers.count(reg)) return "undefined register selected";
                colour = registers[reg];
            }
            continue;
        } else if (c == '$') {
            x = 0;
            continue;
        } else if (c == '-') {
            x = 0;
            y += 6;
            continue;
        } else if (c == '!') {
            repeat = read_number(bytes, i);
            sixel = bytes[i++];
        }
        if (sixel < 63 || sixel > 126) return "not a sixel: " + std::to_string(int(sixel));
        if (colour < 0) return "sixel before a colour";
        const int bits = sixel - 63;
        for (int n = 0; n < repeat; ++n, ++x)
            for (int k = 0; k < 6; ++k)
                if (bits & (1 << k)) {
                    if (x >= screen.width || y + k >= screen.height)
                        return "sixel outside the screen";
                    screen.pixels[static_cast<std::size_t>(y + k) * screen.width + x] = colour;
                }
    }
}

bool pixel(const SurfaceCells& cells, int x, int y) {
    return (surface_row_byte(cells, y, x >> 3) >> (7 - (x & 7))) & 1;
}

// Surfaces to draw: blank, all white, noise, and stripes of every width.
void fill(SurfaceCells& cells, int kind) {
    std::uint64_t seed = 12345 + kind;
    for (int r = 0; r < text_rows; ++r)
        for (int c = 0; c < text_columns; ++c) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            switch (kind) {
                case 0:
                    cells[r][c] = 0;
                    break;
                case 1:
                    cells[r][c] = ~0ull;
                    break;
                case 2:
                    cells[r][c] = seed ^ (seed >> 29);
                    break;
                default:
                    cells[r][c] = (c % 5 < 2 ? 0x00FF00F0F0CC3381ull : 0) << (r % 3);
                    break;
            }
        }
}

// Whether every screen pixel of the picture shows the surface and nothing
// outside the picture was painted; the first difference in `where`.
bool shows(const Screen& screen, const SurfaceCells& cells, int scale, std::string& where) {
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const bool inside = x < pixel_image_width(scale) && y < pixel_image_height(scale);
            const int want = inside ? pixel(cells, x / scale, y / (2 * scale)) : -1;
            if (screen.at(x, y) != want) {
                where = "(" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + std::to_string(screen.at(x, y)) + " for " + std::to_string(want);
                return false;
            }
        }
    return true;
}

TEST(SixelEncoder, WholeFramePaintsExactlyThePicture) {
    static SurfaceCells cells;
    for (int scale : {1, 2, 3})
        for (int kind = 0; kind < 4; ++kind) {
            fill(cells, kind);
            std::string bytes;
            encode_sixel(cells, nullptr, scale, bytes);
            // A margin right and below, to see nothing lands past the picture.
            Screen screen(pixel_image_width(scale) + 7, pixel_image_height(scale) + 9);
            ASSERT_EQ(paint(bytes, screen), "") << "scale " << scale << " surface " << kind;
            std::string where;
            EXPECT_TRUE(shows(screen, cells, scale, where))
                << "scale " << scale << " surface " << kind << " at " << where;
        }
}

TEST(SixelEncoder, OneChangedBandIsAllThatIsSent) {
    static SurfaceCells before, after;
    fill(before, 2);
    std::memcpy(after, before, sizeof after);
    after[12][40] ^= 0x0000FF0000000000ull;  // surface row 12 * 8 + 5 = 101
    // Scale 1: surface row 101 is screen rows 202 and 203, both in band 33
    // (rows 198 .. 203).
    std::string bytes;
    encode_sixel(after, &before, 1, bytes);
    const std::string head = "\x1b[H\x1bP0;1;0q\"1;1;640;400#0;2;0;0;0#1;2;100;100;100";
    ASSERT_EQ(bytes.compare(0, head.size(), head), 0);
    const std::string body = bytes.substr(head.size());
    EXPECT_EQ(body.substr(0, 34), std::string(33, '-') + "#") << "band 33 reached by 33 new lines";
    EXPECT_EQ(body.find('-', 33), std::string::npos) << "nothing after the band";

    // Painted on a blank screen it paints band 33 and nothing else.
    Screen screen(640, 400);
    ASSERT_EQ(paint(bytes, screen), "");
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            const int want = y >= 198 && y <= 203 ? pixel(after, x, y / 2) : -1;
            ASSERT_EQ(screen.at(x, y), want) << x << ", " << y;
        }

    // On top of the whole frame of `before` it gives the picture of `after`.
    std::string first;
    encode_sixel(before, nullptr, 1, first);
    Screen shown(640, 400);
    ASSERT_EQ(paint(first, shown), "");
    ASSERT_EQ(paint(bytes, shown), "");
    std::string where;
    EXPECT_TRUE(shows(shown, after, 1, where)) << where;
}

TEST(SixelEncoder, ChangedBandsFollowTheScale) {
    static SurfaceCells before, after;
    fill(before, 3);
    std::memcpy(after, before, sizeof after);
    after[0][0] ^= 1ull << 63;  // surface row 7: screen rows 28 .. 31 at scale 2
    std::string bytes;
    encode_sixel(after, &before, 2, bytes);
    Screen screen(1280, 800);
    ASSERT_EQ(paint(bytes, screen), "");
    for (int y = 0; y < 800; ++y)  // bands 4 (24 .. 29) and 5 (30 .. 35)
        ASSERT_EQ(screen.at(100, y) != -1, y >= 24 && y <= 35) << y;
}

TEST(SixelEncoder, NothingChangedSendsNothing) {
    static SurfaceCells cells;
    fill(cells, 2);
    std::string bytes;
    encode_sixel(cells, &cells, 1, bytes);
    EXPECT_EQ(bytes, "");
}

TEST(SixelEncoder, RepeatsAndTheShortLastBand) {
    static SurfaceCells cells;
    fill(cells, 0);
    std::string bytes;
    encode_sixel(cells, nullptr, 1, bytes);
    // 400 rows: 66 full black bands, then one of 4 rows (bits 0 .. 3: 'N').
    std::string bands = "#0!640~";
    for (int band = 1; band < 66; ++band) bands += "-#0!640~";
    bands += "-#0!640N\x1b\\";
    EXPECT_EQ(bytes.substr(bytes.size() - bands.size()), bands);

    // Runs of 3 are written out, runs of 4 or more repeated. White but for
    // the first cell, whose row 0 is pixels 3 .. 7 white and rows 1 .. 7
    // black: band 0 (surface rows 0 .. 2, each twice) is black 0 .. 2 ('~'),
    // then black in its rows 2 .. 5 and white in 0 .. 1 ('{' and 'B').
    fill(cells, 1);
    cells[0][0] = 0x1F;
    std::string one;
    encode_sixel(cells, nullptr, 1, one);
    const std::string band0 =
        "#0~~~!5{$#1?"
        "?"
        "?!5B!632~-";
    EXPECT_NE(one.find("100;100;100" + band0), std::string::npos) << one.substr(0, 120);
}

}  // namespace
