// Kitty graphics frames read back by the test's own reader: the escape
// codes and their keys, the base64 chunks, the PNG (its chunks' CRCs, its
// header) and the zlib data inside, down to the pixels, which must be
// exactly the surface's at the scale; nothing sent when nothing changed; the
// delete code.
#include "display/kitty_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/inflate_support.h"

namespace {

// Turns the encoder's bytes back into pixels and compares them with the surface cells that went
// in. read_frame splits the escape codes with keys_of, joins their payloads and passes them
// through base64_decode to read_png, which has the image data inflated and unpacked. The frame and
// PNG readers report failure through an error string, which must be empty before the picture is
// used. fill makes repeatable surfaces for the tests to encode.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // 0 or 1, row by row
};

// key=value pairs of a control part "a=T,f=100".
std::map<std::string, std::string> keys_of(const std::string& control) {
    std::map<std::string, std::string> keys;
    std::size_t at = 0;
    while (at < control.size()) {
        // The last pair has no comma after it, so it ends at the end of the text; at then passes
        // the size and the loop stops.
        std::size_t comma = control.find(',', at);
        if (comma == std::string::npos) comma = control.size();
        const std::string pair = control.substr(at, comma - at);
        const std::size_t equals = pair.find('=');
        // A key without '=' gets an empty value, and a repeated key keeps its last value.
        keys[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
        at = comma + 1;
    }
    return keys;
}

// Each four characters make 24 bits, or three bytes less the padding. "QQ==" gives v = 0x410000
// with pad 2, so the single byte 0x41. Empty text is valid and gives no bytes.
std::optional<std::vector<std::uint8_t>> base64_decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int d;
            if (c >= 'A' && c <= 'Z')
                d = c - 'A';
            else if (c >= 'a' && c <= 'z')
                d = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                d = c - '0' + 52;
            else if (c == '+')
                d = 62;
            else if (c == '/')
                d = 63;
            else if (c == '=' && k >= 2 && i + 4 == text.size())
                d = 0, ++pad;
            else
                return std::nullopt;
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The first byte is widened to unsigned before the shift, since a value of 128 or more moved
    // up 24 bits doesn't fit an int. The caller makes sure that four bytes are there.
    return (std::uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// The pixels of a 1-bit greyscale PNG; an error text in `error` otherwise.
Picture read_png(const std::vector<std::uint8_t>& png, std::string& error) {
    Picture picture;
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The comma expression sets the error and then returns the picture as it stands, perhaps
    // partly filled; only the error text tells failure from success.
    if (png.size() < 8 || std::memcmp(png.data(), signature, 8) != 0)
        return error = "no PNG signature", picture;
    std::vector<std::uint8_t> data;
    bool ended = false;
    for (std::size_t at = 8; at < png.size() && !ended;) {
        // Twelve bytes are a chunk's length, type and CRC, which even an empty chunk has.
        if (at + 12 > png.size()) return error = "cut chunk", picture;
        const std::uint32_t length = be32(png, at);
        if (at + 12 + length > png.size()) return error = "cut chunk", picture;
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        // The CRC covers the type and the data but not the length field, hence the start at + 4
        // and the size length + 4.
        if (crc32_update(0, png.data() + at + 4, length + 4) != be32(png, at + 8 + length))
            return error = "bad CRC in " + type, picture;
        const auto body = png.begin() + at + 8;
        if (type == "IHDR") {
            const std::vector<std::uint8_t> h(body, body + length);
            picture.width = static_cast<int>(be32(h, 0));
            picture.height = static_cast<int>(be32(h, 4));
            // These bytes are bit depth, colour type, compression, filter method and interlacing.
            // The unpacking below handles only this combination.
            if (h[8] != 1 || h[9] != 0 || h[10] != 0 || h[11] != 0 || h[12] != 0)
                return error = "not 1-bit greyscale, plain", picture;
        } else if (type == "IDAT") {
            // The zlib stream may be split over several IDAT chunks, so they are joined before
            // inflating.
            data.insert(data.end(), body, body + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (!ended) return error = "no IEND", picture;
    const auto raw = inflate_support::inflate(data);
    if (!raw) return error = "bad zlib data", picture;
    // A line is one filter byte plus the pixels rounded up to whole bytes: 81 for a width of 640.
    // The size check that follows keeps the pixel loop inside raw.
    const std::size_t stride = 1 + (static_cast<std::size_t>(picture.width) + 7) / 8;
    if (raw->size() != stride * static_cast<std::size_t>(picture.height))
        return error = "wrong data size", picture;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* line = raw->data() + stride * y;
        // Filter type 0 means the bytes are the pixels themselves; any other type would have to be
        // undone first.
        if (line[0] != 0) return error = "filtered scanline", picture;
        // The leftmost pixel is the top bit: x = 10 is read from line[2], shifted down by 5.
        for (int x = 0; x < picture.width; ++x)
            picture.pixels.push_back((line[1 + x / 8] >> (7 - x % 8)) & 1);
    }
    return picture;
}

// Reads one transmit-and-display frame: checks the cursor home, the keys of
// each chunk, and returns the picture.
Picture read_frame(const std::string& bytes, std::uint32_t id, std::string& error) {
    if (bytes.compare(0, 3, "\x1b[H") != 0) return error = "no cursor home", Picture{};
    std::string payload;
    std::size_t at = 3;
    bool first = true, more = true;
    while (more) {
        if (bytes.compare(at, 3, "\x1b_G") != 0)
            return error = "no APC G at " + std::to_string(at), Picture{};
        const std::size_t end = bytes.find("\x1b\\", at);
        const std::size_t semicolon = bytes.find(';', at);
        // A missing semicolon is npos, which is greater than any found end, so this one comparison
        // also covers that case.
        if (end == std::string::npos || semicolon > end)
            return error = "cut escape code", Picture{};
        auto keys = keys_of(bytes.substr(at + 3, semicolon - at - 3));
        const std::string part = bytes.substr(semicolon + 1, end - semicolon - 1);
        // The protocol allows at most 4096 characters in a chunk. Whole groups of four let the
        // parts be joined and decoded as one text.
        if (part.size() > 4096 || part.size() % 4 != 0)
            return error = "chunk of " + std::to_string(part.size()), Picture{};
        // q=2 stops the terminal from answering, and replies would arrive as keyboard input.
        if (keys["q"] != "2") return error = "a chunk without q=2", Picture{};
        if (first) {
            // Transmit and display (a=T) a PNG (f=100) under this id as placement 1, leaving the
            // cursor where it is (C=1).
            if (keys["a"] != "T" || keys["f"] != "100" || keys["i"] != std::to_string(id) ||
                keys["C"] != "1" || keys["p"] != "1")
                return error = "first chunk's keys", Picture{};
        } else if (keys.size() != 2) {
            // Later chunks carry just q and m. The count is not disturbed by the q lookup above:
            // operator[] adds a missing key, but a missing q has already returned.
            return error = "keys past the first chunk", Picture{};
        }
        more = keys["m"] == "1";
        if (!more && keys["m"] != "0") return error = "no m key", Picture{};
        payload += part;
        first = false;
        at = end + 2;
    }
    // The chunk with m=0 must end the output exactly.
    if (at != bytes.size()) return error = "bytes after the last chunk", Picture{};
    const auto png = base64_decode(payload);
    if (!png) return error = "bad base64", Picture{};
    return read_png(*png, error);
}

void fill(SurfaceCells& cells, int kind) {
    // A fixed seed gives the same noise on every run.
    std::uint64_t seed = 777 + kind;
    for (int r = 0; r < text_rows; ++r)
        for (int c = 0; c < text_columns; ++c) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            // Kind 0 is blank, 1 is full, 2 is noise and 3 is a sparse repeated shape. The noise
            // hardly compresses, so its frame needs several chunks; the shift mixes high bits into
            // the low ones, which repeat quickly in this kind of generator.
            cells[r][c] = kind == 0          ? 0
                          : kind == 1        ? ~0ull
                          : kind == 2        ? seed ^ (seed >> 31)
                          : (r + c) % 7 == 0 ? 0x183C7EFFFF7E3C18ull
                                             : 0;
        }
}

TEST(KittyEncoder, FrameReadsBackToThePicture) {
    static SurfaceCells cells;
    for (int scale : {1, 2, 3})
        for (int kind = 0; kind < 4; ++kind) {
            fill(cells, kind);
            std::string bytes, error;
            // With no previous surface a frame must come out even for the blank kind, since
            // read_frame fails on empty output.
            encode_kitty(cells, nullptr, scale, 42, bytes);
            const Picture picture = read_frame(bytes, 42, error);
            ASSERT_EQ(error, "") << "scale " << scale << " surface " << kind;
            ASSERT_EQ(picture.width, pixel_image_width(scale));
            ASSERT_EQ(picture.height, pixel_image_height(scale));
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    // A surface pixel becomes scale columns by 2 * scale lines. At scale 2, image
                    // pixel (5, 9) comes from surface pixel (2, 2).
                    const int sx = x / scale, sy = y / (2 * scale);
                    const int want = (surface_row_byte(cells, sy, sx >> 3) >> (7 - (sx & 7))) & 1;
                    ASSERT_EQ(picture.pixels[static_cast<std::size_t>(y) * picture.width + x], want)
                        << "scale " << scale << " surface " << kind << " (" << x << ", " << y
                        << ")";
                }
        }
}

TEST(KittyEncoder, SendsOnlyWhenAPixelChanged) {
    static SurfaceCells before, after;
    fill(before, 2);
    std::memcpy(after, before, sizeof after);
    std::string bytes;
    // Equal surfaces must produce no bytes at all, not even the cursor home.
    encode_kitty(after, &before, 1, 7, bytes);
    EXPECT_EQ(bytes, "");
    // The cell's top byte is its bottom pixel row and that byte's lowest bit the rightmost pixel,
    // so this flips surface pixel (639, 199).
    after[24][79] ^= 1ull << 56;  // one pixel, on the last pixel row
    encode_kitty(after, &before, 1, 7, bytes);
    std::string error;
    const Picture picture = read_frame(bytes, 7, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(picture.pixels[static_cast<std::size_t>(399) * 640 + 639], (after[24][79] >> 56) & 1);
}

TEST(KittyEncoder, DeleteRemovesImageAndData) {
    std::string bytes;
    encode_kitty_delete(1363542017, bytes);
    EXPECT_EQ(bytes, "\x1b_Ga=d,d=I,i=1363542017,q=2\x1b\\");
}

}  // namespace
