/*
 * Runs one degas position as a state machine over its own copy of the 80-byte program. Messages
 * from the host change the state at once, while Step advances the run by one period and returns a
 * copy of the entry. The values change meaning with the state, so the move from evacuating to
 * heating rewrites all four. Evacuate and EndHold edit the stored program, and their edits last
 * until Start copies in a new entry.
 */
#include "link/CSimulateDegasHeater.h"

#include <cstring>

#include "link/WireBytes.h"

namespace {
// What an idle position reports: no rate, the soak limit at 450 °C in
// kelvin, and two fixed gauge readings.
constexpr float kRestValues[4] = {0.0f, 723.15f, 2.2f, 3.3f};
constexpr float kStartPressure = 350.0f;
constexpr float kKelvinOffset = 273.15f;
constexpr float kCoolingPerStep = 3.0f;
constexpr float kCoolEnd = 20.0f;
constexpr float kFinalEnd = 50.0f;
constexpr float kHoldRestart = 0.1f;
} // namespace

CSimulateDegasHeater::CSimulateDegasHeater() = default;

void CSimulateDegasHeater::SetRestValues()
{
    for (int i = 0; i < 4; ++i)
        m_entry.values[i] = kRestValues[i];
}

std::uint16_t CSimulateDegasHeater::StepCount() const { return wire::U16(m_program.data(), kStepCount); }

// Step numbers past the six stored ramps and eight stored soak
// temperatures read as zero rather than past the entry.
float CSimulateDegasHeater::StepRamp(std::uint16_t step) const
{
    if (step < 1 || step > 6)
        return 0.0f;
    // Step 3 is read at 24 + 8 = 32. A seventh ramp would fall on 48, where the soak temperatures
    // begin.
    return wire::F32(m_program.data(), kStepRamps + 4u * (step - 1u));
}

float CSimulateDegasHeater::StepSoakKelvin(std::uint16_t step) const
{
    if (step < 1 || step > 8)
        return kKelvinOffset;
    // Soaks are stored as whole degrees Celsius: 450 becomes 723.15.
    return static_cast<float>(wire::U16(m_program.data(), kStepSoaks + 2u * (step - 1u))) + kKelvinOffset;
}

void CSimulateDegasHeater::Start(const std::uint8_t* entry)
{
    // Without an entry the stored program runs again, with any edits made to it since.
    if (entry)
        std::memcpy(m_program.data(), entry, kProgramSize);
    m_entry.state = kEvacuating;
    m_stepIndex = 1;
    m_evacuationOnly = false;
    m_entry.values[0] = wire::F32(m_program.data(), kEvacRate);
    m_entry.values[1] = static_cast<float>(wire::U16(m_program.data(), kUnresEvac));
    m_entry.values[2] = kStartPressure;
}

void CSimulateDegasHeater::Evacuate(float rate, std::uint16_t limit, std::uint16_t setPoint)
{
    wire::Put<float>(m_program.data(), kEvacRate, rate);
    wire::Put<std::uint16_t>(m_program.data(), kUnresEvac, limit);
    wire::Put<std::uint16_t>(m_program.data(), kVacuum, setPoint);
    // Makes Step end the run at the limit instead of going on to heat.
    m_evacuationOnly = true;
    m_entry.state = kEvacuating;
    m_entry.values[0] = rate;
    m_entry.values[1] = static_cast<float>(limit);
    m_entry.values[2] = kStartPressure;
}

void CSimulateDegasHeater::Cancel()
{
    m_entry.state = kEnded;
    m_evacuationOnly = false;
    SetRestValues();
}

void CSimulateDegasHeater::Acknowledge()
{
    // Other states ignore the message, so it cannot break off a run in progress. A run that ended
    // by itself shows its last values until this point.
    if (m_entry.state != kSkipped && m_entry.state != kEnded)
        return;
    m_entry.state = kIdle;
    SetRestValues();
}

void CSimulateDegasHeater::EndHold()
{
    m_entry.state = kFinal;
    m_entry.values[0] = kHoldRestart;
    // With the option cleared, the hold cannot be entered or ended again until a program that sets
    // it is loaded.
    m_program[kHoldOption] = 0;
}

void CSimulateDegasHeater::Skip()
{
    if (m_program[kHoldOption] != 0 && m_entry.state == kHolding) {
        EndHold();
    } else if (m_entry.state == kSuspended) {
        // Suspend left the values untouched, so the run goes on where it stopped.
        m_entry.state = static_cast<std::int8_t>(m_savedState & 0xFF);
    } else {
        m_entry.state = kSkipped;
        m_evacuationOnly = false;
        SetRestValues();
    }
}

void CSimulateDegasHeater::Suspend()
{
    if (m_program[kHoldOption] != 0 && m_entry.state == kHolding) {
        EndHold();
        return;
    }
    m_savedState = m_entry.state;
    m_entry.state = kSuspended;
}

SDegasStatusEntry CSimulateDegasHeater::Step()
{
    float* v = m_entry.values;
    switch (m_entry.state) {
    case kEvacuating:
        // With a rate of 5 the pressure drops 12 a step. Under a limit of 300 it goes from 350 to
        // 302 after four steps and to 290 after the fifth, which ends the evacuation.
        v[2] = v[2] - (2.0f * v[0] + 2.0f);
        if (v[1] > v[2]) {
            if (m_evacuationOnly) {
                m_evacuationOnly = false;
                m_entry.state = kEnded;
            } else {
                const std::uint16_t k = m_stepIndex;
                m_entry.state = kHeating;
                v[0] = static_cast<float>(k);
                v[1] = static_cast<float>(StepCount());
                v[2] = StepRamp(k) * 0.25f;
                v[3] = StepSoakKelvin(k);
                m_stepAdvanced = false;
            }
        }
        break;
    case kHeating:
        // The constant gets the climb going from zero: 0 becomes 0.1, then 0.225.
        v[0] = v[0] + (0.25f * v[0] + 0.1f);
        if (v[0] > v[1]) {
            ++m_stepIndex;
            m_stepAdvanced = true;
            v[0] = v[1];
        }
        // With two steps, passing the second target raises m_stepIndex to 3 and cooling starts
        // from that target.
        if (m_stepIndex > StepCount()) {
            if (m_stepAdvanced)
                m_entry.state = kCooling;
        } else if (m_stepAdvanced) {
            m_stepAdvanced = false;
            v[0] = StepRamp(m_stepIndex) * 0.25f;
            v[1] = StepSoakKelvin(m_stepIndex);
        }
        break;
    case kCooling:
        v[0] = v[0] - kCoolingPerStep;
        // Cooling from 723.15 takes 235 steps: 21.15 is still above the end, and the next value,
        // 18.15, is raised to 20.
        if (v[0] < kCoolEnd) {
            v[0] = kCoolEnd;
            m_entry.state = m_program[kHoldOption] != 0 ? kHolding : kEnded;
        }
        break;
    case kFinal: {
        // Growth follows the whole part of the value: below 1 it adds 0.1 a step, while 2.5
        // becomes 4.6.
        const auto whole = static_cast<std::uint16_t>(static_cast<std::int32_t>(v[0]));
        v[0] = v[0] + (static_cast<float>(whole) + 0.1f);
        if (!(v[0] < v[1])) {
            m_entry.state = kEnded;
            v[0] = kFinalEnd;
        }
        break;
    }
    // Idle, finished, holding and suspended positions report unchanged until a message moves them.
    default:
        break;
    }
    return m_entry;
}
