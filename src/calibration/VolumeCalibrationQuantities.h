#pragma once
// The quantities of the volume calibration, each a value with its static
// formatter (limits and default in base units, fixed notation; the edit
// format has the display decimals and no width, except the repeat count's,
// whose edit width is 1):
//
// | type            | unit category | limits          | default | display |
// | DSysVolume      | Volume_cm     | 0.001 .. 1000   | 50      | 9, 4    |
// | DRefVolume      | none          | 0.001 .. 1000   | 400     | 9, 4    |
// | DRefTemp        | AbsTemp       | 263.15 .. 323.15| 273.15  | 6, 2    |
// | UCalRepeatCount | none (16-bit) | 1 .. 9          | 3       | 1, 0    |
//
// The manifold volumes (DSysVolume) follow the user's volume unit (cubic
// centimetres or inches) and the reference temperature the user's
// temperature unit; the reference volume is always in cubic centimetres.
// DRefTemp's limits and default are the single-precision values widened.

#include "foundation/TFormattedNumeric.h"

POROSA_QUANTITY_TYPE(DSysVolume, double)
POROSA_QUANTITY_TYPE(DRefVolume, double)
POROSA_QUANTITY_TYPE(DRefTemp, double)
POROSA_QUANTITY_TYPE(UCalRepeatCount, unsigned short)
