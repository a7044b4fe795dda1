#pragma once
// Sparse polynomial: term i is coefficient[i] * x^exponent[i]. Exponents need
// not be sorted or distinct.
//
// Binary form (little-endian): tag byte 1, the exponent vector (32-bit count,
// 16-bit exponents), the coefficient vector (32-bit count, doubles).

#include <cstdint>
#include <istream>
#include <ostream>

#include "calc/CNumVector.h"

class CNumPolynomial {
public:
    static constexpr std::uint8_t kTag = 1;

    CNumPolynomial() = default;
    // Coefficients of x^0 .. x^(n-1).
    explicit CNumPolynomial(const CNumVector<double>& coefficients);
    CNumPolynomial(std::uint32_t n, const double* coefficients);
    // The straight line a + b x.
    CNumPolynomial(double a, double b);

    double Evaluate(double x) const;
    double EvaluateDerivative(double x) const;
    // Coefficient of the first term with exponent e; 0 when there is none.
    double GetCoefficient(unsigned short e) const;
    // Largest exponent; 0 for an empty polynomial.
    unsigned short GetDegree() const;

    const CNumVector<unsigned short>& GetExponents() const { return m_exponents; }
    const CNumVector<double>& GetCoefficients() const { return m_coefficients; }
    void SetTerms(const CNumVector<unsigned short>& exponents, const CNumVector<double>& coefficients);

    std::ostream& Write(std::ostream& os) const;
    // Accepts tag 1 only; anything else fails the stream and leaves the
    // polynomial unchanged.
    std::istream& Read(std::istream& is);
    // The body after the tag byte (both vectors). On failure the polynomial
    // is unchanged.
    std::istream& ReadBody(std::istream& is);

    bool operator==(const CNumPolynomial& other) const
    {
        return m_exponents == other.m_exponents && m_coefficients == other.m_coefficients;
    }

private:
    CNumVector<unsigned short> m_exponents;
    CNumVector<double> m_coefficients;
};
