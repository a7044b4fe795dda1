/*
 * Turns measured pressures, volumes and temperatures into gas quantities, and doses into adsorbed
 * amounts and back by subtracting or adding the gas left in the free space. That free gas is
 * computed in three ways: with one volume and alpha, with a Z for each temperature zone, or with
 * alpha, kappa and phi. The last two first split the analysis free space into a warm and a cold
 * part through the same helper.
 */
#include "gasprops/GasLaws.h"

#include <cmath>

using namespace gaslaw;

namespace {

double ZOrOne(CGasCompressibilityBase& source, double pressure, double temperature)
{
    const double z = source.GetZ(pressure, temperature);
    return z > 0.0 ? z : 1.0;
}

double ColdPart(double vAmbient, double vAnalysis, double tAmbient, double tAnalysis)
{
    // Near-equal temperatures would make the divisor below vanish.
    if (std::abs(tAnalysis - tAmbient) < kEqualTemperatures)
        return vAnalysis;
    // The warm rest plus the cold part scaled by Tan / Tamb must give back Vamb. With Vamb 30, Van
    // 90, Tamb 300 and Tan 75, c = 60 / 0.75 = 80, and 10 + 80 / 4 = 30.
    double c = (vAnalysis - vAmbient) / (1.0 - tAnalysis / tAmbient);
    if (c > vAnalysis)
        c = vAnalysis;
    if (c < 0.0)
        c = 0.0;
    return c;
}

} // namespace

double GasVolumeToSTP(double pressure, double volume, double temperature, CGasCompressibilityBase& source)
{
    const double z = ZOrOne(source, pressure, temperature);
    return pressure * volume / (z * temperature) * kStandardTemperature / kStandardPressure;
}

double DoseMinusFreeSpaceGasClassic(double dose, double volume, double pressure, double alpha)
{
    return dose - (1.0 + alpha * pressure) * volume * pressure / kStandardPressure;
}

double DosePlusFreeSpaceGasClassic(double amount, double volume, double pressure, double alpha)
{
    return amount + (1.0 + alpha * pressure) * volume * pressure / kStandardPressure;
}

double CalcColdFreeSpace(double vAmbient, double vAnalysis, double tAmbient, double tAnalysis)
{
    return ColdPart(vAmbient, vAnalysis, tAmbient, tAnalysis);
}

double FreeSpaceGasWithZ(double vAmbient, double vAnalysis, double pressure, double tAmbient, double tAnalysis,
                         CGasCompressibilityBase& source)
{
    const double c = ColdPart(vAmbient, vAnalysis, tAmbient, tAnalysis);
    return pressure / kStandardPressure *
           ((vAnalysis - c) / ZOrOne(source, pressure, tAmbient) + c / ZOrOne(source, pressure, tAnalysis));
}

double AdsorbedFromDoseWithZ(double dose, double vAmbient, double vAnalysis, double pressure, double tAmbient,
                             double tAnalysis, CGasCompressibilityBase& source, double molarVolume)
{
    const double n = dose - FreeSpaceGasWithZ(vAmbient, vAnalysis, pressure, tAmbient, tAnalysis, source);
    // Z is asked for again without the fallback to 1: a value not above 0 skips the molar-volume
    // correction, although the free-space gas used Z = 1.
    const double z = source.GetZ(pressure, tAnalysis);
    // The adsorbed phase takes up room that was counted as free space, so the amount is scaled up.
    // At 760 mmHg, Tan equal to the standard temperature, Z = 1 and v = 22.414 the divisor is 1 -
    // 0.001 = 0.999.
    if (z > 0.0 && tAnalysis > 0.0)
        return n / (1.0 - pressure * molarVolume * kStandardTemperature /
                              (z * kMolarVolume * tAnalysis * kStandardPressure));
    return n;
}

double DoseFromAdsorbedWithZ(double amount, double vAmbient, double vAnalysis, double pressure, double tAmbient,
                             double tAnalysis, CGasCompressibilityBase& source)
{
    // Reverses AdsorbedFromDoseWithZ only where that call left its molar-volume correction out.
    return amount + FreeSpaceGasWithZ(vAmbient, vAnalysis, pressure, tAmbient, tAnalysis, source);
}

double FreeSpaceGasCorrected(double vAmbient, double vAnalysis, double pressure, double temperature, double alpha,
                             double kappa, double phi)
{
    const double c = ColdPart(vAmbient, vAnalysis, kReferenceAmbient, temperature);
    // The alpha term stays in force above the limit, still weighted by the cold part.
    if (temperature > kColdLimit) {
        kappa = 0.0;
        phi = 0.0;
    }
    return pressure / kStandardPressure * (alpha * pressure * c * (1.0 - kappa) + vAnalysis - phi * c);
}

double DoseMinusFreeSpaceGasCorrected(double dose, double vAmbient, double vAnalysis, double pressure,
                                      double temperature, double alpha, double kappa, double phi)
{
    return dose - FreeSpaceGasCorrected(vAmbient, vAnalysis, pressure, temperature, alpha, kappa, phi);
}

double DosePlusFreeSpaceGasCorrected(double amount, double vAmbient, double vAnalysis, double pressure,
                                     double temperature, double alpha, double kappa, double phi)
{
    return amount + FreeSpaceGasCorrected(vAmbient, vAnalysis, pressure, temperature, alpha, kappa, phi);
}

double ThermalTranspirationFactor(double pressure, double d, double sigma, double t1, double t2, double* factor)
{
    double f = 1.0;
    if (pressure > 0.0 && t1 > 0.0 && t2 > 0.0) {
        const double x = 1000.0 * pressure * d * sigma * sigma / (2.33 * (t1 + t2) / 2.0);
        // For T1 = 77, T2 = 308 and x = 1 the root is 0.5 and the divisor about 1.445, so f is
        // about 0.654.
        f = 1.0 - (1.0 - std::sqrt(t1 / t2)) / ((2.5 * x + 1.0) / (2.0 * x + 1.0) + 0.033 * x * x + 0.245 * x);
    }
    if (factor != nullptr)
        *factor = f;
    return f * pressure;
}
