/*
 * Provides the windows for a report's tables and pictures, a plain frame for graphs, and the
 * function that picks a window by item kind. A table window works out m_layout from the table and
 * the screen; painting, hit tests and selection read that layout, so a change to the table must be
 * followed by CalcLayout. Menu commands change the table's data and then lay out again. Pictures
 * read from files are shared by path in a counted map: an image window takes its use at the first
 * drawing and gives it back when its item changes or the window goes.
 */
#include "reports/viewer_ui/CReportWindows.h"
#include "reports/viewer_ui/ContextMenu.h"
#include "reports/viewer_ui/CRptFontDialog.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "forms/CFileSelector.h"
#include "foundation/ResourceTexts.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer/TableCells.h"
#include "reports/viewer/TableText.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"
#include "reports/viewer_ui/CRSTableDialogs.h"
#include "reports/viewer_ui/CReportBusyCursor.h"
#include "reports/viewer_ui/CReportHeaderWin.h"
#include "reports/viewer_ui/CReportTextWin.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/EmfPainter.h"
#include "reports/viewer_ui/QtReportMetrics.h"

using rview::ToQ;

// The caller owns the window, which has no item yet; a kind outside the list gives null, so the
// result must be tested.
std::unique_ptr<CReportItemWin> CreateBuiltInItemView(std::int32_t kind)
{
    switch (kind) {
    case CReportDataItemBase::kText:
        return std::make_unique<CReportTextWin>();
    case CReportDataItemBase::kTable:
        return std::make_unique<CReportTableWin>();
    case CReportDataItemBase::kGraph:
        return std::make_unique<CReportGraphStandInWin>();
    case CReportDataItemBase::kImage:
        return std::make_unique<CReportImageWin>();
    case CReportDataItemBase::kHeader:
        return std::make_unique<CReportHeaderWin>();
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Table window

namespace {

// The captions of the table's context menu.
enum : int {
    // These are resource text numbers that FillContextMenu turns into captions. The left and right
    // texts serve both the move and the align submenu.
    kMenuColumnHeading = 51700,
    kMenuColumnWidth = 51701,
    kMenuMoveColumn = 51702,
    kMenuLeft = 51703,
    kMenuRight = 51704,
    kMenuAlignColumn = 51705,
    kMenuCentre = 51706,
    kMenuShowColumns = 51707,
    kMenuBodyFont = 51708,
    kMenuHeadingFont = 51709,
    kMenuTitle = 51710,
    kMenuCopy = 51711,
};

// Keeps the table's column order. The pointers lead into the table, so the result is collected
// anew for each drawing and not stored.
std::vector<STableColumnInfo*> TableWinShownColumns(CReportTableData& table)
{
    std::vector<STableColumnInfo*> shown;
    for (std::size_t i = 0; i < table.GetColumnCount(); ++i)
        if (STableColumnInfo* c = table.GetColumn(i); c && c->IsVisible())
            shown.push_back(c);
    return shown;
}

} // namespace

// Null when there is no item or it is not a table, which callers have to test.
CReportTableData* CReportTableWin::GetTable() const { return dynamic_cast<CReportTableData*>(GetItem()); }

void CReportTableWin::AttachItem(CReportDataItemBase* item)
{
    CReportItemWin::AttachItem(item);
    // A backspace character in a heading marks a line break. It is replaced in the table's own
    // data, so attaching the same table again finds nothing left to change.
    if (CReportTableData* table = GetTable())
        for (std::size_t i = 0; i < table->GetColumnCount(); ++i)
            if (STableColumnInfo* c = table->GetColumn(i); c && c->heading.Str().find(u'\b') != std::u16string::npos) {
                std::u16string heading = c->heading.Str();
                std::replace(heading.begin(), heading.end(), u'\b', u'\n');
                c->heading = CStr(heading);
            }
}

// The change is applied before the layout, since the layout is worked out from the table as it
// then stands.
void CReportTableWin::OnItemChanged(std::int32_t kind)
{
    ApplyItemChange(kind);
    CalcLayout();
    update();
}

void CReportTableWin::CalcLayout()
{
    if (CReportTableData* table = GetTable()) {
        const rview::CQtDeviceMetrics screen(ScreenResolutionX(), ScreenResolutionY());
        m_layout = CalcTableLayout(*table, screen);
        // A selection in a block the table no longer has (a narrower window
        // folds fewer blocks) moves to the first column.
        if (m_selection.column >= 0 && m_selection.block >= std::max(1, m_layout.blocks)) {
            // With 2 blocks the valid ones are 0 and 1, so a selection in block 2 ends here. A
            // layout of 0 blocks still counts as one.
            m_selection = STableSelection{0, 0};
            update();
        }
    }
}

void CReportTableWin::FitToContent()
{
    if (!GetTable())
        return;
    // The height is read from m_layout, which has to match the present table first.
    CalcLayout();
    int height = TableContentHeight(m_layout, EdgeSize());
    // Room for the line that says the table holds no rows.
    if (!m_partOfHeader)
        height += m_layout.noRowsHeight;
    SetDisplayHeight(height, false);
}

// The two values kept here decide which rows PaintContent draws. The height is cut to the window's
// own before the comparison, so a repeated call with too large a value causes no repaint.
void CReportTableWin::SetVisibleArea(int topClip, int visibleHeight, int, int)
{
    visibleHeight = std::min(visibleHeight, height());
    if (topClip == m_visibleTop && visibleHeight == m_visibleHeight)
        return;
    m_visibleTop = topClip;
    m_visibleHeight = visibleHeight;
    update();
}

void CReportTableWin::resizeEvent(QResizeEvent* event)
{
    CReportItemWin::resizeEvent(event);
    CalcLayout();
    update();
}

// Does not test for a table; both callers return early without one.
void CReportTableWin::DrawTitle(QPainter& painter, const IDeviceMetrics& device, const QRect& rect)
{
    CReportTableData* table = GetTable();
    painter.setPen(rview::ReportFontColor(table->GetTitleFont()));
    rview::DrawWrappedText(painter, ToDeviceFont(table->GetTitleFont(), device), rect, table->GetTitle(),
                           Qt::AlignHCenter);
}

// Draws one row of headings per block. Block b starts at row first + b * stride, and a column
// without a row there gets no heading: with 10 rows and a stride of 12, the second block stays
// bare, and a table without rows has no headings at all.
void CReportTableWin::DrawHeadings(QPainter& painter, const IDeviceMetrics& device, int x, int y, int first, int stride,
                                   bool highlight)
{
    CReportTableData* table = GetTable();
    const SDeviceFont font = ToDeviceFont(table->GetHeadingFont(), device);
    const QColor colour = rview::ReportFontColor(table->GetHeadingFont());
    const std::vector<STableColumnInfo*> shown = TableWinShownColumns(*table);
    // On screen the selected column's heading stands in the selection
    // colours, its text and bar in the selected text's colour.
    const STableColumnInfo* selected = highlight && m_selection.column >= 0
                                           ? table->GetColumn(static_cast<std::size_t>(m_selection.column))
                                           : nullptr;
    for (int block = 0; block < std::max(1, m_layout.blocks); ++block) {
        const int blockFirst = first + block * stride;
        for (STableColumnInfo* c : shown) {
            // ColumnPixels is the step to the next column, while ColumnDrawPixels is the width
            // drawn in; the step is taken even when the heading is left out, so later columns keep
            // their places.
            const int w = ColumnPixels(*c, m_layout.resolutionX);
            if (c->bound && blockFirst < static_cast<int>(c->GetRowCount())) {
                const QRect r(x, y, ColumnDrawPixels(*c, m_layout.resolutionX), m_layout.headingHeight);
                const bool marked = c == selected && block == m_selection.block;
                const QColor ink = marked ? palette().color(QPalette::HighlightedText) : colour;
                if (marked)
                    painter.fillRect(r, palette().color(QPalette::Highlight));
                // The underline bar, its bottom resolution / 16 above the
                // band's bottom; the heading has the room above it.
                const int barBottom = r.bottom() + 1 - m_layout.resolutionY / 16 - 1;
                // In a band from 0 with height 40 at 96 pixels per inch, barBottom is 39 + 1 - 6 -
                // 1 = 33: the heading gets rows 0 to 31 and the bar is row 32.
                painter.setPen(ink);
                rview::DrawWrappedText(painter, font, QRect(r.left(), r.top(), r.width(), barBottom - 1 - r.top()),
                                       c->heading, Qt::AlignHCenter);
                // One pixel is left free at both ends, so the bars of neighbouring columns do not
                // run together; a very narrow column gets width 0, not a negative one.
                painter.fillRect(QRect(r.left() + 1, barBottom - 1, std::max(0, r.width() - 2), 1), ink);
            }
            x += w;
        }
        x += m_layout.blockGap;
    }
}

// Draws n lines from row first on. With variable rows a line is one table row of its own height,
// and stride is not used; otherwise a line runs across all blocks at one fixed height. The flag
// opaque is set for the screen, where cells paint their background, and is off for pages.
void CReportTableWin::DrawRows(QPainter& painter, const IDeviceMetrics& device, int x, int y, int first, int n,
                               int stride, bool opaque)
{
    CReportTableData* table = GetTable();
    const SDeviceFont font = ToDeviceFont(table->GetDataFont(), device);
    const std::vector<STableColumnInfo*> shown = TableWinShownColumns(*table);
    painter.setPen(rview::ReportFontColor(table->GetDataFont()));
    const QColor background = palette().color(QPalette::Base);
    const auto drawCell = [&](STableColumnInfo& c, const SPixelRect& cell, int allowance, int row) {
        if (opaque)
            painter.fillRect(rview::ToQRect(cell), background);
        // A row of -1, or one past the end of a shorter column, leaves the cell blank.
        if (row >= 0 && row < static_cast<int>(c.GetRowCount()))
            rview::DrawCellRuns(painter, font,
                                LayoutTableCell(device, font, cell, allowance, c, static_cast<std::size_t>(row)));
    };
    if (m_layout.variableRows) {
        if (m_layout.rows == 0) {
            // The same condition as in FitToContent, which adds no room for this line in a table
            // that is part of the header.
            if (m_partOfHeader || m_layout.noRowsHeight == 0)
                return;
            // A table without rows says so, centred across the whole item
            // (x is where the columns start, which a table without shown
            // columns puts in the item's middle).
            const int itemWidth = GetItemRect().Width() * m_layout.resolutionX / 100;
            int top = y; // on a page: below the title and headings of the item's place
            if (opaque) {
                // On the screen, in the window's own coordinates: at the top
                // without a title, else from the middle of the room below
                // it; a line taller than that room starts right below the
                // title, so none of it falls outside the item.
                const bool title = (table->GetDisplayFlags() & CReportTableData::kShowTitle) != 0;
                const int titleHeight = title ? m_layout.titleHeight : 0;
                // The item's height is in hundredths of an inch: 200 at 96 pixels per inch is 192
                // pixels, and a title of 30 leaves 162.
                const int room = GetItemRect().Height() * m_layout.resolutionY / 100 - titleHeight;
                top = titleHeight == 0 ? 0 : (m_layout.noRowsHeight > room ? titleHeight : room / 2);
            }
            rview::DrawWrappedText(painter, font, QRect(x - m_layout.leftMargin, top, itemWidth, 1000),
                                   CStr(FindResourceText(kTextNoRows)), Qt::AlignHCenter);
            return;
        }
        // Here first is a table row, and the count may reach past the end, so the loop stops at
        // the last row.
        for (int k = 0; k < n; ++k) {
            const int r = first + k;
            if (r >= m_layout.rows)
                break;
            // The cells of a row share this height, so the columns stay level however the text
            // wraps in them.
            const int h = m_layout.LineHeight(r);
            int cx = x;
            for (STableColumnInfo* c : shown) {
                const SPixelRect cell{cx, y, cx + ColumnDrawPixels(*c, m_layout.resolutionX), y + h};
                drawCell(*c, cell, m_layout.rowAllowances[static_cast<std::size_t>(r)], r);
                cx += ColumnPixels(*c, m_layout.resolutionX);
            }
            y += h;
        }
        return;
    }
    for (int k = 0; k < n; ++k) {
        int cx = x;
        for (int block = 0; block < std::max(1, m_layout.blocks); ++block) {
            const int row = first + k + block * stride;
            for (STableColumnInfo* c : shown) {
                const SPixelRect cell{cx, y, cx + ColumnDrawPixels(*c, m_layout.resolutionX), y + m_layout.rowHeight};
                // A last block that is not full gets -1 for its missing rows, which still paints
                // their background.
                drawCell(*c, cell, m_layout.allowance, row < m_layout.rows ? row : -1);
                cx += ColumnPixels(*c, m_layout.resolutionX);
            }
            cx += m_layout.blockGap;
        }
        y += m_layout.rowHeight;
    }
}

// Gives the bands that the report pane's split bar must not cut. They are in window coordinates,
// so the edge is added to the layout's values, which count from inside it.
std::vector<SLineSpan> CReportTableWin::GetLineSpans() const
{
    const CReportTableData* table = GetTable();
    if (!table)
        return CReportItemWin::GetLineSpans();
    const int e = EdgeSize();
    const bool headings = (table->GetDisplayFlags() & CReportTableData::kShowHeadings) != 0;
    const bool title = (table->GetDisplayFlags() & CReportTableData::kShowTitle) != 0;
    std::vector<SLineSpan> spans;
    if (title && m_layout.titleHeight > 0)
        spans.push_back({e, e + m_layout.titleHeight});
    // Where PaintContent puts headings and rows with nothing scrolled.
    const SVisibleRows rows = VisibleTableRows(m_layout, headings, 0, 0);
    // The headings' band reaches down to the first row, so no gap is left between the two.
    if (headings && m_layout.headingHeight > 0)
        spans.push_back({e + rows.headingTop, e + rows.rowsTop});
    int y = e + rows.rowsTop;
    for (int line = 0; line < m_layout.Lines(); ++line) {
        const int h = m_layout.LineHeight(line);
        // The bands join without gaps: with rows starting at 42 and a line height of 16, they are
        // 42 to 58, 58 to 74 and so on.
        spans.push_back({y, y + h});
        y += h;
    }
    return spans;
}

void CReportTableWin::PaintContent(QPainter& painter)
{
    CReportTableData* table = GetTable();
    if (!table)
        return;
    painter.fillRect(QRect(0, 0, width(), height()), palette().color(QPalette::Base));
    const rview::CQtDeviceMetrics screen(ScreenResolutionX(), ScreenResolutionY());
    const bool headings = (table->GetDisplayFlags() & CReportTableData::kShowHeadings) != 0;
    const bool title = (table->GetDisplayFlags() & CReportTableData::kShowTitle) != 0;
    // Left out once the title has been scrolled past completely. The height of 10000 gives the
    // wrapped text all the room it needs; the width is the item's, turned from hundredths of an
    // inch into pixels.
    if (title && m_visibleTop < m_layout.titleHeight)
        DrawTitle(painter, screen, QRect(0, 0, GetItemRect().Width() * m_layout.resolutionX / 100, 10000));
    const SVisibleRows rows = VisibleTableRows(m_layout, headings, m_visibleTop, m_visibleHeight);
    if (headings)
        DrawHeadings(painter, screen, m_layout.leftMargin, rows.headingTop, 0, rows.stride, true);
    DrawRows(painter, screen, m_layout.leftMargin, rows.rowsTop, rows.first, rows.count, rows.stride, true);
}

// Has an entry for every column, hidden or null ones included, so that an index here is the
// table's own column index. ShownColumns does the same, which lets the two be read side by side.
std::vector<int> CReportTableWin::ColumnWidths() const
{
    std::vector<int> widths;
    if (CReportTableData* table = GetTable())
        for (std::size_t i = 0; i < table->GetColumnCount(); ++i)
            widths.push_back(table->GetColumn(i) ? table->GetColumn(i)->columnWidth : 0);
    return widths;
}

std::vector<bool> CReportTableWin::ShownColumns() const
{
    std::vector<bool> shown;
    if (CReportTableData* table = GetTable())
        for (std::size_t i = 0; i < table->GetColumnCount(); ++i)
            shown.push_back(table->GetColumn(i) && table->GetColumn(i)->IsVisible());
    return shown;
}

// Expects x counted from inside the edge, so a caller with a window position takes EdgeSize off
// first.
STableSelection CReportTableWin::ColumnAtX(int x) const
{
    return TableColumnAtX(ColumnWidths(), ShownColumns(), std::max(1, m_layout.blocks), m_layout.blockGap,
                          m_layout.leftMargin, m_layout.resolutionX, x);
}

std::pair<int, int> CReportTableWin::GetColumnExtent(int column, int block) const
{
    return TableColumnExtent(ColumnWidths(), ShownColumns(), std::max(1, m_layout.blocks), m_layout.blockGap,
                             m_layout.leftMargin, m_layout.resolutionX, {column, block});
}

// Column -1 means that nothing is selected. The same selection again changes nothing and does not
// scroll either.
void CReportTableWin::SelectColumn(int column, int block)
{
    const STableSelection next{column, block};
    if (next == m_selection)
        return;
    m_selection = next;
    update();
    // Scroll so that the selected column is in view.
    if (CReportTypeWin* report = GetReportWindow()) {
        const auto [l, r] = GetColumnExtent(column, block);
        const int left = report->ScrollX() - x();
        const int visible = report->viewport() ? report->viewport()->width() : width();
        // Scrolls by just what is missing: a column from 280 to 340 in a view from 0 to 300 moves
        // it by 40. A column that sticks out on both sides is brought to its left edge.
        if (l < left)
            report->ScrollHorizontallyBy(l - left);
        else if (r > left + visible)
            report->ScrollHorizontallyBy(r - (left + visible));
    }
}

// Fits the window's height again as well as the layout, for changes to texts, fonts, widths or
// shown columns. The commands that move or align a column only lay out and repaint.
void CReportTableWin::RefreshTable()
{
    FitToContent();
    OnItemChanged(0);
    update();
}

void CReportTableWin::mouseReleaseEvent(QMouseEvent* event)
{
    CReportItemWin::mouseReleaseEvent(event);
    if (!IsSelectable())
        return;
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // The right button selects too, before the menu opens, so the menu's column commands apply
        // to the column under the pointer.
        const STableSelection hit = ColumnAtX(at.x() - EdgeSize());
        SelectColumn(hit.column, hit.block);
    }
    if (event->button() == Qt::RightButton)
        ShowContextMenu(at);
}

void CReportTableWin::keyPressEvent(QKeyEvent* event)
{
    if (IsSelectable()) {
        // The keyboard's way to the context menu, opened at the window's top left corner because
        // there is no pointer position to use.
        if (event->key() == Qt::Key_F9 && (event->modifiers() & Qt::ShiftModifier) != 0) {
            ShowContextMenu(QPoint(0, 0));
            return;
        }
        // The arrow keys end here and are not passed to the base class, even if the walk returns
        // the same column.
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            const STableSelection next = WalkTableColumn(ShownColumns(), std::max(1, m_layout.blocks), m_selection,
                                                         event->key() == Qt::Key_Left ? -1 : +1);
            SelectColumn(next.column, next.block);
            return;
        }
    }
    CReportItemWin::keyPressEvent(event);
}

// The selection goes with the focus: it starts at the first column here, and focusOutEvent clears
// it with -1.
void CReportTableWin::focusInEvent(QFocusEvent* event)
{
    CReportItemWin::focusInEvent(event);
    if (IsSelectable())
        SelectColumn(0, 0);
}

void CReportTableWin::focusOutEvent(QFocusEvent* event)
{
    CReportItemWin::focusOutEvent(event);
    SelectColumn(-1, 0);
}

void CReportTableWin::FillContextMenu(QMenu& menu)
{
    CReportTableData* table = GetTable();
    if (table == nullptr)
        return;
    const bool headings = (table->GetDisplayFlags() & CReportTableData::kShowHeadings) != 0;
    const bool titled = (table->GetDisplayFlags() & CReportTableData::kShowTitle) != 0;
    const int n = static_cast<int>(table->GetColumnCount());
    // Tested against the present column count, because the selection is only an index.
    const bool selected = m_selection.column >= 0 && m_selection.column < n;
    const auto caption = [](int text) { return rview::ToQ(CStr(text)); };
    // The command number travels as the action's data, so the captions play no part in carrying it
    // out.
    auto add = [](QMenu& m, unsigned command, const QString& text, bool enabled = true) {
        QAction* a = m.addAction(text);
        a->setData(command);
        a->setEnabled(enabled);
        return a;
    };
    add(menu, kCmdTableColumnName, caption(kMenuColumnHeading), headings && selected);
    add(menu, kCmdTableColumnWidth, caption(kMenuColumnWidth), headings && selected);
    QMenu* move = menu.addMenu(caption(kMenuMoveColumn));
    move->setEnabled(headings && selected);
    // The ends of the table are closed off: with 3 columns and column 2 selected, 2 + 1 < 3 fails
    // and the right entry is grey. Hidden columns count here as well.
    add(*move, kCmdTableColumnLeft, caption(kMenuLeft), selected && m_selection.column > 0);
    add(*move, kCmdTableColumnRight, caption(kMenuRight), selected && m_selection.column + 1 < n);
    QMenu* align = menu.addMenu(caption(kMenuAlignColumn));
    align->setEnabled(headings && selected);
    add(*align, kCmdTableAlignLeft, caption(kMenuLeft));
    add(*align, kCmdTableAlignRight, caption(kMenuRight));
    add(*align, kCmdTableAlignCentre, caption(kMenuCentre));
    menu.addSeparator();
    QMenu* columns = menu.addMenu(caption(kMenuShowColumns));
    columns->setEnabled(headings);
    // The names are collected for hidden columns too, so that they match ShownColumns index by
    // index.
    std::vector<CStr> names;
    for (int i = 0; i < n; ++i)
        names.push_back(table->GetColumn(static_cast<std::size_t>(i))->heading);
    for (const STableColumnMenuItem& item : BuildTableColumnMenu(names, ShownColumns())) {
        QAction* a = add(*columns, item.command, QString::fromStdU16String(item.caption.Str()));
        a->setCheckable(true);
        a->setChecked(item.checked);
    }
    menu.addSeparator();
    add(menu, kCmdTableBodyFont, caption(kMenuBodyFont), headings);
    add(menu, kCmdTableHeadingFont, caption(kMenuHeadingFont), headings);
    add(menu, kCmdTableTitle, caption(kMenuTitle), titled);
    menu.addSeparator();
    add(menu, kCmdTableCopy, caption(kMenuCopy));
}

void CReportTableWin::ShowContextMenu(const QPoint& at)
{
    if (!IsSelectable() || GetTable() == nullptr)
        return;
    QMenu menu(this);
    FillContextMenu(menu);
    // Command 0 stands for nothing chosen and is not passed on.
    if (const unsigned command = rview::RunContextMenu(menu, runMenu, mapToGlobal(at)); command != 0)
        OnCommand(command);
}

// Returns false for a command that is not the table's, or when there is no table. A known command
// counts as handled even if no column is selected or its dialog was cancelled.
bool CReportTableWin::OnCommand(unsigned command)
{
    CReportTableData* table = GetTable();
    if (table == nullptr)
        return false;
    const int n = static_cast<int>(table->GetColumnCount());
    const int c = m_selection.column;
    // Null when the index does not fit the table; each command that works on a column tests it.
    STableColumnInfo* column = c >= 0 && c < n ? table->GetColumn(static_cast<std::size_t>(c)) : nullptr;
    // A table's body and heading fonts are edited without the colour choice.
    auto runFont = [&](CReportFont& font) {
        // The editFont callback, when set, takes the dialog's place; the heading, width and title
        // commands follow the same pattern.
        return editFont ? editFont(font) : EditReportFont(font, this, CRptFontDialog::kWithoutEffects);
    };
    bool handled = true;
    switch (command) {
    case kCmdTableColumnName:
        if (column != nullptr) {
            // The dialog edits a copy, so cancelling leaves the table as it was. The fonts and the
            // title are handled in the same way.
            CStr heading = column->heading;
            if (editColumnName ? editColumnName(heading) : RunColumnNameDialog(heading)) {
                column->heading = heading;
                RefreshTable();
            }
        }
        break;
    case kCmdTableColumnLeft:
        if (column != nullptr && c > 0) {
            // The selection is an index and is not changed with the columns, so the highlight
            // stays at place c.
            table->MoveColumn(c - 1, c);
            CalcLayout();
            update();
        }
        break;
    case kCmdTableColumnRight:
        if (column != nullptr && c + 1 < n) {
            table->MoveColumn(c, c + 1);
            CalcLayout();
            update();
        }
        break;
    case kCmdTableAlignLeft:
    case kCmdTableAlignRight:
    case kCmdTableAlignCentre:
        if (column != nullptr) {
            // The menu's centre entry sets decimal alignment.
            column->SetAlignment(command == kCmdTableAlignLeft    ? STableColumnInfo::kAlignLeft
                                 : command == kCmdTableAlignRight ? STableColumnInfo::kAlignRight
                                                                  : STableColumnInfo::kAlignDecimal);
            CalcLayout();
            update();
        }
        break;
    case kCmdTableBodyFont: {
        CReportFont font = table->GetDataFont();
        if (runFont(font)) {
            table->SetDataFont(font);
            RefreshTable();
        }
        break;
    }
    case kCmdTableHeadingFont: {
        CReportFont font = table->GetHeadingFont();
        if (runFont(font)) {
            table->SetHeadingFont(font);
            RefreshTable();
        }
        break;
    }
    case kCmdTableCopy:
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            // Lives until the end of this block, so it covers both the writing of the text and the
            // hand-over to the clipboard.
            CReportBusyCursor busy;
            std::u16string text;
            WriteTableText(*table, text);
            clipboard->setText(QString::fromStdU16String(text));
        }
        break;
    case kCmdTableColumnWidth:
        if (column != nullptr) {
            // Widths are stored in hundredths of an inch: 125 is offered as 1.25, and an entry of
            // 1.239 is stored as 123, since the conversion cuts off the rest.
            double inches = column->columnWidth / 100.0;
            if ((editColumnWidth ? editColumnWidth(inches) : RunColumnWidthDialog(inches)) &&
                (column->flags & STableColumnInfo::kAdjustable) != 0) {
                // Reached only for a column marked as adjustable; for the others the dialog's
                // result is dropped.
                table->SetColumnWidth(c, static_cast<std::int32_t>(inches * 100.0));
                RefreshTable();
            }
        }
        break;
    case kCmdTableTitle: {
        CStr title = table->GetTitle();
        CReportFont font = table->GetTitleFont();
        if (editTitle ? editTitle(title, font) : RunTableTitleDialog(title, font)) {
            table->SetTitle(title);
            table->SetTitleFont(font);
            RefreshTable();
        }
        break;
    }
    default:
        handled = false;
        break;
    }
    // Showing and hiding use one command per column, the base number plus the column's index, so
    // they are matched as ranges and not as cases. The base plus 2 hides column 2, and numbers
    // from the base plus n on are not taken.
    if (!handled && command >= kCmdTableHideColumn && command < kCmdTableHideColumn + static_cast<unsigned>(n)) {
        const int i = static_cast<int>(command - kCmdTableHideColumn);
        table->GetColumn(static_cast<std::size_t>(i))->flags &= static_cast<std::uint8_t>(~STableColumnInfo::kVisible);
        // Lays out before the walk below, which needs the new number of blocks.
        RefreshTable();
        // The selection moves on to the next shown column.
        const STableSelection next = WalkTableColumn(ShownColumns(), std::max(1, m_layout.blocks), m_selection, +1);
        SelectColumn(next.column, next.block);
        handled = true;
    } else if (!handled && command >= kCmdTableShowColumn &&
               command < kCmdTableShowColumn + static_cast<unsigned>(n)) {
        table->GetColumn(command - kCmdTableShowColumn)->flags |= STableColumnInfo::kVisible;
        RefreshTable();
        handled = true;
    }
    // A menu or dialog may have taken the focus, so it is brought back to the table.
    if (handled)
        TakeFocus();
    return handled;
}

// An empty result can mean an empty cell, a column without bound texts or a row outside them; the
// caller cannot tell these apart.
CStr CReportTableWin::GetTextCell(int row, int column) const
{
    CReportTableData* table = GetTable();
    STableColumnInfo* c = table && column >= 0 ? table->GetColumn(static_cast<std::size_t>(column)) : nullptr;
    if (c == nullptr || c->bound == nullptr || !c->bound->IsText() || row < 0 ||
        row >= static_cast<int>(c->bound->Texts().size()))
        return CStr();
    return c->bound->Texts()[static_cast<std::size_t>(row)];
}

// Replaces an existing text and never adds a row; a place that does not fit is ignored. It neither
// lays out nor repaints, so the caller has to do that for the change to show.
void CReportTableWin::SetTextCell(int row, int column, const CStr& text)
{
    CReportTableData* table = GetTable();
    STableColumnInfo* c = table && column >= 0 ? table->GetColumn(static_cast<std::size_t>(column)) : nullptr;
    if (c == nullptr || c->bound == nullptr || !c->bound->IsText() || row < 0 ||
        row >= static_cast<int>(c->bound->Texts().size()))
        return;
    c->bound->Texts()[static_cast<std::size_t>(row)] = text;
}

void CReportTableWin::DrawPage(QPainter& painter, const IDeviceMetrics& device, const SPagePlacement& placement)
{
    CReportTableData* table = GetTable();
    if (!table)
        return;
    // The layout of the output device, then back to the screen's.
    m_layout = CalcTableLayout(*table, device);
    const QRect dest = rview::ToQRect(placement.dest);
    int y = dest.top();
    if (table->GetDisplayFlags() & CReportTableData::kShowTitle) {
        DrawTitle(painter, device, QRect(dest.left(), y, dest.width(), m_layout.titleHeight));
        y += m_layout.titleHeight;
    }
    // Parts are printed lines, and each line holds one row per block. Parts 10 to 25 with 2 blocks
    // start at row 20 and give 15 lines: rows 20 to 34 in the first block and 35 to 49 in the
    // second. That is why the line count is also the stride.
    const int first = placement.firstPart * std::max(1, m_layout.blocks);
    const int n = placement.endPart - placement.firstPart;
    if (table->GetDisplayFlags() & CReportTableData::kShowHeadings) {
        DrawHeadings(painter, device, m_layout.leftMargin + dest.left(), y, first, n, false);
        y += m_layout.headingHeight;
    }
    DrawRows(painter, device, m_layout.leftMargin + dest.left(), y, first, n, n, false);
    // Without this, painting and hit tests on the screen would go on with the page's resolution
    // and block count.
    CalcLayout();
}

// ---------------------------------------------------------------------------
// Pictures

namespace {

// One picture shared by the windows that show its path. The metafile bytes are read only when the
// image could not be, and both stay empty if neither way worked.
struct SSharedPicture {
    int uses = 0;
    QImage image;
    // An enhanced metafile that passed the player's check (Qt reads none).
    std::vector<std::uint8_t> metafile;
};

// Metafiles past this size are not read (pictures of a report are small).
constexpr qint64 kMaxReportMetafileBytes = 64 * 1024 * 1024;

// The file's bytes when they are a metafile the player accepts; otherwise
// empty, with the reason.
std::vector<std::uint8_t> ReadReportMetafile(const QString& path, std::string& why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString().toStdString();
        return {};
    }
    // Tested before reading, so a file over the limit is never loaded into memory.
    if (file.size() > kMaxReportMetafileBytes) {
        why = "file too large";
        return {};
    }
    const QByteArray data = file.readAll();
    std::vector<std::uint8_t> bytes(data.begin(), data.end());
    // Runs the player for its verdict alone; the drawing is done later from the bytes returned
    // here.
    const SEmfResult checked = PlayEmf(bytes.data(), bytes.size(), nullptr);
    if (!checked.ok) {
        why = checked.error;
        return {};
    }
    return bytes;
}

// Created at first use. The key is the path's exact text, so two spellings of one file are two
// entries. A map keeps its entries in place when others are added, which the pointers handed out
// below rely on.
std::map<std::u16string, SSharedPicture>& SharedPictures()
{
    static std::map<std::u16string, SSharedPicture> pictures;
    return pictures;
}

// A bitmap file image in memory from an information header and its bits.
QImage ImageFromBitmapParts(const std::uint8_t* info, const std::uint8_t* bits)
{
    if (!info || !bits)
        return {};
    // Puts the number together byte by byte, lowest first, so neither the machine's byte order nor
    // the pointer's alignment matters.
    const auto u32 = [](const std::uint8_t* p) {
        return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
    };
    const std::uint32_t headerSize = u32(info);
    const std::int32_t width = static_cast<std::int32_t>(u32(info + 4));
    const std::int32_t height = static_cast<std::int32_t>(u32(info + 8));
    const int bitCount = info[14] | (info[15] << 8);
    const std::uint32_t used = u32(info + 32);
    // A negative height means rows stored from the top down and is allowed. The limits also keep
    // the sizes below within 32 bits: 30000 pixels of 32 bits make 120,000 bytes a row, and 30000
    // such rows make 3,600,000,000 bytes.
    if (headerSize < 40 || headerSize > 4096 || width <= 0 || width > 30000 || height == 0 || height > 30000 ||
        height < -30000 || bitCount == 0 || bitCount > 32)
        return {};
    // Up to 8 bits a pixel there is a colour table. A count of 0 means a full one, so 4 bits give
    // 16 entries and 8 bits give 256; deeper pictures get none.
    const std::uint32_t colours = bitCount <= 8 ? (used ? std::min<std::uint32_t>(used, 256) : 1u << bitCount) : 0;
    const std::uint32_t infoBytes = headerSize + colours * 4;
    // Rows are padded to whole groups of 4 bytes: 10 pixels of 24 bits are 240 bits, and (240 +
    // 31) / 32 is 8 groups, or 32 bytes.
    const std::uint32_t stride = ((static_cast<std::uint32_t>(width) * bitCount + 31) / 32) * 4;
    const std::uint32_t bitBytes = stride * static_cast<std::uint32_t>(std::abs(height));
    // The 14 bytes are the file header that a picture in memory lacks; filling with zeros sets its
    // reserved fields.
    QByteArray file(static_cast<qsizetype>(14 + infoBytes + bitBytes), '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(file.data());
    const auto put32 = [](std::uint8_t* p, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, static_cast<std::uint32_t>(file.size()));
    // Where the pixels start in the file: with a 40 byte header and 256 colours this is 14 + 40 +
    // 1024 = 1078.
    put32(out + 10, 14 + infoBytes);
    // Both lengths come from the header alone, so the caller's two blocks must be at least as long
    // as it says.
    std::memcpy(out + 14, info, infoBytes);
    std::memcpy(out + 14 + infoBytes, bits, bitBytes);
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
}

} // namespace

// Counts one use of the path and reads the file at the first. A failed reading is kept as well, so
// the file is not tried again until its last use is released. Each call needs one
// ReleaseReportPicture with the same path.
void AcquireReportPicture(const CStr& path)
{
    SSharedPicture& p = SharedPictures()[path.Str()];
    if (p.uses++ == 0) {
        QImageReader reader(ToQ(path));
        p.image = reader.read();
        if (p.image.isNull()) {
            std::string why;
            p.metafile = ReadReportMetafile(ToQ(path), why);
            if (p.metafile.empty())
                qWarning("report picture %s not drawn: %s; not a metafile either: %s", qPrintable(ToQ(path)),
                         qPrintable(reader.errorString()), why.c_str());
        }
    }
}

// Null when nobody holds the path. A held picture that could not be read gives a pointer to a null
// image, so callers test isNull too. The pointer is good until the last use is released.
const QImage* FindReportPicture(const CStr& path)
{
    const auto it = SharedPictures().find(path.Str());
    return it == SharedPictures().end() ? nullptr : &it->second.image;
}

// Also null for a held path that was read as an ordinary image, since its bytes are not kept.
const std::vector<std::uint8_t>* FindReportMetafile(const CStr& path)
{
    const auto it = SharedPictures().find(path.Str());
    return it == SharedPictures().end() || it->second.metafile.empty() ? nullptr : &it->second.metafile;
}

// The last release drops the picture and ends the pointers handed out for it. A path that nobody
// holds is ignored.
void ReleaseReportPicture(const CStr& path)
{
    const auto it = SharedPictures().find(path.Str());
    if (it != SharedPictures().end() && --it->second.uses <= 0)
        SharedPictures().erase(it);
}

int GetReportPictureUses(const CStr& path)
{
    const auto it = SharedPictures().find(path.Str());
    return it == SharedPictures().end() ? 0 : it->second.uses;
}

// Reads the picture anew on every call, outside the shared map, and gives the caller its own copy.
// A null image means that it could not be made.
QImage LoadReportImage(CReportImageData& image)
{
    switch (image.GetType()) {
    case CReportImageData::kBitmapData:
        return ImageFromBitmapParts(image.GetBitmapInfo(), image.GetBits());
    case CReportImageData::kBitmapFile:
    case CReportImageData::kMetafile: {
        QImage read = QImageReader(ToQ(image.GetPath())).read();
        if (!read.isNull())
            return read;
        // A metafile at the size of its bounds, on white.
        std::string why;
        const std::vector<std::uint8_t> bytes = ReadReportMetafile(ToQ(image.GetPath()), why);
        if (bytes.empty())
            return {};
        // Played once more for the bounds, because ReadReportMetafile hands back only the bytes.
        const SEmfResult checked = PlayEmf(bytes.data(), bytes.size(), nullptr);
        // The bounds include both edges, so left 0 and right 99 make a width of 100. The sum is
        // done in 64 bits, as the difference of two 32-bit edges may not fit in 32.
        const std::int64_t w = std::int64_t(checked.bounds.right) - checked.bounds.left + 1;
        const std::int64_t h = std::int64_t(checked.bounds.bottom) - checked.bounds.top + 1;
        // At 4 bytes a pixel, the largest picture let through takes 8192 * 8192 * 4 bytes, which
        // is 256 MB.
        if (w > 8192 || h > 8192)
            return {};
        QImage drawn(int(w), int(h), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        DrawEmf(painter, QRectF(0, 0, double(w), double(h)), bytes);
        return drawn;
    }
    default:
        return {};
    }
}

CReportImageWin::~CReportImageWin() { ReleaseHeld(); }

void CReportImageWin::ChooseImageFile()
{
    auto* image = dynamic_cast<CReportImageData*>(GetItem());
    if (!image)
        return;
    // An empty path means that no file was chosen, and the item keeps its picture.
    const CStr path = selectImageFile ? selectImageFile() : SelectImageFile().GetFullPath();
    if (path.IsEmpty())
        return;
    // The kind follows the file's first two bytes.
    image->SetImageFile(path);
    // Gives back the picture held for the old file, so the next drawing takes up the new one.
    OnItemChanged(5);
    TakeFocus();
}

void CReportImageWin::mouseReleaseEvent(QMouseEvent* event)
{
    CReportItemWin::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        ChooseImageFile();
}

void CReportImageWin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F9 && (event->modifiers() & Qt::ShiftModifier)) {
        ChooseImageFile();
        return;
    }
    CReportItemWin::keyPressEvent(event);
}

// Releases by the remembered path, not the item's, because the item may already name another file.
// Clearing m_held makes a second call do nothing.
void CReportImageWin::ReleaseHeld()
{
    if (m_held)
        ReleaseReportPicture(m_heldPath);
    m_held = false;
}

void CReportImageWin::OnItemChanged(std::int32_t kind)
{
    ApplyItemChange(kind);
    // The next drawing loads the item's current file.
    ReleaseHeld();
    update();
}

// Tries the image first, then the metafile, and draws a grey frame if neither works. Screen and
// page drawing both come through here.
void CReportImageWin::DrawImage(QPainter& painter, const QRect& rect)
{
    auto* image = dynamic_cast<CReportImageData*>(GetItem());
    if (!image)
        return;
    const QImage* picture = nullptr;
    const std::vector<std::uint8_t>* metafile = nullptr;
    // Declared outside the branch because picture may point to it until the drawing is done.
    QImage embedded;
    if (image->GetType() == CReportImageData::kBitmapData) {
        embedded = ImageFromBitmapParts(image->GetBitmapInfo(), image->GetBits());
        picture = &embedded;
    } else if (image->GetType() == CReportImageData::kBitmapFile || image->GetType() == CReportImageData::kMetafile) {
        // The use is taken at the first drawing and kept, so repaints do not read the file again.
        if (!m_held) {
            m_heldPath = image->GetPath();
            m_held = true;
            AcquireReportPicture(m_heldPath);
        }
        picture = FindReportPicture(m_heldPath);
        metafile = FindReportMetafile(m_heldPath);
    } else {
        return;
    }
    if (picture && !picture->isNull()) {
        painter.drawImage(rect, *picture);
        return;
    }
    if (metafile && DrawEmf(painter, QRectF(rect), *metafile).ok)
        return;
    // A picture that cannot be drawn keeps its place, framed.
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom sides just outside the rectangle's size, so it is
    // made one smaller to stay within it.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void CReportImageWin::PaintContent(QPainter& painter)
{
    const int e = EdgeSize();
    // The edge is taken off on both sides: a window 104 wide with an edge of 2 leaves 100.
    const QRect r(0, 0, width() - 2 * e, height() - 2 * e);
    painter.fillRect(r, Qt::white);
    DrawImage(painter, r);
}

void CReportImageWin::DrawPage(QPainter& painter, const IDeviceMetrics&, const SPagePlacement& placement)
{
    // The placement is used as it stands, and no white ground is painted first as on the screen.
    DrawImage(painter, rview::ToQRect(placement.dest));
}

// ---------------------------------------------------------------------------

void CReportGraphStandInWin::PaintContent(QPainter& painter)
{
    // Fills the item's place inside the edge and frames it without drawing anything of the graph's
    // data.
    const int e = EdgeSize();
    painter.fillRect(QRect(0, 0, width() - 2 * e, height() - 2 * e), Qt::white);
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawRect(QRect(0, 0, width() - 2 * e - 1, height() - 2 * e - 1));
}

void CReportGraphStandInWin::DrawPage(QPainter& painter, const IDeviceMetrics&, const SPagePlacement& placement)
{
    // Sets pen and brush itself, as the page's painter may still carry those of an item drawn
    // before; an empty brush keeps the frame hollow.
    painter.setPen(QPen(Qt::gray, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rview::ToQRect(placement.dest).adjusted(0, 0, -1, -1));
}
