#pragma once
// The volume calibration's saved state (section 1358 of the unit's state
// file, version 1): what a restart needs to take a measured run up again.
// Body, little-endian: reference temperature (double, K), repetitions
// (16-bit), runs averaged (16-bit), then wizard state and type (16-bit
// each). Records written before the last two fields existed end early and
// read as state 0, type 0. Counts outside 1 to 9 and a temperature
// outside its limits (a damaged file) read as the defaults.

#include "calibration/VolumeCalibrationQuantities.h"
#include "foundation/CDataContainer.h"

#include <cstdint>

class CCalVolumeState : public CDataContainer {
public:
    static constexpr std::uint16_t kSubsetType = 1358;
    // Wizard states.
    enum EState : std::uint16_t { kIdle = 0, kChoice = 1, kConditions = 2, kRunning = 3, kResults = 4 };

    DRefTemp referenceTemperature; // K, shown in the user's temperature unit
    // Both counts are UCalRepeatCount values (1 to 9, default 3); they stay
    // plain numbers for the spin fields bound to them.
    std::uint16_t repetitions = 3;
    std::uint16_t runsAveraged = 3;
    std::uint16_t state = kIdle;
    std::uint16_t type = 0;

    CCalVolumeState() { SetDefaults(); }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 17; }
    std::uint8_t GetVersion() const override { return 1; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
};
