#pragma once
// Polynomial curve with optional straight-line continuations beyond two
// limits: mode 0 none, 1 flat (the value at the limit), 2 tangent at the limit.
//
// Binary form: tag byte 2, the polynomial's own form (tag 1 included), low
// mode (16-bit), low limit (double), high mode (16-bit), high limit (double).
// The end lines are derived and never stored.

#include <cstdint>
#include <istream>
#include <ostream>

#include "calc/CNumPolynomial.h"

class CNumBoundedPolynomial {
public:
    static constexpr std::uint8_t kTag = 2;
    enum EEndMode : std::int16_t { kNone = 0, kFlat = 1, kTangent = 2 };

    CNumBoundedPolynomial() = default;
    explicit CNumBoundedPolynomial(const CNumPolynomial& polynomial);

    // Low continuation first (applies at and below the low limit), then the
    // high one (at and above the high limit), else the polynomial.
    double Evaluate(double x) const;
    // Derives the end lines from the polynomial and the end fields; ends with
    // mode 0 keep their line fields.
    void ComputeEndLines();

    std::ostream& Write(std::ostream& os) const;
    // Tag 1: a plain polynomial (both modes 0); tag 2: as written; any other
    // tag fails the stream. The end lines are recomputed in every case.
    std::istream& Read(std::istream& is);

    CNumPolynomial& GetPolynomial() { return m_polynomial; }
    const CNumPolynomial& GetPolynomial() const { return m_polynomial; }
    unsigned short GetDegree() const { return m_polynomial.GetDegree(); }
    double GetCoefficient(unsigned short e) const { return m_polynomial.GetCoefficient(e); }

    // End fields, set by the owner, who then calls ComputeEndLines.
    std::int16_t m_lowMode = kNone;
    double m_lowLimit = 0.0;
    std::int16_t m_highMode = kNone;
    double m_highLimit = 0.0;

    double m_lowSlope = 0.0;
    double m_lowIntercept = 0.0;
    double m_highSlope = 0.0;
    double m_highIntercept = 0.0;

private:
    CNumPolynomial m_polynomial;
};
