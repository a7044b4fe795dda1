/*
 * Lets the user edit a report's fixed pore sizes in a one-column grid. The grid works directly on
 * the CFixedPoreTable: it asks the table whether a typed size is acceptable or which size a new
 * row gets, changes the rows, and then marks the view modified and tells the owner. Inserting,
 * deleting, appending and clearing also rewrite the whole grid before the owner hears of it. The
 * dialog snapshots the table before the first fill, and its Undo redraws from the table once the
 * base class has acted.
 */
#include "reports/poresize_ui/BJHPoreTableEditor.h"

#include "forms/CKVButtonField.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/poresize/CFixedPoreTable.h"

namespace {

constexpr int kTextPoreSize = 5414, kTextLargestFirst = 5410;

const TFormatter<double>& SizeFormat() { return DPoreSize::GetStaticFormatter(); }

} // namespace

CFPTable::CFPTable(CKVBaseView* view, CFixedPoreTable* table) : CKVGridSubEditor(view, kGridId), m_table(table) {}

void CFPTable::FillGrid()
{
    // The column is added once: m_column stays -1 until then, and later calls only rewrite the
    // rows.
    if (m_column < 0) {
        SetMaxRows(CFixedPoreTable::kMaxRows);
        SetMinRows(CFixedPoreTable::kMinRows);
        CStr heading(kTextPoreSize);
        heading.Append(u"\n"_s);
        heading.Append(CStr(kTextLargestFirst));
        // The unit is filled in whenever the heading is drawn, so that a
        // length unit chosen while the table is open retitles the column
        // its cells are now shown in.
        heading.Append(u" (%Unit)"_s);
        m_column = AddNumericColumn(heading, 16, SizeFormat(), CStr());
    }
    Fill();
}

void CFPTable::Refresh()
{
    if (m_column >= 0)
        Fill();
}

void CFPTable::Fill()
{
    // This runs before the rows are counted, so that added rows get grid lines too. It marks the
    // view modified but does not call onChanged.
    if (m_table->FillToMinimum())
        m_view->SetModified(true);
    m_grid->DeleteAllRows();
    AddRows(static_cast<int>(m_table->rows.size()));
    for (std::size_t i = 0; i < m_table->rows.size(); ++i) {
        SetCellValue(static_cast<int>(i), m_column, m_table->rows[i]);
        SetRowHeader(static_cast<int>(i));
    }
}

void CFPTable::Changed()
{
    m_view->SetModified(true);
    if (onChanged)
        onChanged();
}

bool CFPTable::ValidateText(int row, int column, const CStr& text)
{
    // Text for another column or a negative row passes unchecked; OnCellEdited turns those cells
    // away itself before it stores anything.
    if (column != m_column || row < 0)
        return true;
    double value = 0.0;
    if (!SizeFormat().ParseText(text, value) || !SizeFormat().IsInRange(value))
        return false;
    return m_table->IsAcceptedAt(static_cast<std::size_t>(row), value);
}

void CFPTable::OnCellEdited(int row, int column, const CStr& text)
{
    if (column != m_column || row < 0 || static_cast<std::size_t>(row) >= m_table->rows.size())
        return;
    if (!ValidateText(row, column, text))
        return;
    double value = 0.0;
    // The result needs no test, as ValidateText has just parsed the same text.
    SizeFormat().ParseText(text, value);
    m_table->rows[static_cast<std::size_t>(row)] = value;
    Changed();
}

bool CFPTable::InsertRow(int row)
{
    // A negative row inserts at the top and a row past the end is clamped: with 5 rows, row -1
    // goes in at 0 and row 7 at 5. Without a size from the table nothing changes.
    const std::size_t at = row < 0 ? 0 : static_cast<std::size_t>(row);
    const std::optional<double> size = m_table->NewInsertedSize(at);
    if (!size)
        return false;
    m_table->rows.insert(m_table->rows.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_table->rows.size())),
                         *size);
    Fill();
    Changed();
    return true;
}

bool CFPTable::DeleteRow(int row)
{
    if (!m_table->CanDeleteRow() || row < 0 || static_cast<std::size_t>(row) >= m_table->rows.size())
        return false;
    m_table->rows.erase(m_table->rows.begin() + row);
    Fill();
    Changed();
    return true;
}

void CFPTable::ClearRows()
{
    m_table->ClearToMinimum();
    Fill();
    Changed();
}

bool CFPTable::AppendRow()
{
    const std::optional<double> size = m_table->NewAppendedSize();
    if (!size)
        return false;
    m_table->rows.push_back(*size);
    Fill();
    Changed();
    return true;
}

void BJHPoreTableEditor::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"%s Fixed Pore Sizes"_s);
    b.Add(ui::EControlKind::Grid, CFPTable::kGridId);
    b.Button(kInsert, 0, u"Insert"_s).Button(kDelete, 0, u"Delete"_s);
    b.Button(kAppend, 0, u"Append"_s).Button(kClear, 0, u"Clear"_s);
    b.Register();
}

BJHPoreTableEditor::BJHPoreTableEditor(CContainer* host, CFixedPoreTable* table, const CReportType* type,
                                       int titleText)
    : CPoreSizeEditor((RegisterTemplate(), kTemplate), 0, host, table, type), m_table(table)
{
    if (const ui::SDialogTemplate* t = ui::FindDialogTemplate(kTemplate))
        SetTitle((CFormat(t->GetCaption()) % CStr(titleText)).Str());
    // Taken before FillGrid, so the snapshot holds the table without the rows that Fill may add.
    table->PushSnapshot();
    m_grid = new CFPTable(this, table);
    m_grid->MakeRowButtons(kInsert, kDelete, kAppend, kClear);
    // onChanged is looked up at each call, so the owner can set it after construction.
    m_grid->onChanged = [this]() {
        if (onChanged)
            onChanged();
    };
    InitializeFields();
    m_grid->FillGrid();
    QueryFieldLocks();
    ApplyRestrictedUser();
}

void BJHPoreTableEditor::Undo()
{
    CPoreSizeEditor::Undo();
    m_grid->Refresh();
    if (onChanged)
        onChanged();
}
