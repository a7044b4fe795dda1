#pragma once
// SAdsorptiveData: the properties of one adsorptive gas: names, dosing mode,
// manifold pressure limit, physical constants, saturation pressure against
// temperature, the compressibility source (gas-property table or the
// non-ideality factor), the vapor-pressure equation, a gas mixture of up to
// five gases with their percentages, and the dilution of an active gas in a
// carrier gas. Values in base units. Every adsorptive part owns one.

#include "foundation/CStr.h"
#include "foundation/QuantityTypes.h"
#include "gasprops/CCompressibilityDataContainer.h"
#include "gasprops/CMassSpecList.h"
#include "gasprops/CPsatVsTDC.h"

#include <cstdint>
#include <vector>

// Dosing modes (16-bit): 3 is the vapor mode, 4 the gas-mixture mode.
enum EDosingMode : std::uint16_t { kDosingMode0 = 0, kDosingMode1, kDosingMode2, kDosingVapor, kDosingMixture };

struct SAdsorptiveData {
    static constexpr std::size_t kMixturePercents = 5;

    SAdsorptiveData();
    // Every member but the mixture gases to its default.
    void SetDefaults();
    // Assigns the whole source but keeps the destination's names, thermal
    // conductivity and dilution (the active gas's properties taken over by
    // a diluted adsorptive).
    static void AssignKeepingIdentity(SAdsorptiveData& destination, const SAdsorptiveData& source);

    CStr description;
    CStr adsorptive;
    std::uint16_t dosingMode = 0;
    DManifoldPress manifoldPressure;
    std::uint16_t supercritical = 0;
    double nonIdealityFactor = 0.0;
    double densityConversionFactor = 0.0;
    double hardSphereDiameter = 0.0;
    DAdsorbateCSArea crossSectionalArea;
    DAdsorbateMolWeight molecularWeight;
    DMFCGasConstant mfcGasFactor;
    CPsatVsTDC psatVsT;
    CStr fpiFileName;
    // 0 the gas-property table, 1 the non-ideality factor.
    std::uint16_t compressibilityCorrection = 0;
    // 1: the vapor-pressure equation below is given.
    std::uint16_t vaporPressureRelation = 0;
    DVaporParamA vaporParamA{0.0};
    DVaporParamB vaporParamB{0.0};
    DVaporParamC vaporParamC{0.0};
    DKelvin2 vaporRangeLow{0.0};
    DKelvin2 vaporRangeHigh{0.0};
    CMassSpecList mixtureGases;
    std::vector<double> mixturePercents;
    CCompressibilityDataContainer compressibilityData;
    std::uint16_t dosingOption1 = 0;
    std::uint16_t dosingOption2 = 0;
    std::uint16_t vaporOption = 0;
    DVaporTemperature vaporTemperature;
    DThermalConductivity thermalConductivity;
    std::uint16_t isDiluted = 0;
    DActiveGasPctConc activeGasPercent;
    CStr carrierGas;
    CStr activeGas;
};
