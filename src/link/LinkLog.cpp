/*
 * Turns socket errors, connection changes and plain texts into single log lines. Each line leaves
 * through Write, which hands it to the sink installed with SetSink or, when there is none, to the
 * program log. That sink is one static object shared by the whole namespace. LogSocketError
 * prefers the text found for the mapped error number, while CConnectFailures uses the socket
 * layer's plain wording and remembers its last logged error between calls.
 */
#include "link/LinkLog.h"

#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Sockets.h"

namespace linklog {
namespace {

constexpr int kTextConnectFailed = 57005;
constexpr int kTextConnected = 57006;

std::function<void(const std::string&)>& Sink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}

void Write(const std::string& line)
{
    if (auto& sink = Sink()) {
        sink(line);
        return;
    }
    CUserMessage::LogText(CStr::FromUtf8(line));
}

} // namespace

const char* SocketOpName(int op)
{
    // Indexed by the operation code, so the order must follow ESocketOp: code 3 gives Connect,
    // code 13 gives WSAAsyncSelect.
    static const char* const names[] = {"Accept",  "Bind",    "CloseSocket", "Connect",    "IoctlSocket",
                                        "Listen",  "Recv",    "Send",        "SendTo",     "GetSockOpt",
                                        "SetSockOpt", "Socket", "WSAStartup", "WSAAsyncSelect", "WSACleanup"};
    if (op < 0 || op >= static_cast<int>(sizeof(names) / sizeof(names[0])))
        return nullptr;
    return names[op];
}

int SocketErrorCode(int error)
{
    switch (error) {
    case os::kSockRefused: return 10061;
    case os::kSockRemoteClosed: return 10054;
    case os::kSockHostNotFound: return 11001;
    case os::kSockAccessDenied: return 10013;
    case os::kSockResource: return 10055;
    case os::kSockTimedOut: return 10060;
    case os::kSockDatagramTooLarge: return 10040;
    case os::kSockNetwork: return 10050;
    case os::kSockAddressInUse: return 10048;
    case os::kSockAddressNotAvailable: return 10049;
    case os::kSockUnsupported: return 10045;
    case os::kSockNotConnected: return 10057;
    case os::kSockBadAddress: return 10014;
    default: return 0;
    }
}

void LogSocketError(int error, int op)
{
    const char* name = SocketOpName(op);
    if (error == 0 || !name)
        return;
    // The line names the error by its number and the program's own text
    // ("Error 10061: ..."), as every socket failure of the program log
    // does; an error without a number keeps the socket layer's text.
    Write(std::string(name) + " - " + SocketErrorDescription(error));
}

std::string SocketErrorDescription(int error)
{
    if (error == 0)
        return std::string();
    const CStr text = GetSocketErrorText(SocketErrorCode(error));
    // When no text is found for the number, the socket layer's own wording stands in.
    return text.IsEmpty() ? os::SocketErrorText(error) : text.ToUtf8();
}

std::string PlainSocketCause(int error)
{
    std::string cause = os::SocketErrorText(error);
    if (!cause.empty() && cause[0] >= 'A' && cause[0] <= 'Z')
        cause[0] = static_cast<char>(cause[0] - 'A' + 'a');
    return cause;
}

void CConnectFailures::OnFailed(const std::string& address, unsigned port, int error)
{
    // Only a change of error is logged: refused, refused, timed out gives two lines, and another
    // refused gives a third.
    if (error == 0 || error == m_logged)
        return;
    m_logged = error;
    Write((CFormat(CStr(kTextConnectFailed)) % CStr::FromUtf8(address) % port % PlainSocketCause(error)).StrUtf8());
}

void CConnectFailures::OnConnected(const std::string& address, unsigned port)
{
    if (m_logged == 0)
        return;
    // Forgetting the error lets the next failure be logged even when it is the same one as before.
    m_logged = 0;
    Write((CFormat(CStr(kTextConnected)) % CStr::FromUtf8(address) % port).StrUtf8());
}

void LogText(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return;
    // This search cannot fail, since a character to keep was found above. For a space, "a b" and a
    // line feed, first is 1 and last is 3, so three characters are kept.
    const auto last = text.find_last_not_of(" \t\r\n");
    Write(text.substr(first, last - first + 1));
}

void SetSink(std::function<void(const std::string&)> sink)
{
    Sink() = std::move(sink);
}

} // namespace linklog
