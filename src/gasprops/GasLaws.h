#pragma once
// Gas-law arithmetic of the isotherm reduction.
//
// Units: pressure P in mmHg, temperature in K, free-space volumes V in cm3
// at standard temperature, gas quantities in cm3 STP. Vamb is the ambient
// free space (the whole tube at Tamb), Van the analysis free space (the
// tube's lower part at Tan in the bath). Z comes from a gas-property source
// (CGasCompressibilityBase::GetZ) and is taken as 1 when it is not above 0.
// The standard temperature is 273.15 K held in single precision, as the
// stored results of the system were computed with it.

#include "gasprops/CGasCompressibilityBase.h"

namespace gaslaw {
constexpr double kStandardPressure = 760.0;                 // mmHg
constexpr double kStandardTemperature = 273.1499938964844;  // K (273.15f)
constexpr double kMolarVolume = 22414.0;                    // cm3 STP per mole
constexpr double kReferenceAmbient = 298.0;                 // K, ambient of the non-ideality rules
constexpr double kColdLimit = 170.0;                        // K, above it the cold-zone corrections vanish
constexpr double kEqualTemperatures = 1e-6;                 // K
} // namespace gaslaw

// P V / (Z T) * Ts / 760: the gas in V at P and T, cm3 STP.
double GasVolumeToSTP(double pressure, double volume, double temperature, CGasCompressibilityBase& source);
// dose - (1 + alpha P) V P / 760
double DoseMinusFreeSpaceGasClassic(double dose, double volume, double pressure, double alpha);
// amount + (1 + alpha P) V P / 760
double DosePlusFreeSpaceGasClassic(double amount, double volume, double pressure, double alpha);
// The cold-zone part c of the analysis free space: Van for equal
// temperatures, else (Van - Vamb) / (1 - Tan / Tamb), at most Van, at least 0.
double CalcColdFreeSpace(double vAmbient, double vAnalysis, double tAmbient, double tAnalysis);
// P / 760 ((Van - c) / Z(P, Tamb) + c / Z(P, Tan)).
double FreeSpaceGasWithZ(double vAmbient, double vAnalysis, double pressure, double tAmbient, double tAnalysis,
                         CGasCompressibilityBase& source);
// n = dose - FreeSpaceGasWithZ; with Z(P, Tan) and Tan above 0 divided by
// 1 - P v Ts / (Z 22414 Tan 760), v the adsorbed phase's molar volume in
// cm3/mol (0 switches the correction off).
double AdsorbedFromDoseWithZ(double dose, double vAmbient, double vAnalysis, double pressure, double tAmbient,
                             double tAnalysis, CGasCompressibilityBase& source, double molarVolume);
// amount + FreeSpaceGasWithZ (no molar-volume term).
double DoseFromAdsorbedWithZ(double amount, double vAmbient, double vAnalysis, double pressure, double tAmbient,
                             double tAnalysis, CGasCompressibilityBase& source);
// G = P / 760 (alpha P c (1 - kappa) + Van - phi c), c the cold part with the
// ambient free space taken at 298 K; kappa and phi are 0 above 170 K.
double FreeSpaceGasCorrected(double vAmbient, double vAnalysis, double pressure, double temperature, double alpha,
                             double kappa, double phi);
double DoseMinusFreeSpaceGasCorrected(double dose, double vAmbient, double vAnalysis, double pressure,
                                      double temperature, double alpha, double kappa, double phi);
double DosePlusFreeSpaceGasCorrected(double amount, double vAmbient, double vAnalysis, double pressure,
                                     double temperature, double alpha, double kappa, double phi);
// Thermal-transpiration correction of a pressure measured at T2 (ambient)
// for gas held at T1 (analysis), by an empirical interpolation between free
// molecular flow (f -> sqrt(T1 / T2) at low pressure) and viscous flow
// (f -> 1 at high pressure): X = 1000 P d sigma^2 / (2.33 (T1 + T2) / 2),
// f = 1 - (1 - sqrt(T1/T2)) / ((2.5 X + 1) / (2 X + 1) + 0.033 X^2 + 0.245 X),
// d the tube's inside diameter, sigma the gas molecule's diameter. Gives
// f P; f also through factor when it is not null (1 when P, T1 or T2 is not
// above 0).
double ThermalTranspirationFactor(double pressure, double d, double sigma, double t1, double t2, double* factor);
