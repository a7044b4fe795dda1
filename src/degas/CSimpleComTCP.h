#pragma once
// CSimpleComTCP: a degas-unit line over one TCP connection (the degas unit
// that the analyzer reaches at its own address, port 52000). The socket is
// non-blocking and the connect is started without waiting; its result is
// checked (a refused or failed connect is logged once) and, while there is
// no connection, sends go nowhere and every query runs into its time-out,
// which the unit layer sees as a silent unit.

#include <memory>
#include <string>

#include "degas/CSimpleCom.h"

namespace os {
class CPollingTcpClient;
}

class CSimpleComTCP : public CSimpleCom {
public:
    static constexpr std::uint16_t kDefaultPort = 52000;
    static constexpr int kTextConnectFailed = 8409;

    CSimpleComTCP(int linkNumber, const std::string& host, std::uint16_t port);
    ~CSimpleComTCP() override;

    CStr GetName() const override;
    int GetLinkNumber() const { return m_linkNumber; }
    std::uint16_t GetPort() const { return m_port; }
    // 1 connected, 0 connecting, below 0 failed.
    int GetConnectState() const;

protected:
    bool WriteBytes(const std::string& bytes) override;
    long ReadBytes(char* buffer, std::size_t max) override;

private:
    void CheckConnect();

    int m_linkNumber;
    std::string m_host;
    std::uint16_t m_port;
    std::unique_ptr<os::CPollingTcpClient> m_socket;
    int m_connectError = 0;
    bool m_reported = false;
};
