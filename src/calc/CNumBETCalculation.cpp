#include "calc/CNumBETCalculation.h"
#include "calc/PhysicalConstants.h"

#include <cmath>

#include "calc/CNumLinearRegression.h"

namespace {
using physconst::kAvogadro;
// 22414 cm3 STP per mole times 1e18 nm2 per m2 gives m2/g from cm3 STP/g and nm2.
constexpr double kMolarVolumeTimesAreaScale = 2.2414e22;
constexpr double kTiny = 1e-30;
} // namespace

void BETTransform(const CNumVector<double>& x, const CNumVector<double>& q, CNumVector<double>& out)
{
    const std::uint32_t n = x.GetSize();
    out.SetSizeDiscard(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        double d = (1.0 - x[i]) * q[i];
        if (std::fabs(d) < kTiny)
            d = kTiny;
        out[i] = x[i] / d;
    }
}

void ComputeQTimesOneMinusX(const CNumVector<double>& x, const CNumVector<double>& q, CNumVector<double>& out)
{
    const std::uint32_t n = x.GetSize();
    out.SetSizeDiscard(n);
    for (std::uint32_t i = 0; i < n; ++i)
        out[i] = (1.0 - x[i]) * q[i];
}

CNumBETCalculation::CNumBETCalculation() = default;

CNumBETCalculation::CNumBETCalculation(const SBETInput& input)
    : crossSectionalArea(input.crossSectionalArea),
      relativePressures(input.relativePressures),
      quantities(input.quantities),
      pointFlags(input.pointFlags)
{
    ClearResults();
    status = kCalculated;

    // Guard against vectors of unequal length: use the common length.
    std::uint32_t n = relativePressures.GetSize();
    if (quantities.GetSize() < n)
        n = quantities.GetSize();
    if (pointFlags.GetSize() < n)
        n = pointFlags.GetSize();

    fitQuantities.SetSizeDiscard(n);
    fitPressures.SetSizeDiscard(n);
    otherQuantities.SetSizeDiscard(n);
    otherPressures.SetSizeDiscard(n);
    std::uint32_t nFit = 0;
    std::uint32_t nOther = 0;
    // A NaN or infinite point would pass every comparison below the wrong
    // way and come out as a "calculated" NaN area: refuse the whole input.
    for (std::uint32_t k = 0; k < n; ++k)
        if (!std::isfinite(relativePressures[k]) || !std::isfinite(quantities[k])) {
            status = kNonFiniteInput;
            fitQuantities.Clear();
            fitPressures.Clear();
            otherQuantities.Clear();
            otherPressures.Clear();
            fittedQuantities.SetSizeDiscard(relativePressures.GetSize());
            for (double& q : fittedQuantities)
                q = 0.0;
            return;
        }
    for (std::uint32_t k = 0; k < n; ++k) {
        const double x = relativePressures[k];
        const double q = quantities[k];
        const unsigned short f = pointFlags[k];
        const bool selected = (f & kFlagSelected) != 0;
        const bool fit = (f & kFlagFit) != 0;
        if (x >= 1.0) {
            if (selected || fit)
                status = kCalculatedPointsDropped;
            continue;
        }
        if (!selected)
            continue;
        if (fit) {
            fitPressures[nFit] = x;
            fitQuantities[nFit] = q;
            ++nFit;
        } else {
            otherPressures[nOther] = x;
            otherQuantities[nOther] = q;
            ++nOther;
        }
    }
    fitQuantities.Resize(nFit);
    fitPressures.Resize(nFit);
    otherQuantities.Resize(nOther);
    otherPressures.Resize(nOther);

    BETTransform(fitPressures, fitQuantities, fitTransform);
    BETTransform(otherPressures, otherQuantities, otherTransform);
    ComputeQTimesOneMinusX(fitPressures, fitQuantities, fitQTimesOneMinusX);
    ComputeQTimesOneMinusX(otherPressures, otherQuantities, otherQTimesOneMinusX);

    // The transform of a fit point with (1 - x) Q = 0 is only a stand-in
    // (x / 1e-30) that swamps the line: with every quantity 0 it gave a
    // "usable" area of 1e-30 m2/g.
    bool undefinedTransform = false;
    for (std::uint32_t k = 0; k < nFit; ++k)
        undefinedTransform = undefinedTransform || std::fabs((1.0 - fitPressures[k]) * fitQuantities[k]) < kTiny;
    if (nFit < 2) {
        status = kTooFewPoints;
        ClearResults();
    } else if (undefinedTransform) {
        status = kZeroQuantity;
        ClearResults();
    } else {
        Regress();
    }
    ComputeFittedCurve();
}

void CNumBETCalculation::ClearResults()
{
    surfaceArea = surfaceAreaError = slope = slopeError = 0.0;
    intercept = interceptError = C = monolayerCapacity = correlation = 0.0;
}

void CNumBETCalculation::Regress()
{
    CNumLinearRegression reg(static_cast<int>(fitPressures.GetSize()), fitPressures.GetData(),
                             fitTransform.GetData(), CNumLinearRegression::kWithIntercept);
    reg.ScaleAndReadLine(slope, slopeError, intercept, interceptError, correlation);

    if (intercept == 0.0) {
        status = kZeroIntercept;
        return;
    }
    const double sum = slope + intercept;
    // Both the intercept 1/(Vm C) and slope + intercept 1/Vm are positive
    // for a physical fit. A negative intercept gives C < 0; a negative
    // intercept together with a negative slope + intercept gives C > 0 but a
    // negative Vm and area (quantities falling with pressure, as a blank
    // with a growing free-space error gives): no usable result either way.
    if (!(intercept > 0.0 && sum > 0.0)) {
        status = kNonPositiveC;
        return;
    }
    surfaceArea = crossSectionalArea * kAvogadro / (sum * kMolarVolumeTimesAreaScale);
    surfaceAreaError = std::sqrt(slopeError * slopeError + interceptError * interceptError) * surfaceArea / sum;
    C = sum / intercept;
    monolayerCapacity = 1.0 / (C * intercept);
}

void CNumBETCalculation::ComputeFittedCurve()
{
    const std::uint32_t n = relativePressures.GetSize();
    fittedQuantities.SetSizeDiscard(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const double x = relativePressures[k];
        double d = ((C - 1.0) * x + 1.0) * (1.0 - x);
        if (std::fabs(d) < kTiny)
            d = kTiny;
        fittedQuantities[k] = C * monolayerCapacity * x / d;
    }
}
