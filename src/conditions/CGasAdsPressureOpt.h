#pragma once
// Pressure options: dosing limits and pressure tolerances of an analysis
// that runs by the target pressure table: the low-pressure dose, the
// maximum volume increment, the absolute and relative tolerances, the range
// dosing group (flag, dose, minimum, maximum, maximum decants) and the
// high-pressure equilibration delay.
//
// Stored form (version 5, 79 bytes): u16 range flag, range dose, minimum,
// maximum; u16 low-pressure switch, low-pressure dose (from version 2); u16
// volume switch, maximum increment, absolute and relative tolerance (from
// 3); maximum decants (from 5); delay (from 4; before the decants in
// version 4 because the decants did not exist yet).

#include "conditions/CLinkSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/CDataContainer.h"
#include "foundation/QuantityTypes.h"

#include <cstdint>

class CGasAdsPressureOpt : public CDataContainer, public CLinkSubsetOptions {
public:
    explicit CGasAdsPressureOpt(CCoordSubset* owner) : CLinkSubsetOptions(owner) { SetDefaults(); }
    CGasAdsPressureOpt& operator=(const CGasAdsPressureOpt& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 79; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 5; }

    // The maximum decants (whole) while range dosing is on, else 0.
    std::uint32_t GetRequestMaxDecants() const;
    // The editor's rules: the two switches are never both on after an edit.
    void SetLowPressureDoseSwitch(bool on);
    void SetRangeDosing(bool on);

    void AddReportTables(SReportTables& out, bool absolute, bool headings) const;

    std::uint16_t lowPressureDoseSwitch = 0;
    DLowPressDose lowPressureDose{0.01};
    std::uint16_t volumeIncrementSwitch = 0;
    DMaxVolumeInc maxVolumeIncrement{25.0};
    DAbsPressTolerance absoluteTolerance{5.0};
    double relativeTolerance = 5.0;
    std::uint16_t rangeDosing = 0;
    DLowPressDose rangeDose{0.01};
    double rangeMinimum = 0.0;
    double rangeMaximum = 999.0;
    DMaxDecants maxDecants;
    DHighPressureEquilDelay highPressureDelay;
};

// True when other is above value, or both give the same edit text.
bool IsNotAbove(const DPressureAbs& value, DPressureAbs other);
