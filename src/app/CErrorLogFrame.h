#pragma once
// The program log's windows inside the main window: the error-log frame
// (a child frame with one form view on template 1070 whose list, control
// 100, holds the latest log lines), the notice windows (form dialogs on
// template 1071 with the notice flag, 1072 without; static 1007 shows the
// text; closed, they delete themselves; all show at once, in the order they
// came, and one that holds the main window is modal to it) and the presenter
// that puts the message window's requests on them.
// Message boxes go to the window layer's box presenter.

#include "forms/CKVFormDialog.h"
#include "forms/CKVFormView.h"
#include "forms/CKVViewFrame.h"
#include "foundation/CLogUI.h"

#include <memory>
#include <vector>

class CKVListBoxField;
class CKVStaticField;
namespace ui {
class CMessageBoxPresenter;
}

// Registers templates 1070, 1071 and 1072 (once a window layer exists).
void RegisterLogWindowTemplates();

class CErrorLogView : public CKVFormView {
public:
    static constexpr int kTemplate = 1070;
    static constexpr unsigned kList = 100;
    // The list keeps at most 101 lines: at 101, the next line first trims it to 99.
    static constexpr int kTrimAt = 100;
    static constexpr int kKeep = 99;

    explicit CErrorLogView(CKVViewFrame* frame);
    void AddLine(const CStr& line);
    int GetLineCount() const;
    CStr GetLine(int index) const;
    // The list fills the view at the margins the form gave it, whatever
    // size the user makes the window (maximised too).
    void OnSizeHook(int type, int width, int height) override;

private:
    CKVListBoxField* m_list = nullptr;
    ui::SRect m_formList;
};

class CErrorLogFrame : public CKVViewFrame {
public:
    // The window opens at the origin with the given client size (the
    // measured size of the view's form), so the list fills it.
    explicit CErrorLogFrame(const ui::SSize& clientSize);
    ~CErrorLogFrame() override;
    bool CreateViews();
    CErrorLogView* GetView() const { return m_view.get(); }
    // The close box only hides a visible frame.
    bool CanClose() override;
    // The view takes the whole client area at every size.
    void RecalcLayout() override;

private:
    std::unique_ptr<CErrorLogView> m_view;
};

class CMainFrameLogPresenter;

class CMessagePost : public CKVFormDialog {
public:
    static constexpr int kTemplateNotice = 1071;
    static constexpr int kTemplatePlain = 1072;
    static constexpr unsigned kText = 1007;

    CMessagePost(const CStr& text, CMainFrameLogPresenter& owner, int layout);
    ~CMessagePost() override;
    const CStr& GetText() const { return m_text; }
    // The main window takes no input while this notice is open.
    bool HoldsMainWindow() const { return m_holdsMainWindow; }
    // The notice's top-level widget (null before it opened).
    QWidget* GetTopWidget() const;
    void SetText(const CStr& text);
    void OnOK() override;
    bool OnInitDialog() override;
    void OnDestroyHook() override;
    void ForgetOwner() { m_owner = nullptr; }

private:
    // Sizes the window to its text and keeps it wholly on the screen that
    // holds the main window.
    void FitOnScreen();

    CStr m_text;
    CMainFrameLogPresenter* m_owner;
    CKVStaticField* m_static = nullptr;
    bool m_holdsMainWindow = false;
    // Placed once shown at its final size; a later text keeps the place.
    bool m_placed = false;
};

class CMainFrameLogPresenter : public CLogUIPresenter {
public:
    // Its owner installs it (SetLogUIPresenter); the destructor takes it
    // back while it is still the installed one.
    CMainFrameLogPresenter();
    ~CMainFrameLogPresenter() override;

    // The owner of boxes and notices (the main window's widget).
    void SetMainWindow(QWidget* mainWindow);
    QWidget* GetMainWindow() const { return m_mainWindow; }

    void RestoreMainWindow() override;
    bool IsNoticeShowing(const CStr& text) override;
    void ShowNotice(const CStr& text, int layout) override;
    bool ReplaceNoticeText(const CStr& oldText, const CStr& newText) override;
    int ShowBox(const CStr& text, EMessageKind kind, WindowHandle owner) override;
    void CreateLogWindow(const std::vector<CStr>& recentLines) override;
    void ShowLogWindow(bool show) override;
    void AddLogLine(const CStr& line) override;

    CErrorLogFrame* GetLogFrame() const { return m_frame.get(); }
    // The open notices in the order they came. All show at once: each later
    // one opens below or beside the earlier ones and under them, and the
    // first holds the focus, so the first is read first. The first of those
    // that hold the main window is window-modal to it; the others are
    // windows of their own, which that modality does not block.
    const std::vector<CMessagePost*>& GetNotices() const { return m_notices; }
    // The open notice's window shown before the given one, or null.
    QWidget* GetNoticeWindowBefore(const CMessagePost* post) const;

    // Called by the notice windows.
    void NoticeOpened(CMessagePost* post);
    void NoticeClosed(CMessagePost* post);

private:
    std::unique_ptr<ui::CMessageBoxPresenter> m_boxes;
    std::unique_ptr<CErrorLogFrame> m_frame;
    std::vector<CStr> m_pending;
    std::vector<CMessagePost*> m_notices;
    // The first open notice that holds the main window is made modal to it
    // (once one is closed, the next); the earlier notices are raised over
    // the later ones and the first takes the focus.
    void ArrangeNotices();

    QWidget* m_mainWindow = nullptr;
    bool m_boxOpen = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
