// The PNG of the surface, read back by a small independent reader: chunk
// layout and checksums, the stored deflate blocks, and every pixel.
#include "display/surface_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/services.h"
#include "display/display_state.h"
#include "display/screen_surface.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

struct ChecksumCase {
    const char* text;
    std::uint32_t crc32, adler32;
};

// Check values of the two sums (the IEND CRC is the one every PNG ends with).
TEST(SurfaceImage, ChecksumsMatchTheirKnownValues) {
    const ChecksumCase cases[] = {
        {"", 0x00000000u, 0x00000001u},
        {"123456789", 0xCBF43926u, 0x091E01DEu},
        {"IEND", 0xAE426082u, 0x02D70121u},
        {"Wikipedia", 0xADAAC02Eu, 0x11E60398u},
    };
    for (const ChecksumCase& c : cases) {
        const Bytes b = bytes_of(c.text);
        EXPECT_EQ(crc32_update(0, b.data(), b.size()), c.crc32) << c.text;
        EXPECT_EQ(adler32(b.data(), b.size()), c.adler32) << c.text;
    }
    // A CRC continued over a split gives the same sum as in one piece.
    const Bytes b = bytes_of("123456789");
    EXPECT_EQ(crc32_update(crc32_update(0, b.data(), 4), b.data() + 4, 5), 0xCBF43926u);
}

// The test's own slow sums, bit by bit, so a table error in the encoder shows.
std::uint32_t slow_crc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

std::uint32_t slow_adler(const Bytes& data) {
    std::uint64_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return static_cast<std::uint32_t>(b << 16 | a);
}

std::uint32_t be32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Decoded {
    std::uint32_t width = 0, height = 0;
    Bytes header;     // the 13 IHDR bytes
    Bytes scanlines;  // inflated image data
    int stored_blocks = 0;
    std::vector<std::string> chunk_types;
};

// Reads a PNG whose image data is stored deflate blocks; fails the test on
// any malformed part.
Decoded decode(const Bytes& png) {
    Decoded d;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
    Bytes zlib;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        d.chunk_types.push_back(type);
        EXPECT_EQ(be32(png, at + 8 + length), slow_crc(png.data() + at + 4, length + 4)) << type;
        const Bytes data(png.begin() + at + 8, png.begin() + at + 8 + length);
        if (type == "IHDR") d.header = data;
        if (type == "IDAT") zlib.insert(zlib.end(), data.begin(), data.end());
        at += 12 + length;
        if (type == "IEND") {
            EXPECT_EQ(at, png.size());
        }
    }
    EXPECT_EQ(d.header.size(), 13u);
    if (d.header.size() == 13) {
        d.width = be32(d.header, 0);
        d.height = be32(d.header, 4);
    }
    EXPECT_GE(zlib.size(), 6u);
    EXPECT_EQ((zlib[0] << 8 | zlib[1]) % 31, 0);  // header check bits
    EXPECT_EQ(zlib[0] & 0x0F, 8);                 // deflate
    std::size_t at = 2;
    for (bool final = false; !final;) {
        EXPECT_LT(at + 5, zlib.size());
        if (at + 5 >= zlib.size()) break;
        final = zlib[at] & 1;
        EXPECT_EQ(zlib[at] >> 1, 0) << "block type";
        const unsigned len = zlib[at + 1] | zlib[at + 2] << 8;
        const unsigned nlen = zlib[at + 3] | zlib[at + 4] << 8;
        EXPECT_EQ(len ^ nlen, 0xFFFFu);
        d.scanlines.insert(d.scanlines.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + len);
        at += 5 + len;
        ++d.stored_blocks;
    }
    EXPECT_EQ(at + 4, zlib.size());
    EXPECT_EQ(be32(zlib, at), slow_adler(d.scanlines));
    return d;
}

// A picture with no symmetry, so bit order and row order errors show.
void draw_picture() {
    surface_enter();
    print_text("Quillfen 0123456789 ~", Separator::line_end);
    draw_box(0, 25, 639, 25, 1, -1);
    draw_box(3, 30, 600, 190, 1, -1);
    fill_box(635, 0, 639, 9, 1);
    locate(25, 75);
    print_text("end.", Separator::join);
}

TEST(SurfaceImage, EveryPixelOfTheSurfaceIsInThePicture) {
    draw_picture();
    for (int repeat : {1, 2, 5}) {
        const Decoded d = decode(surface_png(display_state.surface, repeat));
        EXPECT_EQ(d.chunk_types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(d.width, 640u);
        EXPECT_EQ(d.height, 200u * repeat);
        EXPECT_EQ(Bytes(d.header.begin() + 8, d.header.end()), (Bytes{1, 0, 0, 0, 0}))
            << "depth 1, greyscale, deflate, no filter, no interlace";
        // 81 bytes a scanline; a stored block holds at most 65,535.
        ASSERT_EQ(d.scanlines.size(), 81u * 200 * repeat);
        EXPECT_EQ(d.stored_blocks, static_cast<int>((d.scanlines.size() + 65534) / 65535));
        int wrong = 0;
        for (int line = 0; line < 200 * repeat; ++line) {
            const std::uint8_t* s = d.scanlines.data() + 81 * line;
            EXPECT_EQ(s[0], 0) << "filter of line " << line;
            for (int x = 0; x < 640; ++x) {
                const bool white = (s[1 + x / 8] >> (7 - x % 8)) & 1;
                wrong += white != surface_pixel(x, line / repeat);
            }
        }
        EXPECT_EQ(wrong, 0) << "repeat " << repeat;
    }
}

TEST(SurfaceImage, WritesTheFileOrSaysItCouldNot) {
    draw_picture();
    char path[] = "/tmp/quillfen-surface-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(write_surface_png(display_state.surface, path, 2));
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, surface_png(display_state.surface, 2));
    std::remove(path);
    EXPECT_FALSE(write_surface_png(display_state.surface, "/nonexistent-dir/surface.png"));
}

}  // namespace
