/*
 * Stacks the panes of an instrument window in its client area: the header from the top, then draw
 * view, button bar and status line from the bottom up, with the wizard page in what is left
 * between them. The height methods answer 0 for a pane that is not set, so the rectangle methods
 * subtract them without special cases. RecalcLayout moves the windows by those same heights, so a
 * change to one height moves its neighbours too. The status line control is found by its id each
 * time; the first layout with a button bar makes it, and later ones only move it.
 */
#include "forms/CInstrumentSystemFrame.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVDrawView.h"
#include "forms/CKVFrameInterface.h"
#include "forms/CWizzardButtonView.h"
#include "platform/ui/Windows.h"

#include <algorithm>

CInstrumentSystemFrame::CInstrumentSystemFrame(const CStr& title, int width, int height)
    : CKVViewFrame(title, width, height)
{
}

CInstrumentSystemFrame::~CInstrumentSystemFrame() = default;

int CInstrumentSystemFrame::GetHeaderHeight() const
{
    return m_header ? 2 * ui::GetDialogLineHeight() + 10 : 0;
}

int CInstrumentSystemFrame::GetButtonBarHeight() const
{
    // Two dialog lines: the buttons (one line plus their border) centred in it.
    return m_buttonView ? 2 * ui::GetDialogLineHeight() : 0;
}

int CInstrumentSystemFrame::GetDrawViewHeight() const
{
    if (!m_drawView || !m_drawView->GetWnd())
        return 0;
    // The height is read back from the draw view's own window, so a layout keeps whatever height
    // that window was given before.
    return m_drawView->GetWnd()->GetClientRect().Height();
}

int CInstrumentSystemFrame::GetStatusLineHeight() const
{
    return m_buttonView ? ui::GetDialogLineHeight() + 6 : 0;
}

ui::SRect CInstrumentSystemFrame::GetStatusLineRect() const
{
    ui::IWindow* w = GetWindow();
    if (!w || !m_buttonView)
        return ui::SRect{};
    const ui::SRect c = w->GetClientRect();
    const int bottom = c.bottom - GetDrawViewHeight() - GetButtonBarHeight();
    // With a client area from 0 to 520, a draw view of 40 and a dialog line of 20, bottom is 520 -
    // 40 - 40 = 440 and the band runs from 414 to 440. In a window too low for its panes both
    // edges stop at the client top, so the height never turns negative.
    return ui::SRect{c.left, std::max(c.top, bottom - GetStatusLineHeight()), c.right, std::max(c.top, bottom)};
}

ui::SRect CInstrumentSystemFrame::GetPageRect() const
{
    ui::IWindow* w = GetWindow();
    if (!w)
        return ui::SRect{};
    const ui::SRect c = w->GetClientRect();
    const int top = c.top + GetHeaderHeight();
    // With the same numbers and a header of 50 the page runs from 50 to 520 - 40 - 40 - 26 = 414,
    // which is the upper edge of the status band. When nothing is left the page gets height 0 just
    // below the header.
    const int bottom = std::max(top, c.bottom - GetDrawViewHeight() - GetButtonBarHeight() - GetStatusLineHeight());
    return ui::SRect{c.left, top, c.right, bottom};
}

ui::IControl* CInstrumentSystemFrame::StatusLine() const
{
    ui::IWindow* w = GetWindow();
    return w ? w->FindControl(kStatusLineId) : nullptr;
}

void CInstrumentSystemFrame::SetStatusText(const CStr& text)
{
    CKVViewFrame::SetStatusText(text);
    // Before the first layout there is no control yet; RecalcLayout then makes it with
    // GetStatusText().
    if (ui::IControl* line = StatusLine())
        line->SetText(text);
}

bool CInstrumentSystemFrame::CanClose()
{
    if (m_buttonView) {
        // Button 2 is tried before button 3, and the first active one settles the matter. The
        // close itself is refused: what happens next is left to the click.
        for (int n : {2, 3}) {
            if (CKVButtonField* b = m_buttonView->GetActiveButton(n)) {
                if (ui::IControl* c = b->GetWnd())
                    c->Click();
                return false;
            }
        }
    }
    return true;
}

void CInstrumentSystemFrame::FocusView(bool activated)
{
    if (!activated)
        return;
    auto takes = [](CKVFrameInterface* v) {
        ui::IWindow* w = v ? v->GetWnd() : nullptr;
        // A view without a window, without fields or with a hidden window is passed over, so the
        // focus goes on to the next candidate.
        return w && v->HasFields() && w->IsVisible();
    };
    // For a CWizzardView the candidate is its current page, not the view around it. A null page is
    // refused by the check above.
    CKVFrameInterface* page = m_wizardView;
    if (auto* wv = dynamic_cast<CWizzardView*>(m_wizardView))
        page = wv->GetPage();
    for (CKVFrameInterface* v : {GetActiveView(), page, static_cast<CKVFrameInterface*>(m_buttonView), m_header}) {
        if (takes(v)) {
            v->SetInitialFocus();
            return;
        }
    }
}

void CInstrumentSystemFrame::RecalcLayout()
{
    ui::IWindow* w = GetWindow();
    if (!w)
        return;
    const ui::SRect c = w->GetClientRect();
    if (m_header && m_header->GetWnd())
        m_header->GetWnd()->Move(ui::SRect{c.left, c.top, c.right, c.top + GetHeaderHeight()});
    // From the bottom up: the draw view at its own height, then the button bar.
    int bottom = c.bottom;
    // The draw view goes first because the button bar sits on its upper edge: bottom is lowered by
    // its height before the bar is placed.
    if (m_drawView && m_drawView->GetWnd()) {
        const int d = GetDrawViewHeight();
        m_drawView->SetWindowRect(ui::SRect{c.left, bottom - d, c.right, bottom});
        bottom -= d;
    }
    if (m_buttonView && m_buttonView->GetWnd()) {
        m_buttonView->GetWnd()->Move(ui::SRect{c.left, bottom - GetButtonBarHeight(), c.right, bottom});
        m_buttonView->LayoutFields();
        // The status line, above the buttons, keeps its band while empty so
        // that the page does not move when a message comes and goes.
        const ui::SRect band = GetStatusLineRect();
        const ui::SRect inset{band.left + 6, band.top + 2, band.right - 6, band.bottom - 2};
        if (ui::IControl* line = StatusLine())
            line->SetRect(inset);
        else if (ui::IControl* made = w->CreateControl(ui::EControlKind::Static, kStatusLineId, GetStatusText(), inset))
            made->Show(true);
    }
    // A CWizzardView is given the rectangle through MovePage; another kind of middle view has its
    // own window moved.
    if (auto* wv = dynamic_cast<CWizzardView*>(m_wizardView))
        wv->MovePage(GetPageRect(), true);
    else if (m_wizardView && m_wizardView->GetWnd())
        m_wizardView->GetWnd()->Move(GetPageRect());
}
