#pragma once
// CMessageBoxPresenter: the real presenter of the program log's message
// window: modal message boxes by kind, modeless notices and the log list
// window. The main frame's message presenter shows its boxes through one
// once a QApplication exists.

#include "foundation/CLogUI.h"

#include <memory>

namespace ui {

class CMessageBoxPresenter : public CLogUIPresenter {
public:
    CMessageBoxPresenter();
    ~CMessageBoxPresenter() override;

    void RestoreMainWindow() override;
    bool IsNoticeShowing(const CStr& text) override;
    void ShowNotice(const CStr& text, int layout) override;
    bool ReplaceNoticeText(const CStr& oldText, const CStr& newText) override;
    int ShowBox(const CStr& text, EMessageKind kind, WindowHandle owner) override;
    void CreateLogWindow(const std::vector<CStr>& recentLines) override;
    void ShowLogWindow(bool show) override;
    void AddLogLine(const CStr& line) override;

    // The window that owns boxes when no owner is given (nullptr: the active window).
    void SetMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }
    int GetNoticeCount() const;
    bool IsLogWindowVisible() const;
    int GetLogLineCount() const;

private:
    struct SState;
    std::unique_ptr<SState> m_state;
    QWidget* m_mainWindow = nullptr;
    bool m_boxOpen = false;
};

} // namespace ui
