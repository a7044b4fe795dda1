// The static formatters of the named quantity types.
//
// The generic types (DGeneric0 .. DGeneric6) span the whole double range:
// their minimum is the lowest double, so negative values are in range.
#include "foundation/QuantityTypes.h"

#include "foundation/QuantityFormatter.h"
#include "foundation/UnitCategories.h"

#include <limits>

namespace {

// Turns one row of figures per quantity type (unit, limits, default, display format, edit format)
// into the member function that hands out that type's TFormatter. Four free functions near the end
// build the same kind of object by hand and are reached by function name instead of through a
// quantity type. The formats come from Fmt, except the two of DVacuumLevel, which are written out
// as SNumberFormat values. Each function keeps its own static pointer, so the rows depend on no
// order among themselves and a change to one range reaches no other formatter. Both notation
// constants are fixed at compile time, so they are already valid when another file's static
// initialisation asks for a formatter.
constexpr std::int32_t kF = SNumberFormat::kFixed;
constexpr std::int32_t kE = SNumberFormat::kScientific;

// Packs width, digits and notation into a format that is returned by value, so a row can build its
// display and edit formats in place. Unlike FixedNumberFormat it takes the notation as an
// argument, which the scientific rows need. The two leading arguments have the same type and the
// compiler will not notice a swap: Fmt(8, 5, kF) asks for 5 decimals in at least 8 characters,
// Fmt(5, 8, kF) for 8 decimals. Nothing is range-checked here.
SNumberFormat Fmt(std::int32_t width, std::int32_t digits, std::int32_t notation)
{
    // Only three members are assigned below; whatever else SNumberFormat holds stays as its
    // default construction leaves it. A format that needs other values there has to be written out
    // in full, as the rows of DVacuumLevel do with their six-value lists.
    SNumberFormat f;
    // A minimum, not a limit, that counts the sign and the point as well as the digits. DGeneric
    // shows the sum: its lowest value -10000 with 4 decimals is -10000.0000, which is 11
    // characters, the width given there. Most edit formats pass 0, which asks for no minimum, so
    // the text is no longer than the number itself.
    f.width = width;
    // Too few digits hide small values completely. The default 6.2e-05 of DNonIdeality reads
    // 0.0000620 with the 7 decimals of its row, but would read 0.0000 with 4. Check the smallest
    // value that matters, not just the maximum, before lowering this figure in a row.
    f.digits = digits;
    // Carried as a plain integer, so the compiler accepts any number here; the rows keep to kF and
    // kE.
    f.notation = notation;
    return f;
}

} // namespace

// Arguments in order: type name, value type, unit, minimum, maximum, default, display format, edit
// format. Each default lies within its limits, ends included; a new row should keep to that. For
// DRegParam the maximum 10 with 5 decimals is 10.00000, exactly its width of 8. The preprocessor
// splits arguments at commas that are not inside parentheses, and braces give no protection. Unit
// lists are covered by the parentheses of CCompositeUnit, but the brace lists of DVacuumLevel need
// the extra pair around them, without which the row would pass too many arguments.
POROSA_QUANTITY_FORMATTER(DRegParam, double, CCompositeUnit(), 0.0, 10.0, 0.0, Fmt(8, 5, kF), Fmt(8, 5, kF))
POROSA_QUANTITY_FORMATTER(DDispServoTarget, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 760.0, Fmt(7, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DAbsPressTolerance, double, CCompositeUnit({&units::GasPressure}), 0.0, 760.0, 5.0, Fmt(7, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DActiveGasPctConc, double, CCompositeUnit({&units::Percent}), 0.0, 100.0, 0.0, Fmt(7, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DAdsorbateCSArea, double, CCompositeUnit({&units::MolecularArea}), 0.001, 99.999, 0.162, Fmt(6, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DAdsorbateMolWeight, double, CCompositeUnit(), 2.0, 1000.0, 28.01, Fmt(7, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DAlphaS, double, CCompositeUnit(), 0.0, 1000.0, 1.0, Fmt(9, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DAmbientTemperature, double, CCompositeUnit({&units::AbsTemp}), 283.1499938964844, 323.1499938964844, 295.1499938964844, Fmt(6, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DBathTemp, double, CCompositeUnit({&units::AbsAnlTemp}), 0.0, 999.0, 77.3, Fmt(7, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DBETTransform, double, CCompositeUnit({&units::GasAdsorbed_Inv}), 0.0, 99.999999, 1.0, Fmt(9, 6, kF), Fmt(0, 6, kF))
POROSA_QUANTITY_FORMATTER(DBitmapHeight, double, CCompositeUnit({&units::BitmapSize}), 0.1, 7.5, 0.25, Fmt(5, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DBitmapWidth, double, CCompositeUnit({&units::BitmapSize}), 0.1, 7.5, 2.0, Fmt(5, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DCalPressure0_1Scale, double, CCompositeUnit({&units::GasPressure}), 0.05, 0.1, 0.076, Fmt(8, 6, kF), Fmt(0, 6, kF))
POROSA_QUANTITY_FORMATTER(DCalPressure1000Scale, double, CCompositeUnit({&units::GasPressure}), 500.0, 1000.0, 760.0, Fmt(7, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DCalPressure10Scale, double, CCompositeUnit({&units::GasPressure}), 5.0, 10.0, 7.6, Fmt(7, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DCalPressure1Scale, double, CCompositeUnit({&units::GasPressure}), 0.5, 1.0, 0.76, Fmt(7, 5, kF), Fmt(0, 5, kF))
POROSA_QUANTITY_FORMATTER(DCelsius0, double, CCompositeUnit({&units::AbsTempInternalC}), 0.0, 1000.0, 0.0, Fmt(4, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DCelsius2, double, CCompositeUnit({&units::AbsTempInternalC}), 0.0, 1000.0, 0.0, Fmt(7, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DDFTPoreVolume, double, CCompositeUnit({&units::SpecificVolume}), 0.0, 10.0, 0.0, Fmt(8, 5, kF), Fmt(8, 5, kF))
POROSA_QUANTITY_FORMATTER(DDFTSurfaceArea, double, CCompositeUnit({&units::SpecificArea}), 0.0, 2000.0, 0.0, Fmt(8, 3, kF), Fmt(8, 3, kF))
POROSA_QUANTITY_FORMATTER(DDFTVolRelError, double, CCompositeUnit(), -9.999999, 9.999999, 0.0, Fmt(10, 6, kF), Fmt(10, 6, kF))
POROSA_QUANTITY_FORMATTER(DDoseAmount, double, CCompositeUnit({&units::GasAdsorbed}), 0.001, 10.0, 0.001, Fmt(6, 3, kF), Fmt(6, 3, kF))
POROSA_QUANTITY_FORMATTER(DDoseIncrement, double, CCompositeUnit({&units::GasAdsorbed}), 0.0, 999.0, 1.0, Fmt(8, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DEquilibrationInterval, double, CCompositeUnit({&units::FixedUnit10066}), 1.0, 10000.0, 5.0, Fmt(5, 0, kF), Fmt(5, 0, kF))
POROSA_QUANTITY_FORMATTER(DEvacPress, double, CCompositeUnit({&units::GasPressure}), 0.5, 30.0, 5.0, Fmt(4, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DEvacRate, double, CCompositeUnit({&units::GasPressureRate}), 1.0, 50.0, 5.0, Fmt(5, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DEvacRateMin, double, CCompositeUnit({&units::GasPressureRate_B}), 1.0, 50.0, 5.0, Fmt(5, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DEvacuationTime, double, CCompositeUnit({&units::FixedUnit10303}), 0.0, 999.99, 0.1, Fmt(6, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DFreespaceVolume, double, CCompositeUnit({&units::Volume}), 0.0, 9999.0, 1.0, Fmt(9, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DGasMixturePercent, double, CCompositeUnit({&units::Percent}), 0.0, 100.0, 0.0, Fmt(8, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DGeneric, double, CCompositeUnit(), -10000.0, 10000.0, 0.0, Fmt(11, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DGeneric0, double, CCompositeUnit(), std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.0, Fmt(12, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DGeneric1, double, CCompositeUnit(), std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.0, Fmt(12, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DGeneric4, double, CCompositeUnit(), std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.0, Fmt(12, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DGeneric6, double, CCompositeUnit(), std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.0, Fmt(12, 6, kF), Fmt(0, 6, kF))
POROSA_QUANTITY_FORMATTER(DHardSphereDiameter, double, CCompositeUnit({&units::Length}), 1.0, 10.0, 3.86, Fmt(4, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DHeaterRate, double, CCompositeUnit({&units::AbsTempRate}), 0.1, 10.0, 5.0, Fmt(4, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DHeatingMantleRampRate, double, CCompositeUnit({&units::AbsTempRate}), 0.1, 20.0, 10.0, Fmt(4, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DHeatOfAdsorption, double, CCompositeUnit({&units::MolarEnergy}), 0.001, 1000.0, 1.0, Fmt(8, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DHighPressureEquilDelay, double, CCompositeUnit({&units::FixedUnit10066}), 1.0, 10000.0, 600.0, Fmt(5, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DInversePressure, double, CCompositeUnit({&units::GasPressure_Inv}), 0.0, 99.999999, 1.0, Fmt(9, 6, kF), Fmt(0, 6, kF))
POROSA_QUANTITY_FORMATTER(DInverseVolume, double, CCompositeUnit({&units::GasAdsorbed_Inv}), 0.0, 99.999999, 1.0, Fmt(9, 6, kF), Fmt(0, 6, kF))
POROSA_QUANTITY_FORMATTER(DJQCalVac, double, CCompositeUnit({&units::VacuumPressure}), 1.0, 30.0, 1.0, Fmt(2, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DJQEvacRate, double, CCompositeUnit({&units::GasPressureRate}), 1.0, 50.0, 5.0, Fmt(4, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DJQEvacTime, double, CCompositeUnit({&units::FixedUnit10064}), 0.0, 99999.0, 10.0, Fmt(5, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DJQHoldPress, double, CCompositeUnit({&units::GasPressure}), 1.0, 1000.0, 100.0, Fmt(4, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DJQRampRate, double, CCompositeUnit({&units::AbsTempRate}), 0.1, 10.0, 10.0, Fmt(4, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DJQTempTarget, double, CCompositeUnit({&units::AbsTempInternalC}), 20.0, 450.0, 30.0, Fmt(3, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DJQUnresEvac, double, CCompositeUnit({&units::GasPressure}), 0.5, 30.0, 5.0, Fmt(4, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DJQVacSet, double, CCompositeUnit({&units::VacuumPressure}), 1.0, 500.0, 10.0, Fmt(3, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DJWRampRate, double, CCompositeUnit({&units::AbsTempRate}), 5.0, 20.0, 10.0, Fmt(2, 0, kF), Fmt(2, 0, kF))
POROSA_QUANTITY_FORMATTER(DKelvin2, double, CCompositeUnit({&units::AbsTemp}), 0.0, 1000.0, 0.0, Fmt(7, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DLangmuirTransform, double, CCompositeUnit({&units::GasPressure, &units::GasAdsorbed_Inv}), 0.0, 99999.999, 1.0, Fmt(9, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DLength, double, CCompositeUnit({&units::Length}), 0.0, 100.0, 1.0, Fmt(8, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DLnPressureAbs, double, CCompositeUnit({&units::GasPressure_Ln}), -12.0, 7.0, 0.0, Fmt(8, 5, kF), Fmt(0, 5, kF))
POROSA_QUANTITY_FORMATTER(DLogPressureAbs, double, CCompositeUnit({&units::GasPressure_Log}), -5.0, 3.0, 0.0, Fmt(7, 5, kF), Fmt(7, 5, kF))
POROSA_QUANTITY_FORMATTER(DLogVolumeAds, double, CCompositeUnit({&units::GasAdsorbed_Log}), -4.0, 4.0, -4.0, Fmt(6, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DLowPressDose, double, CCompositeUnit({&units::GasAdsorbed}), 0.01, 50.0, 0.01, Fmt(7, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DManifoldPress, double, CCompositeUnit({&units::GasPressure}), 0.01, 7650.0, 925.0, Fmt(7, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DMaxDecants, double, CCompositeUnit(), 0.0, 6.0, 6.0, Fmt(2, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DMaxVolumeInc, double, CCompositeUnit({&units::GasAdsorbed}), 0.001, 999.0, 25.0, Fmt(9, 5, kF), Fmt(0, 5, kF))
POROSA_QUANTITY_FORMATTER(DMC1000Torr, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 0.0, Fmt(7, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DMC100mTorr, double, CCompositeUnit({&units::GasPressure}), 0.0, 0.1, 0.0, Fmt(8, 6, kF), Fmt(0, 6, kF))
POROSA_QUANTITY_FORMATTER(DMC10Torr, double, CCompositeUnit({&units::GasPressure}), 0.0, 10.0, 0.0, Fmt(7, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DMC1Torr, double, CCompositeUnit({&units::GasPressure}), 0.0, 1.0, 0.0, Fmt(7, 5, kF), Fmt(0, 5, kF))
POROSA_QUANTITY_FORMATTER(DMCServoTarget, double, CCompositeUnit({&units::GasPressure}), 0.0, 925.0, 760.0, Fmt(5, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DMCServoTarget0, double, CCompositeUnit({&units::GasPressure}), 0.0, 925.0, 760.0, Fmt(3, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DMCVacLevel, double, CCompositeUnit({&units::VacuumPressure}), 1.0, 1000.0, 3.0, Fmt(4, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DMCVacLevel1, double, CCompositeUnit({&units::VacuumPressure}), 1.0, 1000.0, 3.0, Fmt(6, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DMFCGasConstant, double, CCompositeUnit(), 0.01, 2.0, 1.0, Fmt(5, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DMolecularDiameter, double, CCompositeUnit({&units::Length}), 1.0, 99999.999, 1.0, Fmt(9, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DMonolayerCapacity, double, CCompositeUnit({&units::GasAdsorbed}), 0.0001, 999.9999, 1.0, Fmt(8, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DNanoparticleSize, double, CCompositeUnit({&units::Length}), 0.0, 9999.999, 10.0, Fmt(8, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DNonIdeality, double, CCompositeUnit(), -1.0, 1.0, 6.2e-05, Fmt(10, 7, kF), Fmt(0, 7, kF))
POROSA_QUANTITY_FORMATTER(DNSigma, double, CCompositeUnit(), 0.0, 9.0, 3.0, Fmt(3, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DOutgasDuration, double, CCompositeUnit({&units::FixedUnit10066}), 60.0, 99999.0, 180.0, Fmt(5, 0, kF), Fmt(5, 0, kF))
POROSA_QUANTITY_FORMATTER(DPoMeasurementInterval, double, CCompositeUnit({&units::FixedUnit10064}), 1.0, 30000.0, 120.0, Fmt(5, 0, kF), Fmt(5, 0, kF))
POROSA_QUANTITY_FORMATTER(DPoPress, double, CCompositeUnit({&units::GasPressure}), 0.1, 999999.0, 760.0, Fmt(10, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DPoreSize, double, CCompositeUnit({&units::Length, &units::BJHPoreDim}), 1.0, 99999.999, 1.0, Fmt(9, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DPoreVolume, double, CCompositeUnit({&units::SpecificVolume}), 0.0, 99.999999, 1.0, Fmt(9, 6, kF), Fmt(0, 6, kF))
POROSA_QUANTITY_FORMATTER(DPoreWidth, double, CCompositeUnit({&units::Length}), 0.01, 10000.0, 0.01, Fmt(8, 2, kF), Fmt(8, 2, kF))
POROSA_QUANTITY_FORMATTER(DPoreWidth3, double, CCompositeUnit({&units::Length}), 1.0, 99999.999, 1.0, Fmt(9, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DPortVolume, double, CCompositeUnit({&units::Volume}), 0.0, 9.9999, 0.0, Fmt(6, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DPrepRampRate, double, CCompositeUnit({&units::AbsTempRate}), 0.1, 20.0, 10.0, Fmt(4, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DPressure0, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 0.0, Fmt(4, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DPressure1, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 0.0, Fmt(6, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DPressure2, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 0.0, Fmt(7, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DPressure3, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 0.0, Fmt(8, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DPressure4, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 0.0, Fmt(9, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DPressure5, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 0.0, Fmt(10, 5, kF), Fmt(0, 5, kF))
POROSA_QUANTITY_FORMATTER(DPressureAbs, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 760.0, Fmt(11, 6, kF), Fmt(0, 6, kF))
POROSA_QUANTITY_FORMATTER(DPressureAbsFull, double, CCompositeUnit({&units::GasPressure}), 0.0, 380000.0, 760.0, Fmt(6, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DPressureAbsHigh, double, CCompositeUnit({&units::GasPressure}), 0.0, 7500.0, 760.0, Fmt(11, 6, kF), Fmt(0, 6, kF))
POROSA_QUANTITY_FORMATTER(DPressureAlphaS, double, CCompositeUnit({&units::RelativePressure}), 1e-09, 1.0, 1.0, Fmt(11, 9, kF), Fmt(0, 9, kF))
POROSA_QUANTITY_FORMATTER(DPressureRel, double, CCompositeUnit({&units::RelativePressure}), 0.0, 1.0, 1.0, Fmt(11, 9, kF), Fmt(0, 9, kF))
POROSA_QUANTITY_FORMATTER(DPsatTemperature, double, CCompositeUnit({&units::AbsAnlTemp}), 0.0, 999.0, 0.0, Fmt(6, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DQuantityDosed, double, CCompositeUnit({&units::GasQuantity}), 0.0, 10000.0, 0.0001, Fmt(10, 4, kF), Fmt(0, 4, kF))
// A temperature difference (kelvin and degrees Celsius alike, no offset):
// the calibration display's manifold temperature offset.
POROSA_QUANTITY_FORMATTER(DRelTemp2, double, CCompositeUnit({&units::RelTemp}), 0.0, 1000.0, 0.0, Fmt(7, 2, kF),
                          Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DSampleDensity, double, CCompositeUnit({&units::Density}), 0.0, 99.999, 1.0, Fmt(6, 3, kF), Fmt(0, 3, kF))
POROSA_QUANTITY_FORMATTER(DSampleMass, double, CCompositeUnit({&units::Mass}), 0.0001, 999.9999, 1.0, Fmt(8, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DServoTarget, double, CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 760.0, Fmt(6, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DSoakTemp, double, CCompositeUnit({&units::AbsTempInternalC}), 20.0, 450.0, 30.0, Fmt(3, 0, kF), Fmt(3, 0, kF))
POROSA_QUANTITY_FORMATTER(DSurfaceArea, double, CCompositeUnit({&units::SpecificArea}), 0.0001, 9999.9999, 1.0, Fmt(9, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DSurfaceArea0, double, CCompositeUnit({&units::SpecificArea}), 0.0, 9999.9999, 0.0, Fmt(9, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DSurfaceEnergy, double, CCompositeUnit({&units::SurfaceEnergy}), 0.0, 1000.0, 0.0, Fmt(7, 2, kF), Fmt(7, 2, kF))
POROSA_QUANTITY_FORMATTER(DTargetPress1, double, CCompositeUnit({&units::GasPressure}), 0.0, 1050.0, 925.0, Fmt(7, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DTemperature, double, CCompositeUnit({&units::AbsTemp}), 10.0, 50.0, 25.0, Fmt(5, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DThermalConductivity, double, CCompositeUnit(), 0.01, 100.0, 1.0, Fmt(6, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DThickness, double, CCompositeUnit({&units::Length}), 0.0, 100.0, 1.0, Fmt(8, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DVacLevelStd, double, CCompositeUnit({&units::GasPressure}), 1e-07, 1000.0, 0.01, Fmt(9, 2, kE), Fmt(0, 0, kE))
POROSA_QUANTITY_FORMATTER(DVacSet, double, CCompositeUnit({&units::VacuumPressure}), 1.0, 500.0, 10.0, Fmt(3, 0, kF), Fmt(0, 0, kF))
POROSA_QUANTITY_FORMATTER(DVacuumLevel, double, CCompositeUnit({&units::GasPressure}), 1e-08, 1.0, 0.05, (SNumberFormat{8, 1, SNumberFormat::kScientific, -8.0, 0.0, 0}), (SNumberFormat{0, 1, SNumberFormat::kScientific, -8.0, 0.0, 0}))
POROSA_QUANTITY_FORMATTER(DVaporParamA, double, CCompositeUnit(), 0.0, 9999.9999, 0.0, Fmt(9, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DVaporParamB, double, CCompositeUnit(), 0.0, 9999.9999, 0.0, Fmt(9, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DVaporParamC, double, CCompositeUnit(), -400.0, 0.0, 0.0, Fmt(9, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DVaporTemperature, double, CCompositeUnit({&units::AbsTempInternalC}), 20.0, 43.0, 43.0, Fmt(4, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DVolAds1, double, CCompositeUnit({&units::GasQuantity}), 0.0, 1000.0, 0.0, Fmt(6, 1, kF), Fmt(0, 1, kF))
POROSA_QUANTITY_FORMATTER(DVolumeAds, double, CCompositeUnit({&units::GasAdsorbed}), 0.0, 10000.0, 0.0001, Fmt(10, 4, kF), Fmt(0, 4, kF))
POROSA_QUANTITY_FORMATTER(DVolumeAdsErr, double, CCompositeUnit({&units::GasAdsorbed}), -10000.0, 10000.0, 0.0, Fmt(10, 5, kF), Fmt(0, 5, kF))
const TFormatter<double>& NitrogenP0DiagFormatter()
{
    // The unit, limits, default and both formats equal those of DPressure2, yet this is a separate
    // object, so a change to one does not carry over to the other. The maximum 1000 with 2
    // decimals is 1000.00, which fills the 7 characters of the display width.
    static const auto* f = new TFormatter<double>(CCompositeUnit({&units::GasPressure}), 0.0, 1000.0, 0.0, Fmt(7, 2, kF), Fmt(0, 2, kF));
    // The pointer is set once and the object is not deleted, so a caller may keep the reference
    // for the rest of the process instead of calling again.
    return *f;
}

// Formatter for a vacuum scale in whole units of VacuumPressure, from 100 to 3000. The default
// equals the minimum, so a value that starts from the default is already at the low end and can
// only be raised. If the lower limit is ever raised, the default has to move with it or it falls
// out of range.
const TFormatter<double>& CalVacuumScaleFormatter()
{
    // C++ runs the initialiser of a local static once, even when several threads make the first
    // call together, so no lock is needed here. With no decimals the maximum reads 3000 and fills
    // the display width of 4, while 100 is one character short of it and gets padded.
    static const auto* f = new TFormatter<double>(CCompositeUnit({&units::VacuumPressure}), 100.0, 3000.0, 100.0,
                                                  Fmt(4, 0, kF), Fmt(0, 0, kF));
    // Later calls come straight here: the initialiser above is skipped and the same object is
    // returned each time.
    return *f;
}

// Formatter for a temperature in the AbsTemp category. Read as kelvin, the limits correspond to 0
// and 1000 degrees Celsius and the default to 20. The upper limit with 2 decimals reads 1273.15,
// which is the 7 characters of the display width.
const TFormatter<double>& ManifoldTemperatureFormatter()
{
    // The f suffix matters, because the limits are the single-precision neighbours of the written
    // figures. 273.15f widened to double is 273.149993896484375, about 0.000006 below 273.15, and
    // 1273.15f is 1273.1500244140625, slightly above 1273.15. Both a float 273.15 and a double
    // 273.15 therefore lie within the limits. With plain double literals a value that had passed
    // through a float at the lower end would fall just below the minimum. The limits of
    // DAmbientTemperature, such as 283.1499938964844, carry the same rounding written out as
    // decimals.
    static const auto* f = new TFormatter<double>(CCompositeUnit({&units::AbsTemp}), static_cast<double>(273.15f),
                                                  static_cast<double>(1273.15f), static_cast<double>(293.15f),
                                                  Fmt(7, 2, kF), Fmt(0, 2, kF));
    // The reference is to const, so every caller sees the same limits and cannot adjust them for
    // itself through it.
    return *f;
}

// Has the unit, minimum, default and formats of DPressureAbs but a far higher maximum,
// 150012.312261 in place of 1000. Using the formatter of DPressureAbs in its place would leave
// pressures above 1000 outside the limits.
const TFormatter<double>& ReportOptionPressureFormatter()
{
    // The display width of 11 is filled by four digits before the point, as in 1000.000000. Larger
    // values simply run longer: the maximum takes 13 characters, so a column laid out for 11 must
    // allow for two more. The maximum itself has six decimals, as many as both formats show, so it
    // appears without rounding.
    static const auto* f = new TFormatter<double>(CCompositeUnit({&units::GasPressure}), 0.0, 150012.312261, 760.0, Fmt(11, 6, kF), Fmt(0, 6, kF));
    return *f;
}

// The unsigned short rows hold whole numbers only, so their formats have 0 decimals, and their
// limits must stay between 0 and 65535; the largest used is 10000. UIEquilibrationInterval repeats
// the unit, limits, default and formats of DEquilibrationInterval, and UIRampRate those of
// DJWRampRate. Nothing ties these pairs together, so a range that should stay equal in both forms
// has to be changed in both rows. The last two rows return to double: value type is chosen per
// row, not by position in the list.
POROSA_QUANTITY_FORMATTER(UIEquilibrationInterval, unsigned short, CCompositeUnit({&units::FixedUnit10066}), 1, 10000, 5, Fmt(5, 0, kF), Fmt(5, 0, kF))
POROSA_QUANTITY_FORMATTER(UINVolumePoints, unsigned short, CCompositeUnit(), 2, 1000, 10, Fmt(4, 0, kF), Fmt(4, 0, kF))
POROSA_QUANTITY_FORMATTER(UIRampRate, unsigned short, CCompositeUnit({&units::AbsTempRate}), 5, 20, 10, Fmt(2, 0, kF), Fmt(2, 0, kF))
POROSA_QUANTITY_FORMATTER(UISoakTime, unsigned short, CCompositeUnit({&units::FixedUnit10064}), 0, 10000, 10, Fmt(5, 0, kF), Fmt(5, 0, kF))
POROSA_QUANTITY_FORMATTER(DMCManTemp, double, CCompositeUnit({&units::AbsTemp}), 0.0, 50.0, 25.0, Fmt(5, 2, kF), Fmt(0, 2, kF))
POROSA_QUANTITY_FORMATTER(DVolAdsSpec2, double, CCompositeUnit({&units::GasAdsorbed}), 0.0, 1000.0, 0.0, Fmt(9, 2, kF), Fmt(0, 2, kF))
