#include <gtest/gtest.h>

#include "common/services.h"
#include "common/types.h"

#if defined(__x86_64__) || defined(__i386__)
// The hardware path rests on long double being the x87 format.
TEST(Types, ExtendedHasA64BitSignificand) {
    EXPECT_EQ(std::numeric_limits<extended>::digits, 64);
}
#else
// Without an x87 the software type is the arithmetic of every run, NO87 or
// not (no test here sets it).
TEST(Types, SoftwareArithmeticIsTheOnlyOne) {
    EXPECT_TRUE(software_arithmetic_in_use());
}
#endif
