// The document frame's tab strip: titles broken into lines, tab sizes, the
// spreading of the tabs over the strip, and red tabs for views with errors.
#include "app/CTabPanel.h"
#include "forms/CKVViewFrame.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

namespace {

TEST(TabPanel, TitlesBreakIntoLines)
{
    struct SCase {
        const char16_t* title;
        const char16_t* shown;
    };
    const SCase cases[] = {
        {u"Sample", u"Sample"},                          // one word stays one line
        {u"Sample information", u"Sample\ninformation"}, // one blank becomes a break
        {u" leading", u" leading"},                      // first blank at the start: unchanged
        {u"Two\nlines already", u"Two\nlines already"},  // an existing break stays
        // 31 characters, blanks at 8, 19 and 23: the first two words stay
        // together, the last two get a line each.
        {u"Adsorbed equilibria and kinetic", u"Adsorbed equilibria\nand\nkinetic"},
        // Several blanks, none at or after the middle: unchanged.
        {u"a b c verylongwordattheend", u"a b c verylongwordattheend"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CTabPanel::BreakTitle(CStr(c.title)), CStr(c.shown)) << CStr(c.title).ToUtf8();
}

class TabPanelOnFrame : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }
    void TearDown() override { ui::ProcessEvents(); }
    CKVViewFrame frame{u"Frame"_s, 400, 200};
};

TEST_F(TabPanelOnFrame, TabsAreThreeLinesHighAndWidenForLongerTitles)
{
    CTabPanel panel(&frame);
    ASSERT_NE(panel.GetStrip(), nullptr);
    const int line = ui::GetDialogLineHeight();
    EXPECT_EQ(panel.AddTab(u"Tube"_s, false), 0);
    EXPECT_EQ(panel.GetTabHeight(), 3 * line);  // one line of text, three lines of tab
    const int narrow = panel.GetTabWidth();
    EXPECT_GE(narrow, ui::GetDialogTextWidth(u"Tube"_s));
    EXPECT_EQ(panel.AddTab(u"Degas conditions"_s, false), 1);
    EXPECT_EQ(panel.GetTabTitle(1), u"Degas\nconditions"_s);
    const int wide = panel.GetTabWidth();
    EXPECT_GE(wide, ui::GetDialogTextWidth(u"conditions"_s));
    EXPECT_GT(wide, narrow);
    panel.AddTab(u"Tube"_s, false);  // a narrower tab does not shrink the others
    EXPECT_EQ(panel.GetTabWidth(), wide);
    EXPECT_EQ(panel.GetStrip()->GetItemSize(), (ui::SSize{wide, 3 * line}));
}

TEST_F(TabPanelOnFrame, FitTabsSpreadsTheTabsOnlyWhenEachGetsAPixel)
{
    CTabPanel panel(&frame);
    ui::ITabStrip* strip = panel.GetStrip();
    ASSERT_NE(strip, nullptr);
    for (int i = 0; i < 3; ++i)
        panel.AddTab(u"Part"_s, false);
    strip->Move(ui::SRect{0, 0, 200, 40});
    // (200 - 3) / 3 = 65 pixels a tab, 66 - 65 = 1 left over per tab.
    EXPECT_EQ(panel.FitTabs(), 1);
    EXPECT_EQ(panel.GetTabWidth(), 65);
    EXPECT_EQ(strip->GetItemSize().cx, 65);

    CTabPanel crowded(&frame);
    for (int i = 0; i < 100; ++i)
        crowded.AddTab(u"T"_s, false);
    crowded.GetStrip()->Move(ui::SRect{0, 0, 90, 40});
    const int before = crowded.GetTabWidth();
    EXPECT_EQ(crowded.FitTabs(), 0);
    EXPECT_EQ(crowded.GetTabWidth(), before);

    CTabPanel empty(&frame);
    empty.GetStrip()->Move(ui::SRect{0, 0, 90, 40});
    EXPECT_EQ(empty.FitTabs(), 0);
}

TEST_F(TabPanelOnFrame, ErrorTabsArePaintedRedUntilCleared)
{
    CTabPanel panel(&frame);
    panel.AddTab(u"Tube"_s, false);
    panel.AddTab(u"Degas"_s, true);
    EXPECT_FALSE(panel.GetTabError(0));
    EXPECT_TRUE(panel.GetTabError(1));
    panel.SetTabError(0, true);
    panel.SetTabError(-1, true);  // nothing
    EXPECT_TRUE(panel.GetTabError(0));
    panel.SetTabError(1, false);
    EXPECT_FALSE(panel.GetTabError(1));
}

TEST_F(TabPanelOnFrame, SelectingATabAndTabKeysReachTheFrame)
{
    CTabPanel panel(&frame);
    frame.SetView(&panel, 0);
    int selected = -1;
    panel.onSelect = [&](int index) { selected = index; };
    panel.AddTab(u"A"_s, false);
    panel.AddTab(u"B"_s, false);
    panel.OnTabSelected(1);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(panel.GetCurrentTab(), 1);
    EXPECT_EQ(frame.GetActiveView(), &panel);
    // The only panel: Tab and Shift+Tab come back to the strip.
    panel.OnTabKey(false);
    EXPECT_EQ(frame.GetActiveView(), &panel);
    panel.OnTabKey(true);
    EXPECT_EQ(frame.GetActiveView(), &panel);
}

} // namespace
