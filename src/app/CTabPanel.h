#pragma once
// CTabPanel: the tab strip at the top of a document frame that shows several
// editor views at once (the full presentation of a top-level document). One
// tab per editor view, titled with the view's window text broken into at
// most a few short lines; a tab whose view holds a field error is painted
// red. Selecting a tab makes its view current. As a panel of the frame's
// keyboard navigation it always takes the focus, and Tab / Shift+Tab move
// to the frame's next / previous panel.

#include "forms/CKVFrameInterface.h"
#include "foundation/CStr.h"
#include "platform/ui/TabStrip.h"

#include <functional>
#include <memory>

class CKVBaseView;
class CKVViewFrame;

class CTabPanel : public CKVFrameInterface, public ui::ITabStripListener {
public:
    static constexpr ui::SColour kErrorColour{255, 0, 0};
    // Horizontal room beside the widest title line of a tab, in pixels.
    static constexpr int kTitleMargin = 8;

    // Creates the strip (hidden) on the frame's window. A null strip is
    // taken when the frame has no window (the panel then only keeps sizes).
    explicit CTabPanel(CKVViewFrame* frame);
    CTabPanel(CKVViewFrame* frame, std::unique_ptr<ui::ITabStrip> strip);
    ~CTabPanel() override;

    // The title as it is shown: a title that already holds a line break
    // (not at its start) stays; one blank becomes a line break; with several
    // blanks, every blank from the first one at or after the middle
    // (length / 2) on becomes a line break. A title without blanks, or whose
    // first blank is its first character, stays one line.
    static CStr BreakTitle(const CStr& title);

    // Appends a tab for the view (its window title, its error state); the
    // tab's index or -1.
    int AddTab(const CKVBaseView& view);
    int AddTab(const CStr& title, bool hasError);
    // Measures a tab's title: tab 0 sets the tab height (three lines) and
    // width; a later tab only widens the tabs.
    void SizeTabs(int index, const CStr& title);
    // Marks a tab as erroneous (red) or not and repaints; a negative index
    // does nothing.
    void SetTabError(int index, bool hasError);
    bool GetTabError(int index) const;
    // Spreads the tabs over the strip: when there are fewer tabs than pixels
    // of width, every tab gets (width - 3) / count; answers the pixels left
    // over per tab (0 when nothing changed).
    int FitTabs();

    int GetTabCount() const;
    CStr GetTabTitle(int index) const;
    int GetTabWidth() const { return m_tabWidth; }
    int GetTabHeight() const { return m_tabHeight; }
    int GetTextOffset() const { return m_textOffset; }
    int GetCurrentTab() const { return m_currentTab; }
    void SetCurrentTab(int index);
    ui::ITabStrip* GetStrip() const { return m_strip.get(); }

    // What selecting a tab does (the document frame selects the view).
    std::function<void(int index)> onSelect;

    // CKVFrameInterface: the strip takes the focus; no mnemonics.
    void SetInitialFocus() override;
    bool HasFields() const override { return true; }
    bool HandleMnemonic(char16_t) override { return false; }

    // ui::ITabStripListener
    void OnTabSelected(int index) override;
    void OnTabKey(bool shift) override;
    void OnTabFocusIn() override;

private:
    std::unique_ptr<ui::ITabStrip> m_strip;
    int m_tabWidth = 0;
    int m_tabHeight = 0;
    int m_textOffset = 0;
    int m_currentTab = 0;
    int m_currentCopy = 0;
};
