/*
 * Runs a QTableWidget as a list of rows with several columns, where the item in column 0 also
 * carries the row's data value. Attach configures the table and ties its signals to the field
 * through a helper object that Detach deletes; clicks, selections and double clicks then leave as
 * events while the field is active. Columns have to be added before rows, because InsertItem
 * places its item in column 0. A click on a heading goes to OnColumnClick, which settles column
 * and direction and lets SortItems rearrange the rows with the comparison given to the
 * constructor.
 */
#include "forms/CKVListCtrlField.h"
#include "platform/ui/QtText.h"

#include "forms/CKVBaseView.h"
#include "platform/ui/Windows.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QObject>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace {

using ui::FromQ;
using ui::ToQ;

// The two roles must differ, or the selection flags set during a sort would overwrite the rows'
// data.
constexpr int kDataRole = Qt::UserRole + 7;
constexpr int kSelectedRole = Qt::UserRole + 8;  // only while sorting

// Holds the field's connections to its table and hears the mouse on the
// table's rows: a left or a right click reaches the field as a click (on
// the button's release, when the click is complete).
class CListEvents : public QObject {
public:
    explicit CListEvents(CKVListCtrlField* field) : m_field(field) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::LeftButton || button == Qt::RightButton)
                m_field->OnControlClicked();
        }
        // False passes the event on, so the table still handles the mouse itself; the filter only
        // listens.
        return false;
    }

private:
    CKVListCtrlField* m_field;
};

} // namespace

// The comparison may be null; the rows then stay in the order they were inserted.
CKVListCtrlField::CKVListCtrlField(unsigned controlId, bool multipleSelection, FCompare compare)
    : CKVField(controlId), m_compare(compare), m_multiple(multipleSelection)
{
}

// Null when there is no control or when its widget is not a QTableWidget. Callers cast the result
// back to QTableWidget and have to check it first.
void* CKVListCtrlField::Table() const
{
    return m_control ? qobject_cast<QTableWidget*>(static_cast<QWidget*>(m_control->GetNativeHandle())) : nullptr;
}

bool CKVListCtrlField::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    m_active = GetEnableState() != kDisabled;
    if (!CKVField::Attach(view) || !Subclass())
        return false;
    auto* t = static_cast<QTableWidget*>(Table());
    // The base attach has already succeeded at this point, so it is undone before the failure is
    // reported.
    if (!t) {
        CKVField::Detach();
        return false;
    }
    ApplyStoredState();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(m_multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    // The sorted column shows its direction in the heading; none until the
    // first sort.
    t->horizontalHeader()->setSortIndicatorShown(true);
    t->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Not a child of the control: the field deletes it, and the connection
    // goes away by itself when the control is destroyed first.
    auto* context = new CListEvents(this);
    m_connection = context;
    t->viewport()->installEventFilter(context);
    QObject::connect(t->horizontalHeader(), &QHeaderView::sectionClicked, context,
                     [this](int column) { OnColumnClick(column); });
    // The user's choice of rows and double click reach the form: without
    // them a file list's OK stayed disabled after files were chosen until
    // another field (a comment typed) happened to refresh it. Each row that
    // becomes chosen is reported; a row let go is not.
    QObject::connect(t->selectionModel(), &QItemSelectionModel::selectionChanged, context,
                     [this](const QItemSelection& selected, const QItemSelection&) {
                         // The signal lists cells, not rows: a chosen row of 4 columns arrives as
                         // 4 indexes. Collecting the distinct rows first reports it once.
                         std::vector<int> rows;
                         for (const QModelIndex& index : selected.indexes())
                             if (std::find(rows.begin(), rows.end(), index.row()) == rows.end())
                                 rows.push_back(index.row());
                         for (int row : rows)
                             OnControlSelChanged(row);
                     });
    QObject::connect(t, &QTableWidget::cellDoubleClicked, context,
                     [this](int row, int) { OnControlDoubleClicked(row); });
    return true;
}

void CKVListCtrlField::Detach()
{
    // Deleting the helper ends the connections made with it as context and removes its event
    // filter, so no lambda holding this field's pointer can run afterwards.
    if (m_connection)
        delete static_cast<QObject*>(m_connection);
    m_connection = nullptr;
    CKVField::Detach();
}

CKVListCtrlField::EHeaderMark CKVListCtrlField::GetHeaderMark(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_marks.size()))
        return EHeaderMark::None;
    return m_marks[static_cast<std::size_t>(column)];
}

int CKVListCtrlField::AddListColumn(int index, const CStr& caption, int widthChars)
{
    auto* t = static_cast<QTableWidget*>(Table());
    if (!t)
        return -1;
    // A position out of range moves to the nearest end: with 3 columns, -1 becomes 0 and 9 becomes
    // 3. InsertItem differs, as a negative row appends there.
    const int at = std::clamp(index, 0, t->columnCount());
    t->insertColumn(at);
    auto* h = new QTableWidgetItem(ToQ(caption));
    h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->setHorizontalHeaderItem(at, h);
    // The width is counted in H characters of the dialog text: with an H of 8 pixels, 10
    // characters give 80. The lower bound of 1 keeps a measure of 0 from collapsing the column.
    t->setColumnWidth(at, widthChars * std::max(1, ui::GetDialogTextWidth(u"H"_s)));
    // m_marks holds one entry per column at the same position, since GetHeaderMark and
    // OnColumnClick index it by column.
    m_marks.insert(m_marks.begin() + at, EHeaderMark::None);
    return at;
}

// Widths only grow here. Each column widens to the larger of its texts and its heading, up to a
// cap, and then the table's minimum width is raised to hold the columns that are not hidden.
void CKVListCtrlField::WidenToColumns()
{
    auto* t = static_cast<QTableWidget*>(Table());
    if (!t)
        return;
    // Wrapping goes off before the measuring, so that a long text counts with its width on one
    // line.
    t->setWordWrap(false);
    // With an H of 8 pixels the cap is 400: a text needing 520 gets 400, while a column already
    // 450 wide keeps its width.
    const int most = 50 * std::max(1, ui::GetDialogTextWidth(u"H"_s));
    // The view's own measure of a column's texts (public on the base view).
    const QAbstractItemView* view = t;
    for (int c = 0; c < t->columnCount(); ++c) {
        const int wanted = std::min(most,
                                    std::max(view->sizeHintForColumn(c), t->horizontalHeader()->sectionSizeHint(c)));
        if (wanted > t->columnWidth(c))
            t->setColumnWidth(c, wanted);
    }
    // The scroll bar is counted even while it is not showing, so that its later appearance takes
    // no room from the columns.
    int width = 2 * t->frameWidth() + t->verticalScrollBar()->sizeHint().width();
    // isHidden is asked rather than isVisible, because before the form is shown no widget is
    // visible, though the header will take up room.
    if (!t->verticalHeader()->isHidden())
        width += t->verticalHeader()->width();
    for (int c = 0; c < t->columnCount(); ++c)
        if (!t->isColumnHidden(c))
            width += t->columnWidth(c);
    if (width > t->minimumWidth())
        t->setMinimumWidth(width);
}

int CKVListCtrlField::InsertItem(int row, const CStr& text, std::intptr_t data)
{
    auto* t = static_cast<QTableWidget*>(Table());
    if (!t)
        return -1;
    const int at = (row < 0 || row > t->rowCount()) ? t->rowCount() : row;
    t->insertRow(at);
    auto* item = new QTableWidgetItem(ToQ(text));
    // Kept on the item itself, the data moves along when SortItems moves the items. The row's
    // other cells have no item until SetItemText makes one.
    item->setData(kDataRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(data)));
    t->setItem(at, 0, item);
    return at;
}

void CKVListCtrlField::SetItemText(int row, int column, const CStr& text)
{
    auto* t = static_cast<QTableWidget*>(Table());
    if (!t || row < 0 || row >= t->rowCount() || column < 0 || column >= t->columnCount())
        return;
    // A cell without an item gets one on its first text; setItem hands it to the table, which then
    // owns it.
    if (QTableWidgetItem* item = t->item(row, column))
        item->setText(ToQ(text));
    else
        t->setItem(row, column, new QTableWidgetItem(ToQ(text)));
}

CStr CKVListCtrlField::GetItemText(int row, int column) const
{
    auto* t = static_cast<QTableWidget*>(Table());
    QTableWidgetItem* item = t ? t->item(row, column) : nullptr;
    return item ? FromQ(item->text()) : CStr();
}

std::intptr_t CKVListCtrlField::GetItemData(int row) const
{
    auto* t = static_cast<QTableWidget*>(Table());
    QTableWidgetItem* item = t ? t->item(row, 0) : nullptr;
    // A missing row gives 0 as well, so a stored 0 cannot be told apart from it.
    return item ? static_cast<std::intptr_t>(item->data(kDataRole).toLongLong()) : 0;
}

int CKVListCtrlField::GetItemCount() const
{
    auto* t = static_cast<QTableWidget*>(Table());
    return t ? t->rowCount() : 0;
}

void CKVListCtrlField::DeleteAllItems()
{
    // Only the rows and their items go; columns, headings, marks and the sort column stay.
    if (auto* t = static_cast<QTableWidget*>(Table()))
        t->setRowCount(0);
}

void CKVListCtrlField::SetItemSelected(int row, bool selected)
{
    auto* t = static_cast<QTableWidget*>(Table());
    if (!t || row < 0 || row >= t->rowCount())
        return;
    // A list of single choice holds one chosen row, whoever chooses it.
    if (selected && !m_multiple)
        t->clearSelection();
    // The selection is set cell by cell, and cells without an item are passed over. It runs
    // through the selection model, so choosing a row from code also reaches OnControlSelChanged.
    for (int c = 0; c < t->columnCount(); ++c)
        if (QTableWidgetItem* item = t->item(row, c))
            item->setSelected(selected);
}

void CKVListCtrlField::EnsureVisible(int row)
{
    auto* t = static_cast<QTableWidget*>(Table());
    if (!t || row < 0 || row >= t->rowCount())
        return;
    if (QTableWidgetItem* item = t->item(row, 0))
        t->scrollToItem(item);
}

std::vector<int> CKVListCtrlField::GetSelectedRows() const
{
    std::vector<int> rows;
    auto* t = static_cast<QTableWidget*>(Table());
    if (!t)
        return rows;
    // The item in column 0 speaks for the whole row.
    for (int r = 0; r < t->rowCount(); ++r)
        if (QTableWidgetItem* item = t->item(r, 0); item && item->isSelected())
            rows.push_back(r);
    return rows;
}

void CKVListCtrlField::ClearListSelection(int row)
{
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty())
        return;
    // A row of -1 lets go of every selected row; any other value concerns that row alone, and
    // SetItemSelected ignores it when it is out of range.
    if (row == -1) {
        for (int r : selected)
            SetItemSelected(r, false);
    } else {
        SetItemSelected(row, false);
    }
}

// Lifts all items out of the table, sorts the rows as lists of pointers and puts them back, so
// that text, data and other settings of a cell travel together. The param reaches the comparison
// unchanged.
void CKVListCtrlField::SortItems(std::intptr_t param)
{
    auto* t = static_cast<QTableWidget*>(Table());
    if (!t || !m_compare)
        return;
    const int rows = t->rowCount();
    const int cols = t->columnCount();
    // The selection belongs to the items, not to the places they leave.
    std::vector<bool> wasSelected(static_cast<std::size_t>(rows), false);
    for (int r = 0; r < rows; ++r)
        wasSelected[static_cast<std::size_t>(r)] = t->item(r, 0) && t->item(r, 0)->isSelected();
    // takeItem gives up the table's ownership, so there must be no early return until setItem has
    // handed the items back. Empty cells give null and are kept, so that each row still has cols
    // entries.
    std::vector<std::vector<QTableWidgetItem*>> taken(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            taken[static_cast<std::size_t>(r)].push_back(t->takeItem(r, c));
        // An item outside the table has no selected state of its own, so the flag rides along on
        // the row's first item.
        if (!taken[static_cast<std::size_t>(r)].empty() && taken[static_cast<std::size_t>(r)][0])
            taken[static_cast<std::size_t>(r)][0]->setData(kSelectedRole, bool(wasSelected[static_cast<std::size_t>(r)]));
    }
    auto dataOf = [](const std::vector<QTableWidgetItem*>& row) -> std::intptr_t {
        return row.empty() || !row[0] ? 0 : static_cast<std::intptr_t>(row[0]->data(kDataRole).toLongLong());
    };
    // a goes first when the comparison puts b after it.
    std::stable_sort(taken.begin(), taken.end(), [&](const auto& a, const auto& b) {
        // With a comparison that returns the difference, a = 3 and b = 5 give 5 - 3 = 2, so 3 goes
        // first. Equal rows give 0 both ways and keep their order, thanks to the stable sort.
        return m_compare(dataOf(b), dataOf(a), param) > 0;
    });
    // Re-selecting what was selected is no selection change of the user's.
    const QSignalBlocker quiet(t->selectionModel());
    t->clearSelection();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            t->setItem(r, c, taken[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    for (int r = 0; r < rows; ++r) {
        QTableWidgetItem* first = t->item(r, 0);
        if (first && first->data(kSelectedRole).toBool()) {
            for (int c = 0; c < cols; ++c)
                if (QTableWidgetItem* it = t->item(r, c))
                    it->setSelected(true);
        }
        // The flag is removed again, so that the next sort starts without old marks.
        if (first)
            first->setData(kSelectedRole, QVariant());
    }
    // The view normally repaints on the selection signals blocked above, so the repaint is
    // requested here.
    t->viewport()->update();
}

void CKVListCtrlField::OnColumnClick(int column)
{
    if (!m_active)
        return;
    // The old mark goes before anything else is decided, so no column stays marked when the click
    // leads to no sort.
    if (m_sortColumn >= 0 && m_sortColumn < static_cast<int>(m_marks.size()))
        m_marks[static_cast<std::size_t>(m_sortColumn)] = EHeaderMark::None;
    // Two rows or fewer are left as they are. A negative m_sortColumn turns sorting by heading
    // off, since the code that would change it lies below this return.
    if (!m_compare || GetItemCount() < 3 || m_sortColumn < 0) {
        // No sort: no heading claims one (the header turned its own mark
        // on with the click).
        if (auto* t = static_cast<QTableWidget*>(Table()))
            t->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    // The same heading again reverses the direction, another one starts ascending. Coming from
    // column 0, clicks on 2, 2 and 1 give 2 ascending, 2 descending and 1 ascending.
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    // For users of GetHeaderMark: SortDown stands for ascending and SortUp for descending.
    if (m_sortColumn < static_cast<int>(m_marks.size()))
        m_marks[static_cast<std::size_t>(m_sortColumn)] = m_ascending ? EHeaderMark::SortDown : EHeaderMark::SortUp;
    if (auto* t = static_cast<QTableWidget*>(Table()))
        t->horizontalHeader()->setSortIndicator(m_sortColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The sign carries the direction, and adding 1 lets column 0 have one too: column 0 gives 1 or
    // -1, column 2 gives 3 or -3.
    if (m_sortColumn >= 0)
        SortItems(m_ascending ? m_sortColumn + 1 : -(m_sortColumn + 1));
}

void CKVListCtrlField::OnControlClicked()
{
    if (m_active)
        FireEvent(this, evClicked, m_controlId, 0);
}

// Runs once for each newly chosen row, but the event carries 0 instead of the row; a handler gets
// the rows from GetSelectedRows.
void CKVListCtrlField::OnControlSelChanged(int)
{
    if (m_active)
        FireEvent(this, evSelChanged, m_controlId, 0);
}

void CKVListCtrlField::OnControlDoubleClicked(int)
{
    if (m_active)
        FireEvent(this, evDoubleClicked, m_controlId, 0);
}

void CKVListCtrlField::OnControlFocusIn()
{
    if (m_active)
        OnSetFocus();
}

void CKVListCtrlField::OnControlFocusOut()
{
    if (m_active)
        OnKillFocus();
}
