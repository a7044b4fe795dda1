#pragma once
// The named quantity types of the system. Each is a TFormattedNumeric with
// its own static formatter (unit, limits and default in base units, display
// and edit formats); the names with a D prefix hold a double, UI a 16-bit
// unsigned value. Constructing one without a value gives the formatter's
// default; constructing one from a value keeps that value unchanged.
//
// DRegParam is the regularization parameter of the DFT fit and
// DDispServoTarget the servo target shown by the manual-control servo valve;
// their owners' classes refer to them by these names.
//
// Quantity types of the scripts, the service views, the sample tube and the
// HK report are built the same way by their own subsystems.

#include "foundation/TFormattedNumeric.h"

// Every named quantity type with its value type, for code that treats them
// all alike (declarations here, checks in the tests).
#define POROSA_QUANTITY_TYPES(X) \
    X(DRegParam, double) \
    X(DDispServoTarget, double) \
    X(DAbsPressTolerance, double) \
    X(DActiveGasPctConc, double) \
    X(DAdsorbateCSArea, double) \
    X(DAdsorbateMolWeight, double) \
    X(DAlphaS, double) \
    X(DAmbientTemperature, double) \
    X(DBathTemp, double) \
    X(DBETTransform, double) \
    X(DBitmapHeight, double) \
    X(DBitmapWidth, double) \
    X(DCalPressure0_1Scale, double) \
    X(DCalPressure1000Scale, double) \
    X(DCalPressure10Scale, double) \
    X(DCalPressure1Scale, double) \
    X(DCelsius0, double) \
    X(DCelsius2, double) \
    X(DDFTPoreVolume, double) \
    X(DDFTSurfaceArea, double) \
    X(DDFTVolRelError, double) \
    X(DDoseAmount, double) \
    X(DDoseIncrement, double) \
    X(DEquilibrationInterval, double) \
    X(DEvacPress, double) \
    X(DEvacRate, double) \
    X(DEvacRateMin, double) \
    X(DEvacuationTime, double) \
    X(DFreespaceVolume, double) \
    X(DGasMixturePercent, double) \
    X(DGeneric, double) \
    X(DGeneric0, double) \
    X(DGeneric1, double) \
    X(DGeneric4, double) \
    X(DGeneric6, double) \
    X(DHardSphereDiameter, double) \
    X(DHeaterRate, double) \
    X(DHeatingMantleRampRate, double) \
    X(DHeatOfAdsorption, double) \
    X(DHighPressureEquilDelay, double) \
    X(DInversePressure, double) \
    X(DInverseVolume, double) \
    X(DJQCalVac, double) \
    X(DJQEvacRate, double) \
    X(DJQEvacTime, double) \
    X(DJQHoldPress, double) \
    X(DJQRampRate, double) \
    X(DJQTempTarget, double) \
    X(DJQUnresEvac, double) \
    X(DJQVacSet, double) \
    X(DJWRampRate, double) \
    X(DKelvin2, double) \
    X(DLangmuirTransform, double) \
    X(DLength, double) \
    X(DLnPressureAbs, double) \
    X(DLogPressureAbs, double) \
    X(DLogVolumeAds, double) \
    X(DLowPressDose, double) \
    X(DManifoldPress, double) \
    X(DMaxDecants, double) \
    X(DMaxVolumeInc, double) \
    X(DMC1000Torr, double) \
    X(DMC100mTorr, double) \
    X(DMC10Torr, double) \
    X(DMC1Torr, double) \
    X(DMCServoTarget, double) \
    X(DMCServoTarget0, double) \
    X(DMCVacLevel, double) \
    X(DMCVacLevel1, double) \
    X(DMFCGasConstant, double) \
    X(DMolecularDiameter, double) \
    X(DMonolayerCapacity, double) \
    X(DNanoparticleSize, double) \
    X(DNonIdeality, double) \
    X(DNSigma, double) \
    X(DOutgasDuration, double) \
    X(DPoMeasurementInterval, double) \
    X(DPoPress, double) \
    X(DPoreSize, double) \
    X(DPoreVolume, double) \
    X(DPoreWidth, double) \
    X(DPoreWidth3, double) \
    X(DPortVolume, double) \
    X(DPrepRampRate, double) \
    X(DPressure0, double) \
    X(DPressure1, double) \
    X(DPressure2, double) \
    X(DPressure3, double) \
    X(DPressure4, double) \
    X(DPressure5, double) \
    X(DPressureAbs, double) \
    X(DPressureAbsFull, double) \
    X(DPressureAbsHigh, double) \
    X(DPressureAlphaS, double) \
    X(DPressureRel, double) \
    X(DPsatTemperature, double) \
    X(DQuantityDosed, double) \
    X(DRelTemp2, double) \
    X(DSampleDensity, double) \
    X(DSampleMass, double) \
    X(DServoTarget, double) \
    X(DSoakTemp, double) \
    X(DSurfaceArea, double) \
    X(DSurfaceArea0, double) \
    X(DSurfaceEnergy, double) \
    X(DTargetPress1, double) \
    X(DTemperature, double) \
    X(DThermalConductivity, double) \
    X(DThickness, double) \
    X(DVacLevelStd, double) \
    X(DVacSet, double) \
    X(DVacuumLevel, double) \
    X(DVaporParamA, double) \
    X(DVaporParamB, double) \
    X(DVaporParamC, double) \
    X(DVaporTemperature, double) \
    X(DVolAds1, double) \
    X(DVolumeAds, double) \
    X(DVolumeAdsErr, double) \
    X(UIEquilibrationInterval, unsigned short) \
    X(UINVolumePoints, unsigned short) \
    X(UIRampRate, unsigned short) \
    X(UISoakTime, unsigned short) \
    X(DMCManTemp, double) \
    X(DVolAdsSpec2, double)

POROSA_QUANTITY_TYPES(POROSA_QUANTITY_TYPE)

// Formatters used directly rather than through a quantity type: the
// pressures of the report options, the nitrogen saturation-pressure
// diagnostic, the high point of a vacuum-gauge calibration (100 to 3000
// micrometres of mercury) and the manifold temperature of its calibration
// (273.15 to 1273.15 K, single-precision limits).
const TFormatter<double>& NitrogenP0DiagFormatter();
const TFormatter<double>& ReportOptionPressureFormatter();
const TFormatter<double>& CalVacuumScaleFormatter();
const TFormatter<double>& ManifoldTemperatureFormatter();
