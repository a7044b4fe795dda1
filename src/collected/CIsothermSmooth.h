#pragma once
// CIsothermSmooth: smooths the pressures of the low-pressure end of an
// isotherm. The pressure is taken as a function of the quantity adsorbed:
// the curve is resampled evenly in quantity (Akima interpolation), its
// lowest fifth is replaced by a shifted power law x - s = 10^B y^A when that
// fits well (the shift s searched from -0.0999 to 0.0999 mmHg in steps of
// 0.0001), the resampled pressures are filtered with a fixed symmetric
// 11-point kernel, and each measured low-pressure point is moved onto the
// smoothed curve at its own quantity. Quantities never change; points above
// the low-pressure end keep their pressures.
//
// The points are CKVPoint (x pressure in mmHg, y quantity adsorbed) in
// analysis order. The low-pressure end is the run of points from the first
// one, below a relative pressure of 0.1, until the quantity passes 0.9 times
// the quantity at the last point below 0.1.
//
// Pressures not above 0 in that run are lifted, with every other pressure
// of the table, so that the lowest becomes 5e-05 mmHg; when the smoothing
// then gives up, the lift is undone and the table is as it came.

#include "calc/CPointInterpolator.h"
#include "foundation/CKVPoint.h"

#include <vector>

class CIsothermSmooth : public CPointInterpolator {
public:
    static constexpr std::size_t kMinPoints = 5;
    static constexpr double kLowRelativePressure = 0.1;
    static constexpr double kRangeFraction = 0.9;
    static constexpr std::size_t kMinResampled = 11;
    static constexpr std::size_t kMaxResampled = 1000;
    static constexpr double kPowerLawFraction = 0.2;
    static constexpr double kMinCorrelation = 0.2;
    static constexpr double kLowestPressure = 5e-05;
    // Filter weights (sum 0.9999996: a straight line comes back scaled by it).
    static constexpr double kWeights[11] = {2.9918e-3, 2.0005e-2, 6.1858e-2, 1.2503e-1, 1.8509e-1, 2.1005e-1,
                                            1.8509e-1, 1.2503e-1, 6.1858e-2, 2.0005e-2, 2.9918e-3};

    CIsothermSmooth() = default;

    // Smooths table in place with the mean Po (mmHg). False, with the table
    // unchanged, when it does not smooth: Po not above 0, fewer than 5
    // points, a quantity not above 0 in the low-pressure end, or fewer than
    // 6 points in it.
    bool Smooth(double po, std::vector<CKVPoint>& table);
    // Power-law replacement of the lowest resampled pressures; true when the
    // best fit's correlation is above 0.2 and the pressures were replaced.
    bool FitLowPressureEnd(std::vector<CKVPoint>& resampled, double lowestPressure);
    // The 11-point filter over the resampled pressures; with the low end
    // fitted its first five points keep their power-law values, otherwise
    // the curve is continued past both ends by odd reflection.
    static void FilterPoints(std::vector<CKVPoint>& resampled, bool lowEndFitted);
};
