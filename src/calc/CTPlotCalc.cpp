#include "calc/CTPlotCalc.h"

#include <algorithm>
#include <cmath>

#include "calc/CNumLinearRegression.h"

CTPlotCalc::CTPlotCalc(const STPlotInput& input)
    : thicknessMinimum(input.thicknessMinimum),
      thicknessMaximum(input.thicknessMaximum),
      densityConversionFactor(input.densityConversionFactor),
      areaCorrectionFactor(input.areaCorrectionFactor),
      totalSurfaceArea(input.totalSurfaceArea),
      relativePressures(input.relativePressures),
      quantities(input.quantities)
{
    const CThicknessFunction* curve = input.curve;
    if (curve == nullptr || !curve->IsValid()) {
        status = kNoCurve;
        return;
    }
    // The external area is divided by the correction factor: 0 would give an
    // infinite area, a negative factor a negative one.
    if (!(areaCorrectionFactor > 0.0) || !std::isfinite(areaCorrectionFactor)) {
        status = kBadCorrectionFactor;
        return;
    }
    const std::uint32_t n = std::min(relativePressures.GetSize(), quantities.GetSize());
    if (n < 2) {
        status = kTooFewPoints;
        return;
    }
    // An infinite quantity passes the window test below and turns the line
    // into NaN: refuse the input rather than show NaN areas.
    for (std::uint32_t i = 0; i < n; ++i)
        if (!std::isfinite(relativePressures[i]) || !std::isfinite(quantities[i])) {
            status = kNonFiniteInput;
            return;
        }
    thicknesses.SetSizeDiscard(relativePressures.GetSize());
    for (std::uint32_t i = 0; i < relativePressures.GetSize(); ++i)
        thicknesses[i] = curve->GetThickness(relativePressures[i]);

    CNumLinearRegression reg(CNumLinearRegression::kWithIntercept);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double t = thicknesses[i];
        if (t >= thicknessMinimum && t <= thicknessMaximum && quantities[i] >= 0.0)
            reg.AddPoint(t, quantities[i]);
    }
    if (reg.GetPointCount() < 2) {
        status = kTooFewInRange;
        return;
    }
    reg.ScaleAndReadLine(slope, slopeError, intercept, interceptError, correlation);

    // Slope in cm3 liquid per g per angstrom: 1e10 A/m gives cm3/(g m), and
    // 1e6 cm3/m3 turns it into m2/g.
    const double k1 = densityConversionFactor;
    const double k2 = areaCorrectionFactor;
    externalArea = k1 * slope * 1e10 / (k2 * 1e6);
    externalAreaError = k1 * slopeError * 1e10 / (k2 * 1e6);
    microporeArea = totalSurfaceArea - externalArea;
    microporeVolume = k1 * intercept;
    microporeVolumeError = k1 * interceptError;
    status = totalSurfaceArea <= 0.0 ? kNoTotalArea : kCalculated;
}
