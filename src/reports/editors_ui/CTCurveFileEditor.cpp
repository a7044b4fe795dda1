/*
 * Edits a named curve of thickness against relative pressure, held in a UserDefinedEquation, and
 * reads or writes it as a file. The equation is the one store: CTCurveTable hands cell and row
 * edits to the reference table functions, and after a row change it refills the grid from the
 * equation. Edits that are refused do not reach Changed, which marks the view modified and calls
 * onChanged; the editor forwards that call to its own onChanged. Import replaces the rows and the
 * name in the equation first and then refreshes the grid and the fields.
 */
#include "reports/editors_ui/CTCurveFileEditor.h"

#include <fstream>

#include "calc/Equation.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/Files.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/editors/ThicknessReferenceTable.h"

namespace {

constexpr int kTextLowerBoundRow = 5053, kTextCannotOpen = 5593, kTextImportTitle = 5596, kTextExportTitle = 5597;
// Column headings: relative pressure (with its sub-heading), thickness.
constexpr int kTextPressure = 6351, kTextPressureUnit = 7312, kTextThickness = 5592;
// Thickness curves live with the other reference files, in the data root's
// "referenc" folder: the dialog starts in the folder of the reference-file
// kind (the thickness kind has no folder of its own).
constexpr std::int32_t kReferenceFileKind = 52;

const TFormatter<double>& PressureFormat()
{
    return DPressureRel::GetStaticFormatter();
}
const TFormatter<double>& ThicknessFormat()
{
    return DThickness::GetStaticFormatter();
}

CStr ChooseThicknessFile(int title, std::int32_t type)
{
    SFileSelectParams params(type);
    params.LoadTitle(title);
    return ChooseFileInKindFolder(kReferenceFileKind, u"*.THK"_s, params);
}

} // namespace

CTCurveTable::CTCurveTable(CKVBaseView* view, UserDefinedEquation* table) : CKVGridSubEditor(view, kGridId), m_table(table)
{
    showMessage = [](const CStr& text) { CUserMessage::ShowError(text); };
}

void CTCurveTable::FillGrid()
{
    // The columns are built once (the form fills the grid when it attaches
    // its fields; a later call only refills the rows).
    if (m_columnsBuilt) {
        FillRows();
        return;
    }
    m_pressureColumn = AddNumericColumn(TwoLineHeading(kTextPressure, kTextPressureUnit), 14, PressureFormat(), CStr());
    // The thickness in the unit shown (ångström or nanometres).
    CStr thickness(kTextThickness);
    thickness.Append(u"\n("_s);
    thickness.Append(ThicknessFormat().GetUnitsText());
    thickness.Append(u")"_s);
    m_thicknessColumn = AddNumericColumn(thickness, 14, ThicknessFormat(), CStr());
    m_columnsBuilt = true;
    FillRows();
}

void CTCurveTable::Refresh()
{
    // Before FillGrid has built the columns there is nothing to refill, so an early call does
    // nothing.
    if (m_columnsBuilt)
        FillRows();
}

void CTCurveTable::FillRows()
{
    // Must come before GetPoints, so that the rows read below are those of the table after this
    // call.
    EnsureReferenceFirstRow(*m_table);
    std::vector<CKVPoint> rows;
    m_table->GetPoints(rows);
    m_grid->DeleteAllRows();
    AddRows(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Shown as the formatters keep them (values beyond a limit at the limit).
        TFormattedNumeric<double> p(PressureFormat(), 0.0), t(ThicknessFormat(), 0.0);
        SetCellValue(static_cast<int>(i), m_pressureColumn, p.SetValueClamped(rows[i].x));
        SetCellValue(static_cast<int>(i), m_thicknessColumn, t.SetValueClamped(rows[i].y));
        SetRowHeader(static_cast<int>(i));
    }
}

void CTCurveTable::Changed()
{
    m_view->SetModified(true);
    if (onChanged)
        onChanged();
}

int CTCurveTable::TableColumn(int gridColumn) const
{
    // Maps a grid column to the table's numbering: 0 for pressure, 1 for thickness, -1 for another
    // column.
    return gridColumn == m_pressureColumn ? 0 : (gridColumn == m_thicknessColumn ? 1 : -1);
}

bool CTCurveTable::ValidateText(int row, int column, const CStr& text)
{
    // A column outside the table is accepted without a check, and OnCellEdited then ignores it.
    const int c = TableColumn(column);
    return c < 0 ||
           ValidateReferenceCell(*m_table, row, c, text, PressureFormat(), ThicknessFormat()) == ETCurveCell::kAccepted;
}

void CTCurveTable::OnCellEdited(int row, int column, const CStr& text)
{
    const int c = TableColumn(column);
    // The limits are applied again at the commit, and a refused value leaves the view unmodified.
    // The grid is not refilled here, unlike after a row change.
    if (c >= 0 &&
        CommitReferenceCell(*m_table, row, c, text, PressureFormat(), ThicknessFormat()) == ETCurveCell::kAccepted)
        Changed();
}

bool CTCurveTable::InsertRow(int row)
{
    const ETCurveEdit result = InsertReferenceRow(*m_table, row);
    // This refusal is the one explained to the user, with the lowest pressure and thickness in
    // display format; other refusals just return false.
    if (result == ETCurveEdit::kAtLowerBound) {
        if (showMessage)
            showMessage((CFormat(CStr(kTextLowerBoundRow)) % PressureFormat().FormatDisplay(kTCurveMinPressure) %
                         ThicknessFormat().FormatDisplay(kTCurveMinThickness))
                            .Str());
        return false;
    }
    if (result != ETCurveEdit::kDone)
        return false;
    // The whole grid is rebuilt, since an insertion shifts the rows and headers after it. The
    // refill comes before Changed, so listeners find the grid and the table in step.
    FillRows();
    Changed();
    return true;
}

bool CTCurveTable::DeleteRow(int row)
{
    if (DeleteReferenceRow(*m_table, row) != ETCurveEdit::kDone)
        return false;
    FillRows();
    Changed();
    return true;
}

void CTCurveTable::ClearRows()
{
    m_table->ClearTable();
    // FillRows runs EnsureReferenceFirstRow on the emptied table, so the grid shows whatever rows
    // that call leaves.
    FillRows();
    Changed();
}

bool CTCurveTable::AppendRow()
{
    if (AppendReferenceRow(*m_table) != ETCurveEdit::kDone)
        return false;
    FillRows();
    Changed();
    return true;
}

void CTCurveFileEditor::RegisterTemplate()
{
    // Registers once; later editors find the template and return here.
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"Reference Thickness Curve"_s);
    b.Static(0, 0, u"Name:"_s).Edit(kName, true);
    // The grid's id must be the one CTCurveTable passes to its base class, which ties the table to
    // this control.
    b.Add(ui::EControlKind::Grid, CTCurveTable::kGridId);
    b.Button(kInsert, 0, u"Insert"_s).Button(kDelete, 0, u"Delete"_s);
    b.Button(kAppend, 0, u"Append"_s).Button(kClear, 0, u"Clear"_s);
    b.Button(kImport, 0, u"Import..."_s).Button(kExport, 0, u"Export..."_s);
    b.Register();
}

CTCurveFileEditor::CTCurveFileEditor(UserDefinedEquation* equation, CContainer* host, const CStr& title,
                                     const CFileSpec& file)
    : CKVIEditor((RegisterTemplate(), kTemplate), host, equation, nullptr, file), m_equation(equation)
{
    SetTitle(title);
    // Taken before the name field and the grid are attached, so the snapshot precedes the table
    // changes that filling the grid may make.
    equation->PushSnapshot();
    AddField(new CKVTextEditField(kName, &equation->name, kNameLength));
    m_grid = new CTCurveTable(this, equation);
    m_grid->MakeRowButtons(kInsert, kDelete, kAppend, kClear);
    // The editor's onChanged is looked up at each call, so it can be set or replaced after
    // construction.
    m_grid->onChanged = [this]() {
        if (onChanged)
            onChanged();
    };
    showMessage = [](const CStr& text) { CUserMessage::ShowError(text); };
    chooseImportFile = []() { return ChooseThicknessFile(kTextImportTitle, 3); };
    chooseExportFile = []() { return ChooseThicknessFile(kTextExportTitle, 1); };
    AddFileChoiceButton(*this, kImport, chooseImportFile, [this](const CStr& path) { Import(path); });
    AddFileChoiceButton(*this, kExport, chooseExportFile, [this](const CStr& path) { Export(path); });
    InitializeFields();
    m_grid->FillGrid();
    QueryFieldLocks();
}

bool CTCurveFileEditor::Import(const CStr& path)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    // A file that cannot be opened leaves the equation, the grid and the modified state as they
    // were.
    if (!in) {
        if (showMessage)
            showMessage((CFormat(CStr(kTextCannotOpen)) % path).Str());
        return false;
    }
    // The thickness formatter's maximum is handed to the reader as its limit.
    SetReferenceRows(*m_equation, ReadThicknessTable(in, ThicknessFormat().GetMaximum()));
    m_equation->name = CompactPathName(path);
    // Refresh does not call Changed, so the modified mark and the onChanged call follow explicitly
    // below, once for the whole import.
    m_grid->Refresh();
    // The name field is bound to the equation's name, which was replaced above, so it has to be
    // updated as well.
    UpdateAllFields();
    SetModified(true);
    if (onChanged)
        onChanged();
    return true;
}

bool CTCurveFileEditor::Export(const CStr& path)
{
    std::string error;
    // The text is built from the equation rather than from the grid, so values the grid shows at a
    // limit are not taken from there. Exporting does not touch the modified state.
    if (!os::WriteFileAtomic(path.ToUtf8(), ThicknessTableText(*m_equation), &error)) {
        if (showMessage)
            showMessage((CFormat(CStr(kTextCannotOpen)) % path).Str());
        return false;
    }
    return true;
}
