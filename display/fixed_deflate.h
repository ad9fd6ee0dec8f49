// FixedDeflate: a zlib stream (RFC 1950) whose deflate data (RFC 1951) is one
// block with the fixed Huffman codes, for payloads of pictures of the surface.
//
// Method: greedy LZ77 with three candidates at each position: distance 1
// (a run of one byte value), the caller's stride (the same bytes one
// scanline earlier) and the last place the next three bytes began (a hash
// table of one entry per hash, no chains). The first two are where a picture
// of the surface repeats itself: blank stretches, pixel rows written twice
// or more by the scale, rows equal to the row above; the third finds glyph
// rows that recur along a line of text. The longest match of at least 3
// bytes is taken, otherwise one literal. The cost is linear and small; on
// a page of the listing the stream is about 1.5 times the size of zlib's
// (4.9 KB against 3.4 KB), which is not worth a library the cross build
// lacks. The stream ends with the Adler-32 of the input.
//
// Special cases: empty input gives a valid stream of an empty block; a
// stride of 0, or one past the deflate window (32,768), is not a candidate.
// Input past 4 GB is not expected (the table holds 32-bit positions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends to out the zlib stream of bytes[0 .. count).
void fixed_deflate(const std::uint8_t* bytes, std::size_t count, std::size_t stride,
                   std::vector<std::uint8_t>& out);
