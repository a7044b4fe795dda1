#pragma once
// CCommStartupFE: the program's end of the start-up channel (channel 0): the
// messages of the analyzer's boot front end, the firmware file transfer, and
// the wait for the data link after a restart. It is the data link's monitor.
//
// Messages (id: direction, payload):
//   0 to analyzer: boot request          1 from: restarting (answer to 0)
//   2 to: start the application          3 from: restarting (answer to 2)
//   4 to: information request            5 from: boot information (2137 bytes)
//   6 to: file announcement (kind u8, size u32)
//   7 from: block request (offset u32, length u32)
//   8 to: the requested bytes            9 from: transfer result (u8)
//   10 to: new address (4 bytes) and netmask (4 bytes)
//   11 to: continue                      12 from: error counters (19 bytes)
//   13 to: counters acknowledged         14 from: application information (84)
//   15 from: time request (4)            16 from: board report (2132)
//   17 to: session time (u32)            18 from: session id (u32)
// Every incoming message must have its exact size; anything else is dropped.

#include "link/CCommDataLink.h"
#include "link/CCommStartupBase.h"
#include "link/CTimeOneShot.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CCommStartupFE : public CCommStartupBase, public CCommMonitor {
public:
    static constexpr std::size_t kBootInfoSize = 2137;
    static constexpr std::size_t kAppInfoSize = 84;
    static constexpr std::size_t kBoardReportSize = 2132;
    static constexpr std::size_t kErrorCountersSize = 19;
    // The largest block the analyzer may ask for.
    static constexpr std::uint32_t kMaxBlock = 0x7C00;
    static constexpr std::uint32_t kWaitMs = 1000;

    explicit CCommStartupFE(CCommDataLink& link);
    ~CCommStartupFE() override;

    void SendBootRequest();
    void SendStartApplication();
    // Opens the file and announces it (message 6); false when it cannot be
    // opened (the transfer result is then 2).
    bool AnnounceFile(const std::string& path, std::uint8_t kind);
    // Message 10; false when a text is not four dot-separated numbers 0-255.
    bool SendAddress(const std::string& address, const std::string& netmask);
    void SendSessionTime();
    // Clears the three flags and waits 1 s for the link.
    void StartWait();
    void OnTimer(int id);

    void OnLinkUp() override;

    bool IsLinkUp() const { return m_linkUp; }
    // The analyzer was asked to restart (into its boot front end or its
    // application) and the link waits for it.
    bool IsRestartPending() const { return m_bootPending || m_appPending; }
    std::uint32_t GetSessionTime() const { return m_sessionTime; }

protected:
    // Hooks, in the order the exchange knows them.
    virtual void OnBootInfo(const std::uint8_t* info) = 0;
    virtual void OnApplicationInfo(const std::uint8_t* info) = 0;
    virtual void OnBoardReport(const std::uint8_t* report) = 0;
    virtual void OnFileOpened(const std::string& path, std::uint8_t kind, std::uint32_t size) {}
    virtual void OnBlockSent(std::uint32_t offset, std::uint32_t length) {}
    virtual void OnTransferResult(std::uint8_t kind, int result) = 0;
    virtual void StartDownload() = 0;
    virtual void RequestInfo() = 0;
    virtual void OnErrorCounters(const std::uint8_t* counters) = 0;
    virtual void OnTimeRequest() = 0;
    virtual void OnSessionId(std::uint32_t id) = 0;

    // CCommTransport
    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override;
    void OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size) override;
    void OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size) override;

private:
    void SendBlock();
    void OnTransferDone();
    void ReleaseBlock(const void* data);

    CTimeIDOneShot<CCommStartupFE, int> m_wait;
    bool m_bootPending = false;
    bool m_appPending = false;
    bool m_linkUp = false;
    std::array<std::uint8_t, 5> m_announce{};
    std::array<std::uint8_t, kBootInfoSize> m_bootInfo{};
    std::array<std::uint8_t, 8> m_blockRequest{};
    std::array<std::uint8_t, 1> m_result{};
    std::array<std::uint8_t, kErrorCountersSize> m_counters{};
    std::array<std::uint8_t, kAppInfoSize> m_appInfo{};
    std::array<std::uint8_t, 4> m_timeRequest{};
    std::array<std::uint8_t, kBoardReportSize> m_boardReport{};
    std::array<std::uint8_t, 4> m_sessionId{};
    std::array<std::uint8_t, 8> m_address{};
    std::array<std::uint8_t, 4> m_sessionTimeBytes{};
    std::vector<std::uint8_t> m_file; // the announced file, read whole
    bool m_fileOpen = false;
    std::uint8_t m_fileKind = 0;
    std::list<std::vector<std::uint8_t>> m_blocks; // blocks until reported sent
    std::uint32_t m_sessionTime;
};

// CRC-16 of a whole file as the analyzer computes it over a download; false
// when the file cannot be read.
bool FileCrc16(const std::string& path, std::uint16_t& crc);
// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
