#pragma once
// Brunauer-Emmett-Teller surface area (S. Brunauer, P. H. Emmett, E. Teller,
// J. Am. Chem. Soc. 60, 309, 1938).
//
// The BET line x/((1 - x) Q) = 1/(Vm C) + (C - 1)/(Vm C) x is fitted by least
// squares over the fit points; with Q in cm3 STP/g and the molecular
// cross-section in nm2 the surface area comes out in m2/g. The whole
// calculation runs in the constructor; the object is read-only afterwards.

#include <cstdint>

#include "calc/CNumVector.h"

struct SBETInput {
    CNumVector<double> relativePressures;  // x = P/Po of each point
    CNumVector<double> quantities;         // Q, cm3 STP/g
    CNumVector<unsigned short> pointFlags; // CNumBETCalculation::kFlag...
    double crossSectionalArea = 0.0;       // nm2 per molecule
};

// Element i = x[i]/((1 - x[i]) Q[i]); a denominator of magnitude below 1e-30
// is replaced by 1e-30. `out` gets the length of x.
void BETTransform(const CNumVector<double>& x, const CNumVector<double>& q, CNumVector<double>& out);
// Element i = (1 - x[i]) Q[i].
void ComputeQTimesOneMinusX(const CNumVector<double>& x, const CNumVector<double>& q, CNumVector<double>& out);

class CNumBETCalculation {
public:
    // Point flags.
    static constexpr unsigned short kFlagSelected = 2;
    static constexpr unsigned short kFlagFit = 4;

    // Status: the low four bits above 2 mean the results are usable.
    enum EStatus : std::int16_t {
        kCalculated = 4,
        kCalculatedPointsDropped = 35, // a selected point had x >= 1 and was left out
        kTooFewPoints = 1,             // fewer than two fit points
        kZeroIntercept = 17,           // intercept exactly 0
        kNonPositiveC = 33,            // intercept < 0 or slope + intercept <= 0: no physical fit
        kNonFiniteInput = 49,          // a point's pressure or quantity is not a finite number: nothing fitted
        kZeroQuantity = 65,            // a fit point's (1 - x) Q is 0: its BET transform is undefined
    };

    CNumBETCalculation();
    explicit CNumBETCalculation(const SBETInput& input);

    static bool IsUsable(std::int16_t status) { return (status & 0x0F) > 2; }
    bool IsUsable() const { return IsUsable(status); }
    // The line has two parameters: through exactly two fit points it has no
    // residual, so its errors (0) and correlation (1) say nothing about it.
    bool HasDegreesOfFreedom() const { return fitPressures.GetSize() > 2; }

    double crossSectionalArea = 1.0;
    CNumVector<double> relativePressures;
    CNumVector<double> quantities;
    CNumVector<unsigned short> pointFlags;

    double surfaceArea = 0.0;      // m2/g
    double surfaceAreaError = 0.0; // standard error
    double slope = 0.0;
    double slopeError = 0.0;
    double intercept = 0.0;
    double interceptError = 0.0;
    double C = 0.0;
    double monolayerCapacity = 0.0; // Vm, cm3 STP/g
    double correlation = 0.0;

    std::int16_t status = kTooFewPoints;

    CNumVector<double> fitQuantities;
    CNumVector<double> fitPressures;
    CNumVector<double> otherQuantities;
    CNumVector<double> otherPressures;
    CNumVector<double> fittedQuantities; // BET model quantity at every input pressure
    CNumVector<double> fitTransform;
    CNumVector<double> otherTransform;
    CNumVector<double> fitQTimesOneMinusX;
    CNumVector<double> otherQTimesOneMinusX;

private:
    void ClearResults();
    void Regress();
    void ComputeFittedCurve();
};
