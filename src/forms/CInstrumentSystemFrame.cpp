#include "forms/CInstrumentSystemFrame.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVFrameInterface.h"
#include "forms/CWizzardButtonView.h"
#include "platform/ui/Windows.h"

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
    return m_buttonView ? ui::GetDialogLineHeight() + 8 + 12 : 0;
}

ui::SRect CInstrumentSystemFrame::GetPageRect() const
{
    ui::IWindow* w = GetWindow();
    if (!w)
        return ui::SRect{};
    const ui::SRect c = w->GetClientRect();
    return ui::SRect{c.left, c.top + GetHeaderHeight(), c.right, c.bottom - GetButtonBarHeight()};
}

bool CInstrumentSystemFrame::CanClose()
{
    if (m_buttonView) {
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

void CInstrumentSystemFrame::RecalcLayout()
{
    ui::IWindow* w = GetWindow();
    if (!w)
        return;
    const ui::SRect c = w->GetClientRect();
    if (m_header && m_header->GetWnd())
        m_header->GetWnd()->Move(ui::SRect{c.left, c.top, c.right, c.top + GetHeaderHeight()});
    if (m_buttonView && m_buttonView->GetWnd()) {
        m_buttonView->GetWnd()->Move(ui::SRect{c.left, c.bottom - GetButtonBarHeight(), c.right, c.bottom});
        m_buttonView->LayoutFields();
    }
    if (auto* wv = dynamic_cast<CWizzardView*>(m_wizardView))
        wv->MovePage(GetPageRect(), true);
    else if (m_wizardView && m_wizardView->GetWnd())
        m_wizardView->GetWnd()->Move(GetPageRect());
}
