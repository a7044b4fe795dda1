#pragma once
// Small DFT kernels of our own for the tests and the benchmark.
//
// A simple adsorption model stands in for a density-functional calculation:
// the mean fluid density in a pore of width w at relative pressure p rises
// from a monolayer (Langmuir) film on the walls to the liquid density when
// the pore fills, the filling pressure following a Kelvin-like law
// ln p_c = -A / w (narrow pores fill first), smeared over a width sigma in
// ln p. The kernel value is the amount adsorbed per unit of wall area,
// density x pore volume per area (w/2 for slits, w/4 for cylinders):
//   kernel(p, w) [cm3 STP/m2] = rho(p, w) [mol/cm3] * (w * 1e-8 / g) [cm] * 1e4 * 22414.
#include <cmath>
#include <fstream>
#include <string>

#include "calc/CDFTModel.h"
#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"

namespace test {

struct DFTTestKernel {
    CDFTModelSpecBase header;
    double threshold = 0.0;   // reduced density that counts as filled (mol/cm3)
    CNumVector<double> pressures;
    CNumVector<double> widths;
    CNumMatrix kernel;
};

constexpr double kLiquidDensity = 0.0288;   // mol/cm3, liquid nitrogen

inline double TestPoreDensity(double p, double w)
{
    const double lnPc = -69.0 / w;
    const double filled = 1.0 / (1.0 + std::exp(-(std::log(p) - lnPc) / 0.3));
    const double film = 100.0 * p / (1.0 + 100.0 * p) * std::min(1.0, 7.0 / w);
    return kLiquidDensity * (filled + (1.0 - filled) * film);
}

// Log-spaced grids: rows from pMin to pMax, columns from wMin to wMax (angstrom).
inline DFTTestKernel MakeTestKernel(EDFTGeometry geometry, std::uint32_t rows = 60, std::uint32_t columns = 40,
                                    double pMin = 1e-6, double pMax = 0.99, double wMin = 3.5, double wMax = 300.0,
                                    EDFTCategory category = kDFTPorosity)
{
    DFTTestKernel k;
    k.header.Set(category, kDFTTypeDFT, geometry, 77.35, u"N2", geometry == kDFTSlit ? u"Test Slit" : u"Test Cylinder");
    k.header.type = u"test kernel";
    k.header.description = u"Kelvin-law filling with a Langmuir film";
    k.threshold = 0.5 * kLiquidDensity;
    k.pressures.SetSizeDiscard(rows);
    k.widths.SetSizeDiscard(columns);
    for (std::uint32_t r = 0; r < rows; ++r)
        k.pressures[r] = pMin * std::pow(pMax / pMin, rows > 1 ? static_cast<double>(r) / (rows - 1) : 0.0);
    for (std::uint32_t c = 0; c < columns; ++c)
        k.widths[c] = wMin * std::pow(wMax / wMin, columns > 1 ? static_cast<double>(c) / (columns - 1) : 0.0);
    const double g = geometry == kDFTCylinder ? 4.0 : 2.0;
    k.kernel.Resize(rows, columns, false);
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < columns; ++c)
            k.kernel.At(r, c) = TestPoreDensity(k.pressures[r], k.widths[c]) * (k.widths[c] * 1e-8 / g) * 1e4 * 22414.0;
    return k;
}

inline bool WriteTestModel(const std::string& path, const DFTTestKernel& k, int version = 2)
{
    std::ofstream out(path, std::ios::binary);
    return WriteDFTModelFile(out, version, k.header, k.threshold, k.pressures, k.widths, k.kernel) && out.good();
}

// The isotherm of a distribution of wall area per width (m2/g) at the
// kernel's pressures: sum over widths of kernel x area (cm3 STP/g).
inline CNumVector<double> TestIsotherm(const DFTTestKernel& k, const CNumVector<double>& area)
{
    CNumVector<double> q(k.pressures.GetSize());
    for (std::uint32_t r = 0; r < k.pressures.GetSize(); ++r) {
        double sum = 0.0;
        for (std::uint32_t c = 0; c < k.widths.GetSize(); ++c)
            sum += k.kernel.At(r, c) * area[c];
        q[r] = sum;
    }
    return q;
}

// Two log-normal bumps of wall area (m2/g) over the widths: 300 m2/g around
// 12 angstrom and 60 m2/g around 60 angstrom.
inline CNumVector<double> TestDistribution(const CNumVector<double>& widths)
{
    CNumVector<double> a(widths.GetSize());
    double s1 = 0.0, s2 = 0.0;
    for (std::uint32_t c = 0; c < widths.GetSize(); ++c) {
        s1 += std::exp(-std::pow(std::log(widths[c] / 12.0) / 0.25, 2));
        s2 += std::exp(-std::pow(std::log(widths[c] / 60.0) / 0.3, 2));
    }
    for (std::uint32_t c = 0; c < widths.GetSize(); ++c)
        a[c] = 300.0 * std::exp(-std::pow(std::log(widths[c] / 12.0) / 0.25, 2)) / s1 +
               60.0 * std::exp(-std::pow(std::log(widths[c] / 60.0) / 0.3, 2)) / s2;
    return a;
}

} // namespace test
