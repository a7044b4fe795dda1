#pragma once
// Symbolic expression engine: arithmetic formulas parsed into a
// reference-counted expression tree and evaluated.
//
// Names in a formula are resolved through a context object: the base
// CSymExpressionContext knows the constant "pi" and the functions "exp" and
// "log"; derived contexts add their own names and variable nodes.
//
// Evaluation sets the caller's error flag for a logarithm of a non-positive
// value and a non-finite power or exponential, and gives 0. A division by
// (nearly) zero gives 0 without an error unless the context says a quotient
// it cannot form is an error (a context of real data does; one that checks a
// formula with every name at 0 does not). A formula with a syntax error sets
// the parse error flag and gives the constant 0.

#include <cstdint>

#include "foundation/CStr.h"

class CSymExpressionContext;

// A node of the expression tree. Created with one reference; releasing the
// last reference deletes it.
class CSymExpressionImp {
public:
    CSymExpressionImp() = default;
    CSymExpressionImp(const CSymExpressionImp&) = delete;
    CSymExpressionImp& operator=(const CSymExpressionImp&) = delete;

    // `source` is passed unchanged to every node (variable nodes read from
    // it). `error` is cleared by the caller; once set, results are 0.
    virtual double Evaluate(CSymExpressionContext* source, bool& error) const = 0;
    virtual ~CSymExpressionImp() = default;

    void AddRef() { ++m_refs; }
    void Release()
    {
        if (--m_refs == 0)
            delete this;
    }
    std::int32_t GetRefCount() const { return m_refs; }

private:
    std::int32_t m_refs = 1;
};

class CSymExpressionImpConst : public CSymExpressionImp {
public:
    explicit CSymExpressionImpConst(double value) : m_value(value) {}
    double Evaluate(CSymExpressionContext* source, bool& error) const override;
    double GetValue() const { return m_value; }

private:
    double m_value;
};

class CSymExpressionImpUnary : public CSymExpressionImp {
public:
    enum EOperation : std::int32_t { kNegate = 0, kLog = 1, kExp = 2 };
    // Takes over one reference to the operand.
    CSymExpressionImpUnary(std::int32_t operation, CSymExpressionImp* operand) : m_operation(operation), m_operand(operand) {}
    ~CSymExpressionImpUnary() override;
    double Evaluate(CSymExpressionContext* source, bool& error) const override;

private:
    std::int32_t m_operation;
    CSymExpressionImp* m_operand;
};

class CSymExpressionImpBinary : public CSymExpressionImp {
public:
    enum EOperation : std::int32_t { kMultiply = 0, kDivide = 1, kAdd = 2, kSubtract = 3, kPower = 4 };
    // Divisors of at most this magnitude make no quotient: 0, an error only
    // where the context says so.
    static constexpr double kSmallestDivisor = 2e-52;
    // Takes over one reference to each operand.
    CSymExpressionImpBinary(CSymExpressionImp* left, std::int32_t operation, CSymExpressionImp* right)
        : m_left(left), m_operation(operation), m_right(right)
    {
    }
    ~CSymExpressionImpBinary() override;
    double Evaluate(CSymExpressionContext* source, bool& error) const override;

private:
    CSymExpressionImp* m_left;
    std::int32_t m_operation;
    CSymExpressionImp* m_right;
};

// The handle the rest of the program holds: one reference to a node. An
// empty handle holds the constant 0.
class CSymExpression {
public:
    CSymExpression();
    CSymExpression(double value);  // NOLINT: a number is an expression
    // Takes over the caller's reference (null gives the constant 0).
    explicit CSymExpression(CSymExpressionImp* adopted);
    CSymExpression(const CSymExpression& other);
    CSymExpression& operator=(const CSymExpression& other);
    ~CSymExpression();

    double Evaluate(CSymExpressionContext* source, bool& error) const { return m_imp->Evaluate(source, error); }
    CSymExpressionImp* GetImp() const { return m_imp; }
    // A new reference to the node, for building larger trees.
    CSymExpressionImp* Share() const
    {
        m_imp->AddRef();
        return m_imp;
    }

private:
    CSymExpressionImp* m_imp;
};

// Node factories; each new node holds a reference to its operands.
CSymExpression MakeSum(const CSymExpression& left, const CSymExpression& right);
CSymExpression MakeDifference(const CSymExpression& left, const CSymExpression& right);
CSymExpression MakeProduct(const CSymExpression& left, const CSymExpression& right);
CSymExpression MakeQuotient(const CSymExpression& left, const CSymExpression& right);
CSymExpression MakePower(const CSymExpression& left, const CSymExpression& right);
CSymExpression MakeNegate(const CSymExpression& operand);
CSymExpression MakeLog(const CSymExpression& operand);
CSymExpression MakeExp(const CSymExpression& operand);

// The naming context of a parse. Names compare exactly (case-sensitive).
class CSymExpressionContext {
public:
    virtual ~CSymExpressionContext() = default;
    virtual bool IsConstant(const CStr& name) const;
    // The constant 0 for a name the context does not hold.
    virtual CSymExpression MakeConstant(const CStr& name);
    virtual bool IsFunction(const CStr& name) const;
    // The constant 0 (the argument released) for a name the context does not hold.
    virtual CSymExpression MakeFunction(const CStr& name, const CSymExpression& argument);
    // Whether a division by (nearly) zero sets the error flag; otherwise it
    // gives 0 and the evaluation goes on.
    virtual bool IsDivisionByZeroAnError() const { return false; }
};

// Parses a formula (8-bit text ending with a zero byte). Clears `error` and
// `errorText` first; every message is appended to `errorText` followed by a
// line feed and sets `error`. Unknown names do not stop the parse (they
// become the constant 0, an unknown function its argument); a syntax error
// does, and then the result is the constant 0.
CSymExpression ParseExpression(const char* text, CSymExpressionContext& context, bool& error, CStr& errorText);
