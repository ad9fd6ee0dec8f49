// KittyEncoder: a compressed 1-bit PNG per changed picture, sent in chunks.
//
// Each PNG scanline is filter byte 0 and the row's pixels, leftmost in the
// high bit; at scale 1 that is the surface's row bytes as they are, at a
// larger scale each bit is widened to `scale` bits. Every surface row gives
// 2 * scale equal scanlines, which the compressor's match against the
// scanline above folds into one match each.
#include "display/kitty_encoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/fixed_deflate.h"
#include "display/surface_image.h"

namespace {

constexpr std::size_t chunk_characters = 4096;

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Appends a PNG chunk: length, type, data, CRC over type and data.
void put_chunk(std::vector<std::uint8_t>& png, const char* type,
               const std::vector<std::uint8_t>& data) {
    put_u32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t type_at = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put_u32(png, crc32_update(0, png.data() + type_at, png.size() - type_at));
}

// The pixels of surface row y widened to `scale` bits each, into line.
void widen_row(const SurfaceCells& cells, int y, int scale, std::uint8_t* line) {
    if (scale == 1) {
        for (int column = 0; column < text_columns; ++column)
            line[column] = surface_row_byte(cells, y, column);
        return;
    }
    std::memset(line, 0, static_cast<std::size_t>(text_columns * scale));
    long bit = 0;
    for (int column = 0; column < text_columns; ++column) {
        const std::uint8_t byte = surface_row_byte(cells, y, column);
        for (int i = 7; i >= 0; --i) {
            const bool on = (byte >> i) & 1;
            for (int r = 0; r < scale; ++r, ++bit)
                if (on) line[bit >> 3] |= static_cast<std::uint8_t>(0x80 >> (bit & 7));
        }
    }
}

bool same_pixels(const SurfaceCells& a, const SurfaceCells& b) {
    return std::memcmp(a, b, sizeof(SurfaceCells)) == 0;
}

// Appends the base64 text of bytes (standard alphabet, '=' padding).
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text.push_back(alphabet[(v >> shift) & 63]);
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const std::uint32_t v = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
        text.push_back(alphabet[(v >> 18) & 63]);
        text.push_back(alphabet[(v >> 12) & 63]);
        text.push_back(two ? alphabet[(v >> 6) & 63] : '=');
        text.push_back('=');
    }
    return text;
}

}  // namespace

std::vector<std::uint8_t> kitty_png(const SurfaceCells& cells, int scale) {
    scale = std::max(scale, 1);
    const int width = pixel_image_width(scale), height = pixel_image_height(scale);
    const std::size_t stride = 1 + static_cast<std::size_t>(text_columns * scale);
    std::vector<std::uint8_t> raw(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < surface_height; ++y) {
        std::uint8_t* first = raw.data() + stride * static_cast<std::size_t>(y * 2 * scale);
        first[0] = 0;
        widen_row(cells, y, scale, first + 1);
        for (int copy = 1; copy < 2 * scale; ++copy)
            std::memcpy(first + copy * stride, first, stride);
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(),
                  {1, 0, 0, 0, 0});  // depth 1, greyscale, deflate, no filter, no interlace
    put_chunk(png, "IHDR", header);
    std::vector<std::uint8_t> data;
    fixed_deflate(raw.data(), raw.size(), stride, data);
    put_chunk(png, "IDAT", data);
    put_chunk(png, "IEND", {});
    return png;
}

void encode_kitty(const SurfaceCells& cells, const SurfaceCells* shown, int scale,
                  std::uint32_t image_id, std::string& out) {
    if (shown != nullptr && same_pixels(cells, *shown)) return;
    const std::string text = base64(kitty_png(cells, scale));
    out += "\x1b[H";
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(chunk_characters, text.size() - at);
        const bool more = at + length < text.size();
        out += "\x1b_G";
        if (at == 0) {
            out += "a=T,f=100,i=";
            out += std::to_string(image_id);
            out += ",p=1,C=1,";
        }
        out += more ? "q=2,m=1;" : "q=2,m=0;";
        out.append(text, at, length);
        out += "\x1b\\";
        at += length;
    } while (at < text.size());
}

void encode_kitty_delete(std::uint32_t image_id, std::string& out) {
    out += "\x1b_Ga=d,d=I,i=";
    out += std::to_string(image_id);
    out += ",q=2\x1b\\";
}
