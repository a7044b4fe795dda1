// A shown table's column selection, its context menu and its commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/TableLayout.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/CReportWindows.h"
#include "support/QtTestApp.h"

namespace {

struct QtBeforeWidgets {
    QtBeforeWidgets() { test::EnsureQtApp(); }
};

struct ShownTable {
    ShownTable()
    {
        CReportTypeData* report = doc.AddReportTypeData(u"Pores");
        const char16_t* headings[] = {u"Pore Diameter (Å)", u"Hidden", u"Pore Volume (cm³/g)", u"Area (m²/g)"};
        for (std::uint32_t c = 0; c < 4; ++c) {
            CDataSetColumn* column = doc.GetOrAddColumn(c + 1);
            for (int i = 0; i < 6; ++i)
                column->AppendValue(i + c * 10.0);
            table = table ? table : report->AddTable();
            table->InsertColumn(-1, CStr(headings[c]), column);
        }
        table->GetColumn(1)->flags &= static_cast<std::uint8_t>(~STableColumnInfo::kVisible);
        table->ShowColumnHeadings(true);
        table->SetRect({75, 0, 775, 199}, false);
        window.resize(900, 400);
        window.SetReport(report);
        window.show();
        for (std::size_t i = 0; i < window.GetItemWindowCount(); ++i)
            if (auto* t = dynamic_cast<CReportTableWin*>(window.GetItemWindow(i)))
                shown = t;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(shown, &e);
    }
    QtBeforeWidgets qt;
    CReportModel doc;
    CReportTableData* table = nullptr;
    CReportTypeWin window{CReportTypeWin::kBody};
    CReportTableWin* shown = nullptr;
};

} // namespace

TEST(TableInteraction, RightArrowWrapsToTheFirstShownColumnSkippingHiddenOnes)
{
    ShownTable t;
    ASSERT_NE(t.shown, nullptr);
    ASSERT_TRUE(t.shown->IsSelectable());
    const int blocks = std::max(1, t.shown->GetLayout().blocks);
    t.shown->SelectColumn(3, blocks - 1);
    t.Key(Qt::Key_Right);
    EXPECT_EQ(t.shown->GetSelection(), (STableSelection{0, 0}));
    t.Key(Qt::Key_Right);
    EXPECT_EQ(t.shown->GetSelection(), (STableSelection{2, 0})) << "the hidden column is skipped";
}

TEST(TableInteraction, ASelectionInABlockTheNarrowerTableNoLongerHasMovesToTheFirstColumn)
{
    ShownTable t;
    t.table->SetDisplayFlags(static_cast<std::uint8_t>(t.table->GetDisplayFlags() | kTableFoldRows));
    t.table->SetRect({0, 0, 3000, 199}, true);
    const int blocks = t.shown->GetLayout().blocks;
    ASSERT_GE(blocks, 2) << "a wide folded table lays its rows out side by side";
    t.shown->SelectColumn(2, 1);
    // Narrower than two blocks: one block is left, the second is gone.
    t.table->SetRect({0, 0, 200, 199}, true);
    ASSERT_EQ(t.shown->GetLayout().blocks, 1);
    EXPECT_EQ(t.shown->GetSelection(), (STableSelection{0, 0}));
    // A selection in a block that is still there stays.
    t.shown->SelectColumn(2, 0);
    t.table->SetRect({0, 0, 3000, 199}, true);
    EXPECT_EQ(t.shown->GetSelection(), (STableSelection{2, 0}));
}

TEST(TableInteraction, HidingTheSelectedColumnMovesTheSelectionOn)
{
    ShownTable t;
    t.shown->SelectColumn(2, 0);
    EXPECT_TRUE(t.shown->OnCommand(1244 + 2));
    EXPECT_FALSE(t.table->GetColumn(2)->IsVisible());
    EXPECT_EQ(t.shown->GetSelection(), (STableSelection{3, 0}));
    EXPECT_TRUE(t.shown->OnCommand(1345 + 1));
    EXPECT_TRUE(t.table->GetColumn(1)->IsVisible());
}

// The menu names each command, a submenu's entries after its own caption;
// the column list (named after the columns) is left out.
TEST(TableInteraction, TheMenuNamesEveryCommand)
{
    ShownTable t;
    t.table->ShowTitle(true);
    t.shown->SelectColumn(2, 0);
    QStringList captions;
    t.shown->runMenu = [&](QMenu& menu) -> unsigned {
        for (QAction* a : menu.actions()) {
            if (a->isSeparator())
                continue;
            captions << a->text();
            if (a->menu() && a->menu()->actions().size() <= 3)
                for (QAction* sub : a->menu()->actions())
                    captions << QStringLiteral("  ") + sub->text();
        }
        return 0;
    };
    t.shown->ShowContextMenu(QPoint(0, 0));
    EXPECT_EQ(captions, (QStringList{"Column heading...", "Column width...", "Move column", "  Left", "  Right",
                                     "Align column", "  Left", "  Right", "  Centre", "Show columns", "Body font...",
                                     "Heading font...", "Title...", "Copy"}));
}

TEST(TableInteraction, ColumnSubmenuAndMoves)
{
    ShownTable t;
    t.shown->SelectColumn(0, 0);
    QStringList listed;
    bool leftEnabled = true;
    t.shown->runMenu = [&](QMenu& menu) -> unsigned {
        for (QAction* a : menu.actions()) {
            if (a->menu() && a->text() == QStringLiteral("Show columns"))
                for (QAction* c : a->menu()->actions())
                    listed << c->text();
            if (a->menu() && a->text() == QStringLiteral("Move column"))
                leftEnabled = a->menu()->actions().front()->isEnabled();
        }
        return kCmdTableColumnRight;
    };
    t.shown->ShowContextMenu(QPoint(0, 0));
    EXPECT_EQ(listed.at(2), QStringLiteral("Pore Volume "));
    EXPECT_FALSE(leftEnabled) << "the first column cannot move left";
    EXPECT_EQ(t.table->GetColumn(1)->heading, u"Pore Diameter (Å)"_s) << "moved right";
    EXPECT_EQ(t.shown->GetSelection().column, 0) << "the selection stays in place";

    // A width for a column whose width may not change leaves it.
    t.table->GetColumn(0)->flags &= static_cast<std::uint8_t>(~STableColumnInfo::kAdjustable);
    const std::int32_t width = t.table->GetColumn(0)->columnWidth;
    t.shown->editColumnWidth = [](double& inches) {
        inches = 3.0;
        return true;
    };
    EXPECT_TRUE(t.shown->OnCommand(kCmdTableColumnWidth));
    EXPECT_EQ(t.table->GetColumn(0)->columnWidth, width);
    t.shown->SelectColumn(2, 0);
    EXPECT_TRUE(t.shown->OnCommand(kCmdTableColumnWidth));
    EXPECT_EQ(t.table->GetColumn(2)->columnWidth, 300);
}

TEST(ReportWindow, AnEnlargedWindowThatHoldsTheWholeReportScrollsBackToItsTop)
{
    ShownTable t;
    t.window.resize(900, 60);
    QApplication::processEvents();
    t.window.ScrollVerticallyTo(40);
    ASSERT_GT(t.window.ScrollY(), 0) << "a short window scrolls";
    const int contentTop = t.shown->GetDisplayRect().top;
    t.window.resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(t.window.ScrollY(), contentTop);
    EXPECT_GE(t.shown->y(), 0) << "the table's top is in sight";
}
