// Test support for the software extended type: the x87 unit as the reference
// (64-bit precision, nearest-even, all exceptions masked, status word read
// after each operation), seeded operand generators, and printing of bit
// patterns. The x87 part exists only where the unit does.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "common/soft_extended.h"

inline bool same_bits(SoftExtended a, SoftExtended b) {
    return a.negative == b.negative && a.exponent == b.exponent && a.significand == b.significand;
}

// "sign:exponent:significand" in hexadecimal.
inline std::string bits_text(SoftExtended a) {
    char text[48];
    std::snprintf(text, sizeof text, "%d:%04X:%016llX", a.negative ? 1 : 0, a.exponent,
                  static_cast<unsigned long long>(a.significand));
    return text;
}

// A value from its sign-and-exponent half and its significand, as written in tables.
constexpr SoftExtended ext(std::uint16_t sign_exponent, std::uint64_t significand) {
    return SoftExtended{(sign_exponent & 0x8000) != 0,
                        static_cast<std::uint16_t>(sign_exponent & 0x7FFF), significand};
}

// A seeded significand with its integer bit, the low bits often a run of
// zeros or of ones (so that sums and products fall on or next to ties).
inline std::uint64_t patterned_significand(std::mt19937_64& engine) {
    std::uint64_t s = engine();
    const int k = static_cast<int>(engine() % 64);
    switch (engine() % 3) {
        case 0:
            s &= ~std::uint64_t{0} << k;
            break;
        case 1:
            s |= (std::uint64_t{1} << k) - 1;
            break;
        default:
            break;
    }
    return s | 0x8000000000000000u;
}

// The number of random operand pairs per operation: QUILLFEN_SOFT_PAIRS if set,
// else ten million, or twenty thousand in a sanitizer build.
inline long soft_pair_count() {
    if (const char* text = std::getenv("QUILLFEN_SOFT_PAIRS")) return std::atol(text);
#if defined(__SANITIZE_ADDRESS__)
    return 20000;
#else
    return 10000000;
#endif
}

// Seeded operands over every class of encoding, biased toward the cases that
// exercise rounding: all exponents, subnormals, zeros, infinities, NaNs,
// unsupported encodings, significands with long runs of zeros or ones (so
// that sums and products fall on or next to ties), and pairs of close
// exponents (so that subtraction cancels).
class OperandSource {
   public:
    explicit OperandSource(std::uint64_t seed) : engine_(seed) {}

    std::uint64_t bits() { return engine_(); }

    SoftExtended any() {
        std::uint64_t choice = engine_() % 16;
        SoftExtended v{(engine_() & 1) != 0, 0, significand()};
        if (choice < 7) {
            v.exponent = static_cast<std::uint16_t>(engine_() & 0x7FFF);
        } else if (choice < 10) {
            v.exponent = static_cast<std::uint16_t>(0x3FFF - 80 + engine_() % 160);
        } else if (choice < 13) {
            static constexpr std::uint16_t edges[] = {0, 0, 1, 2, 0x40, 0x7FFE, 0x7FFD, 0x7FFF};
            v.exponent = edges[engine_() % 8];
        } else if (choice < 14) {
            static constexpr std::uint64_t specials[] = {
                0, 0x8000000000000000u, 0xC000000000000000u, 0xFFFFFFFFFFFFFFFFu,
                1, 0x4000000000000000u};
            v.exponent = (engine_() & 1) ? 0x7FFF : 0;
            v.significand = specials[engine_() % 6];
        } else if (choice < 15) {
            v.exponent = static_cast<std::uint16_t>(engine_() & 0x7FFF);
            return v;  // raw bits: the integer bit as it falls
        } else {
            v.exponent = static_cast<std::uint16_t>(0x3FF0 + engine_() % 32);
        }
        if (v.exponent != 0)
            v.significand |= 0x8000000000000000u;
        else if (engine_() % 4 != 0)
            v.significand &= 0x7FFFFFFFFFFFFFFFu;
        return v;
    }

    // A second operand close to the first: nearby exponent, shared high bits.
    SoftExtended near(SoftExtended a) {
        SoftExtended b = a;
        b.negative = (engine_() & 1) != 0;
        int delta = static_cast<int>(engine_() % 7) - 3;
        int e = a.exponent + delta;
        if (e < 0) e = 0;
        if (e > 0x7FFF) e = 0x7FFF;
        b.exponent = static_cast<std::uint16_t>(e);
        int keep = static_cast<int>(engine_() % 64);
        std::uint64_t mask = keep == 0 ? 0 : ~std::uint64_t{0} << (64 - keep);
        b.significand = (a.significand & mask) | (significand() & ~mask);
        if (b.exponent != 0) b.significand |= 0x8000000000000000u;
        return b;
    }

    SoftExtended second(SoftExtended a) { return (engine_() % 3 == 0) ? near(a) : any(); }

   private:
    std::uint64_t significand() {
        std::uint64_t s = engine_();
        switch (engine_() % 4) {
            case 0: {  // a run of zeros at the bottom
                int k = static_cast<int>(engine_() % 64);
                return s & (~std::uint64_t{0} << k);
            }
            case 1: {  // a run of ones at the bottom
                int k = static_cast<int>(engine_() % 64);
                return s | ((std::uint64_t{1} << k) - 1);
            }
            default:
                return s;
        }
    }

    std::mt19937_64 engine_;
};

#if defined(__x86_64__) || defined(__i386__)

// The 80-bit memory image that fldt and fstpt move.
struct X87Image {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
};

inline X87Image x87_image(SoftExtended a) {
    return X87Image{a.significand,
                    static_cast<std::uint16_t>((a.negative ? 0x8000 : 0) | a.exponent)};
}

inline SoftExtended from_x87_image(const X87Image& m) {
    return SoftExtended{(m.sign_exponent & 0x8000) != 0,
                        static_cast<std::uint16_t>(m.sign_exponent & 0x7FFF), m.significand};
}

inline long double to_long_double(SoftExtended a) {
    X87Image m = x87_image(a);
    long double v = 0;
    std::memcpy(&v, &m, 10);
    return v;
}

inline SoftExtended from_long_double(long double v) {
    X87Image m{};
    std::memcpy(&m, &v, 10);
    return from_x87_image(m);
}

// Control word: all exceptions masked, 64-bit precision, round to nearest.
inline constexpr std::uint16_t x87_masked_control = 0x037F;
// The status word's invalid, zero-divide and overflow flags, which the run traps.
inline constexpr unsigned x87_compared_flags = soft_trapped_flags;

// a OP b on the unit: st(0) = a, st(1) = b, st(0) = st(0) OP st(1).
#define QUILLFEN_X87_BINARY(name, instruction)                                   \
    inline SoftResult name(SoftExtended a, SoftExtended b) {                     \
        X87Image ia = x87_image(a), ib = x87_image(b), out{};                    \
        std::uint16_t status = 0, saved = 0, control = x87_masked_control;       \
        asm volatile(                                                            \
            "fnstcw %[saved]\n\tfldcw %[control]\n\tfnclex\n\t"                  \
            "fldt %[b]\n\tfldt %[a]\n\t" instruction                             \
            " %%st(1), %%st\n\t"                                                 \
            "fnstsw %[status]\n\tfstpt %[out]\n\tfstp %%st(0)\n\tfldcw %[saved]" \
            : [out] "=m"(out), [status] "=m"(status), [saved] "=m"(saved)        \
            : [a] "m"(ia), [b] "m"(ib), [control] "m"(control)                   \
            : "st", "st(1)", "memory");                                          \
        return SoftResult{from_x87_image(out), status & 0x3Fu};                  \
    }

QUILLFEN_X87_BINARY(x87_add, "fadd")
QUILLFEN_X87_BINARY(x87_subtract, "fsub")
QUILLFEN_X87_BINARY(x87_multiply, "fmul")
QUILLFEN_X87_BINARY(x87_divide, "fdiv")
#undef QUILLFEN_X87_BINARY

// a × 2^n by fscale, n exact in st(1).
inline SoftResult x87_scale(SoftExtended a, int n) {
    X87Image ia = x87_image(a), out{};
    std::uint16_t status = 0, saved = 0, control = x87_masked_control;
    asm volatile(
        "fnstcw %[saved]\n\tfldcw %[control]\n\tfnclex\n\t"
        "fildl %[n]\n\tfldt %[a]\n\tfscale\n\t"
        "fnstsw %[status]\n\tfstpt %[out]\n\tfstp %%st(0)\n\tfldcw %[saved]"
        : [out] "=m"(out), [status] "=m"(status), [saved] "=m"(saved)
        : [a] "m"(ia), [n] "m"(n), [control] "m"(control)
        : "st", "st(1)", "memory");
    return SoftResult{from_x87_image(out), status & 0x3Fu};
}

// fucomi: unordered for any NaN, invalid only for an SNaN or unsupported operand.
inline Ordering x87_compare(SoftExtended a, SoftExtended b, unsigned& flags) {
    X87Image ia = x87_image(a), ib = x87_image(b);
    std::uint16_t status = 0, saved = 0, control = x87_masked_control;
    unsigned char below = 0, equal = 0, parity = 0;
    asm volatile(
        "fnstcw %[saved]\n\tfldcw %[control]\n\tfnclex\n\t"
        "fldt %[b]\n\tfldt %[a]\n\tfucomip %%st(1), %%st\n\t"
        "setb %[below]\n\tsete %[equal]\n\tsetp %[parity]\n\t"
        "fnstsw %[status]\n\tfstp %%st(0)\n\tfldcw %[saved]"
        : [status] "=m"(status), [saved] "=m"(saved), [below] "=q"(below), [equal] "=q"(equal),
          [parity] "=q"(parity)
        : [a] "m"(ia), [b] "m"(ib), [control] "m"(control)
        : "st", "st(1)", "memory", "cc");
    flags = status & 0x3Fu;
    if (parity) return Ordering::unordered;
    if (equal) return Ordering::equal;
    return below ? Ordering::less : Ordering::greater;
}

inline SoftResult x87_from_double(std::uint64_t bits) {
    X87Image out{};
    std::uint16_t status = 0, saved = 0, control = x87_masked_control;
    asm volatile(
        "fnstcw %[saved]\n\tfldcw %[control]\n\tfnclex\n\t"
        "fldl %[in]\n\tfnstsw %[status]\n\tfstpt %[out]\n\tfldcw %[saved]"
        : [out] "=m"(out), [status] "=m"(status), [saved] "=m"(saved)
        : [in] "m"(bits), [control] "m"(control)
        : "st", "memory");
    return SoftResult{from_x87_image(out), status & 0x3Fu};
}

inline SoftResult x87_from_single(std::uint32_t bits) {
    X87Image out{};
    std::uint16_t status = 0, saved = 0, control = x87_masked_control;
    asm volatile(
        "fnstcw %[saved]\n\tfldcw %[control]\n\tfnclex\n\t"
        "flds %[in]\n\tfnstsw %[status]\n\tfstpt %[out]\n\tfldcw %[saved]"
        : [out] "=m"(out), [status] "=m"(status), [saved] "=m"(saved)
        : [in] "m"(bits), [control] "m"(control)
        : "st", "memory");
    return SoftResult{from_x87_image(out), status & 0x3Fu};
}

inline SoftStore64 x87_to_double(SoftExtended a) {
    X87Image ia = x87_image(a);
    std::uint64_t out = 0;
    std::uint16_t status = 0, saved = 0, control = x87_masked_control;
    asm volatile(
        "fnstcw %[saved]\n\tfldcw %[control]\n\tfnclex\n\t"
        "fldt %[a]\n\tfstpl %[out]\n\tfnstsw %[status]\n\tfldcw %[saved]"
        : [out] "=m"(out), [status] "=m"(status), [saved] "=m"(saved)
        : [a] "m"(ia), [control] "m"(control)
        : "st", "memory");
    return SoftStore64{out, status & 0x3Fu};
}

inline SoftStore32 x87_to_single(SoftExtended a) {
    X87Image ia = x87_image(a);
    std::uint32_t out = 0;
    std::uint16_t status = 0, saved = 0, control = x87_masked_control;
    asm volatile(
        "fnstcw %[saved]\n\tfldcw %[control]\n\tfnclex\n\t"
        "fldt %[a]\n\tfstps %[out]\n\tfnstsw %[status]\n\tfldcw %[saved]"
        : [out] "=m"(out), [status] "=m"(status), [saved] "=m"(saved)
        : [a] "m"(ia), [control] "m"(control)
        : "st", "memory");
    return SoftStore32{out, status & 0x3Fu};
}

#endif
