#pragma once
// CSimulateDegasHeater: the simulated analyzer's model of one degas
// position. A run evacuates (state 9: value 3 pumps down from 350 by
// 2 x rate + 2 per status step until it falls below the unrestricted-
// evacuation limit in value 2), heats through the program's steps (state 12:
// value 1 grows by a quarter of itself plus 0.1 per step until it passes
// value 2, the step's soak temperature in kelvin), cools (state 14: value 1
// down by 3 per step to 20) and ends (state 2), or holds (state 15) when the
// program's hold option byte is set. The host acknowledges an end (message
// 18) and the position goes idle (state 0) with the rest values.
//
// States: 0 idle, 1 ended by a skip, 2 ended, 9 evacuating, 12 heating,
// 14 cooling, 15 holding, 18 suspended, 19 final phase after the hold.
// All arithmetic is single precision, as on the analyzer; the model checks
// nothing and applies every message in whatever state it finds.

#include "link/CSimDegasPort.h"

#include <array>
#include <cstdint>

class CSimulateDegasHeater : public CSimDegasPort {
public:
    // Offsets in the 80-byte degas entry that the model reads.
    static constexpr std::size_t kEvacRate = 4;        // f32
    static constexpr std::size_t kUnresEvac = 10;      // u16
    static constexpr std::size_t kVacuum = 12;         // u16
    static constexpr std::size_t kStepCount = 16;      // u16
    static constexpr std::size_t kHoldOption = 21;     // u8
    static constexpr std::size_t kStepRamps = 24;      // f32 per step
    static constexpr std::size_t kStepSoaks = 48;      // u16 per step
    static constexpr std::size_t kProgramSize = 80;

    enum : std::int8_t {
        kIdle = 0,
        kSkipped = 1,
        kEnded = 2,
        kEvacuating = 9,
        kHeating = 12,
        kCooling = 14,
        kHolding = 15,
        kSuspended = 18,
        kFinal = 19,
    };

    CSimulateDegasHeater();

    void Start(const std::uint8_t* entry) override;
    void Evacuate(float rate, std::uint16_t limit, std::uint16_t setPoint) override;
    void Cancel() override;
    void Acknowledge() override;
    void Skip() override;
    void Suspend() override;
    SDegasStatusEntry Step() override;

    const SDegasStatusEntry& GetEntry() const { return m_entry; }
    std::uint16_t GetStepIndex() const { return m_stepIndex; }
    std::int32_t GetSavedState() const { return m_savedState; }
    std::uint8_t GetHoldOption() const { return m_program[kHoldOption]; }

private:
    void SetRestValues();
    void EndHold();
    std::uint16_t StepCount() const;
    float StepRamp(std::uint16_t step) const;   // step counted from 1
    float StepSoakKelvin(std::uint16_t step) const;

    SDegasStatusEntry m_entry;
    std::array<std::uint8_t, kProgramSize> m_program{};
    std::uint16_t m_stepIndex = 1;
    bool m_stepAdvanced = true;
    std::int32_t m_savedState = 0;
    bool m_evacuationOnly = false;
};
