#pragma once
// CSimulateStartupArm: the simulated analyzer's side of the start-up
// exchange on channel 0. It plays a boot front end: it reports its
// application information (or the whole board report), takes a firmware
// download block by block while computing its CRC-16, starts its
// "application" and ends the exchange with the session value.
//
// The simulated unit starts in its boot block (application running 0) and
// asks for the continue message (next step wanted 1): the program then
// downloads the firmware without asking the user, restarts the application
// and is led through time request and session id to a finished start-up.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "link/CCommStartupBase.h"

class CSimulateStartupArm : public CCommStartupBase {
public:
    static constexpr std::size_t kAppInfoSize = 84;
    static constexpr std::size_t kBoardReportSize = 2132;
    static constexpr std::uint32_t kMaxBlock = 0x7C00;   // 31744 bytes per download block
    // Offsets in the application information.
    static constexpr std::size_t kNextStep = 0;
    static constexpr std::size_t kAppRunning = 4;
    static constexpr std::size_t kCrc = 8;
    static constexpr std::size_t kBootVersion = 12;
    static constexpr std::size_t kAppVersion = 44;
    static constexpr std::uint32_t kInitialNextStep = 1;     // send the continue message (11)
    static constexpr std::uint32_t kInitialAppRunning = 0;   // boot block: download first

    // mode 0 answers the information request with message 14, mode 1 with
    // the board report (16).
    CSimulateStartupArm(CCommDataLink& link, int mode);

    const std::uint8_t* GetBoardReport() const { return m_report.data(); }
    // The serial number in the board report's backplane record (its first
    // four characters; empty by default): what an analyzer on the network
    // reports, and the program compares with the unit's configured serial.
    static constexpr std::size_t kBackplaneSerial = kAppInfoSize + 28;
    void SetBackplaneSerial(const std::string& serial);
    std::uint32_t GetOffset() const { return m_offset; }
    std::uint32_t GetLength() const { return m_length; }

    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override;
    void OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t size) override;

private:
    void RequestBlock();

    int m_mode;
    std::array<std::uint8_t, kBoardReportSize> m_report{};
    std::array<std::uint8_t, 5> m_announce{};   // kind, size
    std::array<std::uint8_t, 8> m_request{};    // offset, length
    std::array<std::uint8_t, 8> m_address{};
    std::array<std::uint8_t, 4> m_session{};
    std::array<std::uint8_t, 4> m_timeRequest{};
    std::array<std::uint8_t, 1> m_result{};
    std::vector<std::uint8_t> m_block;
    std::uint32_t m_size = 0;
    std::uint32_t m_offset = 0;
    std::uint32_t m_length = 0;
    std::uint16_t m_crc = 0;
};
