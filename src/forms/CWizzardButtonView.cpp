/*
 * Connects the wizard handler with what the user sees: clicks travel from the button bar to the
 * handler, and the handler's flags, captions and pages come back through the update and refresh
 * calls. The bar keeps no flags of its own but asks the handler again at each update. Bar and
 * handler can go away in either order, so each tells the other to forget it, and the handler
 * pointer is tested before use.
 */
#include "forms/CWizzardButtonView.h"

#include "forms/CInstrumentSystemFrame.h"
#include "forms/CKVButtonField.h"
#include "forms/CWizzardState.h"
#include "platform/ui/Windows.h"

CWizzardButtonView::CWizzardButtonView(CInstrumentSystemFrame* frame, CWizzardHandler* handler)
    : CKVView(frame), m_handler(handler)
{
    const int width = ui::GetDialogTextWidth(u"HHHHHHHH"_s) + 8;
    const int height = ui::GetDialogLineHeight() + 8;
    for (int n = 0; n < 4; ++n) {
        const unsigned id = kFirstButtonId + static_cast<unsigned>(n);
        auto* b = new CKVButtonField(this, ui::SRect{0, 0, width, height}, 0,
                                     handler ? handler->GetButtonText(n) : CStr(), id);
        m_buttons[n] = b;
        AddLayoutField(b, n < 2 ? lpLeft : lpRight);
        b->AddHandler(evClicked, this, &CWizzardButtonView::OnButtonEvent);
    }
    EnsureTabFields();
    InitializeFields();
    for (int n = 0; n < 4; ++n)
        UpdateButtonVisible(n);
    CheckAllControlSizes();
    if (frame) {
        frame->SetButtonView(this);
        frame->SetView(this, 2);
    }
}

CWizzardButtonView::~CWizzardButtonView()
{
    // A handler destroyed first has already called ForgetHandler, so m_handler is null here and no
    // call reaches a deleted object.
    if (m_handler)
        m_handler->ForgetButtonView();
    // The frame's pointer is cleared only while it still names this bar, so a bar set later is not
    // lost.
    if (CInstrumentSystemFrame* f = GetInstrumentFrame(); f && f->GetButtonView() == this)
        f->SetButtonView(nullptr);
}

CInstrumentSystemFrame* CWizzardButtonView::GetInstrumentFrame() const
{
    return dynamic_cast<CInstrumentSystemFrame*>(m_frame);
}

CKVButtonField* CWizzardButtonView::GetActiveButton(int n) const
{
    if (n < 0 || n >= 4 || !m_handler || !m_handler->IsButtonActive(n))
        return nullptr;
    return m_buttons[n];
}

int CWizzardButtonView::OnButtonEvent(zEvent* e)
{
    // Control ids count up from 500, so id 502 gives button 2; ids outside 500 to 503 are ignored.
    const int n = static_cast<int>(e->id) - static_cast<int>(kFirstButtonId);
    if (n >= 0 && n < 4 && m_handler)
        m_handler->OnButton(n);
    return 1;
}

void CWizzardButtonView::UpdateButtonEnabled(int n)
{
    CKVButtonField* b = GetButton(n);
    if (!b)
        return;
    if (m_handler && m_handler->IsButtonActive(n)) {
        b->Enable(true);
    } else {
        // The focus field must not keep pointing at a button that is about to be disabled.
        if (m_focusedField == b)
            m_focusedField = nullptr;
        b->Disable();
    }
}

void CWizzardButtonView::UpdateButtonVisible(int n)
{
    CKVButtonField* b = GetButton(n);
    if (!b)
        return;
    b->Show(m_handler && m_handler->IsButtonVisible(n));
    // Active means visible and enabled together, so a change of visibility has to refresh the
    // enabled state too.
    UpdateButtonEnabled(n);
}

void CWizzardButtonView::UpdateButtonText(int n)
{
    CKVButtonField* b = GetButton(n);
    if (!b || !m_handler)
        return;
    b->SetText(m_handler->GetButtonText(n));
    CheckAllControlSizes();
}

void CWizzardButtonView::UpdateDefaultButton()
{
    if (!m_handler)
        return;
    // Button 1 has first claim on the focus, then 0, 2 and 3: with 0 and 2 active, 0 gets it. With
    // none active the focus field keeps its value.
    for (int n : {1, 0, 2, 3}) {
        if (m_handler->IsButtonActive(n)) {
            m_focusedField = m_buttons[n];
            return;
        }
    }
}

// --- CWizzardView ---

CWizzardView::CWizzardView(CKVViewFrame* frame, CWizzardHandler* handler)
    : CKVFrameInterface(frame), m_handler(handler)
{
}

CWizzardView::~CWizzardView()
{
    if (auto* f = dynamic_cast<CInstrumentSystemFrame*>(m_frame); f && f->GetWizardView() == this)
        f->SetWizardView(nullptr);
    DropPage();
}

void CWizzardView::DropPage()
{
    if (!m_page)
        return;
    CKVFrameInterface* page = m_page;
    m_page = nullptr;
    m_pageWindow = nullptr;
    if (m_frame)
        m_frame->RemoveView(page);
    delete page;
}

void CWizzardView::ShowPage(CKVFrameInterface* page)
{
    // The new page must be a different object from the one shown, because that one is deleted here
    // first.
    DropPage();
    m_page = page;
    if (!page)
        return;
    page->EnsureTabFields();
    if (m_frame)
        m_frame->SetView(page, 1);
    m_pageWindow = page->GetWnd();
    if (m_frame) {
        // A companion view from the handler is activated in preference to this view; the initial
        // focus then goes to whichever view the frame reports as active.
        CKVFrameInterface* companion = m_handler ? m_handler->GetCompanionView() : nullptr;
        m_frame->SetActiveView(companion ? companion : this);
        if (CKVFrameInterface* active = m_frame->GetActiveView())
            active->SetInitialFocus();
    }
    if (auto* f = dynamic_cast<CInstrumentSystemFrame*>(m_frame)) {
        const ui::SRect r = f->GetPageRect();
        if (m_pageWindow && !r.IsEmpty())
            MovePage(r, true);
    }
}

void CWizzardView::RefreshPage()
{
    // A page that does not follow the states stays in place, but an empty place is filled either
    // way. Without a current state CreatePage gives null, which leaves no page.
    if ((m_pagesFollow || !m_page) && m_handler)
        ShowPage(m_handler->CreatePage(this));
}

void CWizzardView::MovePage(const ui::SRect& rect, bool repaint)
{
    if (m_pageWindow && m_pageWindow->Exists())
        m_pageWindow->Move(rect);
}
