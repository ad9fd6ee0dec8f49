// The compressor's streams read back by the tests' own zlib reader: the same
// bytes, for inputs that exercise literals, runs, matches one stride back,
// matches longer than the longest code, and strides the window cannot hold.
#include "display/fixed_deflate.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/inflate_support.h"

namespace {

// One input for the round trip: name labels a failure, and stride goes to fixed_deflate unchanged,
// with 0 for inputs that have no row width.
struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t stride;
};

// The same seed gives the same bytes on every run, and a longer count only extends a shorter one.
// The unsigned arithmetic wraps modulo 2^32.
std::vector<std::uint8_t> pseudo_random(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// Rows of `stride` bytes, each written twice, as a scaled picture's are.
std::vector<std::uint8_t> doubled_rows(std::size_t stride, int rows) {
    std::vector<std::uint8_t> bytes;
    const std::vector<std::uint8_t> noise = pseudo_random(stride * rows, 7);
    for (int r = 0; r < rows; ++r)
        for (int copy = 0; copy < 2; ++copy)
            bytes.insert(bytes.end(), noise.begin() + r * stride, noise.begin() + (r + 1) * stride);
    return bytes;
}

TEST(FixedDeflate, ReadsBackToTheSameBytes) {
    std::vector<std::uint8_t> runs;
    // Each run is filled with its own length cut to a byte, so 257 gives 1 and 600 gives 88.
    // Neighbouring runs differ in value and cannot merge into a longer one.
    for (int length : {1, 2, 3, 4, 257, 258, 259, 600, 3})
        runs.insert(runs.end(), static_cast<std::size_t>(length),
                    static_cast<std::uint8_t>(length));
    // Deflate reaches back at most 32768 bytes, so the strides 40000 and 33000 lie beyond any
    // legal match distance.
    const std::vector<Case> cases = {
        {"empty", {}, 81},
        {"one byte", {0xA5}, 81},
        {"every byte value",
         [] {
             std::vector<std::uint8_t> v;
             for (int i = 0; i < 256; ++i) v.push_back(static_cast<std::uint8_t>(i));
             return v;
         }(),
         0},
        {"runs of every length class", runs, 0},
        {"noise", pseudo_random(5000, 1), 81},
        {"doubled rows", doubled_rows(81, 60), 81},
        {"doubled wide rows", doubled_rows(321, 20), 321},
        {"zeros past the window", std::vector<std::uint8_t>(70000, 0), 40000},
        {"doubled rows, stride past the window", doubled_rows(33000, 2), 33000},
        {"repeats at another distance",
         [] {
             // The data repeats every 37 bytes, and 81 is not a multiple of 37, so looking one
             // stride back does not line up with the repeats.
             const std::vector<std::uint8_t> period = pseudo_random(37, 3);
             std::vector<std::uint8_t> v;
             for (int i = 0; i < 100; ++i) v.insert(v.end(), period.begin(), period.end());
             return v;
         }(),
         81},
        {"a repeat past the window",
         [] {
             std::vector<std::uint8_t> v = pseudo_random(40000, 5);
             v.insert(v.end(), v.begin(), v.begin() + 1000);
             return v;
         }(),
         81},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> stream;
        fixed_deflate(c.bytes.data(), c.bytes.size(), c.stride, stream);
        const auto back = inflate_support::inflate(stream);
        // This must stop the test, since the next line dereferences the result.
        ASSERT_TRUE(back.has_value()) << c.name;
        EXPECT_EQ(*back, c.bytes) << c.name;
    }
}

TEST(FixedDeflate, RepeatedRowsCostLittle) {
    // A row written twice costs about one match, not a second row of literals.
    const std::vector<std::uint8_t> once = pseudo_random(81 * 60, 7);
    // Seed 7 is also the one inside doubled_rows, so both inputs hold the same 60 rows and differ
    // only in the second copies.
    const std::vector<std::uint8_t> twice = doubled_rows(81, 60);
    std::vector<std::uint8_t> a, b;
    fixed_deflate(once.data(), once.size(), 81, a);
    fixed_deflate(twice.data(), twice.size(), 81, b);
    // Four bytes are allowed for each repeated row, 240 in all, against 4860 bytes of repeated
    // data.
    EXPECT_LT(b.size(), a.size() + 60 * 4);
    std::vector<std::uint8_t> zeros(32000, 0), z;
    fixed_deflate(zeros.data(), zeros.size(), 81, z);
    // 258 is deflate's longest match: 32000 / 258 is 124 whole matches, at three bytes each plus
    // 16, so the limit is 388.
    EXPECT_LT(z.size(), 32000u / 258 * 3 + 16);
}

}  // namespace
