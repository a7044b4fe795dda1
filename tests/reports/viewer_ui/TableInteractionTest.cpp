// A shown table's column selection, its context menu and its commands.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QTimer>
#include <QCoreApplication>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/TableLayout.h"
#include "reports/viewer/TableText.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/CReportWindows.h"
#include "reports/viewer_ui/CRSTableDialogs.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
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

// The selected heading, and only that one (its column in its block), stands
// in the selection colours with its text and bar in the selected text's
// colour; the others keep the window's colour.
TEST(TableInteraction, TheSelectedHeadingAloneStandsInTheSelectionColours)
{
    ShownTable t;
    t.table->SetDisplayFlags(static_cast<std::uint8_t>(t.table->GetDisplayFlags() | kTableFoldRows));
    t.table->SetRect({0, 0, 650, 199}, true);
    ASSERT_EQ(t.shown->GetLayout().blocks, 2);
    t.window.Layout(0);
    t.shown->SelectColumn(2, 1);
    const QImage shot = t.shown->grab().toImage();
    shot.save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/table_selected_heading.png"));
    const QPalette palette = t.shown->palette();
    const QRgb highlight = palette.color(QPalette::Highlight).rgb();
    // The rows of a heading's left end (two pixels in, inside the bar) that
    // hold a colour; the content lies inside the frame band.
    const int edge = t.shown->EdgeSize();
    const auto rowsOf = [&](int column, int block, QRgb colour) {
        std::vector<int> rows;
        const int x = edge + t.shown->GetColumnExtent(column, block).first + 2;
        for (int y = 0; y < shot.height(); ++y)
            if (shot.pixel(x, y) == colour)
                rows.push_back(y);
        return rows;
    };
    const std::vector<int> band = rowsOf(2, 1, highlight);
    ASSERT_FALSE(band.empty());
    // One band as tall as the heading row, broken only by the underline
    // bar in the selected text's colour.
    const int x = edge + t.shown->GetColumnExtent(2, 1).first + 2;
    EXPECT_EQ(band.back() - band.front() + 1, t.shown->GetLayout().headingHeight);
    ASSERT_EQ(static_cast<int>(band.size()) + 1, t.shown->GetLayout().headingHeight);
    for (int y = band.front(); y <= band.back(); ++y)
        if (shot.pixel(x, y) != highlight)
            EXPECT_EQ(shot.pixel(x, y), palette.color(QPalette::HighlightedText).rgb()) << "the bar at " << y;
    EXPECT_TRUE(rowsOf(2, 0, highlight).empty()) << "the same column in another block";
    EXPECT_TRUE(rowsOf(3, 1, highlight).empty()) << "another column in the block";
    EXPECT_TRUE(rowsOf(0, 0, highlight).empty());
}

// A folded table cut by the report window's edge or scrolled part way keeps
// every row in its block: the second block goes on with row Lines, not with
// the row after the last one the first block shows.
TEST(TableInteraction, AFoldedTableKeepsItsRowsInTheirBlocksWhenCutOrScrolled)
{
    ShownTable t;
    t.table->SetDisplayFlags(static_cast<std::uint8_t>(t.table->GetDisplayFlags() | kTableFoldRows));
    t.table->SetRect({0, 0, 650, 199}, true);
    t.window.Layout(0);
    const STableLayout& l = t.shown->GetLayout();
    ASSERT_EQ(l.blocks, 2);
    ASSERT_EQ(l.Lines(), 3);
    const int rowsTop = l.titleHeight + l.headingHeight;
    const struct {
        const char* what;
        int top, height;
        std::vector<std::string> block0, block1; // the "Pore Volume" cells drawn
    } cases[] = {
        {"cut below two lines", 0, rowsTop + 2 * l.rowHeight + l.rowHeight / 2, {"20.00", "21.00"}, {"23.00", "24.00"}},
        {"one line scrolled past",
         l.titleHeight + l.rowHeight + l.rowHeight / 2,
         400,
         {"21.00", "22.00"},
         {"24.00", "25.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.shown->SetVisibleArea(c.top, c.height, 0, t.shown->width());
        std::vector<SDrawnText> drawn;
        SetDrawnTextProbe([&drawn](const SDrawnText& text) { drawn.push_back(text); });
        t.shown->grab();
        SetDrawnTextProbe({});
        const auto cellsIn = [&](int block) {
            const auto [left, right] = t.shown->GetColumnExtent(2, block);
            std::vector<std::string> cells;
            for (const SDrawnText& d : drawn)
                if (d.box.left() >= left && d.box.right() < right + t.shown->EdgeSize() &&
                    d.text.contains(QLatin1Char('.')))
                    cells.push_back(d.text.toStdString());
            return cells;
        };
        EXPECT_EQ(cellsIn(0), c.block0);
        EXPECT_EQ(cellsIn(1), c.block1);
    }
}

// A column shorter than the others keeps its place in every block: its
// cells below its last value stay empty, and a block whose first row it
// does not reach draws no heading over it, on the screen and on a page
// alike; the other columns' headings and cells are drawn in every block.
TEST(TableInteraction, AShortColumnLeavesItsCellsAndLaterHeadingsEmptyWithoutMovingTheOthers)
{
    ShownTable t;
    t.table->GetColumn(3)->bound->Values().resize(2); // "Area": rows 0 and 1 only
    t.table->SetDisplayFlags(static_cast<std::uint8_t>(t.table->GetDisplayFlags() | kTableFoldRows));
    t.table->SetRect({0, 0, 650, 199}, true);
    t.window.Layout(0);
    ASSERT_EQ(t.shown->GetLayout().blocks, 2);
    ASSERT_EQ(t.shown->GetLayout().Lines(), 3);
    // The texts drawn inside a column's extent in a block (page pictures
    // are drawn from x = 0, the window's inside its edge).
    const auto inColumn = [&](const std::vector<SDrawnText>& drawn, int column, int block, int shift) {
        const auto [left, right] = t.shown->GetColumnExtent(column, block);
        std::vector<std::string> texts;
        for (const SDrawnText& d : drawn)
            if (d.box.left() - shift >= left && d.box.left() - shift < right)
                texts.push_back(d.text.simplified().toStdString());
        return texts;
    };
    QImage page(1000, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    const struct {
        const char* where;
        std::function<void()> draw;
        int shift;
    } cases[] = {
        {"the screen", [&] { t.shown->grab(); }, t.shown->EdgeSize()},
        {"a page",
         [&] {
             QPainter painter(&page);
             const CPaintDeviceMetrics device(&page);
             SPagePlacement placement;
             placement.endPart = 3;
             placement.dest = SDeviceRect{0, 0, 999, 599};
             t.shown->DrawPage(painter, device, placement);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        std::vector<SDrawnText> drawn;
        SetDrawnTextProbe([&drawn](const SDrawnText& text) { drawn.push_back(text); });
        c.draw();
        SetDrawnTextProbe({});
        EXPECT_EQ(inColumn(drawn, 3, 0, c.shift), (std::vector<std::string>{"Area (m²/g)", "30.00", "31.00"}));
        EXPECT_EQ(inColumn(drawn, 3, 1, c.shift), std::vector<std::string>{}) << "block 1 starts at row 3";
        EXPECT_EQ(inColumn(drawn, 2, 0, c.shift),
                  (std::vector<std::string>{"Pore Volume (cm³/g)", "20.00", "21.00", "22.00"}));
        EXPECT_EQ(inColumn(drawn, 2, 1, c.shift),
                  (std::vector<std::string>{"Pore Volume (cm³/g)", "23.00", "24.00", "25.00"}));
    }
    page.save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/table-short-column-page.png"));
}

// Copy shows the wait cursor while the table's text is made and put on the
// clipboard (a long table takes a while), and takes it back afterwards.
TEST(TableInteraction, CopyWaitsUnderTheWaitCursorAndTakesItBack)
{
    ShownTable t;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    std::vector<int> shapes;
    const QMetaObject::Connection watch = QObject::connect(clipboard, &QClipboard::dataChanged, [&shapes] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes.push_back(cursor ? static_cast<int>(cursor->shape()) : -1);
    });
    EXPECT_TRUE(t.shown->OnCommand(kCmdTableCopy));
    QObject::disconnect(watch);
    EXPECT_EQ(shapes, (std::vector<int>{Qt::WaitCursor}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(clipboard->text().contains(QStringLiteral("35.00")));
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

// Hiding the table's last shown column finds no shown column to move to:
// the selection stays on the column just hidden.
TEST(TableInteraction, HidingTheLastShownColumnLeavesTheSelectionOnIt)
{
    ShownTable t;
    for (int column : {0, 2}) {
        t.shown->SelectColumn(column, 0);
        EXPECT_TRUE(t.shown->OnCommand(1244 + static_cast<unsigned>(column)));
    }
    ASSERT_EQ(t.shown->GetSelection(), (STableSelection{3, 0})) << "the one column left shown";
    EXPECT_TRUE(t.shown->OnCommand(1244 + 3));
    EXPECT_FALSE(t.table->GetColumn(3)->IsVisible());
    EXPECT_EQ(t.shown->GetSelection(), (STableSelection{3, 0}));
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

// A table of many thousand rows is copied in one go: no event is served
// while its text is made, so nothing (a report made again on a unit
// change) can replace the table under the walk.
TEST(TableInteraction, ALongTableIsCopiedWithoutServingEvents)
{
    ShownTable t;
    for (std::uint32_t c = 0; c < 4; ++c)
        for (int i = 6; i < 12000; ++i)
            t.doc.GetOrAddColumn(c + 1)->AppendValue(i + c * 10.0);
    t.shown->OnItemChanged(5);
    bool served = false;
    QTimer::singleShot(0, [&served] { served = true; });
    EXPECT_TRUE(t.shown->OnCommand(kCmdTableCopy));
    EXPECT_FALSE(served);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("12029.00")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(served);
}

// A table whose columns hold no value says so: on the screen the line
// starts at the item's top without a title, else halfway down the room
// below the title; it stays inside the item.
TEST(TableInteraction, ATableWithoutRowsSaysSoBelowItsTitle)
{
    QtBeforeWidgets qt;
    for (const bool withTitle : {true, false}) {
        SCOPED_TRACE(withTitle);
        CReportModel doc;
        CReportTypeData* report = doc.AddReportTypeData(u"Pores");
        CReportTableData* table = report->AddTable();
        for (std::uint32_t c = 0; c < 3; ++c)
            table->InsertColumn(-1,
                                CStr(c == 0   ? u"Pore Diameter (Å)"
                                     : c == 1 ? u"Pore Volume"
                                              : u"Area"),
                                doc.GetOrAddColumn(c + 1));
        table->SetTitle(u"Pore table");
        table->ShowTitle(withTitle);
        table->ShowColumnHeadings(true);
        table->SetRect({75, 0, 775, 199}, false);
        CReportTypeWin window{CReportTypeWin::kBody};
        window.resize(900, 400);
        window.SetReport(report);
        window.show();
        CReportTableWin* shown = nullptr;
        for (std::size_t i = 0; i < window.GetItemWindowCount(); ++i)
            if (auto* t = dynamic_cast<CReportTableWin*>(window.GetItemWindow(i)))
                shown = t;
        ASSERT_NE(shown, nullptr);
        std::vector<SDrawnText> drawn;
        SetDrawnTextProbe([&drawn](const SDrawnText& text) { drawn.push_back(text); });
        const QPixmap picture = shown->grab();
        SetDrawnTextProbe({});
        picture.save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/table-without-rows-" +
                                            (withTitle ? "titled" : "untitled") + ".png"));
        const SDrawnText* line = nullptr;
        int titleBottom = -1;
        for (const SDrawnText& d : drawn) {
            if (d.text.contains(QStringLiteral("holds no rows")))
                line = &d;
            else if (d.text.contains(QStringLiteral("Pore table")))
                titleBottom = std::max(titleBottom, d.drawn.bottom());
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(titleBottom >= 0, withTitle);
        const STableLayout& layout = shown->GetLayout();
        const int itemHeight = shown->GetItemRect().Height() * layout.resolutionY / 100;
        // (the drawn rectangles are in the window, inside its edge)
        EXPECT_EQ(line->box.top() - shown->EdgeSize(), withTitle ? (itemHeight - layout.titleHeight) / 2 : 0);
        EXPECT_GT(line->drawn.top(), titleBottom);
        EXPECT_LE(line->drawn.bottom(), shown->height()) << "inside the item";
    }
}

// What the user changes through a table's menu is what a saved and reopened
// report shows and writes: heading, alignment, width, order, hidden columns,
// title and fonts all live in the table item, none in the window.
TEST(TableInteraction, MenuEditsSurviveSavingAndReopeningTheReport)
{
    ShownTable t;
    t.table->ShowTitle(true);
    t.shown->editColumnName = [](CStr& heading) {
        heading = u"Renamed";
        return true;
    };
    t.shown->editTitle = [](CStr& title, CReportFont& font) {
        title = u"Edited title";
        font.size = 17;
        return true;
    };
    t.shown->editColumnWidth = [](double& inches) {
        inches = 1.5;
        return true;
    };
    t.shown->editFont = [](CReportFont& font) {
        font.size = 11;
        return true;
    };
    t.shown->SelectColumn(2, 0);
    for (unsigned command : {kCmdTableColumnName, kCmdTableAlignRight, kCmdTableColumnWidth, kCmdTableTitle,
                             kCmdTableBodyFont, kCmdTableHeadingFont})
        EXPECT_TRUE(t.shown->OnCommand(command)) << command;
    EXPECT_TRUE(t.shown->OnCommand(kCmdTableHideColumn + 3));
    EXPECT_TRUE(t.shown->OnCommand(kCmdTableShowColumn + 1));
    t.shown->SelectColumn(0, 0);
    EXPECT_TRUE(t.shown->OnCommand(kCmdTableColumnRight));
    std::u16string edited;
    WriteTableText(*t.table, edited);
    ASSERT_NE(edited.find(u"Renamed"), std::u16string::npos);
    ASSERT_NE(edited.find(u"Edited title"), std::u16string::npos);

    std::stringstream stored;
    ASSERT_TRUE(t.doc.WriteBinary(stored));
    CReportModel reopened;
    ASSERT_TRUE(reopened.ReadBinary(stored));
    CReportTypeWin again{CReportTypeWin::kBody};
    again.resize(900, 400);
    again.SetReport(reopened.GetReportAt(0));
    CReportTableWin* table = nullptr;
    for (std::size_t i = 0; i < again.GetItemWindowCount(); ++i)
        if (auto* w = dynamic_cast<CReportTableWin*>(again.GetItemWindow(i)))
            table = w;
    ASSERT_NE(table, nullptr);
    std::u16string back;
    WriteTableText(*table->GetTable(), back);
    EXPECT_EQ(back, edited);
    CReportTableData* data = table->GetTable();
    EXPECT_EQ(data->GetColumn(2)->columnWidth, 150);
    EXPECT_EQ(data->GetColumn(2)->GetAlignment(), STableColumnInfo::kAlignRight);
    EXPECT_FALSE(data->GetColumn(3)->IsVisible());
    EXPECT_TRUE(data->GetColumn(1)->IsVisible());
    EXPECT_EQ(data->GetTitleFont().size, 17);
    EXPECT_EQ(data->GetDataFont().size, 11);
    EXPECT_EQ(data->GetHeadingFont().size, 11);
}

// The column width and heading dialogs as the table's menu opens them: the
// entry typed is what the table gets on OK; Cancel leaves the value alone.
TEST(TableDialogs, ColumnWidthAndHeadingTakeTheEntryOnOkOnly)
{
    test::EnsureQtApp();
    const struct {
        const char* typed;
        bool ok;
        double width;
        const char* heading;
    } cases[] = {{"1.5", true, 1.5, "1.5"}, {"2.25", false, 0.75, "Pore"}};
    for (const auto& c : cases) {
        QTimer poll;
        const auto answer = [&poll, &c](unsigned id) {
            QObject::disconnect(&poll, nullptr, nullptr, nullptr);
            QObject::connect(&poll, &QTimer::timeout, [&poll, &c, id] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                poll.stop();
                auto* edit = dialog->findChild<QLineEdit*>(QString::number(id));
                ASSERT_NE(edit, nullptr);
                // Typed over the old entry, as the user does.
                edit->selectAll();
                edit->insert(QString::fromLatin1(c.typed));
                auto* button = dialog->findChild<QAbstractButton*>(QString::number(c.ok ? 1 : 2));
                ASSERT_NE(button, nullptr);
                button->click();
            });
            poll.start(5);
        };
        double inches = 0.75;
        answer(1538);
        EXPECT_EQ(RunColumnWidthDialog(inches), c.ok) << c.typed;
        EXPECT_DOUBLE_EQ(inches, c.width) << c.typed;
        CStr heading = u"Pore"_s;
        answer(1544);
        EXPECT_EQ(RunColumnNameDialog(heading), c.ok) << c.typed;
        EXPECT_EQ(heading.ToUtf8(), c.heading) << c.typed;
    }
}

// A column heading with a backspace in it (as stored reports write the
// break of a heading) shows a line break there: the shown table's heading
// row is a line taller than the same heading with a space.
TEST(TableInteraction, ABackspaceInAHeadingBreaksTheLineThere)
{
    QtBeforeWidgets qt;
    CReportModel doc;
    CReportTypeData* report = doc.AddReportTypeData(u"Pressures");
    CDataSetColumn* column = doc.GetOrAddColumn(1);
    column->AppendValue(101.325);
    CReportTableData* broken = report->AddTable();
    broken->InsertColumn(-1, CStr(u"P\b(kPa)"), column);
    CReportTableData* spaced = report->AddTable();
    spaced->InsertColumn(-1, CStr(u"P (kPa)"), column);
    for (CReportTableData* t : {broken, spaced}) {
        t->ShowColumnHeadings(true);
        t->SetRect({75, 0, 775, 99}, false);
    }
    CReportTypeWin window{CReportTypeWin::kBody};
    window.resize(900, 400);
    window.SetReport(report);
    window.show();
    std::vector<CReportTableWin*> shown;
    for (std::size_t i = 0; i < window.GetItemWindowCount(); ++i)
        if (auto* t = dynamic_cast<CReportTableWin*>(window.GetItemWindow(i)))
            shown.push_back(t);
    ASSERT_EQ(shown.size(), 2u);
    const CReportTableWin* brokenWin = shown[0]->GetTable() == broken ? shown[0] : shown[1];
    const CReportTableWin* spacedWin = brokenWin == shown[0] ? shown[1] : shown[0];
    EXPECT_EQ(broken->GetColumn(0)->heading, CStr(u"P\n(kPa)"));
    EXPECT_GT(brokenWin->GetLayout().headingHeight, spacedWin->GetLayout().headingHeight)
        << "the heading stays on one line";
}
