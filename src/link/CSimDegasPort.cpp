/*
 * Models a degas position as a state and four values. Start and Change begin an evacuation with
 * the first value at 350, and Step lowers it by the rate, not below zero, then copies out state
 * and values. A hold stops the fall, but Step still reports.
 */
#include "link/CSimDegasPort.h"

void CSimDegasPort::Start(const std::uint8_t* program)
{
    (void)program;
    m_state = kEvacuating;
    m_held = false;
    m_values[0] = 350.0f;
    m_values[1] = m_values[2] = m_values[3] = 0.0f;
}

void CSimDegasPort::Change(float rate, std::uint16_t limit, std::uint16_t setPoint)
{
    // A rate of zero or below keeps the earlier one, so the value cannot climb or stall through
    // this call.
    if (rate > 0.0f)
        m_rate = rate;
    m_values[1] = limit;
    m_values[2] = setPoint;
    m_values[0] = 350.0f;
    m_state = kEvacuating;
}

void CSimDegasPort::Step(std::int8_t& code, float values[4])
{
    if (m_state == kEvacuating && !m_held) {
        m_values[0] -= m_rate;
        if (m_values[0] < 0.0f)
            m_values[0] = 0.0f;
    }
    code = static_cast<std::int8_t>(m_state);
    for (int i = 0; i < 4; ++i)
        values[i] = m_values[i];
}

void CSimDegasPort::Stop()
{
    m_state = kIdle;
    m_held = false;
}

void CSimDegasPort::Resume()
{
    m_held = false;
}

void CSimDegasPort::Hold()
{
    m_held = true;
}
