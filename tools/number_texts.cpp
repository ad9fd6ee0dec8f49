// number_texts: prints the number text of a fixed list of values, so that the
// texts of two builds (the x87 scaling of x86-64 and the software scaling of
// a build without an x87) can be compared line for line.
//
// Usage: number-texts [COUNT]. Each line is "D" or "E", the bit pattern in
// hexadecimal and the text of format_double or format_single between
// quotes. The list: the edge values of both formats (zeros, the subnormal
// range, the normal extremes, infinities, NaNs, the indefinite), every power
// of ten in range with its neighbours, values that round at the 15th and
// 7th digit, and COUNT (default 200000) pseudo-random patterns of each
// format, drawn by an integer generator with a fixed seed so that every build
// prints the same list.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "display/number_text.h"

namespace {

// splitmix64: the same sequence on every machine.
struct Patterns {
    std::uint64_t state = 0x5157494C4C46454Eu;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
};

void print_double(std::uint64_t bits) {
    const NumberText text = format_double(std::bit_cast<double>(bits));
    std::printf("D %016llX \"%.*s\"\n", static_cast<unsigned long long>(bits),
                static_cast<int>(text.length), text.chars);
}

void print_single(std::uint32_t bits) {
    const NumberText text = format_single(std::bit_cast<float>(bits));
    std::printf("E %08X \"%.*s\"\n", bits, static_cast<int>(text.length), text.chars);
}

// A value and the doubles on either side of it.
void print_double_and_neighbours(std::uint64_t bits) {
    print_double(bits - 1);
    print_double(bits);
    print_double(bits + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 200000;

    const std::uint64_t double_edges[] = {
        0x0000000000000000, 0x8000000000000000, 0x0000000000000001, 0x800FFFFFFFFFFFFF,
        0x000FFFFFFFFFFFFF, 0x0010000000000000, 0x7FEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF,
        0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000, 0xFFF8000000000000,
        0x7FF0000000000001, 0xFFF4000000000000, 0x3FF0000000000000, 0xBFF0000000000000,
        0x3FE0000000000000, 0x3FB999999999999A, 0x3FEFFFFFFFFFFFFF, 0x400921FB54442D18,
    };
    for (std::uint64_t bits : double_edges) print_double(bits);
    // Every power of ten a double reaches, from the subnormals up, and its
    // neighbours: where the decimal exponent estimate and the scaling limit act.
    for (int n = -323; n <= 308; ++n) {
        char decimal[16];
        std::snprintf(decimal, sizeof decimal, "1e%d", n);
        print_double_and_neighbours(std::bit_cast<std::uint64_t>(std::strtod(decimal, nullptr)));
    }
    // Values that sit on the rounding of the 15th significant digit.
    for (const char* decimal :
         {"0.999999999999999", "0.9999999999999995", "9.999999999999995", "999999999999999.5",
          "123456789012345.5", "0.000123456789012345", "1e15", "1e-16", "2.5e-7"}) {
        print_double_and_neighbours(std::bit_cast<std::uint64_t>(std::strtod(decimal, nullptr)));
    }

    const std::uint32_t single_edges[] = {
        0x00000000, 0x80000000, 0x00000001, 0x007FFFFF, 0x00800000, 0x7F7FFFFF, 0xFF7FFFFF,
        0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00000, 0x7F800001, 0x3F800000, 0x3DCCCCCD,
        0x4B7FFFFF, 0x47A8BFFF, 0x3F7FFFFF, 0x49742400, 0x4CBEBC20, 0x358637BD,
    };
    for (std::uint32_t bits : single_edges) print_single(bits);

    Patterns patterns;
    for (long i = 0; i < count; ++i) print_double(patterns.next());
    for (long i = 0; i < count; ++i)
        print_single(static_cast<std::uint32_t>(patterns.next() >> 32));
    return 0;
}
