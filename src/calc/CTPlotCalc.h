#pragma once
// t-plot: quantity adsorbed against statistical film thickness (the t-plot
// method of B. C. Lippens and J. H. de Boer, J. Catal. 4, 319, 1965).
//
// A line Q = intercept + slope t is fitted over the points inside a thickness
// window; the intercept gives the micropore volume and the slope the external
// surface area. Units: t in angstroms, Q in cm3 STP/g, k1 converting cm3 STP
// of gas to cm3 of liquid: micropore volume in cm3/g, areas in m2/g.

#include <cstdint>

#include "calc/CNumVector.h"
#include "calc/CThicknessFunction.h"

struct STPlotInput {
    CNumVector<double> relativePressures;
    CNumVector<double> quantities;
    double densityConversionFactor = 0.0; // k1
    const CThicknessFunction* curve = nullptr;
    double thicknessMinimum = 0.0;
    double thicknessMaximum = 0.0;
    double totalSurfaceArea = 0.0;     // BET or Langmuir area, or entered
    double areaCorrectionFactor = 1.0; // k2, divisor of the external area
};

class CTPlotCalc {
public:
    enum EStatus : std::int32_t {
        kCalculated = 0,
        kNoTotalArea = 1,         // calculated; micropore area meaningless
        kNotCalculated = 2,       // default-constructed
        kTooFewPoints = 3,        // fewer than two pressures
        kTooFewInRange = 4,       // fewer than two usable points in the thickness window
        kNoCurve = 5,             // no thickness curve, or an invalid one
        kBadCorrectionFactor = 6, // the area correction factor is not above 0: no external area
        kNonFiniteInput = 7,      // a point's pressure or quantity is not a finite number: nothing calculated
    };

    CTPlotCalc() = default;
    explicit CTPlotCalc(const STPlotInput& input);

    double slope = 0.0;
    double slopeError = 0.0;
    double intercept = 0.0;
    double interceptError = 0.0;
    double correlation = 0.0;
    double microporeVolume = 0.0;
    double microporeVolumeError = 0.0;
    double microporeArea = 0.0;
    double externalArea = 0.0;
    double externalAreaError = 0.0;

    double thicknessMinimum = 0.0;
    double thicknessMaximum = 0.0;
    double densityConversionFactor = 0.0;
    double areaCorrectionFactor = 0.0;
    double totalSurfaceArea = 0.0;

    CNumVector<double> relativePressures;
    CNumVector<double> quantities;
    CNumVector<double> thicknesses; // of every point, input order

    std::int32_t status = kNotCalculated;
};
