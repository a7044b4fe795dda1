/*
 * Keeps an optional tab strip and its frame in step: titles are broken into lines and measured,
 * the common tab size goes to the strip, and the strip's selection, key and focus events go on to
 * the frame. Without a strip, SizeTabs still works out the sizes, while AddTab answers -1 and
 * FitTabs 0. A tab's error state lives in the strip's tab data, not in the panel.
 */
#include "app/CTabPanel.h"

#include "forms/CKVBaseView.h"
#include "forms/CKVViewFrame.h"
#include "platform/ui/Windows.h"

#include <algorithm>

CTabPanel::CTabPanel(CKVViewFrame* frame)
    : CTabPanel(frame, frame && frame->GetWindow() ? ui::CreateTabStrip(frame->GetWindow()) : nullptr)
{
}

CTabPanel::CTabPanel(CKVViewFrame* frame, std::unique_ptr<ui::ITabStrip> strip)
    : CKVFrameInterface(frame), m_strip(std::move(strip))
{
    if (m_strip) {
        m_strip->SetErrorColour(kErrorColour);
        m_strip->SetListener(this);
    }
}

CTabPanel::~CTabPanel()
{
    // The strip is destroyed only after this body, so the listener goes first; an event during its
    // teardown would otherwise reach a panel already partly destroyed.
    if (m_strip)
        m_strip->SetListener(nullptr);
}

CStr CTabPanel::BreakTitle(const CStr& title)
{
    const int length = title.GetLength();
    if (title.FindChar(u'\n') > 0)
        return title;
    const int first = title.FindChar(u' ');
    if (first <= 0)
        return title;
    CStr result = title;
    if (title.FindChar(u' ', first + 1) < 0) {
        result.SetAt(first, u'\n');
        return result;
    }
    // "Sample Tube Data Entry" has 22 characters, so the search starts at 11 and finds the blank
    // there: the result is "Sample Tube", "Data" and "Entry" on three lines.
    const int from = title.FindChar(u' ', length / 2);
    if (from < 0)
        return title;
    for (int i = from; i < length; ++i)
        if (result.GetAt(i) == u' ')
            result.SetAt(i, u'\n');
    return result;
}

int CTabPanel::AddTab(const CKVBaseView& view)
{
    return AddTab(view.GetWindowTitle(), view.HasErrors());
}

int CTabPanel::AddTab(const CStr& title, bool hasError)
{
    if (!m_strip)
        return -1;
    const CStr text = BreakTitle(title);
    const int index = m_strip->AddTab(text);
    if (index < 0)
        return -1;
    SizeTabs(index, text);
    m_strip->SetTabData(index, hasError ? 1 : 0);
    m_strip->Redraw();
    return index;
}

void CTabPanel::SizeTabs(int index, const CStr& title)
{
    CStr text = title;
    int breakAt = text.FindChar(u'\n');
    // A one-line title gets a break at its end, so that the part after it measures as empty text.
    if (breakAt < 0) {
        breakAt = text.GetLength();
        text += u"\n";
    }
    const int lineHeight = ui::GetDialogLineHeight();
    const int before = ui::GetDialogTextWidth(text.Left(breakAt));
    const int after = ui::GetDialogTextWidth(text.Mid(breakAt + 1));
    // Taking the present width into the maximum means tabs never shrink here: parts of 40 and 62
    // pixels give 70, unless the tabs are already wider.
    const int candidate = std::max({before + kTitleMargin, after + kTitleMargin, m_tabWidth});
    if (index == 0) {
        // A line height of 16 gives a tab height of 48 and a text offset of 16.
        m_tabHeight = 3 * lineHeight;
        m_tabWidth = candidate;
        // One line of text centred in the tab's height.
        m_textOffset = (m_tabHeight - lineHeight) / 2;
    } else if (candidate > m_tabWidth) {
        m_tabWidth = candidate;
    } else {
        return;
    }
    if (m_strip) {
        m_strip->SetTextOffset(m_textOffset);
        m_strip->SetItemSize(ui::SSize{m_tabWidth, m_tabHeight});
    }
}

void CTabPanel::SetTabError(int index, bool hasError)
{
    if (index < 0 || !m_strip)
        return;
    m_strip->SetTabData(index, hasError ? 1 : 0);
    m_strip->Redraw();
}

bool CTabPanel::GetTabError(int index) const
{
    return m_strip && m_strip->GetTabData(index) != 0;
}

int CTabPanel::FitTabs()
{
    if (!m_strip)
        return 0;
    const int count = m_strip->GetCount();
    const int width = m_strip->GetClientWidth();
    if (count <= 0 || count >= width)
        return 0;
    // A width of 300 with 4 tabs gives 297 / 4 = 74 for each, and the answer is 75 - 74 = 1.
    const int each = (width - 3) / count;
    m_tabWidth = each;
    m_strip->SetItemSize(ui::SSize{each, m_tabHeight});
    return width / count - each;
}

int CTabPanel::GetTabCount() const
{
    return m_strip ? m_strip->GetCount() : 0;
}

CStr CTabPanel::GetTabTitle(int index) const
{
    return m_strip ? m_strip->GetTabText(index) : CStr();
}

void CTabPanel::SetCurrentTab(int index)
{
    m_currentTab = index;
    m_currentCopy = index;
    if (m_strip)
        m_strip->SetCurrent(index);
}

void CTabPanel::SetInitialFocus()
{
    if (!m_frame || !m_strip || !m_strip->Exists())
        return;
    m_strip->SetFocus();
    m_strip->SetCurrent(m_currentTab);
    m_frame->SetActiveView(this);
}

void CTabPanel::OnTabSelected(int index)
{
    // Stored before the callback, because SetInitialFocus selects m_currentTab in the strip again;
    // a callback that calls SetCurrentTab therefore has the last word.
    m_currentTab = index;
    m_currentCopy = index;
    if (onSelect)
        onSelect(index);
    SetInitialFocus();
}

void CTabPanel::OnTabKey(bool shift)
{
    if (!m_frame)
        return;
    if (shift)
        m_frame->ActivatePreviousView();
    else
        m_frame->ActivateNextView();
}

void CTabPanel::OnTabFocusIn()
{
    if (m_frame)
        m_frame->SetActiveView(this);
}
