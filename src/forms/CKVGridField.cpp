/*
 * Presents a QTableWidget as a field of a form view, with a program cell object inside each table
 * item that governs accepted characters, text length, colour and reformatting. Attach finds the
 * table, connects its signals and then has the listener build the columns and fill the rows. A
 * user's edit travels from the delegate's editor into the table, whose change signal leads to
 * OnEndEdit; there the listener validates, the cell reformats and the owner is told. The program's
 * own writes raise a shared counter first, so that the same signal is not mistaken for an edit.
 * Without an attached table the grid methods return neutral values or do nothing.
 */
#include "forms/CKVGridField.h"
#include "platform/ui/QtText.h"

#include "forms/CKVBaseView.h"
#include "forms/CKVGridSubEditor.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QObject>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QValidator>

namespace {

using ui::FromQ;
using ui::ToQ;

// A table item that owns the program's cell object.
class CCellItem : public QTableWidgetItem {
public:
    // The item owns the cell and the table owns the item, so a cell lives until its item is
    // replaced or its row or column is removed.
    explicit CCellItem(std::unique_ptr<CKVBaseGridCell> cell)
        : QTableWidgetItem(QTableWidgetItem::UserType), m_cell(std::move(cell))
    {
    }
    QTableWidgetItem* clone() const override
    {
        // The cell copies itself through its own Clone. The assignment below goes through the base
        // type on purpose: it copies Qt's data and flags and leaves the new item's cell alone.
        auto* c = new CCellItem(m_cell->Clone());
        *static_cast<QTableWidgetItem*>(c) = *this;
        return c;
    }
    // Lent, not handed over: the pointer is dead once the item is replaced or removed.
    CKVBaseGridCell* Cell() const { return m_cell.get(); }

private:
    std::unique_ptr<CKVBaseGridCell> m_cell;
};

// Refuses, character by character, what the edited cell does not accept.
class CCellValidator : public QValidator {
public:
    // Row and column are fixed for the life of one editor; the parent is that editor, which
    // deletes the validator with itself.
    CCellValidator(CKVGridField* field, int row, int column, QObject* parent)
        : QValidator(parent), m_field(field), m_row(row), m_column(column)
    {
    }
    // Tests the whole proposed text on each change, not just the new character, so a paste
    // containing one refused character is refused as a whole. Unprintable characters are passed
    // over.
    State validate(QString& input, int&) const override
    {
        for (QChar ch : input)
            if (ch.isPrint() && !m_field->IsCharAllowedIn(m_row, m_column, static_cast<char16_t>(ch.unicode()))) {
                // Refused, but not in silence: the status says why.
                m_field->OnInputRefused(m_row, m_column, FromQ(input));
                return Invalid;
            }
        // Unfinished text also counts as Acceptable, because a line edit does not finish normally
        // on Intermediate input. Whether the value makes sense is judged later, in OnEndEdit.
        return Acceptable;
    }

private:
    CKVGridField* m_field;
    int m_row;
    int m_column;
};

// Picks the editor by the kind of cell, a drop-down for combo cells and Qt's default editor for
// others, and moves the text between editor and table.
class CCellDelegate : public QStyledItemDelegate {
public:
    CCellDelegate(CKVGridField* field, QObject* parent) : QStyledItemDelegate(parent), m_field(field) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (const auto* combo = dynamic_cast<const CKVGridCellCombo*>(m_field->GetCell(index.row(), index.column())))
            return CreateComboEditor(*combo, parent);
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // Parented to the editor, so each edit gets a validator for its own cell and none are
            // left behind.
            edit->setValidator(new CCellValidator(m_field, index.row(), index.column(), edit));
            // A limit of 0 means no limit, so Qt's own default length stays.
            if (const CKVBaseGridCell* cell = m_field->GetCell(index.row(), index.column()); cell && cell->textLimit > 0)
                edit->setMaxLength(cell->textLimit);
        }
        return w;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString text = index.data(Qt::EditRole).toString();
            // Gives -1 when the cell's text is not among the options. A list-only box then opens
            // with nothing chosen, while an editable one still receives the text below.
            const int found = box->findText(text, Qt::MatchExactly);
            box->setCurrentIndex(found);
            if (box->isEditable())
                box->setEditText(text);  // a text of its own, not only an option
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writing to the model raises the table's change signal, which is how a choice reaches
        // OnEndEdit. A list-only box with nothing chosen yields an empty text.
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString text = box->isEditable() ? box->currentText()
                                                   : (box->currentIndex() >= 0 ? box->currentText() : QString());
            // Writing the same text again would end no edit; skip it.
            if (text != index.data(Qt::EditRole).toString())
                model->setData(index, text, Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // A drop-down of the cell's options; choosing one ends the edit at once,
    // so a choice counts like typed text that was committed.
    QWidget* CreateComboEditor(const CKVGridCellCombo& cell, QWidget* parent) const
    {
        auto* box = new QComboBox(parent);
        box->setEditable(!cell.listOnly);
        for (const CStr& o : cell.options)
            box->addItem(ToQ(o));
        // Only an editable box has a line edit, so the length limit concerns typed text and not
        // the listed options.
        if (box->isEditable() && box->lineEdit()) {
            if (cell.textLimit > 0)
                box->lineEdit()->setMaxLength(cell.textLimit);
        }
        // The editor is created in a const method, but emitting the delegate's signals needs a
        // non-const object.
        auto* self = const_cast<CCellDelegate*>(this);
        // This signal comes from a user's choice only, so setEditorData can set the index without
        // closing the box. The commit must come before the close, while the editor still holds the
        // chosen text.
        QObject::connect(box, &QComboBox::activated, box, [self, box](int) {
            Q_EMIT self->commitData(box);
            Q_EMIT self->closeEditor(box);
        });
        return box;
    }

    CKVGridField* m_field;
};

} // namespace

// Keeps the Qt types out of the class header.
struct CKVGridField::SImpl {
    // Borrowed from the control, not owned; null means not attached, and the grid methods test for
    // that.
    QTableWidget* table = nullptr;
    QObject context;     // owns the signal connections
    // A counter and not a flag: when a write nested in another one ends, the outer one still keeps
    // its silence.
    int writing = 0;     // program writes in progress: no edit notices
};

// The listener is not owned and may be null; the code tests it before each use.
CKVGridField::CKVGridField(unsigned controlId, CKVGridSubEditor* listener)
    : CKVField(controlId), m_impl(std::make_unique<SImpl>()), m_listener(listener)
{
}

// Defined here because the compiler needs the complete SImpl to destroy it.
CKVGridField::~CKVGridField() = default;

bool CKVGridField::IsAttached() const { return m_impl->table != nullptr; }

void* CKVGridField::GetNativeTable() const { return m_impl->table; }

// Safe to repeat: a second call finds the table and returns true without connecting the signals
// twice or filling the grid again.
bool CKVGridField::Attach(CKVBaseView* view)
{
    if (m_impl->table)
        return true;
    if (!CKVField::Attach(view))
        return false;
    if (!Subclass())
        return false;
    // The handle is an untyped pointer to a widget, so it must first be cast back to QWidget; only
    // then can qobject_cast check that the widget really is a table.
    auto* table = qobject_cast<QTableWidget*>(static_cast<QObject*>(static_cast<QWidget*>(m_control->GetNativeHandle())));
    if (!table) {
        CKVField::Detach();
        return false;
    }
    // Must be set before the listener runs below, since AddColumn, InsertRow and the other grid
    // methods do nothing while it is null.
    m_impl->table = table;
    ApplyStoredState();
    table->setItemDelegate(new CCellDelegate(this, table));
    // Columns keep the widths their characters give them: the user does
    // not drag their borders.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setVisible(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Qt raises this signal for changes of flags, colour and check state as well as text, hence
    // the test of the counter. With the context object as receiver, Detach can cut these
    // connections together.
    QObject::connect(table, &QTableWidget::itemChanged, &m_impl->context, [this](QTableWidgetItem* item) {
        if (m_impl->writing > 0 || !item)
            return;
        OnEndEdit(item->row(), item->column(), FromQ(item->text()));
    });
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(table, &QWidget::customContextMenuRequested, &m_impl->context, [this](const QPoint& at) {
        QTableWidget* t = m_impl->table;
        const QModelIndex index = t ? t->indexAt(at) : QModelIndex();
        // Away from the cells (the menu key, say) the focus cell stands for
        // the clicked one.
        if (index.isValid())
            RequestContextMenu(index.row(), index.column());
        else if (t && t->currentRow() >= 0 && t->currentColumn() >= 0)
            RequestContextMenu(t->currentRow(), t->currentColumn());
    });
    QObject::connect(table, &QTableWidget::currentCellChanged, &m_impl->context,
                     [this](int row, int column, int, int) {
                         // Moving to no cell (-1) does not overwrite the remembered position, so
                         // SetFocusCellAt(-1, -1) can return to it later.
                         if (row >= 0 && column >= 0) {
                             m_lastFocusRow = row;
                             m_lastFocusColumn = column;
                         }
                         if (m_listener) {
                             m_listener->UpdateRowButtons(row >= 0 && column >= 0);
                             // Without a focus cell GetCell returns null, so the cast fails and no
                             // combo notice goes out.
                             if (dynamic_cast<CKVGridCellCombo*>(GetCell(row, column)))
                                 m_listener->OnComboCellFocused(row, column);
                             m_listener->OnFocusCellChanged();
                         }
                         ShowColumnHint(column);
                     });
    // Comes last because the listener uses the ready table. Columns go before rows: InsertRow
    // creates cells only for the columns that exist at that moment.
    if (m_listener) {
        m_listener->SetupGrid();
        m_listener->FillGrid();
    }
    return true;
}

void CKVGridField::Detach()
{
    // Cut before the pointer is cleared, so that no late signal from the table, which may outlive
    // the attachment, reaches this field. The column infos stay.
    if (m_impl->table)
        QObject::disconnect(m_impl->table, nullptr, &m_impl->context, nullptr);
    m_impl->table = nullptr;
    CKVField::Detach();
}

int CKVGridField::GetRowCount() const { return m_impl->table ? m_impl->table->rowCount() : 0; }
int CKVGridField::GetColumnCount() const { return m_impl->table ? m_impl->table->columnCount() : 0; }

// Returns the new row's index, or -1 when refused. A position equal to the row count appends: with
// 3 rows, 3 is accepted and 4 is not.
int CKVGridField::InsertRow(int before)
{
    QTableWidget* t = m_impl->table;
    if (!t || before < 0 || before > t->rowCount())
        return -1;
    ++m_impl->writing;
    t->insertRow(before);
    // Each position gets a plain cell object first, because GetCell returns null for a position
    // without one.
    for (int c = 0; c < t->columnCount(); ++c)
        t->setItem(before, c, new CCellItem(std::make_unique<CKVBaseGridCell>()));
    --m_impl->writing;
    // Numeric columns give their new cells the column's formatter.
    for (int c = 0; c < t->columnCount(); ++c) {
        // Runs after the counter is lowered, as ReplaceCell raises it for itself. The row already
        // exists, so ReplaceCell does not append rows and no recursion arises.
        if (CKVBaseColumnInfo* info = FindColumnInfo(c)) {
            // The double formatter is asked for first and the unsigned short one only if it is
            // missing. A column with neither keeps its plain cells.
            if (const auto* f = info->GetDoubleFormatter())
                ReplaceCell(before, c, std::make_unique<CKVNumericGridCell<double>>(f, f->GetDefault()));
            else if (const auto* u = info->GetUShortFormatter())
                ReplaceCell(before, c, std::make_unique<CKVNumericGridCell<unsigned short>>(u, u->GetDefault()));
            ReformatCell(before, c);
        }
        // Needed for plain cells, which did not pass through ReplaceCell and so have no background
        // yet.
        UpdateBackColor(before, c);
    }
    return before;
}

int CKVGridField::AppendRow() { return InsertRow(GetRowCount()); }

// Deletes the row's items together with their cells; pointers obtained from GetCell for this row
// are dead afterwards, and the rows below move up by one.
bool CKVGridField::DeleteRow(int row)
{
    QTableWidget* t = m_impl->table;
    if (!t || row < 0 || row >= t->rowCount())
        return false;
    ++m_impl->writing;
    t->removeRow(row);
    --m_impl->writing;
    return true;
}

void CKVGridField::DeleteAllRows()
{
    if (!m_impl->table)
        return;
    ++m_impl->writing;
    // Removes the rows only: columns, headings and column infos stay for the next filling.
    m_impl->table->setRowCount(0);
    --m_impl->writing;
}

namespace {

// A column is never narrower than the longest line of its heading, and the
// grid asks its layout for room to show all its columns (up to a limit a
// window of the program can hold; beyond it the grid scrolls): a heading
// clipped at both ends ("bsolute pressur") tells the user nothing.
void FitColumnToHeading(QTableWidget* t, int column)
{
    const QTableWidgetItem* item = t->horizontalHeaderItem(column);
    // A hidden column is left alone here; SetColumnWidth fits it when it is shown again.
    if (!item || t->isColumnHidden(column))
        return;
    const QHeaderView* header = t->horizontalHeader();
    const QFontMetrics fm(header->font());
    int widest = 0;
    // A heading may hold several lines, and the longest one sets the width, not the sum.
    for (const QString& line : item->text().split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // With a longest line of 50 pixels and a style margin of 4, this gives 50 + 8 + 6 = 64. A
    // column of 40 grows to 64; one of 80 stays as it is.
    const int needed = widest + 2 * margin + 6;
    if (t->columnWidth(column) < needed)
        t->setColumnWidth(column, needed);
}

void FitGridWidth(QTableWidget* t)
{
    constexpr int kWidestGrid = 900;
    const QHeaderView* rows = t->verticalHeader();
    // The row header before the grid is shown has no width yet: its hint
    // holds room for the row numbers.
    const int rowHeader = rows->isHidden() ? 0 : std::max({rows->sizeHint().width(), rows->width(), 24});
    // Room for the vertical scroll bar is counted whether or not it shows, so that its appearing
    // does not cover a column. With a frame of 1, a row header of 24, a scroll bar of 16 and
    // columns of 100 and 200, the sum is 2 + 24 + 16 + 4 + 300 = 346.
    int width = 2 * t->frameWidth() + rowHeader + t->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, t) + 4;
    for (int c = 0; c < t->columnCount(); ++c)
        if (!t->isColumnHidden(c))
            width += t->columnWidth(c);
    // This is a minimum for the layout, not a fixed size: 346 is asked for as it is, while 1046 is
    // cut to 900.
    t->setMinimumWidth(std::min(width, kWidestGrid));
}

} // namespace

// Appends at the right and returns the new index, or -1 without a table. The given width is a
// wish: a heading that needs more widens the column.
int CKVGridField::AddColumn(const CStr& caption, int widthPixels)
{
    QTableWidget* t = m_impl->table;
    if (!t)
        return -1;
    ++m_impl->writing;
    const int c = t->columnCount();
    t->insertColumn(c);
    auto* header = new QTableWidgetItem(ToQ(caption));
    header->setTextAlignment(Qt::AlignCenter);
    t->setHorizontalHeaderItem(c, header);
    t->setColumnWidth(c, widthPixels);
    // Rows that are already there get plain cells in the new column; formatter cells are made by
    // InsertRow, for rows added once the column info is set.
    for (int r = 0; r < t->rowCount(); ++r)
        t->setItem(r, c, new CCellItem(std::make_unique<CKVBaseGridCell>()));
    --m_impl->writing;
    FitColumnToHeading(t, c);
    FitGridWidth(t);
    return c;
}

bool CKVGridField::DeleteColumn(int column)
{
    QTableWidget* t = m_impl->table;
    if (!t || column < 0 || column >= t->columnCount())
        return false;
    ++m_impl->writing;
    t->removeColumn(column);
    --m_impl->writing;
    // Infos carry their column number, so those to the right must follow the shift. After deleting
    // column 2 from infos 1, 2 and 3, the info of 2 is gone, 3 has become 2 and 1 is unchanged.
    auto it = m_columnInfos.begin();
    while (it != m_columnInfos.end()) {
        if ((*it)->GetColumn() == column)
            it = m_columnInfos.erase(it);
        else {
            if ((*it)->GetColumn() > column)
                (*it)->SetColumn((*it)->GetColumn() - 1);
            ++it;
        }
    }
    return true;
}

void CKVGridField::SetColumnWidth(int column, int widthPixels)
{
    if (!m_impl->table)
        return;
    // A width of 0 hides the column (its cells keep their data).
    m_impl->table->setColumnHidden(column, widthPixels <= 0);
    // The column has been unhidden by now, which matters because FitColumnToHeading skips hidden
    // ones.
    if (widthPixels > 0) {
        m_impl->table->setColumnWidth(column, widthPixels);
        FitColumnToHeading(m_impl->table, column);
    }
    FitGridWidth(m_impl->table);
}

int CKVGridField::GetColumnWidth(int column) const
{
    return m_impl->table ? m_impl->table->columnWidth(column) : 0;
}

void CKVGridField::FitColumnToCells(int column)
{
    QTableWidget* t = m_impl->table;
    if (!t || column < 0 || column >= t->columnCount() || t->isColumnHidden(column))
        return;
    // The view measures each cell as its delegate draws it, margins included
    // (the table keeps its own measure protected; the view's is the same).
    const int needed = static_cast<const QAbstractItemView*>(t)->sizeHintForColumn(column);
    // Only widens, so a column that already fits its heading is not made narrower by short cells.
    if (t->columnWidth(column) < needed)
        t->setColumnWidth(column, needed);
    FitGridWidth(t);
}

void CKVGridField::SetHeaderText(int column, const CStr& text)
{
    QTableWidget* t = m_impl->table;
    if (!t || column < 0 || column >= t->columnCount())
        return;
    QTableWidgetItem* h = t->horizontalHeaderItem(column);
    // A column without a heading item gets one, centred as AddColumn does it.
    if (!h) {
        h = new QTableWidgetItem();
        h->setTextAlignment(Qt::AlignCenter);
        t->setHorizontalHeaderItem(column, h);
    }
    h->setText(ToQ(text));
    // A new caption may be longer than the old one. A shorter one does not narrow the column
    // again.
    FitColumnToHeading(t, column);
    FitGridWidth(t);
}

CStr CKVGridField::GetHeaderText(int column) const
{
    QTableWidget* t = m_impl->table;
    if (!t || column < 0 || column >= t->columnCount() || !t->horizontalHeaderItem(column))
        return CStr();
    return FromQ(t->horizontalHeaderItem(column)->text());
}

void CKVGridField::SetRowHeaderText(int row, const CStr& text)
{
    QTableWidget* t = m_impl->table;
    if (!t || row < 0 || row >= t->rowCount())
        return;
    // A fresh item on each call; the table takes it over and deletes the one it replaces.
    auto* h = new QTableWidgetItem(ToQ(text));
    h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setVerticalHeaderItem(row, h);
}

CStr CKVGridField::GetRowHeaderText(int row) const
{
    QTableWidget* t = m_impl->table;
    if (!t || row < 0 || row >= t->rowCount() || !t->verticalHeaderItem(row))
        return CStr();
    return FromQ(t->verticalHeaderItem(row)->text());
}

void CKVGridField::UpdateErrorCorner()
{
    m_cornerText = HasError() ? CStr(u"X") : CStr();
    if (QTableWidget* t = m_impl->table) {
        // The corner button paints no text of its own: a red label laid
        // over it shows the mark, so an error scrolled out of sight is
        // still seen.
        t->setCornerButtonEnabled(true);
        t->verticalHeader()->setToolTip(ToQ(m_cornerText));
        // The table offers no access to its corner button, so it is looked up as a direct child;
        // without the direct-only option, buttons deeper in the table could be found instead.
        if (auto* corner = t->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            auto* mark = corner->findChild<QLabel*>(QStringLiteral("errorCorner"));
            // Created on the first call and found again by its name later. When the errors are
            // gone its text is emptied and the label stays.
            if (!mark) {
                mark = new QLabel(corner);
                mark->setObjectName(QStringLiteral("errorCorner"));
                mark->setAlignment(Qt::AlignCenter);
                mark->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
                // Clicks must pass through the label to the corner button beneath.
                mark->setAttribute(Qt::WA_TransparentForMouseEvents);
                auto* layout = new QHBoxLayout(corner);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(mark);
            }
            mark->setText(ToQ(m_cornerText));
            mark->update();
        }
    }
}

CStr CKVGridField::GetCellText(int row, int column) const
{
    QTableWidget* t = m_impl->table;
    if (!t)
        return CStr();
    QTableWidgetItem* item = t->item(row, column);
    return item ? FromQ(item->text()) : CStr();
}

// A program write: it raises no edit, so nothing is validated and the owner is not told. Missing
// rows are added, missing columns are not.
void CKVGridField::SetCellText(int row, int column, const CStr& text)
{
    QTableWidget* t = m_impl->table;
    if (!t || row < 0 || column < 0 || column >= t->columnCount())
        return;
    // With 2 rows and a target row of 4, rows 2, 3 and 4 are appended.
    if (row >= t->rowCount()) {
        while (t->rowCount() <= row)
            AppendRow();
    }
    ++m_impl->writing;
    QTableWidgetItem* item = t->item(row, column);
    if (!item) {
        item = new CCellItem(std::make_unique<CKVBaseGridCell>());
        t->setItem(row, column, item);
    }
    item->setText(ToQ(text));
    --m_impl->writing;
}

// Null for a position outside the table, for an empty one, and for an item that is not a
// CCellItem.
CKVBaseGridCell* CKVGridField::GetCell(int row, int column) const
{
    QTableWidget* t = m_impl->table;
    if (!t)
        return nullptr;
    auto* item = dynamic_cast<CCellItem*>(t->item(row, column));
    return item ? item->Cell() : nullptr;
}

// Changes the kind of cell while keeping what the user sees: text and flags, read-only included,
// come from the old item. Error mark, text limit and alignment come from the new cell.
void CKVGridField::ReplaceCell(int row, int column, std::unique_ptr<CKVBaseGridCell> cell)
{
    QTableWidget* t = m_impl->table;
    if (!t || !cell || row < 0 || column < 0 || column >= t->columnCount())
        return;
    while (t->rowCount() <= row)
        AppendRow();
    ++m_impl->writing;
    QTableWidgetItem* old = t->item(row, column);
    const QString text = old ? old->text() : QString();
    const Qt::ItemFlags flags = old ? old->flags() : (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    // Read before the move below, which leaves the pointer empty.
    const bool right = cell->rightAligned;
    auto* item = new CCellItem(std::move(cell));
    item->setText(text);
    item->setFlags(flags);
    item->setTextAlignment(right ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
    // The table deletes the old item here, and the old cell with it.
    t->setItem(row, column, item);
    --m_impl->writing;
    UpdateBackColor(row, column);
}

void CKVGridField::SetCellReadOnly(int row, int column, bool readOnly)
{
    QTableWidget* t = m_impl->table;
    if (!t)
        return;
    QTableWidgetItem* item = t->item(row, column);
    if (!item)
        return;
    ++m_impl->writing;
    Qt::ItemFlags f = item->flags();
    // Read-only is kept in the item's flags and not in the cell object, which is why it survives
    // ReplaceCell.
    item->setFlags(readOnly ? (f & ~Qt::ItemIsEditable) : (f | Qt::ItemIsEditable));
    --m_impl->writing;
    UpdateBackColor(row, column);
}

bool CKVGridField::IsCellRightAligned(int row, int column) const
{
    QTableWidget* t = m_impl->table;
    QTableWidgetItem* item = t ? t->item(row, column) : nullptr;
    return item && (item->textAlignment() & Qt::AlignRight);
}

bool CKVGridField::IsCellReadOnly(int row, int column) const
{
    QTableWidget* t = m_impl->table;
    QTableWidgetItem* item = t ? t->item(row, column) : nullptr;
    // A missing item counts as read-only, so callers need no separate test for it.
    return !item || !(item->flags() & Qt::ItemIsEditable);
}

EGridCellBack CKVGridField::GetCellBack(int row, int column) const
{
    QTableWidget* t = m_impl->table;
    QTableWidgetItem* item = t ? t->item(row, column) : nullptr;
    if (!item)
        return EGridCellBack::White;
    const QColor c = item->background().color();
    if (c == QColor(255, 0, 0))
        return EGridCellBack::Red;
    // The style test is needed because a cell that was not painted has an empty brush whose colour
    // is black; judged by colour alone it would pass for ButtonFace. Other colours, fixed ones
    // included, are reported as ButtonFace.
    if (item->background().style() != Qt::NoBrush && c != QColor(255, 255, 255))
        return EGridCellBack::ButtonFace;
    return EGridCellBack::White;
}

// Sets the background by rank: a fixed colour is left untouched, then an error gives red, then an
// editable cell in an editable grid gives white, and the rest take the button colour.
void CKVGridField::UpdateBackColor(int row, int column)
{
    QTableWidget* t = m_impl->table;
    CKVBaseGridCell* cell = GetCell(row, column);
    if (!t || !cell || cell->fixedColour)
        return;
    QTableWidgetItem* item = t->item(row, column);
    ++m_impl->writing;
    if (cell->errorMark)
        item->setBackground(QColor(255, 0, 0));
    else if (m_editable && !IsCellReadOnly(row, column))
        item->setBackground(QColor(255, 255, 255));
    else
        item->setBackground(t->palette().color(QPalette::Button));
    --m_impl->writing;
}

void CKVGridField::SetCellCheckState(int row, int column, bool checked)
{
    QTableWidget* t = m_impl->table;
    QTableWidgetItem* item = t ? t->item(row, column) : nullptr;
    if (!item)
        return;
    // Guards the program's change only. When the user ticks the box, the same signal arrives with
    // the counter at 0 and runs through OnEndEdit like a text edit.
    ++m_impl->writing;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    --m_impl->writing;
}

// Returns 1 or 0 for a check cell and -1 for other cells, even if SetCellCheckState gave them a
// box.
int CKVGridField::GetCellCheckState(int row, int column) const
{
    QTableWidget* t = m_impl->table;
    QTableWidgetItem* item = t ? t->item(row, column) : nullptr;
    if (!item || !dynamic_cast<CKVGridCheckCell*>(GetCell(row, column)))
        return -1;
    return item->checkState() == Qt::Checked ? 1 : 0;
}

// Read when an editor is created, so an editor already open keeps its old limit and text already
// in the cell is not cut.
void CKVGridField::SetCellTextLimit(int row, int column, int characters)
{
    if (CKVBaseGridCell* cell = GetCell(row, column))
        cell->textLimit = characters;
}

// Valid clears the cell's mark and code; invalid with mark set marks it; invalid without mark
// leaves the cell's state as it was.
void CKVGridField::MarkCellError(int row, int column, bool valid, bool mark)
{
    CKVBaseGridCell* cell = GetCell(row, column);
    if (!cell)
        return;
    if (valid) {
        cell->errorMark = false;
        cell->errorCode = 0;
    } else if (mark) {
        cell->errorMark = true;
    }
    UpdateBackColor(row, column);
    // The scan covers the whole grid, so the field's own error is lifted only when the last marked
    // cell is corrected. With two marked cells, correcting one enters neither branch and the field
    // stays in error.
    if (!HasError()) {
        if (valid)
            SetError(true, 0, false);
    } else if (!valid && mark) {
        SetError(false, feBadChar, false);
    }
    UpdateErrorCorner();
}

// Derived from the cells on each call and not stored, so deleting a marked row needs no
// bookkeeping. The cost is a pass over the grid until the first mark is found.
bool CKVGridField::HasError() const
{
    QTableWidget* t = m_impl->table;
    if (!t)
        return false;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            if (CKVBaseGridCell* cell = GetCell(r, c); cell && cell->errorMark)
                return true;
    return false;
}

void CKVGridField::NotifyOwner()
{
    if (!m_owner)
        return;
    // Set even when the value was refused: the text in the grid has changed either way.
    m_owner->SetModified(true);
    if (HasError())
        m_owner->OnFieldError(this);
    else
        m_owner->OnFieldErrorCleared(this);
}

void CKVGridField::SetEditable(bool editable)
{
    m_editable = editable;
    // Works through the edit triggers and leaves the cells' flags alone, so single read-only cells
    // are still read-only when editing is switched on again.
    if (QTableWidget* t = m_impl->table)
        t->setEditTriggers(editable ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed)
                                    : QAbstractItemView::NoEditTriggers);
}

void CKVGridField::SetFocusCellAt(int row, int column)
{
    QTableWidget* t = m_impl->table;
    if (!t)
        return;
    // A -1 stands for the remembered position, each coordinate by itself: with 5 and 2 remembered,
    // (-1, 3) leads to row 5, column 3. If that row has been deleted since, the range test below
    // fails and the focus is cleared.
    if (row == -1)
        row = m_lastFocusRow;
    if (column == -1)
        column = m_lastFocusColumn;
    const bool valid = row >= 0 && row < t->rowCount() && column >= 0 && column < t->columnCount();
    if (valid) {
        t->setCurrentCell(row, column);
        if (QTableWidgetItem* item = t->item(row, column))
            t->scrollToItem(item);
        m_lastFocusRow = row;
        m_lastFocusColumn = column;
    } else {
        t->setCurrentCell(-1, -1);
    }
    // Told here directly because Qt sends no change signal when the cell was already the current
    // one.
    if (m_listener)
        m_listener->UpdateRowButtons(valid);
}

void CKVGridField::SetMultiSelect(bool on)
{
    if (QTableWidget* t = m_impl->table)
        t->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

std::vector<int> CKVGridField::GetSelectedRows(int column) const
{
    std::vector<int> rows;
    if (QTableWidget* t = m_impl->table)
        for (const QModelIndex& index : t->selectionModel()->selectedIndexes())
            if (index.column() == column)
                rows.push_back(index.row());
    // The selection model promises no order, so the rows are sorted, which unique also relies on.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CKVGridField::SelectCells(int column, const std::vector<int>& rows)
{
    QTableWidget* t = m_impl->table;
    if (!t)
        return;
    t->clearSelection();
    // Rows outside the table have no item and are skipped. The selection changes but the focus
    // cell is not set here.
    for (int row : rows)
        if (QTableWidgetItem* item = t->item(row, column))
            item->setSelected(true);
}

bool CKVGridField::RequestContextMenu(int row, int column)
{
    QTableWidget* t = m_impl->table;
    if (!t || row < 0 || row >= t->rowCount() || column < 0 || column >= t->columnCount())
        return false;
    // A request on a selected cell keeps a selection of several cells, so the menu can act on them
    // together; elsewhere the selection shrinks to the one cell.
    if (QTableWidgetItem* item = t->item(row, column); item && !item->isSelected()) {
        t->clearSelection();
        item->setSelected(true);
    }
    if (m_listener)
        m_listener->OnContextMenu(row, column);
    return true;
}

int CKVGridField::GetFocusRow() const { return m_impl->table ? m_impl->table->currentRow() : -1; }
int CKVGridField::GetFocusColumn() const { return m_impl->table ? m_impl->table->currentColumn() : -1; }

void CKVGridField::SetColumnInfo(int column, std::unique_ptr<CKVBaseColumnInfo> info)
{
    if (!info)
        return;
    // The column argument overrides the number the info arrived with. Replacing an existing info
    // below keeps one per column, which FindColumnInfo relies on when it returns the first match.
    info->SetColumn(column);
    for (auto& existing : m_columnInfos) {
        if (existing->GetColumn() == column) {
            existing = std::move(info);
            return;
        }
    }
    m_columnInfos.push_back(std::move(info));
}

CKVBaseColumnInfo* CKVGridField::FindColumnInfo(int column) const
{
    for (const auto& info : m_columnInfos)
        if (info->GetColumn() == column)
            return info.get();
    return nullptr;
}

void CKVGridField::ShowColumnHint(int column)
{
    if (!m_owner)
        return;
    CKVBaseColumnInfo* info = FindColumnInfo(column);
    // The column's own hint has priority; the refusal text is used only where the hint is empty.
    // If both are empty, the status text is cleared.
    CStr text = info ? info->GetHint() : CStr();
    // The reason a value was refused outlasts a move to another cell: the
    // marked cell is still there to correct.
    if (text.IsEmpty() && m_listener)
        text = m_listener->GetRefusalStatus();
    m_owner->SetStatusText(text);
}

void CKVGridField::ReformatCell(int row, int column)
{
    CKVBaseGridCell* cell = GetCell(row, column);
    if (!cell || cell->errorMark)
        return;  // an invalid cell keeps the text the user typed
    CStr text;
    // When Reformat returns false the cell's text stays untouched.
    if (cell->Reformat(text))
        SetCellText(row, column, text);
}

void CKVGridField::RefreshColumns()
{
    QTableWidget* t = m_impl->table;
    if (!t)
        return;
    // Holds back repainting until the cells and headings have been rewritten.
    t->setUpdatesEnabled(false);
    for (const auto& info : m_columnInfos) {
        const int c = info->GetColumn();
        for (int r = 0; r < t->rowCount(); ++r)
            ReformatCell(r, c);
        SetHeaderText(c, info->GetCaption());
    }
    t->setUpdatesEnabled(true);
    // Another field may own the status line at this moment; the hint is renewed only if this grid
    // has the focus.
    if (m_owner && m_owner->GetFocusedField() == this && GetFocusColumn() >= 0)
        ShowColumnHint(GetFocusColumn());
}

void CKVGridField::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    // A listener that returns true has dealt with the change itself, and the standard refresh is
    // skipped.
    if (m_listener && m_listener->OnUnitsChanged())
        return;
    RefreshColumns();
}

void CKVGridField::OnSetFocus()
{
    CKVField::OnSetFocus();
    if (!HasFocusCell()) {
        if (m_listener)
            m_listener->UpdateRowButtons(false);
        return;
    }
    if (m_listener)
        m_listener->UpdateRowButtons(true);
    ShowColumnHint(GetFocusColumn());
}

// Ends a user's edit: clear the mark, validate, reformat, tell the listener, validate again,
// commit, then notify the owner. Returns whether the value was valid at the end.
bool CKVGridField::OnEndEdit(int row, int column, const CStr& text)
{
    bool valid = true;
    // The old mark must go first, because ReformatCell leaves marked cells alone: a corrected
    // value would otherwise not be reformatted.
    MarkCellError(row, column, true, true);
    if (m_listener) {
        valid = m_listener->ValidateCell(row, column);
        if (valid) {
            ReformatCell(row, column);
            // The listener gets the text read back after reformatting, not what the user typed.
            m_listener->OnCellEdited(row, column, GetCellText(row, column));
            // Checked a second time because the reformatting and the listener's reaction may both
            // have changed the cell.
            valid = m_listener->ValidateCell(row, column);
        } else {
            // Invalid input stays visible on its red background.
            SetCellText(row, column, text);
        }
        // Uses the second result: a value that turned invalid in between is not committed.
        if (valid)
            CommitChange();
    }
    // Runs for valid and invalid values alike, so the owner can show or clear the error.
    NotifyOwner();
    return valid;
}

void CKVGridField::EditCellAsUser(int row, int column, const CStr& text)
{
    QTableWidget* t = m_impl->table;
    if (!t)
        return;
    QTableWidgetItem* item = t->item(row, column);
    // Repeats the limits a user meets, since setting the text directly bypasses the edit triggers.
    // The character check and the length limit belong to the editor and do not apply here.
    if (!item || !(item->flags() & Qt::ItemIsEditable) || !m_editable)
        return;
    item->setText(ToQ(text));  // the table's change signal ends the edit
}

void CKVGridField::OnInputRefused(int row, int column, const CStr& text)
{
    if (m_listener)
        m_listener->OnInputRefused(row, column, text);
}

bool CKVGridField::IsCharAllowedIn(int row, int column, char16_t ch) const
{
    CKVBaseGridCell* cell = GetCell(row, column);
    // A position without a cell object has no rule of its own and accepts the character.
    return !cell || cell->IsCharAllowed(ch);
}
