/*
 * Evaluates, differentiates and serializes a polynomial held as two parallel vectors, where
 * position i of the exponents and of the coefficients together form one term. Evaluation and
 * coefficient lookup stop at the shorter vector, because SetTerms and ReadBody accept vectors of
 * unequal length. Read checks the tag byte and hands over to ReadBody, which expects that byte to
 * be consumed already.
 */
#include "calc/CNumPolynomial.h"

#include <algorithm>
#include <cmath>

#include "foundation/BinaryIO.h"

CNumPolynomial::CNumPolynomial(const CNumVector<double>& coefficients)
    : CNumPolynomial(coefficients.GetSize(), coefficients.GetData())
{
}

CNumPolynomial::CNumPolynomial(std::uint32_t n, const double* coefficients)
{
    m_exponents.SetSizeDiscard(n);
    m_coefficients.SetSizeDiscard(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        m_exponents[i] = static_cast<unsigned short>(i);
        m_coefficients[i] = coefficients[i];
    }
}

CNumPolynomial::CNumPolynomial(double a, double b)
    : m_exponents{0, 1}, m_coefficients{a, b}
{
}

void CNumPolynomial::SetTerms(const CNumVector<unsigned short>& exponents, const CNumVector<double>& coefficients)
{
    m_exponents = exponents;
    m_coefficients = coefficients;
}

double CNumPolynomial::Evaluate(double x) const
{
    const std::uint32_t n = std::min(m_exponents.GetSize(), m_coefficients.GetSize());
    double sum = 0.0;
    // Terms with equal exponents simply add up: exponents {0, 2, 2} with coefficients {1, 3, 4} at
    // x = 2 give 1 + 12 + 16 = 29.
    for (std::uint32_t i = 0; i < n; ++i) {
        const unsigned short e = m_exponents[i];
        if (e == 0)
            sum += m_coefficients[i];
        else if (e == 1)
            sum += m_coefficients[i] * x;
        else
            sum += m_coefficients[i] * std::pow(x, static_cast<int>(e));
    }
    return sum;
}

double CNumPolynomial::EvaluateDerivative(double x) const
{
    const std::uint32_t n = std::min(m_exponents.GetSize(), m_coefficients.GetSize());
    double sum = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const unsigned short e = m_exponents[i];
        // Skipping constants also keeps pow(x, -1) from being formed, which at x = 0 is infinite
        // and would turn the sum into NaN.
        if (e == 0)
            continue;
        if (e == 1)
            sum += m_coefficients[i];
        else if (e == 3)
            sum += 3.0 * m_coefficients[i] * x * x;
        else
            sum += static_cast<double>(e) * m_coefficients[i] * std::pow(x, static_cast<int>(e) - 1);
    }
    return sum;
}

double CNumPolynomial::GetCoefficient(unsigned short e) const
{
    const std::uint32_t n = std::min(m_exponents.GetSize(), m_coefficients.GetSize());
    for (std::uint32_t i = 0; i < n; ++i)
        if (m_exponents[i] == e)
            return m_coefficients[i];
    return 0.0;
}

unsigned short CNumPolynomial::GetDegree() const
{
    unsigned short degree = 0;
    // Coefficients are not consulted, so a term whose coefficient is zero still raises the degree.
    for (const unsigned short e : m_exponents)
        degree = std::max(degree, e);
    return degree;
}

std::ostream& CNumPolynomial::Write(std::ostream& os) const
{
    bin::Write<std::uint8_t>(os, kTag);
    m_exponents.Write(os);
    m_coefficients.Write(os);
    return os;
}

std::istream& CNumPolynomial::Read(std::istream& is)
{
    const auto tag = bin::Read<std::uint8_t>(is);
    if (!is)
        return is;
    if (tag != kTag) {
        is.setstate(std::ios::failbit);
        return is;
    }
    return ReadBody(is);
}

std::istream& CNumPolynomial::ReadBody(std::istream& is)
{
    // Both vectors are read into locals because the second can fail after the first succeeded;
    // replacing the members only then keeps the old terms paired.
    CNumVector<unsigned short> exponents;
    CNumVector<double> coefficients;
    exponents.Read(is);
    coefficients.Read(is);
    if (is) {
        m_exponents = std::move(exponents);
        m_coefficients = std::move(coefficients);
    }
    return is;
}
