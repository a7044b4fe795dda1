#pragma once
// CScrSim5130: the command simulator of the simulated analyzer. It carries
// out the instrument-action records of scripts (servo set points, valves,
// degas heaters, elevators, the volume calibration's recorded runs) on the simulated manual
// status, and sends the manual status after every change.
//
// The payload layouts are those of CScr5130Types, shared with the writer of
// script buffers. Payloads are read as consecutive 8-byte slots; a record shorter than the
// slots its opcode reads is ignored.

#include <cstdint>

#include "link/CScr5130Types.h"
#include "link/CScrStepSim.h"

class CSimulateManual;

class CScrSim5130 : public CScr5130Types, public CScrStepSim {
public:
    explicit CScrSim5130(CSimulateManual* manual = nullptr) : m_manual(manual) {}
    void SetManual(CSimulateManual* manual) { m_manual = manual; }

    void Execute(CScrCommTransportSim& transport, std::uint32_t opcode, std::uint32_t length,
                 const std::uint8_t* payload) override;

    // Records added by one simulated-recording command at most.
    static constexpr std::uint32_t kMaxRows = 65535;
    // The simulated manifold's high and low volume (cm3) that a volume
    // calibration measures.
    static constexpr double kSimHighVolume = 37.8412;
    static constexpr double kSimLowVolume = 14.2267;

private:
    // The transducer calibrations (opcodes 19 to 23): the chosen entries
    // get a new time and the analyzer announces its changed block.
    void Calibrate(std::uint32_t opcode, std::uint32_t length, const std::uint8_t* payload);
    // The volume calibration (opcode 24): one recorded run per repetition.
    void MeasureVolumes(CScrCommTransportSim& transport, std::uint32_t length, const std::uint8_t* payload);
    CSimulateManual* m_manual;
};
