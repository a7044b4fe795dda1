#pragma once
// What the wizard header and its prompt need of an analysis: the per-port
// sample list (CAnalysisSamplesData), the per-port commands of the current
// analysis state (CAnalysisStateInterface), the instrument unit, the
// instrument event log and the graph view the prompt button acts on. The
// analysis subsystem derives the real ones.

#include "foundation/CStr.h"
#include "foundation/CTimeStamp.h"

#include <cstdint>
#include <memory>
#include <vector>

// The sample document of a port, as far as the header uses it.
class CAnalysisPortSample {
public:
    virtual ~CAnalysisPortSample() = default;
    virtual CStr GetFilePath() const = 0;
    // Adds an entry to the sample's log; false when the sample has no log.
    virtual bool AddLogEntry(const CTimeStamp& stamp, const CStr& text) { return false; }
    // Opens the sample file for a screen preview.
    virtual void OpenPreview() {}
};

class CAnalysisSamplesData {
public:
    explicit CAnalysisSamplesData(int ports = 0) : m_ports(static_cast<std::size_t>(ports)) {}
    virtual ~CAnalysisSamplesData() = default;

    int GetPortCount() const { return static_cast<int>(m_ports.size()); }
    void SetPortCount(int n) { m_ports.resize(static_cast<std::size_t>(n < 0 ? 0 : n)); }
    bool IsSinglePortMode() const { return m_singlePort; }
    int GetSelectedPort() const { return m_selectedPort; }
    void SetSinglePortMode(bool single, int selectedPort)
    {
        m_singlePort = single;
        m_selectedPort = selectedPort;
    }

    std::uint16_t GetPortValue(int port) const { return Usable(port) ? m_ports[Index(port)].status : 0; }
    void SetPortValue(int port, std::uint16_t status)
    {
        if (Usable(port))
            m_ports[Index(port)].status = status;
    }
    bool IsPortFlagSet(int port) const { return Usable(port) && m_ports[Index(port)].flag != 0; }
    void SetPortFlag(int port, bool set)
    {
        if (Usable(port))
            m_ports[Index(port)].flag = set ? 1 : 0;
    }
    // The flag's address, for binding a check box (nullptr for a port out of range).
    std::uint16_t* GetPortFlagAddress(int port)
    {
        return port >= 0 && port < GetPortCount() ? &m_ports[Index(port)].flag : nullptr;
    }
    std::weak_ptr<CAnalysisPortSample> GetSample(int port) const
    {
        return Usable(port) ? m_ports[Index(port)].sample : std::weak_ptr<CAnalysisPortSample>();
    }
    void SetSample(int port, std::weak_ptr<CAnalysisPortSample> sample)
    {
        if (Usable(port))
            m_ports[Index(port)].sample = std::move(sample);
    }
    // Told with 1 when a start was confirmed.
    virtual void OnStartConfirmed(int value) {}

private:
    struct SPort {
        std::uint16_t status = 0;
        std::uint16_t flag = 0;
        std::weak_ptr<CAnalysisPortSample> sample;
    };
    static std::size_t Index(int port) { return static_cast<std::size_t>(port); }
    // In single-port mode every other port answers 0 / false and ignores setters.
    bool Usable(int port) const
    {
        return port >= 0 && port < GetPortCount() && (!m_singlePort || port == m_selectedPort);
    }

    std::vector<SPort> m_ports;
    bool m_singlePort = false;
    int m_selectedPort = 0;
};

// The per-port commands of an analysis state.
class CAnalysisStateInterface {
public:
    virtual ~CAnalysisStateInterface() = default;
    virtual void RunCommand0() = 0;  // mode 0: start
    virtual void RunCommand1() = 0;  // mode 1
    virtual void RunCommand2() = 0;  // mode 2
    virtual void RunCommand3() = 0;  // mode 3
    virtual int GetInitialChoice(int mode, int port) = 0;
    virtual bool AsksPerPortForStart() = 0;     // mode 0
    virtual bool AsksPerPortForSuspend() = 0;   // modes 1 and 2
    virtual bool AsksPerPortForCancel() = 0;    // mode 3
};

// The instrument unit whose name titles the prompts.
class CInstrumentUnit {
public:
    virtual ~CInstrumentUnit() = default;
    virtual CStr GetInstrumentUnitName() const = 0;
    virtual std::uint16_t GetInstrumentUnitNumber() const = 0;
};

// The instrument event log.
class CInstrumentEventLog {
public:
    virtual ~CInstrumentEventLog() = default;
    virtual void LogInstrumentEvent(const CTimeStamp& stamp, const CStr& text) = 0;
};

// The graph view the header's prompt button acts on.
class CPromptObject {
public:
    virtual ~CPromptObject() = default;
    virtual void RefreshUnitView(std::uint16_t unitNumber) = 0;
    virtual void ShowViewOptions() = 0;
};
