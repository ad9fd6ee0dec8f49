// FixedDeflate: a zlib stream (RFC 1950) whose deflate data (RFC 1951) is one
// block with the fixed Huffman codes, for payloads of pictures of the surface.
//
// Method: greedy LZ77 with only two candidate distances, 1 (a run of one
// byte value) and the caller's stride (the same bytes one scanline earlier).
// Those are where a picture of the surface repeats itself: blank stretches,
// pixel rows written twice or more by the scale, and rows that equal the row
// above. At each position the longer of the two matches is taken when it is
// at least 3 bytes; otherwise one literal. No hash table, no search: the
// cost is linear and small, and a scanline of text stays literal, which it
// mostly is anyway. The stream ends with the Adler-32 of the input.
//
// Special cases: empty input gives a valid stream of an empty block; a
// stride of 0, or one past the deflate window (32,768), only uses runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends to out the zlib stream of bytes[0 .. count).
void fixed_deflate(const std::uint8_t* bytes, std::size_t count, std::size_t stride,
                   std::vector<std::uint8_t>& out);
