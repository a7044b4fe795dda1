#pragma once
// CPrendalux: one external degas unit with six ports (0 to 5 inside the
// program, 1 to 6 in texts). It follows what the unit reports through its
// channel, decides when a port's degas has ended, writes the unit's events
// into the log of the sample degassed on the port, starts degassing on free
// ports from the sample's degas conditions, and keeps which sample file
// each port degasses in its description file, so a degas survives a
// restart of the program.
//
// A unit is accepted when its second "QRY" field holds the model code
// "417". A port that reports activity without a sample file of this
// program is cancelled ("CAN"). A program sent ("DEG") whose port does not
// become active is sent again after 21 status replies.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "degas/CPrendaluxCom.h"
#include "degas/CPrendaluxSnk.h"
#include "foundation/CStr.h"

class CDegasCond;
class CPrendaluxChain;
class CPrendaluxSampleArray;
class CPrendaluxSampleGas;
class CSimpleCom;
class IPrendaluxStatusView;

class CPrendalux : public CPrendaluxSnk {
public:
    static constexpr int kPorts = 6;
    static constexpr int kMaxSteps = 5;
    static constexpr double kRampMin = 5.0;    // °C/min
    static constexpr double kRampMax = 20.0;
    enum EConnection : int { kNotIdentified = 0, kAccepted = 1, kRefused = 2 };
    enum EActivity : int { kIdle = 0, kRamping = 1, kSoaking = 2, kActivityC = 3 };

    struct SPort {
        std::uint16_t temperature = 0;
        std::uint16_t setTemperature = 0;
        std::uint16_t valve = 0;
        int activity = kIdle;
        std::uint16_t step = 0;
        std::uint16_t minutes = 0;
        CStr statusText;
        char message = 0;   // 0 none, or S, F, T, E, K, C
        std::uint16_t messageStep = 0;
        std::uint16_t messageMinutes = 0;
        int startState = 0;   // 0 nothing pending, 1 offered in a dialog, 2 program sent
        std::uint16_t resends = 0;
    };
    struct SPortInfo {
        CStr sample;
        CStr statusText;
        std::uint16_t temperature = 0;
        std::uint16_t setTemperature = 0;
        std::uint16_t valve = 0;
    };

    // folder: where the unit's files live (the data root's "Hardware").
    CPrendalux(CPrendaluxChain& chain, int commandBase, int linkNumber, int position, const std::string& folder);
    ~CPrendalux() override;

    // The unit's files: the description file and each port's conditions.
    // Position 0 keeps the names "PrendaluxUnit<link + 1>.JW" and
    // "<port + 1>.DEG"; a unit at position p > 0 adds its position:
    // "PrendaluxUnit<link + 1>-<p + 1>.JW" and "<p + 1>-<port + 1>.DEG", so
    // the units of one chain never share a file.
    static std::string DescriptionFileName(int linkNumber, int position);
    static std::string PortConditionsFileName(int position, int port);
    CFileSpec GetPortConditionsPath(int port) const;

    // A new channel on the line (none: nothing happens); resetPorts clears
    // every port record first. The identification starts at once.
    void AttachChannel(CSimpleCom* line, bool resetPorts);
    // The line goes: the channel forgets the unit and is deleted.
    void DetachChannel();
    bool HasChannel() const { return m_channel != nullptr; }
    CPrendaluxCom* GetChannel() const { return m_channel.get(); }

    // Requests of the windows; false without a channel.
    bool SendCancel(int port);
    bool SendSkip(int port);
    bool SetTemperature(int port, int value);
    bool SetValve(int port, bool open);
    // A log entry stamped now into the port's sample.
    void AddLogText(int port, const CStr& text);
    SPortInfo GetPortInfo(int port) const;

    // Menu commands: base (status window), base + 1 (start degas),
    // base + 2 (information), and their enabled states.
    void ShowStatusWindow();
    void StartDegas();
    void ShowInfo();
    bool IsCommandEnabled(int offset) const;
    int GetCommandBase() const { return m_commandBase; }

    // The status window tells the unit when it closes.
    void OnStatusWindowClosed(IPrendaluxStatusView* view);
    // The unit's status window, null while none is open.
    IPrendaluxStatusView* GetStatusView() const { return m_window; }
    // The chain gave up: the window closes.
    void CloseStatusWindow();

    // Sends the port's degas program (at most five steps, ramp rates held
    // within 5 to 20 °C/min with one notice per program).
    void DownloadDegasProgram(int port);

    int GetConnection() const { return m_connection; }
    bool WasAcceptedOnce() const { return m_acceptedOnce; }
    bool HasStatusTimedOut() const { return m_statusTimedOut; }
    // A valid status arrived since the unit's channel was (re)made.
    bool HasReportedSinceOpen() const { return m_reportedSinceOpen; }
    int GetLinkNumber() const { return m_linkNumber; }
    int GetPosition() const { return m_position; }
    const CStr& GetIdentity() const { return m_identity; }
    const std::string& GetFirstField() const { return m_first; }
    const std::string& GetSecondField() const { return m_second; }
    const SPort& GetPort(int port) const { return m_ports[static_cast<std::size_t>(port)]; }
    std::shared_ptr<CPrendaluxSampleGas> GetLink(int port) const;
    CPrendaluxChain& GetChain() const { return m_chain; }
    const CFileSpec& GetDescriptionPath() const { return m_descriptionPath; }

    // Channel notifications.
    bool OnIdentity(const std::string& second, const std::string& first, const std::string& identity) override;
    void OnStatusTimeout() override;
    void OnPortValues(int port, std::uint16_t temperature, std::uint16_t setTemperature, int valveOpen) override;
    void OnIdle(int port, std::uint16_t minutes) override;
    void OnRamp(int port, std::uint16_t step) override;
    void OnSoak(int port, std::uint16_t step, std::uint16_t minutes) override;
    void OnStateC(int port) override;
    void OnNoMessage(int port) override;
    void OnMessageS(int port, std::uint16_t step, std::uint16_t minutes) override;
    void OnMessageF(int port, std::uint16_t minutes) override;
    void OnMessageT(int port, std::uint16_t minutes, std::uint16_t first, std::uint16_t second) override;
    void OnMessageE(int port, std::uint16_t minutes) override;
    void OnMessageK(int port, std::uint16_t minutes) override;
    void OnMessageC(int port, std::uint16_t minutes) override;
    void OnPortStatusEnd(int port) override;

private:
    SPort& Port(int port) { return m_ports[static_cast<std::size_t>(port)]; }
    void ReleasePortSample(int port);
    void ResetPort(int port, bool all);
    void ShowStatus(int port);
    // Records a message; true when it differs from the recorded one.
    bool RecordMessage(int port, char letter, std::uint16_t step, std::uint16_t minutes);
    void LogAtMinutes(int port, std::uint16_t minutes, const CStr& text);
    CStr StepText(int textNumber, int port, std::uint16_t step, std::uint16_t minutes, bool withRamp) const;
    CDegasCond* LinkConditions(int port) const;

    CPrendaluxChain& m_chain;
    int m_commandBase;
    int m_linkNumber;
    int m_position;
    std::string m_folder;
    CFileSpec m_descriptionPath;
    int m_connection = kNotIdentified;
    std::string m_first;
    std::string m_second;
    CStr m_identity;
    bool m_acceptedOnce = false;
    bool m_statusTimedOut = false;
    bool m_reportedSinceOpen = false;
    std::unique_ptr<CPrendaluxCom> m_channel;
    std::unique_ptr<CPrendaluxSampleArray> m_links;
    std::array<SPort, kPorts> m_ports;
    IPrendaluxStatusView* m_window = nullptr;
};
