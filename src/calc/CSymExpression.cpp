/*
 * Parses a formula text into a tree of reference-counted nodes and computes its value.
 * ParseExpression resets the error outputs and runs CParser, which builds the tree from the
 * operands upward through the Make functions and asks the context about names. Handles share nodes
 * rather than copy them, and an operator node releases its operands when destroyed. Both phases
 * report failure through a flag: parsing adds messages to it, while in evaluation the operator
 * nodes above a failure return 0, so a result counts only once the flag has been checked.
 */
#include "calc/CSymExpression.h"

#include <cmath>
#include <string>

// ---- nodes ----------------------------------------------------------------

double CSymExpressionImpConst::Evaluate(CSymExpressionContext*, bool&) const
{
    return m_value;
}

CSymExpressionImpUnary::~CSymExpressionImpUnary()
{
    if (m_operand != nullptr)
        m_operand->Release();
}

// The nodes here set error but do not clear it, so the caller has to pass it in as false; a flag
// already set makes the operator nodes return 0.
double CSymExpressionImpUnary::Evaluate(CSymExpressionContext* source, bool& error) const
{
    const double v = m_operand != nullptr ? m_operand->Evaluate(source, error) : 0.0;
    if (error)
        return 0.0;
    switch (m_operation) {
    case kNegate:
        return -v;
    case kLog:
        // Natural logarithm. Zero and negative arguments leave the switch and end at the error
        // exit below.
        if (v > 0.0)
            return std::log(v);
        break;
    case kExp: {
        // exp(710) already exceeds the range of a double and becomes an error instead of an
        // infinite value.
        const double r = std::exp(v);
        if (std::isfinite(r))
            return r;
        break;
    }
    default:
        break;
    }
    error = true;
    return 0.0;
}

CSymExpressionImpBinary::~CSymExpressionImpBinary()
{
    if (m_left != nullptr)
        m_left->Release();
    if (m_right != nullptr)
        m_right->Release();
}

double CSymExpressionImpBinary::Evaluate(CSymExpressionContext* source, bool& error) const
{
    // Both operands are always evaluated (variable nodes may record errors).
    const double l = m_left != nullptr ? m_left->Evaluate(source, error) : 0.0;
    const double r = m_right != nullptr ? m_right->Evaluate(source, error) : 0.0;
    if (error)
        return 0.0;
    switch (m_operation) {
    case kMultiply:
        return l * r;
    case kDivide:
        // The context decides what a near-zero divisor means: an error or the value 0. Without a
        // context it is 0. The break leaves the whole switch and so reaches the error exit.
        if (std::abs(r) <= kSmallestDivisor) {
            if (source != nullptr && source->IsDivisionByZeroAnError())
                break;
            return 0.0;
        }
        return l / r;
    case kAdd:
        return l + r;
    case kSubtract:
        return l - r;
    case kPower: {
        // (-2)^3 gives -8, while (-8)^0.5 is NaN and 0^-1 infinite, so those two end as errors.
        const double p = std::pow(l, r);
        if (std::isfinite(p))
            return p;
        break;   // a negative base with a fractional exponent, or overflow
    }
    default:
        break;
    }
    error = true;
    return 0.0;
}

// ---- handle ---------------------------------------------------------------

CSymExpression::CSymExpression() : m_imp(new CSymExpressionImpConst(0.0)) {}

CSymExpression::CSymExpression(double value) : m_imp(new CSymExpressionImpConst(value)) {}

// Takes over the caller's reference without an AddRef, to be given back by the destructor's
// Release. A null pointer becomes the constant 0, which keeps m_imp non-null; copying, assignment
// and destruction rely on that and use it unchecked.
CSymExpression::CSymExpression(CSymExpressionImp* adopted) : m_imp(adopted != nullptr ? adopted : new CSymExpressionImpConst(0.0)) {}

CSymExpression::CSymExpression(const CSymExpression& other) : m_imp(other.m_imp)
{
    m_imp->AddRef();
}

CSymExpression& CSymExpression::operator=(const CSymExpression& other)
{
    // Handles on the same node need no work, which covers self-assignment. Otherwise the new node
    // gains its reference before the old one is let go.
    if (other.m_imp != m_imp) {
        other.m_imp->AddRef();
        m_imp->Release();
        m_imp = other.m_imp;
    }
    return *this;
}

CSymExpression::~CSymExpression()
{
    m_imp->Release();
}

namespace {
CSymExpression Binary(const CSymExpression& l, std::int32_t op, const CSymExpression& r)
{
    // The new node's destructor releases both operands, so each pointer passed in has to carry a
    // reference of its own, apart from those held by l and r.
    return CSymExpression(new CSymExpressionImpBinary(l.Share(), op, r.Share()));
}
CSymExpression Unary(std::int32_t op, const CSymExpression& a)
{
    return CSymExpression(new CSymExpressionImpUnary(op, a.Share()));
}
} // namespace

CSymExpression MakeSum(const CSymExpression& l, const CSymExpression& r) { return Binary(l, CSymExpressionImpBinary::kAdd, r); }
CSymExpression MakeDifference(const CSymExpression& l, const CSymExpression& r) { return Binary(l, CSymExpressionImpBinary::kSubtract, r); }
CSymExpression MakeProduct(const CSymExpression& l, const CSymExpression& r) { return Binary(l, CSymExpressionImpBinary::kMultiply, r); }
CSymExpression MakeQuotient(const CSymExpression& l, const CSymExpression& r) { return Binary(l, CSymExpressionImpBinary::kDivide, r); }
CSymExpression MakePower(const CSymExpression& l, const CSymExpression& r) { return Binary(l, CSymExpressionImpBinary::kPower, r); }
CSymExpression MakeNegate(const CSymExpression& a) { return Unary(CSymExpressionImpUnary::kNegate, a); }
CSymExpression MakeLog(const CSymExpression& a) { return Unary(CSymExpressionImpUnary::kLog, a); }
CSymExpression MakeExp(const CSymExpression& a) { return Unary(CSymExpressionImpUnary::kExp, a); }

// ---- context --------------------------------------------------------------

bool CSymExpressionContext::IsConstant(const CStr& name) const
{
    return name.EqualsText(u"pi");
}

// The parser calls this once IsConstant has accepted the name, so a name added there needs a value
// here too; otherwise it would silently count as 0.
CSymExpression CSymExpressionContext::MakeConstant(const CStr& name)
{
    if (name.EqualsText(u"pi"))
        return CSymExpression(3.141592653589793);
    return CSymExpression(0.0);
}

bool CSymExpressionContext::IsFunction(const CStr& name) const
{
    return name.EqualsText(u"exp") || name.EqualsText(u"log");
}

// Pairs with IsFunction in the same way. The result is a node around the argument's tree, so
// nothing is computed until Evaluate runs.
CSymExpression CSymExpressionContext::MakeFunction(const CStr& name, const CSymExpression& argument)
{
    if (name.EqualsText(u"exp"))
        return MakeExp(argument);
    if (name.EqualsText(u"log"))
        return MakeLog(argument);
    return CSymExpression(0.0);
}

// ---- parser ---------------------------------------------------------------
//
// Recursive descent over the grammar
//   formula    := expression end
//   expression := term | expression ("+" | "-") term        (left-associative)
//   term       := power | term ("*" | "/") power            (left-associative)
//   power      := factor | factor "^" power                 (right-associative)
//   factor     := number | name | name "(" expression ")" | "(" expression ")" | "-" factor
// with spaces and tabs allowed after every token and before the formula.
// Unary minus binds tighter than "^": -2^2 is (-2)^2.

namespace {

// The formula takes 1 state and an open parenthesis 1, so 30 nested parentheses fit and the 31st
// stops the parse. A '^' takes 2 and holds them while its exponent is parsed, so a chain of 15
// fits.
constexpr int kMaxParserStates = 31;
constexpr int kMaxNameLength = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// Errors come in two degrees. A syntax error sets m_stopped, and the methods then unwind, handing
// back placeholder expressions that Run replaces by 0. An unknown name just records a message and
// parsing goes on, so one run can report several of them.
class CParser {
public:
    CParser(const char* text, CSymExpressionContext& context, bool& error, CStr& errorText)
        : m_p(text), m_context(context), m_error(error), m_errorText(errorText)
    {
    }

    CSymExpression Run()
    {
        SkipSpace();
        Depth depth(*this, 1);
        CSymExpression result = Expression();
        // Text left over after a complete expression is an error: "2 3" stops at the 3 and "1)" at
        // the parenthesis.
        if (!m_stopped && *m_p != '\0')
            Unexpected();
        return m_stopped ? CSymExpression(0.0) : result;
    }

private:
    // Pending parser states: the formula's own, each unfinished operator
    // with its left operand, each open parenthesis, function call and sign.
    struct Depth {
        Depth(CParser& p, int n) : parser(p), count(n)
        {
            // The count is added even when it overflows, because the destructor takes it off again
            // in either case; this keeps m_depth in step with the C++ scopes.
            parser.m_depth += count;
            if (parser.m_depth > kMaxParserStates && !parser.m_stopped) {
                parser.Message("Parser stack overflow.");
                parser.m_stopped = true;
            }
        }
        ~Depth() { parser.m_depth -= count; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        CParser& parser;
        int count;
    };

    void Message(const std::string& text)
    {
        m_errorText += CStr::FromUtf8(text);
        m_errorText.AppendChar(u'\n');
        m_error = true;
    }

    // A syntax error at the current character stops the parse.
    void Unexpected()
    {
        if (m_stopped)
            return;
        // Bytes from 0x80 up are not valid UTF-8 on their own, as Message would need them, so they
        // are reported as "input" rather than quoted.
        const auto c = static_cast<unsigned char>(*m_p);
        std::string what;
        if (c == 0)
            what = "eof";
        else if (c >= 0x20 && c < 0x7F && c != '\\')
            what = std::string("'") + static_cast<char>(c) + "'";
        else
            what = "input";
        Message("Unexpected " + what);
        m_stopped = true;
    }

    // A syntax error where only one part of a number can follow: the message
    // names that part, which tells the user more than the character found.
    void Missing(const char* part)
    {
        if (m_stopped)
            return;
        Message(std::string("Missing ") + part);
        m_stopped = true;
    }

    void SkipSpace()
    {
        while (*m_p == ' ' || *m_p == '\t')
            ++m_p;
    }

    CSymExpression Expression()
    {
        CSymExpression left = Term();
        while (!m_stopped && (*m_p == '+' || *m_p == '-')) {
            const char op = *m_p++;
            SkipSpace();
            // Lives for one pass of the loop: the 2 states are given back before the next
            // operator, so a long sum such as 1+1+1+1 does not use up the limit.
            Depth depth(*this, 2);
            if (m_stopped)
                break;
            CSymExpression right = Term();
            // The result so far becomes the left operand of the next operator, so 8-3-2 is (8-3)-2
            // = 3.
            left = op == '+' ? MakeSum(left, right) : MakeDifference(left, right);
        }
        return left;
    }

    CSymExpression Term()
    {
        CSymExpression left = Power();
        while (!m_stopped && (*m_p == '*' || *m_p == '/')) {
            const char op = *m_p++;
            SkipSpace();
            Depth depth(*this, 2);
            if (m_stopped)
                break;
            CSymExpression right = Power();
            left = op == '*' ? MakeProduct(left, right) : MakeQuotient(left, right);
        }
        return left;
    }

    CSymExpression Power()
    {
        CSymExpression base = Factor();
        if (m_stopped || *m_p != '^')
            return base;
        ++m_p;
        SkipSpace();
        Depth depth(*this, 2);
        if (m_stopped)
            return base;
        // Recursion groups from the right: 2^3^2 is 2^9 = 512. A signed exponent as in 2^-1 works
        // because Factor takes the minus.
        CSymExpression exponent = Power();
        return MakePower(base, exponent);
    }

    CSymExpression Factor()
    {
        if (m_stopped)
            return CSymExpression(0.0);
        const char c = *m_p;
        if (c == '-') {
            ++m_p;
            SkipSpace();
            Depth depth(*this, 1);
            if (m_stopped)
                return CSymExpression(0.0);
            // Calls Factor and not Power, so a following '^' is left to the caller and applies to
            // the negated value.
            return MakeNegate(Factor());
        }
        if (c == '(') {
            ++m_p;
            SkipSpace();
            Depth depth(*this, 1);
            if (m_stopped)
                return CSymExpression(0.0);
            CSymExpression inner = Expression();
            return Close(inner);
        }
        if (IsDigit(c) || c == '.')
            return Number();
        if (IsNameStart(c))
            return Name();
        Unexpected();
        return CSymExpression(0.0);
    }

    CSymExpression Close(const CSymExpression& inner)
    {
        if (m_stopped)
            return inner;
        // Reached after a complete inner expression, so another character here, or the end of the
        // text, means the parenthesis was not closed.
        if (*m_p != ')') {
            Unexpected();
            return inner;
        }
        ++m_p;
        SkipSpace();
        return inner;
    }

    CSymExpression Number()
    {
        double integer = 0.0;
        bool digits = false;
        while (IsDigit(*m_p)) {
            integer = integer * 10.0 + (*m_p - '0');
            digits = true;
            ++m_p;
        }
        double fraction = 0.0;
        if (*m_p == '.') {
            ++m_p;
            const char* first = m_p;
            while (IsDigit(*m_p))
                ++m_p;
            // Combined from the last digit back: f = (d + f) / 10.
            for (const char* q = m_p; q != first;) {
                --q;
                // For .25 this gives (5 + 0) / 10 = 0.5, then (2 + 0.5) / 10 = 0.25.
                fraction = ((*q - '0') + fraction) / 10.0;
            }
            if (m_p == first && !digits) {   // a lone "."
                Missing("fraction part");
                return CSymExpression(0.0);
            }
        }
        double value = integer + fraction;
        // An e right after the number is read as an exponent, so "2exp(1)" stops with "Missing
        // signed exponent" at the x. After a sign, as in "2e+", the message says "exponent"
        // because just the digits are lacking.
        if (*m_p == 'e' || *m_p == 'E') {
            ++m_p;
            bool negative = false;
            const bool hasSign = *m_p == '+' || *m_p == '-';
            if (hasSign)
                negative = *m_p++ == '-';
            if (!IsDigit(*m_p)) {
                Missing(hasSign ? "exponent" : "signed exponent");
                return CSymExpression(0.0);
            }
            int exponent = 0;
            while (IsDigit(*m_p)) {
                // The last step taken goes from at most 99999 to at most 999999, so the int cannot
                // overflow; further digits are passed over but still consumed.
                if (exponent < 100000)   // far beyond the range of a double
                    exponent = exponent * 10 + (*m_p - '0');
                ++m_p;
            }
            value *= std::pow(10.0, negative ? -exponent : exponent);
        }
        SkipSpace();
        return CSymExpression(value);
    }

    CSymExpression Name()
    {
        const char* start = m_p;
        while (IsNameChar(*m_p))
            ++m_p;
        const auto length = m_p - start;
        if (length > kMaxNameLength) {
            Message("Name longer than 255 characters.");
            m_stopped = true;
            return CSymExpression(0.0);
        }
        const CStr name = CStr::FromUtf8(std::string(start, static_cast<std::size_t>(length)));
        SkipSpace();
        // The parenthesis alone decides the kind of name: with the names of the context above,
        // "exp" without one is an unknown constant and "pi(2)" an unknown function. Spaces may
        // stand before it.
        if (*m_p != '(') {
            if (m_context.IsConstant(name))
                return m_context.MakeConstant(name);
            Message("Unknown constant: '" + std::string(start, static_cast<std::size_t>(length)) + "'");
            return CSymExpression(0.0);
        }
        ++m_p;
        SkipSpace();
        Depth depth(*this, 2);
        if (m_stopped)
            return CSymExpression(0.0);
        CSymExpression argument = Close(Expression());
        if (m_stopped)
            return argument;
        if (m_context.IsFunction(name))
            return m_context.MakeFunction(name, argument);
        Message("Unknown function: '" + std::string(start, static_cast<std::size_t>(length)) + "'");
        // The argument stands in for the unknown function so that parsing can go on; m_error tells
        // the caller that the tree is not the formula's.
        return argument;
    }

    const char* m_p;
    CSymExpressionContext& m_context;
    bool& m_error;
    CStr& m_errorText;
    // Set by syntax errors, a depth overflow and overlong names. m_error is set in these cases
    // too, but also by unknown names, which do not end the parse.
    bool m_stopped = false;
    int m_depth = 0;
};

} // namespace

CSymExpression ParseExpression(const char* text, CSymExpressionContext& context, bool& error, CStr& errorText)
{
    // Cleared here because the parser only appends messages and sets the flag. A null text is the
    // constant 0 without an error, whereas an empty one reports "Unexpected eof".
    error = false;
    errorText.Empty();
    if (text == nullptr)
        return CSymExpression(0.0);
    CParser parser(text, context, error, errorText);
    return parser.Run();
}
