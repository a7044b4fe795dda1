/*
 * Carries the line over a TCP socket whose connect is started in the constructor and not awaited.
 * Each write and read first checks the connect result, so a late failure is noticed during normal
 * traffic. Such a failure is only logged and leaves the line state unchanged.
 */
#include "degas/CSimpleComTCP.h"

#include <cstring>

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CPollingTcpClient.h"

CSimpleComTCP::CSimpleComTCP(int linkNumber, const std::string& host, std::uint16_t port)
    : m_linkNumber(linkNumber), m_host(host), m_port(port), m_socket(std::make_unique<os::CPollingTcpClient>())
{
    if (m_socket->Create() != 0) {
        // Whether a socket exists after the failure tells a setup error (8) from an opening error
        // (6).
        SetState(m_socket->IsOpen() ? kSetupFailed : kOpenFailed);
        return;
    }
    m_connectError = m_socket->Connect(host, port);
    CheckConnect();
}

CSimpleComTCP::~CSimpleComTCP() { m_socket->Close(); }

CStr CSimpleComTCP::GetName() const { return CStr::FromUtf8(m_host); }

int CSimpleComTCP::GetConnectState() const
{
    // Errors are returned negated: error 111 gives -111, and CheckConnect turns it back for
    // strerror.
    if (m_connectError != 0)
        return -m_connectError;
    return m_socket->ConnectState();
}

void CSimpleComTCP::CheckConnect()
{
    const int state = GetConnectState();
    if (state < 0 && !m_reported) {
        m_reported = true;
        CFormat text = FormatFromResource(kTextConnectFailed);
        text % CStr::FromUtf8(m_host) % static_cast<int>(m_port) % CStr::FromUtf8(std::strerror(-state));
        CUserMessage::LogText(text.Str());
    }
}

bool CSimpleComTCP::WriteBytes(const std::string& bytes)
{
    CheckConnect();
    return m_socket->Send(bytes.data(), bytes.size());
}

long CSimpleComTCP::ReadBytes(char* buffer, std::size_t max)
{
    CheckConnect();
    const long n = m_socket->Receive(buffer, max);
    return n < 0 ? 0 : n;
}
