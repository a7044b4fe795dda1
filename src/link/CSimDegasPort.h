#pragma once
// CSimDegasPort: what the simulated analyzer asks of the model of one of its
// twelve degas positions. It turns the host's degas messages (15 to 20) into
// a position state and four values, and hands back the position's 24-byte
// status entry on every status request. CSimulateDegasHeater is the model
// the simulated analyzer makes; a test may put another in its place
// (CSimulateOperation::SetDegasPort).

#include <array>
#include <cstdint>

// A degas position's status entry as the status message carries it.
struct SDegasStatusEntry {
    float values[4] = {};
    std::int8_t state = 0;
};

class CSimDegasPort {
public:
    virtual ~CSimDegasPort() = default;
    // Message 15: the 80-byte degas entry of this position.
    virtual void Start(const std::uint8_t* entry) = 0;
    // Message 16: evacuation rate, unrestricted-evacuation limit, set point.
    virtual void Evacuate(float rate, std::uint16_t limit, std::uint16_t setPoint) = 0;
    virtual void Cancel() = 0;        // message 17
    virtual void Acknowledge() = 0;   // message 18
    virtual void Skip() = 0;          // message 19
    virtual void Suspend() = 0;       // message 20
    // One status period (message 0): the entry after the step.
    virtual SDegasStatusEntry Step() = 0;
};
