/*
 * Gives an adsorptive record its starting values and copies one record over another without losing
 * what names the destination. The constructor adds only the cross-sectional area to the
 * initializers in the header, so the percentage list stays empty until SetDefaults sizes it. Many
 * quantity members ask their own formatter for the default, while several plain constants are
 * written here as numbers.
 */
#include "conditions/SAdsorptiveData.h"

SAdsorptiveData::SAdsorptiveData()
{
    // A new record has no names, no physical constants and no mixture; the
    // owning part sets its defaults right away.
    crossSectionalArea = crossSectionalArea.GetFormatter().GetDefault();
}

void SAdsorptiveData::SetDefaults()
{
    description = CStr(3202);
    adsorptive.Empty();
    dosingMode = 0;
    manifoldPressure = manifoldPressure.GetFormatter().GetDefault();
    supercritical = 0;
    nonIdealityFactor = 6.2e-05;
    densityConversionFactor = 0.0015468;
    hardSphereDiameter = 3.86;
    crossSectionalArea = crossSectionalArea.GetFormatter().GetDefault();
    molecularWeight = molecularWeight.GetFormatter().GetDefault();
    mfcGasFactor = mfcGasFactor.GetFormatter().GetDefault();
    psatVsT.SetDefaults();
    fpiFileName.Empty();
    compressibilityCorrection = 0;
    vaporPressureRelation = 0;
    vaporParamA = 0.0;
    vaporParamB = 0.0;
    vaporParamC = 0.0;
    vaporRangeLow = 0.0;
    vaporRangeHigh = 0.0;
    // Leaves exactly five zero entries whatever the list held before, so code may index it up to
    // kMixturePercents - 1 after this call.
    mixturePercents.assign(kMixturePercents, 0.0);
    compressibilityData.SetDefaults();
    dosingOption1 = 0;
    dosingOption2 = 0;
    vaporOption = 0;
    vaporTemperature = vaporTemperature.GetFormatter().GetDefault();
    thermalConductivity = thermalConductivity.GetFormatter().GetDefault();
    isDiluted = 0;
    activeGasPercent = activeGasPercent.GetFormatter().GetDefault();
    carrierGas.Empty();
    activeGas.Empty();
}

void SAdsorptiveData::AssignKeepingIdentity(SAdsorptiveData& destination, const SAdsorptiveData& source)
{
    // These copies must be taken before the whole assignment, which overwrites the members.
    // Everything not saved here, such as the dosing mode and manifold pressure, comes from the
    // source.
    const CStr description = destination.description;
    const CStr adsorptive = destination.adsorptive;
    const DThermalConductivity conductivity = destination.thermalConductivity;
    const std::uint16_t diluted = destination.isDiluted;
    const DActiveGasPctConc percent = destination.activeGasPercent;
    const CStr carrier = destination.carrierGas;
    const CStr active = destination.activeGas;
    destination = source;
    destination.description = description;
    destination.adsorptive = adsorptive;
    destination.thermalConductivity = conductivity;
    destination.isDiluted = diluted;
    destination.activeGasPercent = percent;
    destination.carrierGas = carrier;
    destination.activeGas = active;
}
