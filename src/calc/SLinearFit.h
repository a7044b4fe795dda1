#pragma once
// SLinearFit: least-squares straight line y = intercept + slope x through a
// table of points, with the standard errors of slope and intercept and the
// correlation coefficient, plus a weighted variant.
//
// The sums are centred on the mean x and y (slope = sum (x - mx)(y - my) /
// sum (x - mx)^2, intercept = my - slope mx), so x values that sum to about
// 0 (logarithms around 1, x = -1 and 1) fit as well as any others; the
// results equal those of the textbook sums otherwise. Standard errors need
// more than two points (they stay 0 for two).

#include "foundation/CKVPoint.h"

#include <cstddef>
#include <vector>

struct SLinearFit {
    double slope = 0.0;
    double slopeError = 0.0;
    double intercept = 0.0;
    double interceptError = 0.0;
    double correlation = 0.0;
    bool valid = false;
    // The points the line went through: with two (as many as its
    // parameters) the line has no residual, so its errors are no errors.
    std::size_t pointCount = 0;
    bool HasDegreesOfFreedom() const { return valid && pointCount > 2; }

    // False (all members 0) without points or when every x is the same.
    bool Fit(const CKVPoint* points, std::size_t count);
    bool FitTable(const std::vector<CKVPoint>& points);
    // FitTable, then slope and intercept from the fit weighted by one weight
    // per point (the errors and correlation stay the unweighted ones). A
    // weight list of another length keeps the unweighted line. False when the
    // weighted sums are degenerate (the unweighted line stays).
    bool FitWeighted(const std::vector<CKVPoint>& points, const std::vector<double>& weights);
};
