#pragma once
// CScrStepSim: the step simulator a simulated script channel hands the
// instrument-action records of a script to.

#include <cstdint>

class CScrCommTransportSim;

class CScrStepSim {
public:
    virtual ~CScrStepSim() = default;
    // Carries out one command record (opcode, payload of length bytes).
    virtual void Execute(CScrCommTransportSim& transport, std::uint32_t opcode, std::uint32_t length,
                         const std::uint8_t* payload) = 0;
    virtual bool IsReady() const { return true; }
    // True when the simulator fills the values of recorded samples itself.
    virtual bool SuppliesValues() const { return false; }
};
