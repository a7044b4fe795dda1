#pragma once
// CPrendaluxChain: the degas units on one line. The program builds one
// serial chain at start-up from the registry stand-in (key
// "Dorvaquenthal\<sample file group>\Prendalux", values "Port" such as
// COM3 and "Devices", the number of units), and the instrument system one
// TCP chain per analyzer (option switch 19, a real analyzer) that reaches a
// single unit at the analyzer's address, port 52000. The chain owns the
// line and the units, gives each unit its three menu commands (base +
// 5 x position, + 1, + 2) and watches them: when no unit has reported for
// 40 s it re-opens the line and identifies the units again, three times at
// most (after 40, 80 and 120 s of silence), and at the fourth expiry gives
// up with text 8362 naming the units that stopped answering.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "degas/CPrendalux.h"
#include "degas/CSimpleCom.h"
#include "instrument/CInstConfigBase.h"
#include "link/CTimeOneShot.h"

class CPrendaluxSampleGas;

class CPrendaluxChain : public CTimeOneShotEvH {
public:
    static constexpr std::uint32_t kWatchdogMs = 40000;
    static constexpr int kSerialCommandBase = 1500;
    static constexpr int kTcpCommandBase = 4016;   // + (unit number - 1) x 100
    static constexpr int kMaxUnits = 10;
    static constexpr int kCommandsPerUnit = 5;
    // The units a serial chain makes at most: their command ranges
    // (base + 5 x position to + 2) stay below the analyzers' unit commands.
    static constexpr int kMaxChainUnits = (CInstConfigBase::kMenuCommandBase - kSerialCommandBase) / kCommandsPerUnit;
    // The analyzer's degas unit answers at the analyzer's address.
    static constexpr std::uint16_t kAnalyzerTcpPort = 52000;

    enum class EKind { kSerial, kTcp };
    // How a new line is made (tests and demonstrations replace the device
    // or the address); by default from the kind, link number and host.
    using LineFactory = std::function<std::unique_ptr<CSimpleCom>()>;

    // folder: where the units' files live (empty: the data root's "Hardware").
    CPrendaluxChain(EKind kind, int commandBase, const std::string& folder);
    ~CPrendaluxChain() override;

    // Serial: "Port" and "Devices" from the registry stand-in; the group is
    // the sample file kind's group name. Link number and count stay 0 when
    // a value is missing or unusable; a count above kMaxChainUnits is cut
    // to it and the user told so (8364).
    void ReadRegistrySettings(const CStr& fileGroup);
    void SetSerial(int linkNumber, int unitCount);
    void SetTcp(int linkNumber, const std::string& host, std::uint16_t port);
    void SetLineFactory(LineFactory factory) { m_factory = std::move(factory); }

    // Opens the line (none: reported, or nothing to open) and makes the
    // units; a serial chain opens no line for no units or more than ten.
    void Start();
    std::unique_ptr<CSimpleCom> OpenLink();
    void AddUnits();

    // A unit reported a valid status: the chain is alive again.
    void Kick();
    // A unit was accepted: the watchdog runs (again) from now, but the
    // re-openings are still counted until a valid status arrives, so a unit
    // that identifies and then answers its status with nothing usable is
    // given up and named like a silent one instead of re-opened for ever.
    void KickIdentified();
    void OnTimeOut() override;

    virtual std::shared_ptr<CPrendaluxSampleGas> CreateSampleLink() = 0;

    EKind GetKind() const { return m_kind; }
    bool IsTcp() const { return m_kind == EKind::kTcp; }
    int GetLinkNumber() const { return m_linkNumber; }
    int GetUnitCount() const { return m_unitCount; }
    int GetCommandBase() const { return m_commandBase; }
    CSimpleCom* GetLine() const { return m_line.get(); }
    const std::vector<std::shared_ptr<CPrendalux>>& GetUnits() const { return m_units; }
    // The unit whose command range holds the id, with the offset.
    CPrendalux* FindUnitForCommand(int commandId, int& offset) const;
    bool IsGivenUp() const { return m_givenUp; }
    int GetExpiryCount() const { return m_expiries; }
    bool IsWatchdogRunning() const { return m_watchdog.IsActive(); }
    const std::string& GetFolder() const { return m_folder; }

private:
    void AddUnit(int position);

    EKind m_kind;
    int m_commandBase;
    std::string m_folder;
    std::string m_host;
    std::uint16_t m_port = 0;
    int m_linkNumber = 0;
    int m_unitCount = 0;
    LineFactory m_factory;
    std::unique_ptr<CSimpleCom> m_line;
    std::vector<std::shared_ptr<CPrendalux>> m_units;
    CTimeOneShot m_watchdog;
    bool m_givenUp = false;
    bool m_started = false;
    int m_expiries = 0;
};

// The chain of gas-adsorption samples: its port links are sample links.
class CGasAdsPrendaluxChain : public CPrendaluxChain {
public:
    using CPrendaluxChain::CPrendaluxChain;
    std::shared_ptr<CPrendaluxSampleGas> CreateSampleLink() override;
};

// The chain of analyzer unit n's own degas unit: one unit on a TCP line to
// the analyzer's address, command base (n - 1) x 100 + 4016, link number n;
// started (the line opened, the unit made).
std::unique_ptr<CGasAdsPrendaluxChain> MakeAnalyzerDegasChain(int unitNumber, const std::string& host,
                                                              std::uint16_t port);
