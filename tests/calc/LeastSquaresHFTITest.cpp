// The Householder least-squares solver on its own (the NNLS tests cover it
// inside the non-negative fit).
#include <gtest/gtest.h>

#include "calc/LeastSquaresHFTI.h"

namespace {

TEST(LeastSquaresHFTI, RankDeficientGivesMinimumLength)
{
    // Two equal columns: x1 + x2 = 2 with minimum length x1 = x2 = 1.
    CNumMatrix a(3, 2);
    CNumVector<double> b(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        a.At(i, 0) = a.At(i, 1) = 1.0 + i;
        b[i] = 2.0 * (1.0 + i);
    }
    CNumVector<double> x;
    EXPECT_EQ(LeastSquaresHFTI(a, b, 1e-12, x), 1u);
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);
    CNumMatrix zero(2, 2);
    zero.Fill(0.0);
    CNumVector<double> b2{1.0, 1.0};
    EXPECT_EQ(LeastSquaresHFTI(zero, b2, 1e-12, x), 0u);
    EXPECT_EQ(x[0], 0.0);
}

} // namespace
