#pragma once
// The physical layer over TCP to a real analyzer: wakes and names the
// analyzer with a 12-byte UDP probe (model word, serial word, IPv4 address),
// connects 3 s later and carries each frame behind a 16-bit little-endian
// length that counts itself.
//
// States: 0 closed, 1 probe sent, 2 connecting, 3 connected, 5 restart
// requested, 6 probe send failed. Time-outs: 3 s after the probe, 10 s for a
// connect, a 4 s safety poll while connected.

#include "link/CCommPhysical.h"
#include "link/CTimeOneShot.h"
#include "link/LinkLog.h"

#include <cstdint>
#include <memory>
#include <string>

namespace os {
class CTcpSocket;
class CUdpSocket;
}

class CCommPhysicalTCP;

// Watches the start of a TCP layer (the instrument initialisation).
class CCommPhysicalTCPNotify {
public:
    virtual ~CCommPhysicalTCPNotify() = default;
    virtual void OnConnected(CCommPhysicalTCP* layer) {}
    // reason: kFailSocket or kFailBadAddress.
    virtual void OnFailed(CCommPhysicalTCP* layer, int reason) {}
    virtual void OnClosed(CCommPhysicalTCP* layer) {}
};

class CCommPhysicalTCP : public CCommPhysical, public CTimeOneShotEvH {
public:
    enum EState : int {
        kClosed = 0,
        kProbeSent = 1,
        kConnecting = 2,
        kConnected = 3,
        kRestartRequested = 5,
        kProbeFailed = 6,
    };
    // Failure reasons given to CCommPhysicalTCPNotify::OnFailed.
    static constexpr int kFailSocket = 0;
    static constexpr int kFailBadAddress = 4;

    static constexpr std::uint16_t kDefaultPort = 1040;
    static constexpr std::uint32_t kProbeWaitMs = 3000;
    static constexpr std::uint32_t kConnectLimitMs = 10000;
    static constexpr std::uint32_t kPollMs = 4000;
    static constexpr std::uint32_t kRestartDelayMs = 3000;
    static constexpr int kMaxProbeFailures = 5;
    // Bytes queued in the socket beyond which a frame waits for the socket to
    // drain, as a blocking send would.
    static constexpr std::int64_t kMaxBacklog = 16 * 1024;

    explicit CCommPhysicalTCP(CCommPhysicalTCPNotify* notify = nullptr);
    ~CCommPhysicalTCP() override;

    // Model and serial contribute their first four bytes (a shorter text its
    // terminating zero); the address is a dotted IPv4 text; an empty or
    // "0.0.0.0" local address means any.
    void Configure(const std::string& model, const std::string& serial, const std::string& address,
                   std::uint16_t port, const std::string& localAddress = {});
    // Sends the first probe.
    void Start();
    void DetachNotify() { m_notify = nullptr; }

    // Where probes go and come from, for every layer of the process (tests
    // send them to a loopback listener). An empty target address leaves the
    // target to each layer's own rule (ChooseProbeTarget); the defaults are
    // port 7 from port 1234.
    static void SetProbeEndpoints(const std::string& targetAddress, std::uint16_t targetPort,
                                  std::uint16_t localPort);
    static constexpr std::uint16_t kProbeLocalPort = 1234;
    static constexpr std::uint16_t kProbeTargetPort = 7;
    static constexpr const char* kBroadcastAddress = "255.255.255.255";
    // Settings key (section "private") naming the probe's target address.
    static constexpr const char* kProbeTargetKey = "ProbeAddr";

    // Where a layer's probe goes: the configured target when it is a valid
    // IPv4 address other than 0.0.0.0; else the analyzer's own address when
    // that is a loopback address (an analyzer on this machine); else the
    // broadcast address, where an analyzer on the network listens.
    static std::string ChooseProbeTarget(const std::string& analyzerAddress, const std::string& configuredTarget);

    // Parses a dotted IPv4 address (four decimal numbers 0-255, nothing
    // else); false for anything else.
    static bool ParseIPv4(const std::string& text, std::uint8_t out[4]);
    // The 12-byte probe datagram.
    static void BuildProbe(std::uint32_t modelWord, std::uint32_t serialWord, const std::uint8_t address[4],
                           std::uint8_t out[12]);
    // The first four bytes of a text, zero-padded, as a little-endian word.
    static std::uint32_t TextWord(const std::string& text);

    int GetState() const { return m_state; }
    // The address the next probe goes to: the process-wide target when one
    // is set, else ChooseProbeTarget with the setting kProbeTargetKey of
    // section "private" of the settings file.
    std::string GetProbeTarget() const;
    // 1124 plus the number of TCP layers living when this one was made.
    int GetMessageNumber() const { return m_messageNumber; }
    std::string GetAddressText() const { return m_address; }
    std::uint16_t GetPort() const { return m_port; }

    // CCommPhysical
    void Restart() override;
    bool SkipsCompression() const override { return true; }
    bool IsReliable() const override { return true; }
    void SendFrame(const void* header, unsigned headerLength, const void* part1, unsigned length1,
                   const void* part2, unsigned length2) override;
    void ResetSend() override;
    bool HasError() const override { return GetError() != 0; }
    void GetStateText(std::string& text) const override;
    CStr GetAddress() const override;
    CStr GetBreakCause() const override { return m_breakCause; }
    // Keeps the cause of a break unless an earlier one since the last
    // connection is kept already. The layer notes its own breaks; a watcher
    // of the layer can be tried with a cause without a network.
    void NoteBreak(const CStr& cause);

    void OnTimeOut() override;

private:
    void SendProbe();
    void Connect();
    void Close();
    void OnSocketConnected(int error);
    void OnSocketClosed(int error);
    void OnReadable();
    void OnWritable();
    void FailSend(int error);

    CCommPhysicalTCPNotify* m_notify;
    int m_messageNumber = 0;
    std::uint32_t m_modelWord = 0;
    std::uint32_t m_serialWord = 0;
    std::string m_address;
    bool m_addressTooLong = false;
    std::uint16_t m_port = kDefaultPort;
    linklog::CConnectFailures m_connectFailures;
    std::string m_localAddress;
    int m_state = kClosed;
    int m_probeErrors = 0;
    std::unique_ptr<os::CTcpSocket> m_socket;
    std::uint8_t m_sendBuffer[2 + kMaxSendFrame] = {};
    unsigned m_start = 0; // bytes of the buffer already sent
    unsigned m_size = 0;  // bytes to send, length word included
    std::uint8_t m_lengthWord[2] = {};
    unsigned m_frameRead = 0; // bytes of the current frame read, length word included
    unsigned m_frameLength = 0;
    std::uint8_t* m_slot = nullptr;
    bool m_discarding = false;
    int m_sendError = 0;
    int m_recvError = 0;
    CStr m_breakCause;
    CTimeOneShot m_timer;
    // Lets a callback find out that the layer was destroyed by whom it called.
    std::shared_ptr<bool> m_alive;
};
