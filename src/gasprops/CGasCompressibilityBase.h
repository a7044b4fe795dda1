#pragma once
// CGasCompressibilityBase: a gas-property source. Every non-ideality and
// phase calculation asks one: the compressibility factor Z of the analysis
// gas at a pressure and temperature, its saturation (or sublimation)
// pressure at a temperature and the inverse, its liquid molar volume, and a
// few constants. Implemented by the gas-property table (CGasCompressibilityTable)
// and by the equation-of-state library source (CNISTRefPropCompressibility).
//
// Units: pressure mmHg, temperature K, liquid molar volume cm3/mol,
// molecular weight g/mol.

#include <cstdint>

class CGasCompressibilityBase {
public:
    virtual ~CGasCompressibilityBase() = default;

    // Z at (P, T); 0 or less when the source has no value there.
    virtual double GetZAt(double pressure, double temperature) = 0;
    // True when a value was produced (pressure untouched otherwise).
    virtual bool GetSaturationPressure(double& pressure, double temperature, bool sublimation) = 0;
    virtual bool GetSaturationTemperature(double& temperature, double pressure, bool sublimation) = 0;
    // 0 when not available.
    virtual double GetLiquidMolarVolume(double temperature) = 0;
    virtual std::int32_t GetNumberOfAtoms() = 0;
    virtual double GetMolecularWeight() = 0;
    virtual double GetCriticalTemperature() = 0;
    virtual double GetCriticalPressure() = 0;   // mmHg
    virtual double GetTriplePointTemperature() = 0;

    // Z for the gas laws and the reduction: Z at (P, T) when above 0;
    // otherwise, when the saturation temperature Ts at P (sublimation
    // allowed) lies within 5 K of T, Z at (P, Ts). temperatureUsed (when
    // given) gets T, or Ts whenever Z at (P, T) was not above 0. The result
    // may still be 0 or less; callers then treat the gas as ideal.
    double GetZ(double pressure, double temperature, double* temperatureUsed = nullptr);
};
