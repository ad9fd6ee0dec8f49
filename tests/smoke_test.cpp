#include <gtest/gtest.h>

#include "common/types.h"

// The whole program rests on long double being the x87 format.
TEST(Types, ExtendedHasA64BitSignificand) {
    EXPECT_EQ(std::numeric_limits<extended>::digits, 64);
}
