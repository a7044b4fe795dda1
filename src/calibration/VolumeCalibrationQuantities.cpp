/*
 * Defines the static formatters of the four volume calibration quantities, which hold their units,
 * limits, defaults and number formats.
 */
#include "calibration/VolumeCalibrationQuantities.h"

#include "foundation/CCompositeUnit.h"
#include "foundation/QuantityFormatter.h"
#include "foundation/UnitCategories.h"

// After the unit come minimum, maximum and default, then the display format and the edit format.
// CCalVolumeState takes its fallback values and range checks from these formatters, so a change
// here also affects which saved values it accepts.
POROSA_QUANTITY_FORMATTER(DSysVolume, double, CCompositeUnit({&units::Volume_cm}), 0.001, 1000.0, 50.0,
                          FixedNumberFormat(9, 4), FixedNumberFormat(0, 4))
POROSA_QUANTITY_FORMATTER(DRefVolume, double, CCompositeUnit(), 0.001, 1000.0, 400.0, FixedNumberFormat(9, 4),
                          FixedNumberFormat(0, 4))
POROSA_QUANTITY_FORMATTER(DRefTemp, double, CCompositeUnit({&units::AbsTemp}), static_cast<double>(263.15f),
                          static_cast<double>(323.15f), static_cast<double>(273.15f), FixedNumberFormat(6, 2),
                          FixedNumberFormat(0, 2))
POROSA_QUANTITY_FORMATTER(UCalRepeatCount, unsigned short, CCompositeUnit(), 1, 9, 3, FixedNumberFormat(1, 0),
                          FixedNumberFormat(1, 0))
