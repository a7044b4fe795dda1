#pragma once
// Micropore-size distribution by the method of Horvath and Kawazoe
// (G. Horvath, K. Kawazoe, J. Chem. Eng. Japan 16, 470, 1983) for slit pores,
// with the cylinder form of Saito and Foley (A. Saito, H. C. Foley, AIChE J.
// 37, 429, 1991) and a spherical form, optionally corrected for non-linear
// adsorption after Cheng and Yang (L. S. Cheng, R. T. Yang, Chem. Eng. Sci.
// 49, 2599, 1994).
//
// For every point the pore width whose filling pressure equals the point's
// relative pressure is searched; cumulative pore volume and dV/dw follow.
// Widths in angstroms (centre-to-centre in the search, effective after
// subtracting the adsorbent diameter), volumes in cm3/g. The calculation runs
// in the constructor.

#include <cstdint>

#include "calc/CNumVector.h"

// Physical constants of one material (adsorbent or adsorptive).
struct CPhysParameterBase {
    double diameter = 2.0;                // angstroms
    double zeroEnergyDiameter = 1.0;      // angstroms
    double density = 1e14;                // molecules per cm2 (adsorbent) or cm3-based as tabulated
    double polarizability = 1e-24;        // cm3
    double magneticSusceptibility = 1e-29; // cm3
};

struct SHKInput {
    CNumVector<double> relativePressures;
    CNumVector<double> quantities; // cm3 STP/g
    CPhysParameterBase adsorbent;
    CPhysParameterBase adsorptive;
    double densityConversionFactor = 1.0;
    double temperature = 0.0; // K
    std::int32_t geometry = 0; // CHKCalc::EPoreModel
    bool smoothDerivative = false;
    bool chenYang = false;
    CNumVector<double> chenYangPressures;
    CNumVector<double> chenYangQuantities;
    bool calculateInteractionParameter = true;
    double enteredInteractionParameter = 0.0;
};
using SHKCalcInput = SHKInput;

class CHKCalc {
public:
    enum EPoreModel : std::int32_t { kSlit = 0, kCylinder = 1, kSphere = 2 };

    enum EStatus : std::int32_t {
        kCalculated = 0,
        kChenYangTooFewPoints = 1, // calculated without the correction
        kChenYangPoorFit = 2,      // fit correlation below 0.98; calculated without the correction
        kChenYangCapacity = 3,     // capacity exceeded or reached (widths copied from there on)
        kTooFewPoints = 4,         // also the default
        kZeroTemperature = 5,
        kNoConvergence = 6,  // a width search did not converge: no volumes
        kNonFiniteInput = 7, // a point's pressure or quantity is not a finite number: nothing calculated
    };

    CHKCalc();
    explicit CHKCalc(const SHKInput& input);

    CNumVector<double> GetPoreWidths() const { return poreWidths; }
    CNumVector<double> GetCumulativeVolumes() const { return cumulativeVolumes; }
    CNumVector<double> GetDerivatives() const { return derivatives; }

    // ln(P/Po) at which a pore of width w (centre-to-centre, angstroms)
    // fills, for this object's geometry; 0 for an unknown geometry.
    double GetLogRelativePressure(double w) const;

    // Interaction parameter of the two materials (unscaled, erg cm4).
    static double ComputeInteractionParameter(const CPhysParameterBase& adsorbent, const CPhysParameterBase& adsorptive);

    std::int32_t status = kTooFewPoints;
    std::int32_t geometry = kSlit;
    CNumVector<double> relativePressures;
    CNumVector<double> quantities;
    CNumVector<double> poreWidths;
    CNumVector<double> cumulativeVolumes;
    CNumVector<double> derivatives;
    double maximumVolume = 0.0;
    double pressureAtMaximum = 0.0;
    double medianWidth = 0.0;
    double interactionParameter = 0.0; // times 1e32
    double d0 = 0.0;
    CPhysParameterBase adsorptive;
    CPhysParameterBase adsorbent;
    double densityConversionFactor = 1.0;
    double temperature = 0.0;
    double enteredInteractionParameter = 1.0;
    bool calculateInteractionParameter = true;
    bool smoothDerivative = false;
    double chenYangCapacity = 1.0;
    bool chenYangInForce = false;
    bool widthsNotIncreasing = false;

    // Intermediate constants.
    double adsorbentDispersion = 0.0;  // AA
    double adsorptiveDispersion = 0.0; // Aa
    double dsum = 0.0;
    double sigma = 0.0;
    double slitConstant = 0.0;
    double cylinderConstant = 0.0;
    double sphereAdsorbentConstant = 0.0;
    double sphereAdsorptiveConstant = 0.0;
    double minimumPressure = 0.0;

private:
    // The parts of the filling-pressure formula that do not depend on the
    // width, worked out once per calculation in the order the formula
    // itself evaluates them (so the search sees the same bits).
    struct SSearchConstants {
        double s4 = 0.0;        // sigma^4 (slit)
        double s10 = 0.0;       // sigma^10 (slit)
        double slitWall4 = 0.0; // sigma^4 / (3 d0^3)
        double slitWall10 = 0.0; // sigma^10 / (9 d0^9)
    };

    bool ComputeChenYangCapacity(const SHKInput& input);
    void PrepareSearch();
    // GetLogRelativePressure(w) from the prepared constants: the same value.
    double SearchLogRelativePressure(double w) const;
    bool SearchWidth(double x, double c, double& W) const;
    void FormVolumes();
    void FindMaximumAndMedian();

    SSearchConstants m_search;
};
