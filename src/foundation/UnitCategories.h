#pragma once
// The unit categories of the system (registered while the program's static
// objects are built) and the default units that ResetUnitDefaults applies.
// Categories with an empty registered name are not stored in the settings
// file; their names here identify them within the system only.

#include "foundation/CUnitCategory.h"

namespace units {

extern CUnitCategory AbsAnlTemp;
extern CUnitCategory AbsTemp;
extern CUnitCategory AbsTempInternalC;
extern CUnitCategory AbsTempRate;
extern CUnitCategory FixedUnit10041;
extern CUnitCategory Area_cm;
extern CUnitCategory MolecularArea;
extern CUnitCategory BJHPoreDim;
extern CUnitCategory BJHPoreDim_Inv;
extern CUnitCategory Poresize;
extern CUnitCategory Poresize_Inv;
extern CUnitCategory FixedUnit10180;
extern CUnitCategory Cumulative;
extern CUnitCategory Cumulative_Alt;
extern CUnitCategory Cumulative_Copy;
extern CUnitCategory FixedUnit10325;
extern CUnitCategory Density;
extern CUnitCategory DifferentialArea;
extern CUnitCategory DifferentialVolume;
extern CUnitCategory SurfaceEnergy;
extern CUnitCategory Force;
extern CUnitCategory GasAdsorbed;
extern CUnitCategory GasQuantity;
extern CUnitCategory GasAdsorbed_Inv;
extern CUnitCategory GasAdsorbed_Alt;
extern CUnitCategory FixedUnit10044;
extern CUnitCategory GasPressure_Ln;
extern CUnitCategory GasAdsorbed_Log;
extern CUnitCategory GasPressure_Log;
extern CUnitCategory GasOutgasRate;
extern CUnitCategory GasPressureSym_Alt;
extern CUnitCategory GasPressure;
extern CUnitCategory GasPressureFlowChem;
extern CUnitCategory GasPressure_Inv;
extern CUnitCategory GasPressureSym_Alt2;
extern CUnitCategory GasPressureRate;
extern CUnitCategory GasPressureRate_B;
extern CUnitCategory GasPressureSym;
extern CUnitCategory GasPressure_Sqrt;
extern CUnitCategory VacuumPressure;
extern CUnitCategory GaugePressure;
extern CUnitCategory GaugePressureRate;
extern CUnitCategory BitmapSize;
extern CUnitCategory Height;
extern CUnitCategory Height_Sq;
extern CUnitCategory Intrusion;
extern CUnitCategory Intrusion_Alt;
extern CUnitCategory Intrusion_Alt2;
extern CUnitCategory GasPressureSym_Alt3;
extern CUnitCategory NoUnit;
extern CUnitCategory LengthVolume;
extern CUnitCategory Length_cm;
extern CUnitCategory Mass;
extern CUnitCategory MolarEnergy;
extern CUnitCategory FixedUnit10319;
extern CUnitCategory FixedUnit10321;
extern CUnitCategory FixedUnit10315;
extern CUnitCategory FixedUnit10317;
extern CUnitCategory Percent;
extern CUnitCategory Pressure;
extern CUnitCategory PressureRate;
extern CUnitCategory Pressure_Inv;
extern CUnitCategory Pressure_InvSq;
extern CUnitCategory RelTemp;
extern CUnitCategory Relation;
extern CUnitCategory RelativePressure;
extern CUnitCategory Length;
extern CUnitCategory Length_Inv;
extern CUnitCategory Length_Sq;
extern CUnitCategory SpecificArea;
extern CUnitCategory FixedUnit10062;
extern CUnitCategory FixedUnit10303;
extern CUnitCategory FixedUnit10068;
extern CUnitCategory FixedUnit10064;
extern CUnitCategory FixedUnit10066;
extern CUnitCategory FixedUnit10282;
extern CUnitCategory Viscosity;
extern CUnitCategory SpecificVolume;
extern CUnitCategory VolumeAbsolute;
extern CUnitCategory VolumeSpecific;
extern CUnitCategory FixedUnit10027;
extern CUnitCategory Volume_cm;
extern CUnitCategory Mass_Copy;
extern CUnitCategory Volume;

// The relative-pressure symbol under which the user's saturation pressure is
// named (units 38 and 39; follows GasPressureSym).
inline CUnitCategory& SatPressureLabel = GasPressureSym_Alt;

// Sets the default unit of every category with a choice, then links the
// followers to their masters. Called by ResetUnitDefaults.
void ApplyUnitDefaults();

} // namespace units
