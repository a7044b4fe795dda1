// Expression engine: precedence, numbers, names and the error cases.
#include "calc/CSymExpression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Outcome of one parse. The messages are kept as UTF-8 so that they compare directly with narrow
// string literals.
struct Parsed {
    CSymExpression expr;
    bool parseError = false;
    std::string messages;
};

Parsed Parse(const char* text)
{
    // The context dies when this function returns, so the tree handed back must stand without it:
    // the tests evaluate it later with no context or with another one.
    CSymExpressionContext context;
    Parsed p;
    CStr messages;
    p.expr = ParseExpression(text, context, p.parseError, messages);
    p.messages = messages.ToUtf8();
    return p;
}

struct ValueCase {
    const char* text;
    double value;
};

TEST(SymExpressionTest, PrecedenceAndNumbers)
{
    // Each text is chosen so that a wrong grouping changes the value: "2^3^2" is 2^9 = 512, while
    // grouping from the left would give 8^2 = 64.
    const ValueCase cases[] = {
        {"2^3^2", 512},          // "^" is right-associative
        {"-2^2", 4},             // unary minus binds tighter than "^"
        {"2^-1", 0.5},
        {"2*-3", -6},
        {"2--3", 5},
        {"1-2-3", -4},           // left-associative
        {"8/2/2", 2},
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"2*3^2", 18},
        {"  \t1.5e2", 150},      // leading blanks
        {".5", 0.5},
        {"3.", 3},
        {"1E-2", 0.01},
        {"2.5e+1 ", 25},
        {"pi", 3.141592653589793},
        {"exp(0) + log(1)", 1},
        {"exp ( 1 )", 2.718281828459045},
        {"( 2 ) * ( 3 )", 6},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p = Parse(c.text);
        EXPECT_FALSE(p.parseError) << p.messages;
        // The flag and the text are checked separately, so a message left by a successful parse
        // fails too.
        EXPECT_EQ(p.messages, "");
        bool error = false;
        EXPECT_DOUBLE_EQ(p.expr.Evaluate(nullptr, error), c.value);
        EXPECT_FALSE(error);
    }
}

struct ErrorCase {
    const char* text;
    const char* messages;
    bool evaluates;   // the tree still evaluates (unknown names do not stop the parse)
    // What Evaluate gives after the failed parse. A syntax error leaves 0, an unknown constant
    // counts as 0, and "sin(1)" is expected to give 1, the same number as its argument.
    double value;
};

TEST(SymExpressionTest, ParseErrors)
{
    // Messages are compared whole, each with its line feed. "x + y" yields two because parsing
    // goes on past an unknown name, while a syntax error yields one. "PI" fails where "pi" is
    // known, so names are case-sensitive.
    const ErrorCase cases[] = {
        {"PI", "Unknown constant: 'PI'\n", true, 0},
        {"sin(1)", "Unknown function: 'sin'\n", true, 1},
        {"x + y", "Unknown constant: 'x'\nUnknown constant: 'y'\n", true, 0},
        {"2 e3", "Unexpected 'e'\n", false, 0},
        {"2*", "Unexpected eof\n", false, 0},
        {"1 ! 2", "Unexpected '!'\n", false, 0},
        {"1\n+2", "Unexpected input\n", false, 0},
        {"1\\2", "Unexpected input\n", false, 0},
        {"\xC5", "Unexpected input\n", false, 0},
        {"(1+2", "Unexpected eof\n", false, 0},
        {"1+2)", "Unexpected ')'\n", false, 0},
        // Where only one part of a number can follow, the message names it.
        {"1e", "Missing signed exponent\n", false, 0},
        {"2*1E+", "Missing exponent\n", false, 0},
        {"1.5e-x", "Missing exponent\n", false, 0},
        {"3 + .", "Missing fraction part\n", false, 0},
        {"", "Unexpected eof\n", false, 0},
        {"((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))", "Parser stack overflow.\n", false, 0},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A good parse first: a failed parse must not hand back its result.
        Parsed before = Parse("42");
        ASSERT_FALSE(before.parseError);
        Parsed p = Parse(c.text);
        EXPECT_TRUE(p.parseError);
        EXPECT_EQ(p.messages, c.messages);
        bool error = false;
        EXPECT_DOUBLE_EQ(p.expr.Evaluate(nullptr, error), c.value);
    }
    // Nesting well below the limit is fine.
    Parsed nested = Parse("((((((((((1))))))))))");
    EXPECT_FALSE(nested.parseError) << nested.messages;
    // A name of 256 characters is refused, 255 is a name.
    const std::string name255(255, 'a');
    // An unknown name sets parseError as well, so the flag could not show that 255 characters are
    // accepted; the message quoting the full name does.
    EXPECT_EQ(Parse(name255.c_str()).messages, "Unknown constant: '" + name255 + "'\n");
    EXPECT_TRUE(Parse((name255 + "a").c_str()).parseError);
}

TEST(SymExpressionTest, EvaluationErrorsAreFlagged)
{
    // These parse without error and fail only when evaluated: a logarithm outside its domain, a
    // root of a negative number, and exp(1000), which exceeds the range of a double. In the last
    // text the error sits in one operand, yet the whole result is 0, not 1.
    const char* flagged[] = {"log(0)", "log(-1)", "(-8)^0.5", "exp(1000)", "1 + 2 * log(0)"};
    for (const char* text : flagged) {
        SCOPED_TRACE(text);
        Parsed p = Parse(text);
        ASSERT_FALSE(p.parseError);
        bool error = false;
        EXPECT_EQ(p.expr.Evaluate(nullptr, error), 0.0);
        EXPECT_TRUE(error);
    }
    bool error = false;
    EXPECT_DOUBLE_EQ(Parse("1/1e-40").expr.Evaluate(nullptr, error), 1e40);
    EXPECT_FALSE(error);

    // A divisor of at most 2e-52 in magnitude gives a quotient of 0 and no
    // error, unless the context calls that an error; the next larger
    // divisors divide as usual.
    const struct {
        const char* text;
        double value;
    } quotients[] = {
        {"1/0", 0.0}, {"1/(2e-52)", 0.0}, {"1/(-2e-52)", 0.0}, {"5 + 1/(1-1)", 5.0}, {"1/(4e-52)", 2.5e51},
    };
    // The same tree is evaluated with no context, the base context and a strict one, so the
    // division rule is applied at evaluation, not at parsing. The strict call comes last because
    // all three share one flag, which has to be still false before it.
    for (const auto& q : quotients) {
        SCOPED_TRACE(q.text);
        Parsed p = Parse(q.text);
        ASSERT_FALSE(p.parseError);
        bool divisionError = false;
        EXPECT_DOUBLE_EQ(p.expr.Evaluate(nullptr, divisionError), q.value);
        EXPECT_FALSE(divisionError);
        CSymExpressionContext lenient;
        EXPECT_DOUBLE_EQ(p.expr.Evaluate(&lenient, divisionError), q.value);
        EXPECT_FALSE(divisionError);
        struct Strict : CSymExpressionContext {
            bool IsDivisionByZeroAnError() const override { return true; }
        } strict;
        // Under the strict context the error voids the whole expression: "5 + 1/(1-1)" gives 0
        // instead of 5. Only 4e-52, above the limit, still divides.
        EXPECT_DOUBLE_EQ(p.expr.Evaluate(&strict, divisionError), q.value == 2.5e51 ? q.value : 0.0);
        EXPECT_EQ(divisionError, q.value != 2.5e51);
    }
}

TEST(SymExpressionTest, HandlesShareNodes)
{
    CSymExpression a(2.0);
    // A borrowed pointer: taking it leaves the count at 1, and it is valid only while a handle
    // keeps the node alive.
    CSymExpressionImp* node = a.GetImp();
    EXPECT_EQ(node->GetRefCount(), 1);
    {
        CSymExpression sum = MakeSum(a, a);
        // One reference from the handle and one from each operand of the sum, which share the node
        // instead of cloning it.
        EXPECT_EQ(node->GetRefCount(), 3);
        CSymExpression copy = sum;
        CSymExpression& same = copy;
        copy = same; // self-assignment keeps the node
        bool error = false;
        EXPECT_EQ(copy.Evaluate(nullptr, error), 4.0);
    }
    // Leaving the block destroys both handles to the sum, and with it the two operand references,
    // so the count falls from 3 to 1.
    EXPECT_EQ(node->GetRefCount(), 1);
    CSymExpression empty;
    bool error = false;
    EXPECT_EQ(empty.Evaluate(nullptr, error), 0.0);
}

// A derived context adds names of its own.
TEST(SymExpressionTest, DerivedContextResolvesNames)
{
    // Both overrides answer for the same name and pass others to the base class, which is how "pi"
    // still resolves beside "two".
    struct Context : CSymExpressionContext {
        bool IsConstant(const CStr& name) const override { return name.EqualsText(u"two") || CSymExpressionContext::IsConstant(name); }
        CSymExpression MakeConstant(const CStr& name) override
        {
            return name.EqualsText(u"two") ? CSymExpression(2.0) : CSymExpressionContext::MakeConstant(name);
        }
    } context;
    bool parseError = false;
    CStr messages;
    CSymExpression e = ParseExpression("two * pi", context, parseError, messages);
    EXPECT_FALSE(parseError);
    bool error = false;
    EXPECT_DOUBLE_EQ(e.Evaluate(&context, error), 2 * 3.141592653589793);
}

} // namespace
