/*
 * Runs an editable table: it builds columns and rows, checks cell texts, explains refused numbers
 * on the status line and enables the row buttons. ValidateCell is the hub; row commands and
 * read-only changes reach it through ValidateRow or ValidateAll, and it passes the result on to
 * the cell, the grid and the status line. The insert, delete and append commands change the rows,
 * renumber them, validate, move the focus only if the check passed, and then commit. The read-only
 * state in force is shared by validation, the buttons and newly added columns. SetupGrid has to
 * come before columns are added, because column widths are multiples of the character width it
 * measures.
 */
#include "forms/CKVGridSubEditor.h"

#include "forms/CKVButtonField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <string>

namespace {
constexpr int kTextClearRowsQuestion = 2568;
// Why a typed number is refused: the column and row, then the rule.
constexpr int kTextNotANumber = 39872, kTextOutOfRange = 39873, kTextValueRequired = 39876;

// Returns an empty string for an acceptable number. The tests run from empty to unparsable to out
// of range, because the parsed value means something only once ParseText has succeeded. Rows are
// reported counting from 1, so data row 0 is named as row 1.
template <typename T>
CStr NumberRefusal(const TFormatter<T>& formatter, const CStr& field, int row, const CStr& text)
{
    CStr typed = text;
    typed.Trim();
    CStr lowest = formatter.FormatDisplay(formatter.GetMinimum());
    CStr highest = formatter.FormatDisplay(formatter.GetMaximum());
    lowest.Trim();
    highest.Trim();
    const std::string rowText = std::to_string(row + 1);
    T parsed{};
    if (typed.IsEmpty())
        return (CFormat(CStr(kTextValueRequired)) % field % rowText % lowest % highest).Str();
    if (!formatter.ParseText(typed, parsed))
        return (CFormat(CStr(kTextNotANumber)) % field % rowText % typed % lowest % highest).Str();
    if (!formatter.IsInRange(parsed))
        return (CFormat(CStr(kTextOutOfRange)) % field % rowText % typed % lowest % highest).Str();
    return CStr();
}
} // namespace

// A caption may hold two lines, as TwoLineHeading builds them, so line breaks become blanks to let
// the name stand inside a sentence: "Depth\nm" gives "Depth m". The result is empty for a column
// without a description.
CStr CKVGridSubEditor::ColumnName(int column) const
{
    const CKVBaseColumnInfo* info = m_grid->FindColumnInfo(column);
    if (info == nullptr)
        return CStr();
    std::u16string name = info->GetCaption().Str();
    std::replace(name.begin(), name.end(), u'\n', u' ');
    CStr result(name.c_str());
    result.Trim();
    return result;
}

// Column name and one-based row are filled in first, then the values in the order given, so the
// numbered text must take its arguments in that order.
CStr CKVGridSubEditor::FormatRefusal(int textNumber, int row, int column, std::initializer_list<CStr> values) const
{
    CFormat text{CStr(textNumber)};
    text % ColumnName(column) % std::to_string(row + 1);
    for (const CStr& value : values)
        text % value;
    return text.Str();
}

// Only columns with a number formatter have an explanation. An empty result therefore means there
// is nothing to say, not that the cell is valid: a number within range can still be refused by the
// editor's own ValidateText.
CStr CKVGridSubEditor::RefusalText(int row, int column, const CStr& text) const
{
    const CKVBaseColumnInfo* info = m_grid->FindColumnInfo(column);
    if (info == nullptr)
        return CStr();
    if (const TFormatter<double>* f = info->GetDoubleFormatter())
        return NumberRefusal(*f, ColumnName(column), row, text);
    if (const TFormatter<unsigned short>* f = info->GetUShortFormatter())
        return NumberRefusal(*f, ColumnName(column), row, text);
    return CStr();
}

// Only shows the reason. The cell is not marked and the text is not kept in m_refusal, so
// GetRefusalStatus does not report it.
void CKVGridSubEditor::OnInputRefused(int row, int column, const CStr& text)
{
    const CStr why = RefusalText(row, column, text);
    if (!why.IsEmpty() && m_view != nullptr)
        m_view->SetStatusText(why);
}

// The refusal is remembered by position, so the cell there must still exist and still carry its
// error mark. SetCellValue, for example, clears the mark without touching m_refusal, and this then
// returns an empty string.
CStr CKVGridSubEditor::GetRefusalStatus() const
{
    const CKVBaseGridCell* cell = m_refusedRow >= 0 ? m_grid->GetCell(m_refusedRow, m_refusedColumn) : nullptr;
    return cell != nullptr && cell->errorMark ? m_refusal : CStr();
}

CKVGridSubEditor::CKVGridSubEditor(CKVBaseView* view, unsigned gridControlId)
    : CSubEditor(view), m_grid(new CKVGridField(gridControlId, this))
{
    AddField(m_grid);
}

CKVGridSubEditor::~CKVGridSubEditor() = default;

void CKVGridSubEditor::EnableAll()
{
    m_readOnlyRequested = false;
    // Has to precede ApplyReadOnly, which asks the grid whether it is editable and would otherwise
    // keep every cell read-only.
    m_grid->SetEditable(true);
    ApplyReadOnly(false);
    UpdateRowButtons(true);
}

void CKVGridSubEditor::DisableAll()
{
    m_readOnlyRequested = true;
    m_grid->SetEditable(false);
    ApplyReadOnly(true);
    // In the read-only state all four buttons go off whatever the argument is; it then only
    // reaches OnFormNotify.
    UpdateRowButtons(true);
}

void CKVGridSubEditor::SetReadOnly(bool readOnly)
{
    m_readOnlyRequested = readOnly;
    m_grid->SetEditable(!readOnly);
    ApplyReadOnly(readOnly);
    UpdateRowButtons(true);
}

void CKVGridSubEditor::ConnectRowButtons(bool connect)
{
    CKVButtonField* buttons[] = {m_insert, m_delete, m_append, m_clear};
    // Paired with the buttons by index, so both arrays must keep the same order.
    int (CKVGridSubEditor::*handlers[])(zEvent*) = {&CKVGridSubEditor::OnInsertButton, &CKVGridSubEditor::OnDeleteButton,
                                                    &CKVGridSubEditor::OnAppendButton, &CKVGridSubEditor::OnClearButton};
    for (int i = 0; i < 4; ++i) {
        if (!buttons[i])
            continue;
        // Removing first keeps a repeated call from leaving two handlers, which would run the
        // command twice for one click. With connect false this removal is all that happens.
        buttons[i]->RemoveObserverOf(this, evClicked);
        if (connect)
            buttons[i]->AddHandler(evClicked, this, handlers[i]);
    }
}

// Any of the four may be null, and such a command simply has no button. A button is added to the
// view only if its control id is not found there, and attached only when the view already has a
// window.
void CKVGridSubEditor::SetRowButtons(CKVButtonField* insert, CKVButtonField* remove, CKVButtonField* append,
                                     CKVButtonField* clear)
{
    m_insert = insert;
    m_delete = remove;
    m_append = append;
    m_clear = clear;
    for (CKVButtonField* b : {insert, remove, append, clear}) {
        if (!b)
            continue;
        if (!m_view->FindField(b->GetControlId()))
            m_view->AddField(b);
        if (m_view->GetWnd())
            b->Attach(m_view);
    }
    ConnectRowButtons(true);
    UpdateRowButtons(false);
}

void CKVGridSubEditor::MakeRowButtons(unsigned insert, unsigned remove, unsigned append, unsigned clear)
{
    SetRowButtons(new CKVButtonField(insert), new CKVButtonField(remove), new CKVButtonField(append),
                  new CKVButtonField(clear));
}

CStr CKVGridSubEditor::TwoLineHeading(int text, int subText)
{
    CStr caption(text);
    caption.Append(u"\n"_s);
    caption.Append(CStr(subText));
    return caption;
}

void CKVGridSubEditor::ReapplyOwnEnables()
{
    UpdateRowButtons(m_grid && m_grid->HasFocusCell());
}

// Read-only overrides everything. Otherwise insert, append and delete need a focus cell, and
// delete also needs more rows than the minimum: with m_minRows at 1, a single row cannot be
// deleted.
void CKVGridSubEditor::UpdateRowButtons(bool hasFocusCell)
{
    m_view->OnFormNotify(hasFocusCell ? 1 : 0);
    auto enable = [](CKVButtonField* b, bool on) {
        if (b)
            b->Enable(on);
    };
    const int rows = GetRowCount();
    if (m_cellsReadOnly) {
        enable(m_insert, false);
        enable(m_delete, false);
        enable(m_append, false);
        enable(m_clear, false);
        return;
    }
    if (hasFocusCell) {
        enable(m_insert, !AtMaximum());
        enable(m_append, !AtMaximum());
        enable(m_delete, rows > m_minRows);
        // Clear changes only when focus and row count agree. A grid that has rows but no focus
        // cell leaves the button as it was.
        if (rows > 0)
            enable(m_clear, true);
    } else {
        enable(m_insert, false);
        enable(m_delete, false);
        enable(m_append, false);
        if (rows == 0)
            enable(m_clear, false);
    }
}

// The cell's own check runs first and the editor's ValidateText only if that passes, so the latter
// can rely on a text the cell accepts. A missing cell counts as invalid.
bool CKVGridSubEditor::ValidateCell(int row, int column)
{
    CKVBaseGridCell* cell = m_grid->GetCell(row, column);
    if (!cell)
        return false;
    // Read-only cells count as valid, which also clears their marks.
    int code = gcValid;
    const CStr text = m_cellsReadOnly ? CStr() : m_grid->GetCellText(row, column);
    if (!m_cellsReadOnly) {
        code = cell->ValidateText(text);
        if (code == gcValid && !ValidateText(row, column, text))
            code = gcRefused;
    }
    cell->errorCode = code;
    const bool valid = code == gcValid;
    m_grid->MarkCellError(row, column, valid, true);
    // The status says why a value was refused, and forgets it once the
    // cell holds a value it takes.
    if (!valid) {
        // Only the latest refusal is kept. When a second cell is refused, correcting the first one
        // no longer touches the status line.
        m_refusedRow = row;
        m_refusedColumn = column;
        m_refusal = RefusalText(row, column, text);
        if (!m_refusal.IsEmpty() && m_view != nullptr)
            m_view->SetStatusText(m_refusal);
    } else if (row == m_refusedRow && column == m_refusedColumn) {
        m_refusedRow = m_refusedColumn = -1;
        // Noted before the text is emptied, so the status line is wiped only if a reason had been
        // put there.
        const bool shown = !m_refusal.IsEmpty();
        m_refusal = CStr();
        if (shown && m_view != nullptr)
            m_view->SetStatusText(CStr());
    }
    return valid;
}

bool CKVGridSubEditor::ValidateRow(int row)
{
    bool all = true;
    // The call stands left of && so that every column is checked and marked even after one has
    // failed; the other way round, cells after the first invalid one would be skipped.
    for (int c = 0; c < m_grid->GetColumnCount(); ++c)
        all = ValidateCell(row, c) && all;
    return all;
}

// Stops after the first row with an invalid cell, so later rows keep the marks they had. A grid
// without rows is valid.
bool CKVGridSubEditor::ValidateAll()
{
    for (int r = 0; r < GetRowCount(); ++r)
        if (!ValidateRow(r))
            return false;
    return true;
}

bool CKVGridSubEditor::InsertRow(int row) { return m_grid->InsertRow(row) >= 0; }

bool CKVGridSubEditor::DeleteRow(int row) { return m_grid->DeleteRow(row); }

bool CKVGridSubEditor::AppendRow() { return m_grid->AppendRow() >= 0; }

void CKVGridSubEditor::ClearRows()
{
    m_grid->DeleteAllRows();
    m_grid->SetError(true, 0, false);
    m_grid->UpdateErrorCorner();
    m_grid->SetFocusCellAt(-2, -2);
}

void CKVGridSubEditor::ApplyReadOnly(bool readOnly)
{
    if (readOnly != m_cellsReadOnly) {
        // Set before ValidateAll because ValidateCell reads it: switching to read-only clears the
        // marks, switching back checks the texts again.
        m_cellsReadOnly = readOnly;
        ValidateAll();
    }
    // A grid that is not editable keeps its cells read-only even when false is passed.
    const bool cellsReadOnly = m_grid->IsEditable() ? readOnly : true;
    for (int c = 0; c < m_grid->GetColumnCount(); ++c)
        for (int r = 0; r < GetRowCount(); ++r)
            m_grid->SetCellReadOnly(r, c, cellsReadOnly);
}

// Returns how many rows were really added, which may be fewer than n: if the maximum is 10 and
// there are 8 rows, asking for 5 returns 2.
int CKVGridSubEditor::AddRows(int n)
{
    int added = 0;
    for (int i = 0; i < n; ++i) {
        if (AtMaximum())
            break;
        if (m_grid->AppendRow() < 0)
            break;
        ++added;
    }
    RenumberRows();
    return added;
}

void CKVGridSubEditor::SetupGrid()
{
    // At least 1, so that a failed measurement cannot give columns of zero width.
    m_charWidth = std::max(1, ui::GetDialogTextWidth(u"X"_s));
    m_grid->UpdateErrorCorner();
}

int CKVGridSubEditor::AddTextColumn(const CStr& caption, int widthChars, const CStr& hint)
{
    const int column = m_grid->AddColumn(caption, widthChars * m_charWidth);
    if (column >= 0 && !hint.IsEmpty())
        m_grid->SetColumnInfo(column, std::make_unique<CKVBaseColumnInfo>(column, caption, hint));
    // ApplyReadOnly reaches only the cells present when it runs, so a column added later has to be
    // locked here.
    if (column >= 0 && m_cellsReadOnly)
        for (int r = 0; r < GetRowCount(); ++r)
            m_grid->SetCellReadOnly(r, column, true);
    return column;
}

// Numeric cells already in the column keep their value and only change formatter. Other cells are
// replaced by numeric ones starting at the formatter's default, so their former text is lost.
void CKVGridSubEditor::AddColumnInfo(int column, std::unique_ptr<CKVBaseColumnInfo> info)
{
    if (!info)
        return;
    const auto* df = info->GetDoubleFormatter();
    const auto* uf = info->GetUShortFormatter();
    m_grid->SetColumnInfo(column, std::move(info));
    // Existing cells of the column take the new formatter.
    CKVBaseColumnInfo* stored = m_grid->FindColumnInfo(column);
    // Read from the stored description, since info was moved from above.
    df = stored->GetDoubleFormatter();
    uf = stored->GetUShortFormatter();
    for (int r = 0; r < GetRowCount(); ++r) {
        CKVBaseGridCell* cell = m_grid->GetCell(r, column);
        if (df) {
            if (auto* n = dynamic_cast<CKVNumericGridCell<double>*>(cell)) {
                n->SetFormatter(df);
            } else {
                auto fresh = std::make_unique<CKVNumericGridCell<double>>(df, df->GetDefault());
                if (cell)
                    fresh->fixedColour = cell->fixedColour;
                m_grid->ReplaceCell(r, column, std::move(fresh));
            }
        } else if (uf) {
            if (auto* n = dynamic_cast<CKVNumericGridCell<unsigned short>*>(cell))
                n->SetFormatter(uf);
            else
                m_grid->ReplaceCell(r, column, std::make_unique<CKVNumericGridCell<unsigned short>>(uf, uf->GetDefault()));
        }
    }
}

void CKVGridSubEditor::DeleteColumn(int column) { m_grid->DeleteColumn(column); }

// The argument is the highest index to keep: with 5 columns and last 2, columns 4 and 3 go.
// Deleting from the end leaves the remaining indices unchanged, and -1 removes all columns.
void CKVGridSubEditor::TruncateColumns(int last)
{
    while (m_grid->GetColumnCount() - 1 > last && m_grid->GetColumnCount() > 0)
        m_grid->DeleteColumn(m_grid->GetColumnCount() - 1);
}

// An index out of range leaves the setting alone, and the column count is returned either way.
int CKVGridSubEditor::SetFocusColumn(int column)
{
    if (column >= 0 && column < m_grid->GetColumnCount())
        m_focusColumn = column;
    return m_grid->GetColumnCount();
}

// Brings back the last focus cell when none is current. There may be no last one either, so
// callers still have to test for a negative row.
void CKVGridSubEditor::EnsureFocusCell()
{
    if (!m_grid->HasFocusCell())
        m_grid->SetFocusCellAt(m_grid->GetLastFocusRow(), m_grid->GetLastFocusColumn());
}

int CKVGridSubEditor::GetFocusRow()
{
    EnsureFocusCell();
    return m_grid->GetFocusRow();
}

int CKVGridSubEditor::GetFocusColumn()
{
    EnsureFocusCell();
    return m_grid->GetFocusColumn();
}

// A missing or non-numeric cell gives 0.0, which cannot be told from a stored zero.
double CKVGridSubEditor::GetCellValue(int row, int column) const
{
    if (auto* d = dynamic_cast<CKVNumericGridCell<double>*>(m_grid->GetCell(row, column)))
        return d->value;
    if (auto* u = dynamic_cast<CKVNumericGridCell<unsigned short>*>(m_grid->GetCell(row, column)))
        return u->value;
    return 0.0;
}

// Rows are appended until the target exists: with 2 rows and row 4, three are added. The value is
// stored first because ReformatCell derives the text from it, and the mark is cleared before the
// colour is refreshed.
void CKVGridSubEditor::SetCellValue(int row, int column, double value)
{
    while (GetRowCount() <= row)
        if (m_grid->AppendRow() < 0)
            return;
    CKVBaseGridCell* cell = m_grid->GetCell(row, column);
    if (auto* d = dynamic_cast<CKVNumericGridCell<double>*>(cell))
        d->value = value;
    else if (auto* u = dynamic_cast<CKVNumericGridCell<unsigned short>*>(cell))
        u->value = static_cast<unsigned short>(value);
    else
        return;
    cell->errorMark = false;
    m_grid->ReformatCell(row, column);
    m_grid->UpdateBackColor(row, column);
}

void CKVGridSubEditor::SetRowHeader(int row)
{
    // Pads to five characters so the numbers line up on the right; row 0 shows as four blanks and
    // a 1.
    CFormat f(u"%5d");
    f % (row + 1);
    m_grid->SetRowHeaderText(row, f.Str());
}

void CKVGridSubEditor::RenumberRows()
{
    for (int r = 0; r < GetRowCount(); ++r)
        SetRowHeader(r);
}

// Covers only the rows present now, and a later ApplyReadOnly sets every cell again, so this has
// to be repeated after either change.
void CKVGridSubEditor::SetColumnReadOnly(int column)
{
    for (int r = 0; r < GetRowCount(); ++r)
        m_grid->SetCellReadOnly(r, column, true);
}

void CKVGridSubEditor::SetColumnEditable(int column)
{
    for (int r = 0; r < GetRowCount(); ++r)
        m_grid->SetCellReadOnly(r, column, false);
}

void CKVGridSubEditor::SetBaseCell(int row, int column, const CStr& text, int characters)
{
    if (row < 0 || column < 0 || column >= m_grid->GetColumnCount() || !GrowTo(row))
        return;
    auto cell = std::make_unique<CKVBaseGridCell>();
    // Copied before the limit and mask are set, so that those two win over the old cell's
    // settings.
    if (CKVBaseGridCell* old = m_grid->GetCell(row, column))
        cell->CopySettings(*old);
    cell->textLimit = characters;
    cell->charMask = 8;
    m_grid->ReplaceCell(row, column, std::move(cell));
    m_grid->SetCellText(row, column, text);
}

// Returns false when the maximum is met before the row exists, and the callers then leave the
// grid's cells alone. Negative rows must be ruled out beforehand, as they would pass the first
// test.
bool CKVGridSubEditor::GrowTo(int row)
{
    if (row < GetRowCount())
        return true;
    while (GetRowCount() <= row && !AtMaximum())
        m_grid->AppendRow();
    RenumberRows();
    return row < GetRowCount();
}

void CKVGridSubEditor::SetCellCheck(int row, int column, bool state)
{
    if (row < 0 || column < 0 || column >= m_grid->GetColumnCount() || !GrowTo(row))
        return;
    // An existing check cell is reused; any other kind is replaced, taking over the old cell's
    // settings.
    if (!dynamic_cast<CKVGridCheckCell*>(m_grid->GetCell(row, column))) {
        auto cell = std::make_unique<CKVGridCheckCell>();
        if (CKVBaseGridCell* old = m_grid->GetCell(row, column))
            cell->CopySettings(*old);
        m_grid->ReplaceCell(row, column, std::move(cell));
    }
    m_grid->SetCellCheckState(row, column, state);
}

// A refusal is reported as -2 here, not as the grid's -1.
int CKVGridSubEditor::InsertDataRow(int row)
{
    const int r = m_grid->InsertRow(row);
    return r < 0 ? -2 : r;
}

void CKVGridSubEditor::SetColumnWidthChars(int column, int characters)
{
    m_grid->SetColumnWidth(column, characters * m_charWidth);
}

// The value -2 stands for the column that last had the focus; any other negative value falls back
// to column 0.
int CKVGridSubEditor::TargetColumn() const
{
    if (m_focusColumn == -2)
        return m_grid->GetLastFocusColumn();
    return m_focusColumn < 0 ? 0 : m_focusColumn;
}

// The new row takes the index of the focus row, which moves down by one. If the new row's initial
// contents are invalid, the focus is not moved there, but the change is still committed.
int CKVGridSubEditor::OnInsertButton(zEvent*)
{
    if (AtMaximum())
        return 1;
    EnsureFocusCell();
    const int row = m_grid->GetFocusRow();
    if (row < 0 || !InsertRow(row))
        return 1;
    RenumberRows();
    if (ValidateRow(row)) {
        m_grid->SetFocusCellAt(row, TargetColumn());
        GiveGridTheKeyboard();
    }
    m_grid->CommitChange();
    UpdateRowButtons(m_grid->HasFocusCell());
    return 1;
}

int CKVGridSubEditor::OnDeleteButton(zEvent*)
{
    if (GetRowCount() <= m_minRows)
        return 1;
    EnsureFocusCell();
    const int row = m_grid->GetFocusRow();
    if (row < 0 || !DeleteRow(row))
        return 1;
    // With no rows left there is nothing to validate or focus.
    if (GetRowCount() == 0) {
        m_grid->CommitChange();
        UpdateRowButtons(false);
        return 1;
    }
    RenumberRows();
    // The whole grid is checked, not one row, because the field's error may be reported as cleared
    // only if no other row is invalid.
    const bool valid = ValidateAll();
    m_grid->UpdateErrorCorner();
    if (valid) {
        // Stays at the same index unless the last row was deleted: removing row 4 of 5 leaves 4
        // rows and puts the focus on row 3.
        m_grid->SetFocusCellAt(std::min(row, GetRowCount() - 1), TargetColumn());
        GiveGridTheKeyboard();
        m_view->OnFieldErrorCleared(m_grid);
    }
    m_grid->CommitChange();
    return 1;
}

// Unlike insert and delete this needs no focus cell, since the position is always the end.
int CKVGridSubEditor::OnAppendButton(zEvent*)
{
    if (AtMaximum() || !AppendRow())
        return 1;
    RenumberRows();
    const int last = GetRowCount() - 1;
    if (ValidateRow(last)) {
        m_grid->SetFocusCellAt(last, TargetColumn());
        GiveGridTheKeyboard();
    }
    m_grid->CommitChange();
    return 1;
}

void CKVGridSubEditor::GiveGridTheKeyboard()
{
    // The row command's button had the keyboard: what the user types next
    // belongs in the cell the command made current.
    if (!m_grid->HasFocus())
        m_grid->SetFocus();
}

// Any answer but yes leaves the rows untouched.
int CKVGridSubEditor::OnClearButton(zEvent*)
{
    CUserMessage question;
    question.AskYesNoId(kTextClearRowsQuestion);
    if (!question.IsYes())
        return 1;
    m_grid->SetFocusCellAt(m_grid->GetLastFocusRow(), TargetColumn());
    ClearRows();
    m_grid->CommitChange();
    return 1;
}
