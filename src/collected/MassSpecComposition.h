#pragma once
// Gas composition of collected points from mass-spectrometer signals: for
// each point a non-negative least-squares fit (CNumNNLS, Lawson and Hanson)
// of its signals S (one per measured mass) by the fragmentation patterns of
// the listed gases, M[i][j] = relative intensity of gas j at mass i. The
// fractions x >= 0 are scaled to a sum of 100 (percent); a point whose
// fractions are all 0 keeps them 0. The residual is
// r = sum_k (M x - S)_k^2 / S_k over the masses with a signal above 0
// (a mass with no signal has no relative error and is left out, so r is
// never infinite or undefined).
//
// A row has places for five fractions (values 5 to 9) and the residual
// (value 10). A list of more gases is still fitted with all of them: the
// first five keep their share of the whole (so they may add up to less
// than 100), the later ones have no place and value 10 holds the residual.

#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"

#include <vector>

constexpr std::size_t kMaxMassSpecGases = 5;

// A x, one value per row of A; empty when the column count and x differ.
std::vector<double> MultiplyMatrixVector(const CNumMatrix& a, const CNumVector<double>& x);
// Scales values so that they add up to total; a sum of 0 leaves them.
void ScaleToSum(std::vector<double>& values, double total);

struct SMassSpecPointFit {
    std::vector<double> fractions; // percent, one per gas
    double residual = 0.0;
};
// One point: patterns has one row per mass and one column per gas; signals
// one value per mass.
SMassSpecPointFit FitMassSpecPoint(const CNumMatrix& patterns, const std::vector<double>& signals);
