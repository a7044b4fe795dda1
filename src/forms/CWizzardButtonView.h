#pragma once
// CWizzardButtonView: the bar of the four wizard buttons (controls 500..503),
// buttons 0 and 1 from the left, 2 and 3 at the right. A click on button n
// calls the handler's OnButton(n).
// CWizzardView: hosts the page of the current wizard state in the middle of
// the frame; while its pages follow the states it shows the page the
// current state creates.

#include "forms/CKVFormView.h"
#include "forms/CKVFrameInterface.h"

#include <array>

class CKVButtonField;
class CWizzardHandler;
class CInstrumentSystemFrame;

class CWizzardButtonView : public CKVView {
public:
    static constexpr unsigned kFirstButtonId = 500;

    CWizzardButtonView(CInstrumentSystemFrame* frame, CWizzardHandler* handler);
    ~CWizzardButtonView() override;

    // Button n when the handler shows it visible and enabled, else nullptr.
    CKVButtonField* GetActiveButton(int n) const;
    CKVButtonField* GetButton(int n) const { return n >= 0 && n < 4 ? m_buttons[n] : nullptr; }
    void UpdateButtonEnabled(int n);
    void UpdateButtonVisible(int n);
    void UpdateButtonText(int n);
    void UpdateDefaultButton();
    void ForgetHandler() { m_handler = nullptr; }
    CWizzardHandler* GetHandler() const { return m_handler; }
    // The hosting frame while it exists.
    CInstrumentSystemFrame* GetInstrumentFrame() const;

    int OnButtonEvent(zEvent* e);

private:
    CWizzardHandler* m_handler;
    std::array<CKVButtonField*, 4> m_buttons{};
};

class CWizzardView : public CKVFrameInterface {
public:
    CWizzardView(CKVViewFrame* frame, CWizzardHandler* handler);
    ~CWizzardView() override;

    ui::IWindow* GetWnd() const override { return m_pageWindow; }
    bool HasFields() const override { return m_page && m_page->HasFields(); }
    bool HandleMnemonic(char16_t) override { return false; }
    virtual void RefreshPage();
    void Refresh() { RefreshPage(); }

    // Shows the page (deleting the one shown before); nullptr shows none.
    void ShowPage(CKVFrameInterface* page);
    void MovePage(const ui::SRect& rect, bool repaint);
    CKVFrameInterface* GetPage() const { return m_page; }
    bool PagesFollow() const { return m_pagesFollow; }
    void SetPagesFollow(bool follow) { m_pagesFollow = follow; }
    // The state machine may replace the page.
    bool IsReplaceable() const { return m_pagesFollow || !m_page; }
    void ForgetHandler() { m_handler = nullptr; }

private:
    // Takes the current page off the frame and deletes it; m_page is cleared
    // first so that callbacks during the removal see no page.
    void DropPage();
    CWizzardHandler* m_handler;
    CKVFrameInterface* m_page = nullptr;  // owned
    ui::IWindow* m_pageWindow = nullptr;
    bool m_pagesFollow = true;
};
