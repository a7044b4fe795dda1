#include "foundation/CLogUI.h"

#include "foundation/ScriptedAnswerer.h"

#include "platform/os/CIniFile.h"

#include <algorithm>
#include <utility>

namespace {

CLogUIPresenter* g_presenter = nullptr;
FScriptedAnswerer g_answerer;
// Counts the presenters installed: a log window made by an earlier one (a
// main window gone) is made again by the next.
unsigned g_presenterGeneration = 0;

// A modal box is open; a further box shows nothing. Process-wide because a
// reopened log replaces the window object while a box may still be open.
bool g_boxOpen = false;

// LogSize is kept to what a 32-bit byte count can hold.
constexpr std::int64_t kMaxSizeKB = 0xFFFFFFFFLL / 1024;

} // namespace

void SetLogUIPresenter(CLogUIPresenter* presenter)
{
    if (presenter != g_presenter)
        ++g_presenterGeneration;
    g_presenter = presenter;
}

CLogUIPresenter* GetLogUIPresenter()
{
    return g_presenter;
}

void SetScriptedAnswerer(FScriptedAnswerer answerer)
{
    g_answerer = std::move(answerer);
}

bool HasScriptedAnswerer()
{
    return static_cast<bool>(g_answerer);
}

CLogUI::CLogUI(std::string logPath, const std::string& settingsPath) : m_logPath(std::move(logPath))
{
    const os::CIniFile settings(settingsPath);
    std::int64_t kb = settings.GetInt("public", "LogSize", kMinSizeKB);
    kb = std::clamp<std::int64_t>(kb, kMinSizeKB, kMaxSizeKB);
    m_maxSize = static_cast<std::uint32_t>(kb * 1024);
}

void CLogUI::AddLine(const CStr& line)
{
    m_recent.push_back(line);
    while (m_recent.size() > kRecentLines)
        m_recent.pop_front();
    if (m_windowCreated && m_windowGeneration == g_presenterGeneration && g_presenter)
        g_presenter->AddLogLine(line);
}

std::vector<CStr> CLogUI::GetRecentLines() const
{
    return std::vector<CStr>(m_recent.begin(), m_recent.end());
}

void CLogUI::ShowWindow(bool show)
{
    m_windowVisible = show;
    if (!g_presenter)
        return;
    if (!m_windowCreated || m_windowGeneration != g_presenterGeneration) {
        g_presenter->CreateLogWindow(GetRecentLines());
        m_windowCreated = true;
        m_windowGeneration = g_presenterGeneration;
    }
    g_presenter->ShowLogWindow(show);
}

int CLogUI::Show(const CStr& text, EMessageKind kind, WindowHandle owner, int layout)
{
    if (kind == EMessageKind::LogOnly)
        return kAnswerYes;
    if (g_answerer) {
        // A copy: the answerer may remove itself while it answers.
        const FScriptedAnswerer answerer = g_answerer;
        const int answer = answerer(text, kind);
        if (kind == EMessageKind::NoticeOnce || kind == EMessageKind::Notice)
            return kAnswerYes;
        return answer == kAnswerCancel || answer == kAnswerNo ? answer : kAnswerYes;
    }
    if (!g_presenter) {
        m_unshown.push_back({text, kind});
        while (m_unshown.size() > kRecentLines)
            m_unshown.pop_front();
        return DeclinedAnswer(kind);
    }
    if (kind == EMessageKind::NoticeOnce && g_presenter->IsNoticeShowing(text))
        return kAnswerYes;
    g_presenter->RestoreMainWindow();
    if (kind == EMessageKind::NoticeOnce || kind == EMessageKind::Notice) {
        g_presenter->ShowNotice(text, layout);
        return kAnswerYes;
    }
    // One modal box at a time; a question that cannot be asked now is declined.
    if (g_boxOpen)
        return DeclinedAnswer(kind);
    g_boxOpen = true;
    const int answer = g_presenter->ShowBox(text, kind, owner);
    g_boxOpen = false;
    if (answer == kAnswerCancel || answer == kAnswerNo)
        return answer;
    return kAnswerYes;
}

bool CLogUI::ReplaceNoticeText(const CStr& oldText, const CStr& newText)
{
    return g_presenter && g_presenter->ReplaceNoticeText(oldText, newText);
}
