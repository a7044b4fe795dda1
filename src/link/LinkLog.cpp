#include "link/LinkLog.h"

#include "foundation/CStr.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Sockets.h"

namespace linklog {
namespace {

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
    static const char* const names[] = {"Accept",  "Bind",    "CloseSocket", "Connect",    "IoctlSocket",
                                        "Listen",  "Recv",    "Send",        "SendTo",     "GetSockOpt",
                                        "SetSockOpt", "Socket", "WSAStartup", "WSAAsyncSelect", "WSACleanup"};
    if (op < 0 || op >= static_cast<int>(sizeof(names) / sizeof(names[0])))
        return nullptr;
    return names[op];
}

void LogSocketError(int error, int op)
{
    const char* name = SocketOpName(op);
    if (error == 0 || !name)
        return;
    Write(std::string(name) + " - " + os::SocketErrorText(error));
}

void LogText(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return;
    const auto last = text.find_last_not_of(" \t\r\n");
    Write(text.substr(first, last - first + 1));
}

void SetSink(std::function<void(const std::string&)> sink)
{
    Sink() = std::move(sink);
}

} // namespace linklog
