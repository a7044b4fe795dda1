#pragma once
// CSimDegasPort: one of the simulated analyzer's twelve built-in degas ports.
// This plain model starts an evacuation from 350 and lowers it step by step;
// the degas subsystem may give the simulated analyzer a fuller model through
// the same operations.

#include <cstdint>

class CSimDegasPort {
public:
    static constexpr std::uint8_t kIdle = 0;
    static constexpr std::uint8_t kEvacuating = 9;

    virtual ~CSimDegasPort() = default;
    // Starts with an 80-byte degas program record.
    virtual void Start(const std::uint8_t* program);
    // Replaces the evacuation values and restarts the evacuation phase.
    virtual void Change(float rate, std::uint16_t limit, std::uint16_t setPoint);
    // One status period: writes the state code and four values.
    virtual void Step(std::int8_t& code, float values[4]);
    virtual void Stop();
    virtual void Resume();
    virtual void Hold();

protected:
    std::uint8_t m_state = kIdle;
    bool m_held = false;
    float m_values[4] = {};
    float m_rate = 10.0f;
};
