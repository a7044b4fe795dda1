#include "foundation/NumberReading.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(NumberReading, TwoNumbersAndPairs)
{
    double a = 0, b = 0;
    EXPECT_TRUE(ParseTwoNumbers("1.5, 2e2", a, b));
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 200.0);
    EXPECT_TRUE(ParseTwoNumbers("\t3\t4 extra", a, b));
    EXPECT_EQ(b, 4.0);
    for (const char* bad : {"1.5", "", "x 1", "1 y"})
        EXPECT_FALSE(ParseTwoNumbers(bad, a, b)) << bad;
    EXPECT_FALSE(ParseNumber(nullptr, a));

    // Pasted from a spreadsheet of a decimal-comma locale: the comma is the
    // decimal point of each field, not a separator (which would give 0, 5).
    // A comma with no digit after it, a field holding a point, or a
    // single field keep the comma a separator.
    const struct {
        const char* text;
        double first, second;
    } pairs[] = {
        {"0,05\t12,3", 0.05, 12.3}, {"0,05;12,3", 0.05, 12.3}, {"0,05 12", 0.05, 12.0},
        {"1,5e-3\t2", 0.0015, 2.0}, {"1, 2", 1.0, 2.0},        {"1.5, 2", 1.5, 2.0},
        {"3,4", 3.0, 4.0},          {"1,5,7 2", 1.0, 5.0},     {"1 2", 1.0, 2.0},
    };
    for (const auto& c : pairs) {
        ASSERT_TRUE(ParseTwoNumbers(c.text, a, b)) << c.text;
        EXPECT_DOUBLE_EQ(a, c.first) << c.text;
        EXPECT_DOUBLE_EQ(b, c.second) << c.text;
    }

    std::istringstream text("p q\n1 2\nnote\n3,4\n5 6\n");
    std::vector<double> first, second;
    ASSERT_TRUE(ReadNumberPairs(text, first, second, 10));
    EXPECT_EQ(first, (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(second, (std::vector<double>{2, 4, 6}));

    // A stop position: back at the end of the last line that gave a pair.
    std::istringstream stopped("1 2\n3 4\n5 6\n");
    first.clear();
    second.clear();
    ASSERT_TRUE(ReadNumberPairs(stopped, first, second, 10, 5));
    EXPECT_EQ(first, (std::vector<double>{1, 3}));
    EXPECT_EQ(stopped.tellg(), std::streampos(8));
    EXPECT_FALSE(ReadNumberPairs(stopped, first, second, 10, -2));
}

TEST(NumberReading, KeywordCaseRules)
{
    struct Case {
        const char* text;
        const char* keyword;
        std::int64_t end;
    };
    const Case cases[] = {
        {"x Relative y", "Relative", 10},
        {"x RELATIVE y", "Relative", 10}, // later letters in any case
        {"x relative y", "Relative", -1}, // an upper-case first letter only matches itself
        {"x Relative y", "relative", 10}, // a lower-case first letter matches both
        {"mm mmHg", "mmHg", 7},
        {"cm3/", "cm3/g", -1},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(FindKeyword(in, c.keyword, 0), c.end) << c.text << " / " << c.keyword;
        EXPECT_TRUE(in.good()); // the error state is cleared at the end
    }
}
