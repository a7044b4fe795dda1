#pragma once
// CDegasTable: the heating program of a degas run, one to five steps, each
// a target temperature (°C), a ramp rate (°C/min) and a hold time (min).
// A step keeps one ramp rate per kind of heater hardware; the table's ramp
// kind (not stored) says which counts: 0 the standard ramp, 1 and 2 the
// fine ramp, 3 the heating mantle, 4 the preparation ramp.
//
// Records: table (version 3) = 16-bit step count (at most 5), then one step
// record per step (version 2 adds a spare word); step (version 5) = target,
// the four ramp rates (64-bit doubles) and the hold time (16-bit). Older
// steps: version 1 whole numbers for target, standard ramp and hold time;
// version 2 the standard ramp as a 16-bit number; up to 3 no mantle ramp,
// up to 4 no preparation ramp (both then follow the standard ramp).

#include "foundation/CDataContainer.h"

#include <array>
#include <cstdint>

// Limits and default of one degas quantity (base units).
struct SDegasLimits {
    double minimum;
    double maximum;
    double fallback;
    double Clamp(double value) const { return value < minimum ? minimum : (value > maximum ? maximum : value); }
};

namespace degas {
constexpr SDegasLimits kSoakTemp{20, 450, 30};           // °C
constexpr SDegasLimits kTempTarget{20, 450, 30};         // °C
constexpr SDegasLimits kStandardRamp{5, 20, 10};         // °C/min
constexpr SDegasLimits kFineRamp{0.1, 10, 10};           // °C/min
constexpr SDegasLimits kMantleRamp{0.1, 20, 10};         // °C/min
constexpr SDegasLimits kPrepRamp{0.1, 20, 10};           // °C/min
constexpr SDegasLimits kSoakTime{0, 10000, 10};          // min
constexpr SDegasLimits kEvacRate{1, 50, 5};              // mmHg/s
constexpr SDegasLimits kUnrestrictedEvac{0.5, 30, 5};    // mmHg
constexpr SDegasLimits kVacuumLevel{1e-7, 1000, 0.01};   // mmHg
constexpr SDegasLimits kEvacTime{0, 99999, 10};          // min
constexpr SDegasLimits kHoldPressure{1, 1000, 100};      // mmHg
constexpr int kMaxSteps = 5;
} // namespace degas

class CDegasTableEntry : public CDataContainer {
public:
    CDegasTableEntry() { SetDefaults(); }
    CDegasTableEntry(const CDegasTableEntry&) = default;
    CDegasTableEntry& operator=(const CDegasTableEntry& other);

    std::uint8_t GetVersion() const override { return 5; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 43; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // The ramp rate of a ramp kind (0 for a kind above 4).
    double GetRampRate(int kind) const;
    void SetRampRate(int kind, double value);

    double SoakTemp = degas::kSoakTemp.fallback;
    double StandardRamp = degas::kStandardRamp.fallback;
    double FineRamp = degas::kFineRamp.fallback;
    double MantleRamp = degas::kMantleRamp.fallback;
    double PrepRamp = degas::kPrepRamp.fallback;
    std::uint16_t SoakTime = static_cast<std::uint16_t>(degas::kSoakTime.fallback);
};

class CDegasTable : public CDataContainer {
public:
    explicit CDegasTable(int rampKind = 0) : m_rampKind(rampKind) {}
    CDegasTable(const CDegasTable&) = default;
    CDegasTable& operator=(const CDegasTable& other);

    std::uint8_t GetVersion() const override { return 3; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    // One default step.
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 3u + 43u * m_count; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    std::uint16_t GetCount() const { return m_count; }
    // Inserts a copy at the position (moving later steps up); false when the
    // table is full or the position is past the end.
    bool Insert(const CDegasTableEntry& step, std::uint16_t position);
    // Removes a step; false when it is not there.
    bool Remove(std::uint16_t position);
    void Clear() { m_count = 0; }
    const CDegasTableEntry& GetStep(std::uint16_t index) const { return m_steps[index < degas::kMaxSteps ? index : 0]; }
    CDegasTableEntry& GetStep(std::uint16_t index) { return m_steps[index < degas::kMaxSteps ? index : 0]; }
    int GetRampKind() const { return m_rampKind; }
    void SetRampKind(int kind) { m_rampKind = kind; }

private:
    friend struct SDegasTableMeta;
    std::uint16_t m_count = 0;
    std::array<CDegasTableEntry, degas::kMaxSteps> m_steps;
    int m_rampKind;
};
