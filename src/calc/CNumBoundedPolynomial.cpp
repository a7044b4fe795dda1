/*
 * Evaluates a polynomial whose ends may be replaced by straight lines, and stores it in binary
 * form. Evaluate relies on slopes and intercepts that ComputeEndLines derived earlier, so changing
 * the polynomial, a mode or a limit leaves the lines stale until ComputeEndLines runs again. Read
 * makes that call itself once it has a tag.
 */
#include "calc/CNumBoundedPolynomial.h"

#include "foundation/BinaryIO.h"

CNumBoundedPolynomial::CNumBoundedPolynomial(const CNumPolynomial& polynomial)
    : m_polynomial(polynomial)
{
}

double CNumBoundedPolynomial::Evaluate(double x) const
{
    if (m_lowMode != kNone && x <= m_lowLimit)
        return m_lowSlope * x + m_lowIntercept;
    if (m_highMode != kNone && x >= m_highLimit)
        return m_highSlope * x + m_highIntercept;
    return m_polynomial.Evaluate(x);
}

void CNumBoundedPolynomial::ComputeEndLines()
{
    if (m_lowMode != kNone) {
        m_lowSlope = m_lowMode == kTangent ? m_polynomial.EvaluateDerivative(m_lowLimit) : 0.0;
        // The intercept makes the line meet the polynomial at the limit: for x squared with a
        // tangent at 1, slope 2 gives 1 - 1 * 2 = -1, and the line returns 1 at x = 1. A flat end
        // has slope 0, so its intercept is the value at the limit.
        m_lowIntercept = m_polynomial.Evaluate(m_lowLimit) - m_lowLimit * m_lowSlope;
    }
    if (m_highMode != kNone) {
        m_highSlope = m_highMode == kTangent ? m_polynomial.EvaluateDerivative(m_highLimit) : 0.0;
        m_highIntercept = m_polynomial.Evaluate(m_highLimit) - m_highLimit * m_highSlope;
    }
}

std::ostream& CNumBoundedPolynomial::Write(std::ostream& os) const
{
    bin::Write<std::uint8_t>(os, kTag);
    m_polynomial.Write(os);
    bin::Write<std::int16_t>(os, m_lowMode);
    bin::Write<double>(os, m_lowLimit);
    bin::Write<std::int16_t>(os, m_highMode);
    bin::Write<double>(os, m_highLimit);
    return os;
}

std::istream& CNumBoundedPolynomial::Read(std::istream& is)
{
    const auto tag = bin::Read<std::uint8_t>(is);
    if (!is)
        return is;
    if (tag == CNumPolynomial::kTag) {
        CNumPolynomial p;
        if (p.ReadBody(is)) {
            m_polynomial = p;
            m_lowMode = kNone;
            m_highMode = kNone;
        }
    } else if (tag == kTag) {
        CNumPolynomial p;
        p.Read(is);
        const auto lowMode = bin::Read<std::int16_t>(is);
        const auto lowLimit = bin::Read<double>(is);
        const auto highMode = bin::Read<std::int16_t>(is);
        const auto highLimit = bin::Read<double>(is);
        // The fields wait in locals until the whole record has been read, so a stream that fails
        // midway leaves the previous curve in place.
        if (is) {
            m_polynomial = p;
            m_lowMode = lowMode;
            m_lowLimit = lowLimit;
            m_highMode = highMode;
            m_highLimit = highLimit;
        }
    } else {
        is.setstate(std::ios::failbit);
    }
    ComputeEndLines();
    return is;
}
