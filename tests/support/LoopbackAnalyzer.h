#pragma once
// An analyzer reachable over TCP on 127.0.0.1 for tests: the program's
// simulated analyzer (CDemoPhysical5130, its channels and its data link)
// behind a listener that speaks the analyzer's wire, each data-link frame
// behind a 16-bit little-endian length that counts itself. The host side of
// a test connects with its real TCP layer, as to an analyzer on the network.
//
// Switches for the faults of a network and of an analyzer:
// - frames: the next n data frames of one direction dropped, sent twice, or
//   damaged (their send number moved on by one, as a receiver sees a frame
//   whose header was hit);
// - the analyzer's window and retransmission, as the analyzer's firmware
//   has them: at most 30 data frames go to the host unacknowledged (by the
//   acknowledge number of its data frames and bare acknowledgements), the
//   rest wait; when none was acknowledged for SetResendAfter ms (2000; 0:
//   no window, nothing sent again) all unacknowledged frames go again, so
//   a frame lost on its way to the host comes again;
// - the connection: dropped (the analyzer keeps its state and numbering),
//   the analyzer hung (it reads nothing and sends nothing until it is
//   released), killed (connection and listener gone, its state lost) and
//   restarted (a fresh analyzer, no run on any port, listening on the same
//   port again).
//
// - answers late: every frame to the host (data, acknowledgements, link
//   control) held for a set time before it goes, in order, as through a
//   slow network or an analyzer that answers late; frames held when the
//   connection drops are lost with it.
// A connection taken and never answered is Hang(true) before the host
// connects: the listener takes it, and the analyzer reads nothing.
//
// It also takes the host's wake-up probes (a UDP socket on 127.0.0.1) and
// keeps six consecutive loopback ports bound but not listening, so that the
// host's per-channel streams are refused at once and the link stays in
// data-link mode. Everything runs on the current event loop; sockets need
// the platform's events served (ui::ProcessEvents or the real loop). Each
// readable call moves at most kMaxFramesPerCall frames, and at most
// kMaxQueuedFrames wait for the analyzer, so a flood cannot hold a test.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/CTimeOneShot.h"

class CDemoPhysical5130;

namespace os {
class CTcpServer;
class CTcpSocket;
class CUdpSocket;
} // namespace os

namespace test {

class CLoopbackAnalyzer : private CTimeOneShotEvH {
public:
    enum class EWay { kToHost, kToAnalyzer };
    static constexpr int kMaxFramesPerCall = 64;
    static constexpr std::size_t kMaxQueuedFrames = 256;
    static constexpr int kStreamPorts = 6;
    static constexpr std::size_t kWindow = 30;

    struct SCounts {
        int accepted = 0;         // connections taken
        int framesToHost = 0;     // frames written to the host
        int framesToAnalyzer = 0; // frames handed to the analyzer
        int dropped = 0;
        int duplicated = 0;
        int corrupted = 0;
        int resetRequests = 0; // reset requests from the host
        int probes = 0;        // wake-up probes taken
        int restarts = 0;
        int resent = 0; // frames sent again by the retransmission
    };

    // The simulated analyzer of the unit; serial goes into its board report
    // (the host checks its first four characters against its unit's serial).
    explicit CLoopbackAnalyzer(int unitNumber = 1, std::string serial = "5135");
    ~CLoopbackAnalyzer();
    CLoopbackAnalyzer(const CLoopbackAnalyzer&) = delete;
    CLoopbackAnalyzer& operator=(const CLoopbackAnalyzer&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one), takes probes and holds the
    // stream ports. False when a socket could not be had. Called once the
    // platform's application object exists (the real event loop made, or
    // test::EnsureQtApp): a listener made before it is never served.
    bool Start(std::uint16_t port = 0);
    std::uint16_t Port() const { return m_port; }
    std::uint16_t ProbePort() const;
    // The first of kStreamPorts consecutive ports that refuse connections.
    std::uint16_t StreamBasePort() const { return m_streamBase; }

    // The analyzer running now; null while killed.
    CDemoPhysical5130* Analyzer() const { return m_analyzer.get(); }
    bool IsConnected() const { return m_socket != nullptr; }
    bool IsHung() const { return m_hung; }
    const SCounts& Counts() const { return m_counts; }

    void DropFrames(EWay way, int count) { Fault(way).drop += count; }
    // Every nth data frame of one direction dropped from now on (0: none),
    // as a lossy network drops them (n 7: about 15 %), at most `limit`
    // frames (0: no limit).
    void DropEvery(EWay way, int n, int limit = 0)
    {
        Fault(way).every = n;
        Fault(way).everyLimit = limit;
        Fault(way).seen = 0;
    }
    void DuplicateFrames(EWay way, int count) { Fault(way).duplicate += count; }
    void CorruptFrames(EWay way, int count) { Fault(way).corrupt += count; }
    void SetResendAfter(int ms) { m_resendAfterMs = ms; }
    // Every frame to the host goes ms after the analyzer sent it (0: at once).
    void SetAnswerDelay(int ms) { m_answerDelayMs = ms; }
    // The delay's timer (by id).
    void OnTimer(int id);
    void Hang(bool on);
    // Hangs the analyzer at the first data frame from the host that the
    // predicate picks by its channel and first payload byte (the message
    // id when the frame begins a message; set it when no long message is
    // under way): that frame and all after it are not taken, as when the
    // analyzer stops just before it. Once.
    void HangAtMessage(std::function<bool(int channel, int id)> pick) { m_hangAt = std::move(pick); }
    void DropConnection();
    void Kill();
    // A fresh analyzer on the same port; false when it could not listen.
    bool Restart();

private:
    struct SFaults {
        int drop = 0;
        int duplicate = 0;
        int corrupt = 0;
        int every = 0;
        int everyLimit = 0;
        int seen = 0;
    };
    struct SSent {
        int number;
        std::vector<std::uint8_t> frame;
    };
    struct SHeld {
        std::int64_t due;
        std::vector<std::uint8_t> wire;
    };
    class CBridge;
    friend class CBridge;

    SFaults& Fault(EWay way) { return way == EWay::kToHost ? m_toHostFaults : m_toAnalyzerFaults; }
    void MakeAnalyzer();
    bool Listen();
    void Accept(std::unique_ptr<os::CTcpSocket> socket);
    void CloseConnection();
    void OnReadable();
    void TakeProbes();
    // One frame from the host: faults applied, queued for the analyzer.
    void FromHost(std::vector<std::uint8_t> frame);
    // One frame of the analyzer: faults applied, written to the host.
    void ToHost(std::vector<std::uint8_t> frame);
    void WriteFrame(const std::vector<std::uint8_t>& frame);
    // Writes the held frames that are due, and arms the timer for the next.
    void WriteDue();
    void PumpToAnalyzer();
    void OnAnalyzerFrameSent();
    // The host's acknowledgement in a frame of its own.
    void Acknowledged(const std::vector<std::uint8_t>& frame);
    // The analyzer's numbering starts afresh: nothing is owed.
    void ForgetUnacknowledged();
    // Sends a data frame for the first time (its faults applied).
    void SendData(SSent sent);
    void OnTimeOut() override;
    // Applies a pending fault to a data frame; false when it is dropped.
    bool ApplyFaults(SFaults& faults, std::vector<std::uint8_t>& frame, bool& twice);

    int m_unit;
    std::string m_serial;
    std::uint16_t m_port = 0;
    std::uint16_t m_streamBase = 0;
    std::vector<int> m_streamHolders;
    std::unique_ptr<os::CTcpServer> m_server;
    std::unique_ptr<os::CTcpSocket> m_socket;
    std::unique_ptr<os::CUdpSocket> m_probe;
    std::unique_ptr<CDemoPhysical5130> m_analyzer;
    std::unique_ptr<CBridge> m_bridge;
    std::vector<std::uint8_t> m_in;
    std::deque<std::vector<std::uint8_t>> m_toAnalyzer;
    bool m_handing = false; // the front of m_toAnalyzer is with the analyzer
    bool m_hung = false;
    std::function<bool(int, int)> m_hangAt;
    std::deque<SSent> m_unacknowledged;
    std::deque<SSent> m_windowFull; // waiting for room in the window
    int m_resendAfterMs = 2000;
    CTimeOneShot m_resendTimer;
    int m_answerDelayMs = 0;
    std::deque<SHeld> m_held;
    CTimeIDOneShot<CLoopbackAnalyzer, int> m_delayTimer{this, 1};
    SFaults m_toHostFaults;
    SFaults m_toAnalyzerFaults;
    SCounts m_counts;
    std::shared_ptr<bool> m_alive;
};

} // namespace test
