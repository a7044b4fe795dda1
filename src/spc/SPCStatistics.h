#pragma once
// Statistics of the SPC charts.
//
// Control chart over the k samples that have a value: mean, sample standard
// deviation sd = sqrt((S2 - k x mean^2) / (k - 1)) for k > 1 (0 when that
// is not positive, and for k of 0 or 1), coefficient of variation sd / mean
// (0 for a zero mean).
//
// Regression chart: ordinary least squares of y on x over m pairs
// (slope b = Sxy' / Sxx', 0 when all x are equal; intercept a = my - b mx)
// and Pearson's correlation r = cov / (sx sy) with population deviations
// (0 when either deviation is 0).

#include <cstddef>
#include <span>

struct SSPCControlStats {
    std::size_t count = 0;
    double mean = 0.0;
    double sd = 0.0;
    double cv = 0.0;
};

struct SSPCRegression {
    std::size_t count = 0;
    double slope = 0.0;
    double intercept = 0.0;
    double r = 0.0;
};

SSPCControlStats ComputeControlStats(std::span<const double> y);
SSPCRegression ComputeRegression(std::span<const double> x, std::span<const double> y);
