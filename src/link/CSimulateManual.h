#pragma once
// CSimulateManual: the simulated analyzer's side of the manual-command
// channel (channel 2). It keeps the 488-byte manual status, runs received
// one-command scripts through the analysis script side's step simulator,
// applies the calibration commands to the calibration record and announces
// each change on the initialisation channel, and answers the two reading
// requests.

#include <array>
#include <cstdint>

#include "link/CCommManualBase.h"
#include "link/ManualRecord.h"

class CScrCommTransportSim;
class CSimulateInit;

class CSimulateManual : public CCommManualBase {
public:
    static constexpr float kReply101 = 20.0f;
    static constexpr float kReply102 = 800.0f;

    CSimulateManual(CCommDataLink& link, CSimulateInit* init, CScrCommTransportSim* script, bool optionC);

    std::uint8_t* Status() { return m_status.data(); }
    const std::uint8_t* Status() const { return m_status.data(); }
    void SendStatus();
    void AnnounceCalibrationChange();
    // The simulated analyzer's calibration block (null without the
    // initialisation side).
    std::uint8_t* Calibration();

    // The vacuum-gauge signal of a pressure in mmHg (the analysis steps'
    // 42-point table, linear between points, held at its ends).
    static double GaugeSignal(double pressure);
    // The raw converter count of a vacuum-gauge calibration value.
    static std::uint32_t RawCount(float value);

    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override;

private:
    void SetGaugeEntry(std::size_t offset, float value);

    CSimulateInit* m_init;
    CScrCommTransportSim* m_script;
    std::array<std::uint8_t, manrec::kStatusSize> m_status{};
    std::array<std::uint8_t, manrec::kStatusSize> m_statusOut{};
    std::array<std::uint8_t, manrec::kMaxScript> m_scriptBuffer{};
    std::array<std::uint8_t, 8> m_calib8{};
    std::array<std::uint8_t, 4> m_calib4{};
    std::array<std::uint8_t, 4> m_reply101{};
    std::array<std::uint8_t, 4> m_reply102{};
};
