#pragma once
// CUserMessage: the one channel through which all code writes a message to
// the program log, shows it to the user, or asks a question and reads the
// answer. A small handle, usually a local object; only the Ask operations
// use the handle (they keep the answer), the rest may be called on the class.
//
// Text operations trim white space at both ends first and do nothing at all
// when nothing is left; the *Id operations take a resource text by number,
// trim it and deliver it even when it is empty (an empty box still shows).
// Before the program log has been opened, messages wait in its queue and
// questions get their declined answer at once (No for Yes/No, else Cancel).

#include "foundation/CLogUI.h"
#include "foundation/CStr.h"
#include "foundation/EMessageKind.h"

#include <string>

class CUserMessage {
public:
    CUserMessage() = default;

    static void LogText(const CStr& text);
    static void ShowError(const CStr& text, WindowHandle window = nullptr);
    static void ShowErrorId(int textNumber, WindowHandle window = nullptr);
    static void PostNotice(const CStr& text, int layout = 0);
    static void PostNoticeId(int textNumber, int layout = 0);
    static void PostNoticeOnce(const CStr& text, int layout = 0);
    static void PostNoticeOnceId(int textNumber, int layout = 0);

    void AskYesNo(const CStr& text, WindowHandle window = nullptr);
    void AskYesNoId(int textNumber, WindowHandle window = nullptr);
    void AskYesNoCancel(const CStr& text, WindowHandle window = nullptr);
    void AskOkCancel(const CStr& text, WindowHandle window = nullptr);

    bool IsYes() const { return m_answer == kAnswerYes; }
    bool IsNo() const { return m_answer == kAnswerNo; }
    bool IsCancel() const { return m_answer == kAnswerCancel; }
    int GetAnswer() const { return m_answer; }

    // Reports a run-time error number with its context (usually a path) as an
    // error: message 1392 fed with the context, the number and the number's
    // text (strerror below 1000, resource text number + 408 from 1000 on).
    // Nothing happens when the context is empty.
    static void ReportErrnoText(int number, const CStr& context);
    // The message ReportErrnoText delivers, trimmed (empty for an empty context).
    static CStr ErrnoReportText(int number, const CStr& context);
    static void ReportErrno(int number, const CStr& context) { ReportErrnoText(number, context); }

    // Logs "<function name> - <error text>" for a socket error; nothing for
    // the codes 0 and 10035 (would block) or when the error has no text.
    // Returns 0, or the function number when the function table has no row
    // for it (nothing is logged then).
    static int LogSocketError(int socketError, int functionNumber);

    static bool OpenLog();
    static bool IsLogOpen();
    // The log file's path (UTF-8 text); empty before the log has been opened.
    static CStr GetLogFileSpec();
    // Shows or hides the message window's log list; nothing before the log opened.
    static void ShowLogWindow(bool show);

    // The general delivery: trims, skips an empty text when asked to, logs
    // and shows (or queues), and gives the answer.
    static int Deliver(const CStr& text, EMessageKind kind, WindowHandle window, int layout, bool skipEmpty);

private:
    int m_answer = kAnswerNone;
};

// The error text of a system error code put into text 3151 (the code, then
// the text): socket error codes (10004..11004) have texts of our own, codes
// below 1000 take the C library's error description. Empty when there is no
// text for the code.
CStr GetSystemErrorText(int code);
// Empty for 0 and 10035 (would block, no failure); else GetSystemErrorText.
CStr GetSocketErrorText(int code);
// The socket error code (10004..10065 numbering) of a POSIX errno value from
// a socket call; 0 for 0, the errno value itself when it has no counterpart.
int SocketErrorFromErrno(int err);
// The socket function-name table (0 "Accept" .. 14 "WSACleanup"); nullptr
// for a number without a row.
const char16_t* GetSocketFunctionName(int functionNumber);
