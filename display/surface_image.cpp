// SurfaceImage: PNG encoding of the surface with stored deflate blocks.
//
// Method: each PNG scanline is a filter byte (0, none) and 80 bytes of pixels,
// leftmost pixel in the high bit, which is exactly byte k of the cell words
// read across a text row. The scanlines form one zlib stream: header 78 01,
// stored blocks of at most 65,535 bytes (the last one marked final), and the
// Adler-32 of the scanlines, big-endian. CRC-32 uses a table built at compile
// time.
#include "display/surface_image.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crc_table = make_crc_table();

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// Appends a chunk: length, type, data, CRC over type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char type[4],
               const std::vector<std::uint8_t>& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, crc32_update(0, out.data() + type_at, out.size() - type_at));
}

// The scanlines of the picture, filter bytes included.
std::vector<std::uint8_t> scanlines(const ScreenSurface& surface, int row_repeat) {
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(surface_height) * row_repeat * (1 + text_columns));
    for (int y = 0; y < surface_height; ++y) {
        for (int copy = 0; copy < row_repeat; ++copy) {
            raw.push_back(0);
            for (int column = 0; column < text_columns; ++column)
                raw.push_back(
                    static_cast<std::uint8_t>(cell_word(surface, y >> 3, column) >> (8 * (y & 7))));
        }
    }
    return raw;
}

// A zlib stream holding the bytes in stored deflate blocks.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
    constexpr std::size_t block_max = 65535;
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(block_max, raw.size() - at);
        const bool final = at + length == raw.size();
        out.push_back(final ? 1 : 0);  // BFINAL, BTYPE 00
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + length);
        at += length;
    } while (at < raw.size());
    put_u32(out, adler32(raw.data(), raw.size()));
    return out;
}

}  // namespace

std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i) crc = crc_table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::uint8_t* bytes, std::size_t count) {
    constexpr std::uint32_t modulus = 65521;
    // 5,552 bytes is the most that b can take in 32 bits before the modulus
    // is due, so it is taken once per stretch, not once per byte.
    constexpr std::size_t stretch = 5552;
    std::uint32_t a = 1, b = 0;
    for (std::size_t at = 0; at < count;) {
        const std::size_t end = std::min(count, at + stretch);
        for (; at < end; ++at) {
            a += bytes[at];
            b += a;
        }
        a %= modulus;
        b %= modulus;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> surface_png(const ScreenSurface& surface, int row_repeat) {
    row_repeat = std::max(row_repeat, 1);
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put_u32(header, surface_width);
    put_u32(header, static_cast<std::uint32_t>(surface_height * row_repeat));
    header.insert(header.end(),
                  {1, 0, 0, 0, 0});  // depth 1, greyscale, deflate, no filter, no interlace
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib_stored(scanlines(surface, row_repeat)));
    put_chunk(png, "IEND", {});
    return png;
}

bool write_surface_png(const ScreenSurface& surface, const std::string& path, int row_repeat) {
    const std::vector<std::uint8_t> png = surface_png(surface, row_repeat);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}
