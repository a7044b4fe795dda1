/*
 * Turns texts, resource numbers and error codes into trimmed messages and hands them to the
 * process-wide CLogger, whose Show does the logging, display and asking. The logging, showing and
 * asking operations differ only in the message kind, window, layout and empty-text rule they give
 * Deliver, the single way into Show. The error half builds its texts in layers: a code is looked
 * up in the socket table or the C library, framed by a resource message, and then sent down the
 * same path. No state is kept here except the answer in each handle. Socket callers convert errno
 * values first, because the would-block filter knows only the 10035 numbering.
 */
#include "foundation/CUserMessage.h"

#include "foundation/CFormat.h"
#include "foundation/CLogger.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>

namespace {

constexpr int kMsgErrnoReport = 1392;
constexpr int kMsgSystemError = 3151;
constexpr int kErrnoTextOffset = 408;
constexpr int kWouldBlock = 10035;

// The position in this array is the function number callers pass, so a new name belongs at the
// end; inserting one earlier would relabel every later function in the log.
constexpr const char16_t* kSocketFunctions[] = {
    u"Accept", u"Bind",       u"CloseSocket", u"Connect",    u"IoctlSocket",
    u"Listen", u"Recv",       u"Send",        u"SendTo",     u"GetSockOpt",
    u"SetSockOpt", u"Socket", u"WSAStartup",  u"WSAAsyncSelect", u"WSACleanup",
};

// One row serves two lookups: FindSocketText goes from code to text, and SocketErrorFromErrno goes
// from err to code. Both scan from the top and take the first match, so row order matters when two
// errno names share a value.
struct SSocketText {
    int code;
    int err; // the POSIX counterpart, 0 when none
    const char16_t* text;
};

// Texts of the socket error codes, standing in for the system's message table.
constexpr SSocketText kSocketTexts[] = {
    {10004, EINTR, u"A blocking operation was interrupted."},
    {10009, EBADF, u"The socket handle is not valid."},
    {10013, EACCES, u"Access to the socket was denied."},
    {10014, EFAULT, u"A bad address was given to a socket call."},
    {10022, EINVAL, u"An invalid argument was given to a socket call."},
    {10024, EMFILE, u"Too many sockets are open."},
    {10035, EWOULDBLOCK, u"The socket operation would block."},
    {10036, EINPROGRESS, u"A socket operation is now in progress."},
    {10037, EALREADY, u"A socket operation is already in progress."},
    {10038, ENOTSOCK, u"The handle is not a socket."},
    {10039, EDESTADDRREQ, u"A destination address is required."},
    {10040, EMSGSIZE, u"The message is too long."},
    {10041, EPROTOTYPE, u"The protocol does not suit the socket type."},
    {10042, ENOPROTOOPT, u"The socket option is not known or not supported."},
    {10043, EPROTONOSUPPORT, u"The protocol is not supported."},
    {10044, ESOCKTNOSUPPORT, u"The socket type is not supported."},
    {10045, EOPNOTSUPP, u"The operation is not supported on this socket."},
    {10046, EPFNOSUPPORT, u"The protocol family is not supported."},
    {10047, EAFNOSUPPORT, u"The address family is not supported."},
    {10048, EADDRINUSE, u"The address is already in use."},
    {10049, EADDRNOTAVAIL, u"The requested address is not valid here."},
    {10050, ENETDOWN, u"The network is down."},
    {10051, ENETUNREACH, u"The network cannot be reached."},
    {10052, ENETRESET, u"The connection was dropped when the network was reset."},
    {10053, ECONNABORTED, u"The connection was aborted on this computer."},
    {10054, ECONNRESET, u"The connection was reset by the remote host."},
    {10055, ENOBUFS, u"No buffer space is available for the socket."},
    {10056, EISCONN, u"The socket is already connected."},
    {10057, ENOTCONN, u"The socket is not connected."},
    {10058, ESHUTDOWN, u"The socket has been shut down."},
    {10060, ETIMEDOUT, u"The connection timed out."},
    {10061, ECONNREFUSED, u"The connection was refused by the remote host."},
    {10064, EHOSTDOWN, u"The remote host is down."},
    {10065, EHOSTUNREACH, u"No route leads to the remote host."},
    {10091, 0, u"The network system is not ready."},
    {10093, 0, u"The socket system has not been started."},
    {11001, 0, u"The host was not found."},
    {11002, 0, u"The host was not found, or the name server did not answer."},
    {11004, 0, u"The name has no address."},
};

const char16_t* FindSocketText(int code)
{
    for (const auto& s : kSocketTexts) {
        if (s.code == code)
            return s.text;
    }
    return nullptr;
}

// The C library's text of an error number; empty when it has none.
CStr RuntimeErrorText(int number)
{
    // Zero and negative numbers are no errors to the C library, so they give an empty text here
    // instead of a description such as "Success".
    if (number <= 0)
        return CStr();
    // This glibc function returns a null pointer for a number it does not know, where strerror
    // would make up an "Unknown error" text; the null is what lets callers see that there is no
    // text.
    const char* desc = strerrordesc_np(number);
    return desc ? CStr::FromUtf8(desc) : CStr();
}

CStr Trimmed(const CStr& text)
{
    CStr t(text);
    t.Trim();
    return t;
}

} // namespace

int CUserMessage::Deliver(const CStr& text, EMessageKind kind, WindowHandle window, int layout, bool skipEmpty)
{
    const CStr t = Trimmed(text);
    // The test comes after trimming, so a text of blanks alone counts as empty. kAnswerNone then
    // tells the Ask operations that no question was put.
    if (skipEmpty && t.IsEmpty())
        return kAnswerNone;
    return CLogger::Instance().Show(t, kind, window, layout);
}

void CUserMessage::LogText(const CStr& text)
{
    Deliver(text, EMessageKind::LogOnly, nullptr, 0, true);
}

void CUserMessage::ShowError(const CStr& text, WindowHandle window)
{
    Deliver(text, EMessageKind::Error, window, 0, true);
}

void CUserMessage::ShowErrorId(int textNumber, WindowHandle window)
{
    Deliver(CStr(textNumber), EMessageKind::Error, window, 0, false);
}

void CUserMessage::PostNotice(const CStr& text, int layout)
{
    Deliver(text, EMessageKind::Notice, nullptr, layout, true);
}

void CUserMessage::PostNoticeId(int textNumber, int layout)
{
    Deliver(CStr(textNumber), EMessageKind::Notice, nullptr, layout, false);
}

void CUserMessage::PostNoticeOnce(const CStr& text, int layout)
{
    Deliver(text, EMessageKind::NoticeOnce, nullptr, layout, true);
}

void CUserMessage::PostNoticeOnceId(int textNumber, int layout)
{
    Deliver(CStr(textNumber), EMessageKind::NoticeOnce, nullptr, layout, false);
}

void CUserMessage::AskYesNo(const CStr& text, WindowHandle window)
{
    // A skipped empty question leaves m_answer untouched, so a handle used twice still holds the
    // answer to its earlier question.
    const int a = Deliver(text, EMessageKind::YesNo, window, 0, true);
    if (a != kAnswerNone)
        m_answer = a;
}

void CUserMessage::AskYesNoId(int textNumber, WindowHandle window)
{
    // Stored without a test, unlike in AskYesNo: skipEmpty is false, so Show is always called and
    // its result always replaces the old answer.
    m_answer = Deliver(CStr(textNumber), EMessageKind::YesNo, window, 0, false);
}

void CUserMessage::AskYesNoCancel(const CStr& text, WindowHandle window)
{
    const int a = Deliver(text, EMessageKind::YesNoCancel, window, 0, true);
    if (a != kAnswerNone)
        m_answer = a;
}

void CUserMessage::AskOkCancel(const CStr& text, WindowHandle window)
{
    const int a = Deliver(text, EMessageKind::OkCancel, window, 0, true);
    if (a != kAnswerNone)
        m_answer = a;
}

CStr CUserMessage::ErrnoReportText(int number, const CStr& context)
{
    if (context.IsEmpty())
        return CStr();
    CStr errorText;
    // Examples: 2 takes the C library's text, while 1000 takes resource text 1408. Negative
    // numbers also come this way and get an empty error text, but the report is still built with
    // the context and number. The upper limit keeps number + 408 from overflowing int; above it
    // the error text stays empty too.
    if (number < 1000)
        errorText = RuntimeErrorText(number);
    else if (number <= INT_MAX - kErrnoTextOffset)
        errorText = CStr(number + kErrnoTextOffset);
    return Trimmed((FormatFromResource(kMsgErrnoReport) % context % number % errorText).Str());
}

void CUserMessage::ReportErrnoText(int number, const CStr& context)
{
    if (context.IsEmpty())
        return;
    Deliver(ErrnoReportText(number, context), EMessageKind::Error, nullptr, 0, true);
}

int CUserMessage::LogSocketError(int socketError, int functionNumber)
{
    // Tested before the function number, so 0 and 10035 return 0 even with a number that has no
    // row.
    if (socketError == 0 || socketError == kWouldBlock)
        return 0;
    const char16_t* name = GetSocketFunctionName(functionNumber);
    if (!name)
        return functionNumber;
    const CStr text = GetSocketErrorText(socketError);
    if (text.IsEmpty())
        return 0;
    LogText(CStr(name) + u" - " + text);
    return 0;
}

bool CUserMessage::OpenLog()
{
    return CLogger::Instance().Open();
}

bool CUserMessage::IsLogOpen()
{
    return CLogger::Instance().IsOpen();
}

CStr CUserMessage::GetLogFileSpec()
{
    return CStr::FromUtf8(CLogger::Instance().GetLogFileSpec());
}

void CUserMessage::ShowLogWindow(bool show)
{
    if (CLogUIInterface* ui = CLogger::Instance().GetWindow())
        ui->ShowWindow(show);
}

CStr GetSystemErrorText(int code)
{
    CStr systemText;
    // The socket table goes first; a code from 1000 up that it lacks, such as 10012, gets no text
    // at all.
    if (const char16_t* s = FindSocketText(code))
        systemText = s;
    else if (code > 0 && code < 1000)
        systemText = RuntimeErrorText(code);
    // Leaves before the resource message is filled in, so callers can test for emptiness rather
    // than receive a frame holding only the code.
    if (systemText.IsEmpty())
        return CStr();
    CStr result = (FormatFromResource(kMsgSystemError) % code % systemText).Str();
    result.Trim();
    return result;
}

CStr GetSocketErrorText(int code)
{
    if (code == 0 || code == kWouldBlock)
        return CStr();
    return GetSystemErrorText(code);
}

int SocketErrorFromErrno(int err)
{
    if (err == 0)
        return 0;
    // The table lists only EWOULDBLOCK, and POSIX allows EAGAIN to be a different value, so it is
    // mapped separately.
    if (err == EAGAIN)
        return kWouldBlock;
    for (const auto& s : kSocketTexts) {
        if (s.err != 0 && s.err == err)
            return s.code;
    }
    // An errno without a row, such as EPIPE, passes through unchanged; being below 1000, it still
    // gets the C library's text in GetSystemErrorText.
    return err;
}

const char16_t* GetSocketFunctionName(int functionNumber)
{
    if (functionNumber < 0 || functionNumber >= static_cast<int>(std::size(kSocketFunctions)))
        return nullptr;
    return kSocketFunctions[functionNumber];
}
