// The software operations against the x87 unit, bit for bit: the result and
// the trapped flags (invalid, zero-divide, overflow) on seeded random operand
// pairs, soft_pair_count() of them per operation, and on every pair of a list
// of hard operands. Only where the unit exists.
#if defined(__x86_64__) || defined(__i386__)

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/soft_test_support.h"

namespace {

using BinaryCore = SoftResult (*)(SoftExtended, SoftExtended);

// Pairs one software core with the x87 wrapper for the same operation. Both have the same
// signature, so one test body can call either side on the same operands and compare the two
// results.
struct BinaryOperation {
    const char* name;
    BinaryCore soft;
    BinaryCore unit;
};

// GoogleTest finds this through argument-dependent lookup and prints the name for a parameter
// instead of dumping the struct's bytes.
void PrintTo(const BinaryOperation& op, std::ostream* out) {
    *out << op.name;
}

// The names do double duty. They become test name suffixes, so they must be unique and hold only
// letters, digits or underscores, and their first two letters seed the random operands.
const BinaryOperation binary_operations[] = {
    {"add", soft_add_core, x87_add},
    {"subtract", soft_subtract_core, x87_subtract},
    {"multiply", soft_multiply_core, x87_multiply},
    {"divide", soft_divide_core, x87_divide},
};

// Operands where rounding, range and class edges meet.
const std::vector<SoftExtended>& hard_operands() {
    // Built on the first call and then shared by reference. The tests walk the list against
    // itself, so its 48 entries make 2304 ordered pairs and each added operand lengthens every
    // such run by a full row and column.
    static const std::vector<SoftExtended> list = {
        ext(0x0000, 0),
        ext(0x8000, 0),  // signed zeros
        ext(0x3FFF, 0x8000000000000000),
        ext(0xBFFF, 0x8000000000000000),  // ±1
        ext(0x3FFF, 0x8000000000000001),
        ext(0x3FFF, 0xFFFFFFFFFFFFFFFF),  // 1 + ulp, 2 − ulp
        ext(0x3FFE, 0xFFFFFFFFFFFFFFFF),
        ext(0x3FC0, 0x8000000000000000),  // 1 − ulp/2, 2^-63
        ext(0x3FBF, 0x8000000000000000),
        ext(0x3FBE, 0xC000000000000000),  // half an ulp of 1, ...
        ext(0x4000, 0xC000000000000000),
        ext(0x3FFF, 0xAAAAAAAAAAAAAAAB),  // 3, 4/3 rounded
        ext(0x7FFE, 0xFFFFFFFFFFFFFFFF),
        ext(0xFFFE, 0xFFFFFFFFFFFFFFFF),  // ± largest
        ext(0x7FFE, 0x8000000000000000),
        ext(0x0001, 0x8000000000000000),  // 2^16383, smallest normal
        ext(0x0001, 0xFFFFFFFFFFFFFFFF),
        ext(0x0000, 0x7FFFFFFFFFFFFFFF),  // below them
        ext(0x0000, 0x0000000000000001),
        ext(0x8000, 0x0000000000000001),  // ± smallest subnormal
        ext(0x0000, 0x4000000000000000),
        ext(0x0000, 0x8000000000000000),  // pseudo-denormal
        ext(0x7FFF, 0x8000000000000000),
        ext(0xFFFF, 0x8000000000000000),  // ± infinity
        ext(0x7FFF, 0xC000000000000000),
        ext(0xFFFF, 0xC000000000000000),  // quiet NaNs
        ext(0x7FFF, 0xC000000000000001),
        ext(0x7FFF, 0x8000000000000001),  // payload, signalling
        ext(0xFFFF, 0xA000000000000000),
        ext(0x7FFF, 0x0000000000000000),  // signalling, pseudo-inf
        ext(0x3FFF, 0x0000000000000001),
        ext(0x4001, 0xA000000000000000),  // unnormal, 5
        ext(0x3FFF, 0x8000000000000003),
        ext(0x3FFF, 0x8000000000000002),
        ext(0x4040, 0x8000000000000000),
        ext(0x403E, 0xFFFFFFFFFFFFFFFF),  // 2^65, 2^64 − 1
        ext(0x43FE, 0xFFFFFFFFFFFFF800),
        ext(0x43FF, 0x8000000000000000),  // double largest, 2^1024
        ext(0x3C01, 0x8000000000000000),
        ext(0x3BCD, 0x8000000000000000),  // double normal/subnormal min
        ext(0x3C00, 0xFFFFFFFFFFFFFC00),
        ext(0x407E, 0xFFFFFF8000000000),  // ..., single largest
        ext(0x407E, 0xFFFFFFC000000000),
        ext(0x3F6A, 0x8000000000000000),  // single tie, single min
        ext(0x3FFE, 0xC90FDAA22168C235),
        ext(0x2000, 0x8000000000000001),
        ext(0x1FFF, 0xFFFFFFFFFFFFFFFF),
        ext(0x5FFF, 0x8000000000000001),
    };
    return list;
}

std::string describe(const char* op, SoftExtended a, SoftExtended b) {
    return std::string(op) + "(" + bits_text(a) + ", " + bits_text(b) + ")";
}

// Counts disagreements, printing the first few.
class Disagreements {
   public:
    // Every disagreement is counted but only the first eight are printed, so a broken operation
    // does not flood the log. ADD_FAILURE is not fatal, so the calling loop goes on and the total
    // stays complete.
    void note(const std::string& what, const std::string& soft, const std::string& unit) {
        if (++count_ <= 8) ADD_FAILURE() << what << ": soft " << soft << ", x87 " << unit;
    }
    long count() const { return count_; }

   private:
    long count_ = 0;
};

// Masks the flags as agree() does, so a printed difference in flags is one that counted.
std::string outcome(SoftResult r) {
    return bits_text(r.value) + " flags " + std::to_string(r.flags & x87_compared_flags);
}

// Compares bit patterns, not numeric values: zeros of opposite sign differ, and a NaN matches only
// if its sign and payload match too.
bool agree(SoftResult s, SoftResult u) {
    return same_bits(s.value, u.value) &&
           (s.flags & x87_compared_flags) == (u.flags & x87_compared_flags);
}

class SoftAgreement : public ::testing::TestWithParam<BinaryOperation> {};

// Takes both orders of each pair and each operand with itself. The order matters, because
// subtraction and division are not commutative.
TEST_P(SoftAgreement, HardOperandPairs) {
    const BinaryOperation& op = GetParam();
    Disagreements bad;
    for (SoftExtended a : hard_operands()) {
        for (SoftExtended b : hard_operands()) {
            SoftResult s = op.soft(a, b), u = op.unit(a, b);
            if (!agree(s, u)) bad.note(describe(op.name, a, b), outcome(s), outcome(u));
        }
    }
    EXPECT_EQ(bad.count(), 0);
}

TEST_P(SoftAgreement, RandomOperandPairs) {
    const BinaryOperation& op = GetParam();
    // The seed is fixed per operation, so a failure repeats on the next run, while the four
    // operations get different operand sequences. For "add" the offset is 97 * 7 + 100 = 779.
    // Renaming an operation can therefore change the operands it is tested on.
    OperandSource source(0x5EED0000u + static_cast<unsigned>(op.name[0]) * 7 + op.name[1]);
    Disagreements bad;
    for (long i = soft_pair_count(); i > 0; --i) {
        SoftExtended a = source.any();
        SoftExtended b = source.second(a);
        SoftResult s = op.soft(a, b), u = op.unit(a, b);
        if (!agree(s, u)) bad.note(describe(op.name, a, b), outcome(s), outcome(u));
    }
    EXPECT_EQ(bad.count(), 0);
}

// The lambda turns the operation's name into the last part of the test name, so a single operation
// can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Operations, SoftAgreement, ::testing::ValuesIn(binary_operations),
                         [](const auto& info) { return std::string(info.param.name); });

const char* ordering_text(Ordering o) {
    switch (o) {
        case Ordering::less:
            return "less";
        case Ordering::equal:
            return "equal";
        case Ordering::greater:
            return "greater";
        case Ordering::unordered:
            return "unordered";
    }
    // Reached only for a value outside the four enumerators. The switch has no default, which lets
    // the compiler warn when an enumerator is added without a text.
    return "?";
}

// Every single-operand operation on one operand; compare takes the pair.
void check_unary(SoftExtended a, SoftExtended b, Disagreements& bad) {
    // Both flag words start at zero because the comparisons hand their flags back through a
    // reference parameter, not in the result.
    unsigned sf = 0, uf = 0;
    Ordering so = soft_compare_core(a, b, sf), uo = x87_compare(a, b, uf);
    // The flags are checked besides the ordering, since two unordered results can still differ in
    // whether they signalled invalid.
    if (so != uo || (sf & x87_compared_flags) != (uf & x87_compared_flags)) {
        bad.note(describe("compare", a, b),
                 std::string(ordering_text(so)) + " " + std::to_string(sf & x87_compared_flags),
                 std::string(ordering_text(uo)) + " " + std::to_string(uf & x87_compared_flags));
    }

    // The stored values are compared as integers. As doubles, a NaN would never equal itself and
    // the two zeros would look the same. The failure text shows these bits in decimal, so 1.0
    // appears as 4607182418800017408.
    SoftStore64 sd = soft_to_double_core(a), ud = x87_to_double(a);
    if (sd.bits != ud.bits || (sd.flags & x87_compared_flags) != (ud.flags & x87_compared_flags)) {
        bad.note("to_double(" + bits_text(a) + ")",
                 std::to_string(sd.bits) + " " + std::to_string(sd.flags & x87_compared_flags),
                 std::to_string(ud.bits) + " " + std::to_string(ud.flags & x87_compared_flags));
    }
    // The single is made straight from the extended value, not from the double above, as going
    // through double could round twice. For 1 + 2^-24 + 2^-60 one rounding gives 1 + 2^-23, but
    // double first drops the 2^-60 and leaves a tie that goes down to 1.
    SoftStore32 ss = soft_to_single_core(a), us = x87_to_single(a);
    if (ss.bits != us.bits || (ss.flags & x87_compared_flags) != (us.flags & x87_compared_flags)) {
        bad.note("to_single(" + bits_text(a) + ")",
                 std::to_string(ss.bits) + " " + std::to_string(ss.flags & x87_compared_flags),
                 std::to_string(us.bits) + " " + std::to_string(us.flags & x87_compared_flags));
    }
}

// The comparison needs every pair, but the stores depend on the first operand alone and run again
// for each second one. One operand whose store disagrees thus adds 48 to the count, not 1.
TEST(SoftAgreementUnary, HardOperands) {
    Disagreements bad;
    for (SoftExtended a : hard_operands()) {
        for (SoftExtended b : hard_operands()) check_unary(a, b, bad);
    }
    EXPECT_EQ(bad.count(), 0);
}

TEST(SoftAgreementUnary, RandomOperands) {
    OperandSource source(0x5EED1234u);
    Disagreements bad;
    for (long i = soft_pair_count(); i > 0; --i) {
        SoftExtended a = source.any();
        check_unary(a, source.second(a), bad);
    }
    EXPECT_EQ(bad.count(), 0);
}

// Scaling by 2^n, which 2^t ends with: results far into the subnormal range
// and past the largest value included.
TEST(SoftAgreementUnary, RandomScaling) {
    OperandSource source(0x5CA1Eu);
    Disagreements bad;
    for (long i = soft_pair_count(); i > 0; --i) {
        SoftExtended a = source.any();
        // The remainder is 0 to 40000, so n runs from -20000 to 20000. That is wide enough to push
        // a value near 1 off either end, as the extended range spans about 2^-16445 to 2^16384.
        int n = static_cast<int>(source.bits() % 40001) - 20000;
        SoftResult s = soft_scale_core(a, n), u = x87_scale(a, n);
        if (!agree(s, u)) {
            bad.note("scale(" + bits_text(a) + ", " + std::to_string(n) + ")", outcome(s),
                     outcome(u));
        }
    }
    EXPECT_EQ(bad.count(), 0);
}

// Widening: random double and single bit patterns, every class included.
TEST(SoftAgreementUnary, RandomWidening) {
    OperandSource source(0x5EED4321u);
    Disagreements bad;
    for (long i = soft_pair_count(); i > 0; --i) {
        std::uint64_t d = source.bits();
        // Push a quarter of them into the subnormal, infinite and NaN classes.
        switch (d & 3) {
            case 0:
                d &= 0x800FFFFFFFFFFFFFu;
                break;
            case 1:
                d |= 0x7FF0000000000000u;
                break;
            default:
                break;
        }
        SoftResult s = soft_from_double_core(d), u = x87_from_double(d);
        if (!agree(s, u))
            bad.note("from_double(" + std::to_string(d) + ")", outcome(s), outcome(u));
        // The single is the upper half of d after the change above, so a cleared or filled double
        // exponent clears or fills the single's exponent as well. Bits 2 and 3 of d, which are not
        // part of f, then choose again, so the single's class can differ from the double's.
        auto f = static_cast<std::uint32_t>(d >> 32);
        switch ((d >> 2) & 3) {
            case 0:
                f &= 0x807FFFFFu;
                break;
            case 1:
                f |= 0x7F800000u;
                break;
            default:
                break;
        }
        s = soft_from_single_core(f);
        u = x87_from_single(f);
        if (!agree(s, u))
            bad.note("from_single(" + std::to_string(f) + ")", outcome(s), outcome(u));
    }
    EXPECT_EQ(bad.count(), 0);
}

}  // namespace

#endif
