#pragma once
// CAnalysisPortList: the ports of an analysis as the wizard header and its
// prompts see them: port count, single-port mode with its selected port, a
// state word and a flag word per port, and a weak link to each port's sample
// document. The sample library's analysis sample list
// (sample/CAnalysisPortList.h) is the list the analysis fills; the
// analysis hands the header this view of it.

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

class CAnalysisPortList {
public:
    explicit CAnalysisPortList(int ports = 0) : m_ports(static_cast<std::size_t>(ports)) {}
    virtual ~CAnalysisPortList() = default;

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
