#pragma once
// CSimulateInit: the simulated analyzer's side of the initialisation channel
// (channel 1). It reports the hardware options (16-byte initialisation
// status), serves and stores the 656-byte calibration record, and finishes
// the initialisation.
//
// Status: u16 calibration-stored word at 0, option words 1..4 at 2, 4, 6, 8,
// the port count at 10 and the degas-ports word at 12.

#include <array>
#include <cstdint>

#include "link/CCommInitBase.h"

class CSimulateInit : public CCommInitBase {
public:
    static constexpr std::size_t kStatusSize = 16;
    static constexpr std::size_t kCalibrationSize = 656;
    static constexpr std::size_t kReplySize = 664;

    // The status options as a unit would report them. With demoSettings (the
    // program's demonstration-settings switch) the port count and the
    // 100 mTorr option come from the unit's settings "DemoNumPorts" (1..6,
    // default 6; a value outside is written back as 6) and "DemoHas100mT",
    // and there are no degas ports.
    CSimulateInit(CCommDataLink& link, int unitNumber, bool demoSettings);

    int GetNumPorts() const { return m_status[10]; }
    bool HasOptionC() const;
    bool HasDegasPorts() const;
    const std::uint8_t* GetStatus() const { return m_status.data(); }
    std::uint8_t* GetCalibration() { return m_calibration.data(); }
    // Sends initialisation message 102 with the code (a changed calibration).
    void Announce(std::uint32_t code);

    // The cleared state of a calibration record.
    static void ClearCalibration(std::uint8_t* record);

    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override;

private:
    std::array<std::uint8_t, kStatusSize> m_status{};
    std::array<std::uint8_t, kCalibrationSize> m_calibration{};
    std::array<std::uint8_t, kReplySize> m_reply{};
    std::array<std::uint8_t, 4> m_code{};
    std::array<std::uint8_t, 4> m_announce{};
};
