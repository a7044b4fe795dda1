#pragma once
// Pore-size distribution from one isotherm branch by the method of
// Barrett, Joyner and Halenda (E. P. Barrett, L. G. Joyner, P. P. Halenda,
// J. Am. Chem. Soc. 73, 373, 1951) or of Dollimore and Heal (D. Dollimore,
// G. R. Heal, J. Appl. Chem. 14, 109, 1964), for cylindrical pores emptying
// by the Kelvin equation r = -A/ln x while the wall film thins by t(x).
//
// BJH variants of the Kelvin correction: standard, Kruk-Jaroniec-Sayari
// (+3 A on the Kelvin radius, Langmuir 13, 6267, 1997), and Faas (widening of
// emptied pores by the thinning film step by step).
//
// Units: diameters, radii and thicknesses in angstroms; liquid volumes in
// cm3/g; pore lengths in cm/g; areas in m2/g. The calculation runs in the
// constructor.

#include <cstdint>
#include <vector>

#include "calc/CBJHPoreDistribution.h"
#include "calc/CNumVector.h"
#include "calc/CThicknessFunction.h"

class CBJHCalc;

struct SBJHInput {
    CNumVector<double> relativePressures; // branch points in measured order
    CNumVector<double> quantities;        // cm3 STP/g, same length
    const CThicknessFunction* curve = nullptr;
    bool bjh = true;             // false: Dollimore-Heal
    bool adsorptionBranch = true;
    std::int32_t correction = 0; // CBJHCalc::ECorrection
    double densityConversionFactor = 1.0; // cm3 STP gas to cm3 liquid
    double adsorbatePropertyFactor = 1.0; // A of the Kelvin equation, angstroms
    double poreFraction = 0.0;   // fraction of pores open at both ends
    double upperDiameter = 1.0;  // reporting range, angstroms
    double lowerDiameter = 1.0;
};

// Kelvin diameter plus twice the film: 2 (t(x) - A/ln x).
double GetPoreDiameterAtPressure(double x, double A, const CThicknessFunction& curve);

// A branch point the calculation left out because it does not fall below
// the point kept before it (the pores must empty one pressure step after
// another). index counts the input points from 0 in measured order.
struct SBJHLeftOutPoint {
    std::uint32_t index = 0;
    double pressure = 0.0;
    double quantity = 0.0;
    bool pressureNotLower = false; // its pressure is not below the kept point's
    bool quantityNotLower = false; // its quantity is not below the kept point's
};

class CBJHCalc {
public:
    enum ECorrection : std::int32_t { kStandard = 0, kKrukJaroniecSayari = 1, kFaas = 2 };

    enum EStatus : std::int32_t {
        kCalculated = 0,
        kTooFewPoints = 1,       // fewer than two points
        kTooFewAfterFilter = 2,  // fewer than two after ordering and filtering
        kNoInterval = 3,         // no pore interval could be formed
        kEmptyRange = 4,         // no interval inside the reporting diameter range
        kNoCurve = 5,            // no thickness curve
        kBadAdsorbateFactor = 6, // adsorbate property factor not positive
        kBadDensityFactor = 7,   // density conversion factor not positive
        kNotCalculated = 8,      // default-constructed
        kZeroLastPoint = 9,      // the lowest prepared point has quantity (or pressure) 0
        kNonFiniteInput = 10,    // a point's pressure or quantity is not a finite number
    };

    CBJHCalc();
    explicit CBJHCalc(const SBJHInput& input);

    // Kelvin (core) radius at x; 0 for x < 1e-30.
    double GetKelvinRadius(double x) const;
    // Relative pressure at which a pore of diameter D empties its core.
    double GetKelvinPressure(double D) const;

    CNumVector<double> GetMeanDiameters() const;
    CNumVector<double> GetBoundaryDiameters() const;
    CNumVector<double> GetBoundaryPressures() const;
    CNumVector<double> GetIncrementalAreas() const { return areaDistribution.values; }
    CNumVector<double> GetIncrementalVolumes() const { return volumeDistribution.values; }

    void GetCumulativeAreas(CNumVector<double>& out, bool fromFirst) const { areaDistribution.GetCumulative(out, fromFirst); }
    void GetCumulativeVolumes(CNumVector<double>& out, bool fromFirst) const { volumeDistribution.GetCumulative(out, fromFirst); }
    bool GetAreaDerivative(CNumVector<double>& out, bool smooth) const { return areaDistribution.GetDerivative(out, smooth); }
    bool GetVolumeDerivative(CNumVector<double>& out, bool smooth) const { return volumeDistribution.GetDerivative(out, smooth); }
    bool GetAreaLogDerivative(CNumVector<double>& out, bool smooth) const { return areaDistribution.GetLogDerivative(out, smooth); }
    bool GetVolumeLogDerivative(CNumVector<double>& out, bool smooth) const { return volumeDistribution.GetLogDerivative(out, smooth); }

    std::int32_t correction = kStandard;
    bool bjh = true;
    bool adsorptionBranch = true;
    double adsorbatePropertyFactor = 1.0;
    double densityConversionFactor = 1.0;
    double upperDiameter = 1.0;
    double lowerDiameter = 1.0;
    double poreFraction = 1.0;
    double totalPoreArea = -1.0;
    double totalPoreVolume = -1.0;
    std::int32_t status = kNotCalculated;
    std::uint16_t intervalCount = 0;
    std::uint16_t intervalsInRange = 0;
    std::uint16_t firstInRange = 0;
    std::uint16_t endOfRange = 0;

    // The input points left out while ordering the branch, in input order.
    std::vector<SBJHLeftOutPoint> leftOutPoints;

    CNumVector<double> pressures;  // prepared points, falling, ending with (0, 0)
    CNumVector<double> quantities;
    CNumVector<double> boundaryDiameters;
    CNumVector<double> boundaryPressures;
    CNumVector<double> meanDiameters;
    CNumVector<double> poreLengths;
    CBJHPoreDistribution areaDistribution;
    CBJHPoreDistribution volumeDistribution;

private:
    bool PreparePoints();
    void KeepDescendingPoints();
    double T(double x) const { return m_curve->GetThickness(x); }
    double V(std::uint32_t k) const { return quantities[k] * densityConversionFactor; }
    double KelvinRadiusFromLog(double lnx) const;
    double MeanKelvinRadius(double ra, double rb) const;
    // Film thickness and Kelvin radius of every prepared point, once per
    // calculation (each method reads every point's values up to twice).
    void EvaluatePoints();
    void BuildDollimoreHeal();
    void BuildStandard();
    void BuildFaas();
    void AddInterval(double boundaryPressure, double boundaryDiameter, double meanDiameter, double length);

    const CThicknessFunction* m_curve = nullptr;
    CNumVector<double> m_thickness; // t of every prepared point
    CNumVector<double> m_kelvin;    // Kelvin radius of every prepared point
};
