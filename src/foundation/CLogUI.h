#pragma once
// The message window of the program log.
//
// CLogUIInterface is what the program log talks to: it knows the log file's
// path and size limit, receives every finished log line, shows and hides the
// log list, and shows notices, error boxes and questions. CLogUI is the
// headless implementation: it keeps the most recent lines in memory and hands
// everything visible to a presenter, which the window layer installs (real
// message boxes and a log list window). Without a presenter nothing is shown:
// messages are recorded (the last 100) and questions count as declined.

#include "foundation/CStr.h"
#include "foundation/EMessageKind.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The window that owns a box: a widget of the window system, opaque to the
// headless libraries (they only pass it on). nullptr means the main window,
// or the desktop when there is none. A window of the window layer gives its
// widget with ui::NativeWidget.
class QWidget;
using WindowHandle = QWidget*;

class CLogUIInterface {
public:
    virtual ~CLogUIInterface() = default;
    // The log file's path (UTF-8) as given at construction.
    virtual std::string GetLogFileSpec() const = 0;
    // The log size limit in bytes.
    virtual std::uint32_t GetMaxSize() const = 0;
    // One finished log line ("date time  message").
    virtual void AddLine(const CStr& line) = 0;
    // Creates the log list on first use and shows or hides it.
    virtual void ShowWindow(bool show) = 0;
    // Shows a message; the answer is 2 Cancel, 1 No, 0 in every other case.
    virtual int Show(const CStr& text, EMessageKind kind, WindowHandle owner, int layout) = 0;
    // Replaces the text of a notice that is showing; false when none shows it.
    virtual bool ReplaceNoticeText(const CStr& oldText, const CStr& newText) = 0;
};

// A notice's layout: plain, with the notice flag, or with the notice flag
// and holding the main window (it takes no input until the notice is
// closed, while the program's work and the other notices go on: a unit's
// calibration told at its start is read before the unit is used).
enum ENoticeLayout : int {
    kNoticePlain = 0,
    kNoticeFlagged = 1,
    kNoticeHoldsMainWindow = 2,
};

// What the window layer supplies to make messages visible.
class CLogUIPresenter {
public:
    virtual ~CLogUIPresenter() = default;
    // Restores a minimized main window before a box or notice is shown.
    virtual void RestoreMainWindow() = 0;
    virtual bool IsNoticeShowing(const CStr& text) = 0;
    // A notice; layout (ENoticeLayout) chooses one of the notice window's two
    // layouts and whether it holds the main window.
    virtual void ShowNotice(const CStr& text, int layout) = 0;
    virtual bool ReplaceNoticeText(const CStr& oldText, const CStr& newText) = 0;
    // A modal, topmost box with the application's name as caption, over the
    // owner (nullptr: the main window, or the desktop when there is none yet,
    // so start-up errors are seen too). Kind 4
    // Yes/No, 5 Yes/No/Cancel, 6 OK/Cancel (question icon), anything else OK
    // with an exclamation icon. Returns 0 yes/OK, 1 no, 2 cancel.
    virtual int ShowBox(const CStr& text, EMessageKind kind, WindowHandle owner) = 0;
    // The log list window: created once with the recent lines, then fed line by line.
    virtual void CreateLogWindow(const std::vector<CStr>& recentLines) = 0;
    virtual void ShowLogWindow(bool show) = 0;
    virtual void AddLogLine(const CStr& line) = 0;
};

// Installs the process-wide presenter (nullptr removes it); the caller keeps ownership.
void SetLogUIPresenter(CLogUIPresenter* presenter);
CLogUIPresenter* GetLogUIPresenter();

class CLogUI : public CLogUIInterface {
public:
    static constexpr std::size_t kRecentLines = 100;
    static constexpr std::uint32_t kMinSizeKB = 400;

    // Reads "LogSize" (KB) from section "public" of the settings file at
    // settingsPath; 400 or less counts as 400.
    CLogUI(std::string logPath, const std::string& settingsPath);

    std::string GetLogFileSpec() const override { return m_logPath; }
    std::uint32_t GetMaxSize() const override { return m_maxSize; }
    void AddLine(const CStr& line) override;
    void ShowWindow(bool show) override;
    int Show(const CStr& text, EMessageKind kind, WindowHandle owner, int layout) override;
    bool ReplaceNoticeText(const CStr& oldText, const CStr& newText) override;

    // The most recent lines, oldest first.
    std::vector<CStr> GetRecentLines() const;

    // What was to be shown while no presenter was installed (the last 100).
    struct SShown {
        CStr text;
        EMessageKind kind;
    };
    const std::deque<SShown>& GetUnshown() const { return m_unshown; }
    bool IsLogWindowVisible() const { return m_windowVisible; }

private:
    std::string m_logPath;
    std::uint32_t m_maxSize;
    std::deque<CStr> m_recent;
    std::deque<SShown> m_unshown;
    bool m_windowCreated = false;
    unsigned m_windowGeneration = 0; // the presenter's that made the window
    bool m_windowVisible = false;
};
