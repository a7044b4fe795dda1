/*
 * Edits the options of an alpha-s report type in place, so there is no separate copy to apply at
 * the end. The number fields store into the type and ask for a recalculation; the grid changes the
 * reference table, redraws itself where rows were added or removed, and reports through the
 * editor's SetModified and Recalculate, which pass the news on to the owner's callbacks. Loading a
 * reference file replaces the table and its area together and then brings the whole form up to
 * date. Undo likewise redraws the parts that the base class does not know.
 */
#include "reports/isotherm_ui/CAlphaSEditor.h"

#include <fstream>

#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/Files.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/isotherm/AlphaSReferenceTable.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm_ui/CBoundNumberField.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "reports/isotherm_ui/RegisterEditorTemplate.h"
#include "reports/framework_ui/EditReportPressures.h"

namespace {

constexpr int kTextAlphaSLowestRow = 5053, kTextAlphaSCannotOpen = 5593, kTextAlphaSNoPoints = 5595,
              kTextAlphaSOpenTitle = 7295, kTextAlphaSSaveTitle = 7300;
constexpr int kTextAlphaSXHead = 6351, kTextAlphaSXSub = 7312, kTextAlphaSYHead = 7294, kTextAlphaSYSub = 7313;
// Alpha-s tables live with the other reference files, in the data root's
// "referenc" folder: the dialog starts in the folder of the reference-file
// kind (the alpha-s kind has no folder of its own).
constexpr std::int32_t kReferenceFileKind = 52;
// Shown file names are shortened to this many characters.
constexpr int kAlphaSPathChars = 54;
// Bounds both the reference quantity and the y ends of the plot, the latter on either side of 0.
constexpr double kAlphaSQuantityLimit = 10000.0;

const TFormatter<double>& AlphaSXFormat()
{
    return DPressureAlphaS::GetStaticFormatter();
}
const TFormatter<double>& AlphaSYFormat()
{
    return DAlphaS::GetStaticFormatter();
}

CStr ChooseReferenceFile(bool save)
{
    return ChooseFileInKindFolder(kReferenceFileKind, u"*.ALS"_s, AlphaSReferenceFileParams(save));
}

// Builds a template once per id; a later call finds it and returns, which is why every editor
// constructor may ask for registration. Without outputs the tabular and plot rows are left out,
// and the constructor then makes no fields for them.
void BuildAlphaSTemplate(int id, bool outputs)
{
    if (ui::FindDialogTemplate(id) != nullptr)
        return;
    ui::CTemplateBuilder b(id, 7286);
    b.Add(ui::EControlKind::Grid, CAlphaSTable::kGridId);
    b.Button(CAlphaSEditor::kInsert, 0, u"Insert"_s).Button(CAlphaSEditor::kDelete, 0, u"Delete"_s);
    b.Button(CAlphaSEditor::kAppend, 0, u"Append"_s).Button(CAlphaSEditor::kClear, 0, u"Clear"_s);
    b.Button(CAlphaSEditor::kOpen, 0, u"Open reference..."_s).Button(CAlphaSEditor::kSave, 0, u"Save reference..."_s);
    b.Static(CAlphaSEditor::kFileName, 0, u" "_s);
    b.Static(0, 0, u"Alpha-s range from:"_s).Edit(CAlphaSEditor::kLower);
    b.Static(0, 0, u"to:"_s).Edit(CAlphaSEditor::kUpper);
    b.Static(CAlphaSEditor::kAreaLabel, 0, u"Reference surface area:"_s).Edit(CAlphaSEditor::kArea).Unit(CAlphaSEditor::kAreaUnit);
    b.Static(CAlphaSEditor::kQuantityLabel, 0, u"Reference quantity at 0.4:"_s)
        .Edit(CAlphaSEditor::kQuantityAt04)
        .Unit(CAlphaSEditor::kQuantityUnit);
    if (outputs)
        isoeditors::AddTabularAndPlotRows(b, u"Alpha-s plot"_s);
    // Its numbers have four decimals (1,000.0000 at most): 14 characters
    // show them whole and keep the form inside its quadrant of the
    // interactive editor on a 1024 x 768 screen.
    RegisterEditorTemplate(b, 14);
}

} // namespace

// ---------------------------------------------------------------- the grid

CAlphaSTable::CAlphaSTable(CAlphaSEditor* editor, CAlphaSReportType* type)
    : CKVGridSubEditor(editor, kGridId), m_editor(editor), m_type(type)
{
}

// The columns are added on the first call only, since their indexes are kept for all later cell
// access. Further calls just refill the rows.
void CAlphaSTable::FillGrid()
{
    if (m_columnsBuilt) {
        FillRows();
        return;
    }
    m_xColumn = AddNumericColumn(TwoLineHeading(kTextAlphaSXHead, kTextAlphaSXSub), 14, AlphaSXFormat(), CStr());
    m_yColumn = AddNumericColumn(TwoLineHeading(kTextAlphaSYHead, kTextAlphaSYSub), 14, AlphaSYFormat(), CStr());
    m_columnsBuilt = true;
    FillRows();
}

// Before the columns exist both indexes are -1, so there is nothing to fill yet.
void CAlphaSTable::Refresh()
{
    if (m_columnsBuilt)
        FillRows();
}

// Rebuilds all rows from the report's table. Filling an empty table first works on the report
// itself and not just on the display, so drawing can change the options. Cell values are limited
// to what the column format can hold, while the table keeps its own numbers.
void CAlphaSTable::FillRows()
{
    alphas_reference::EnsureNotEmpty(m_type->referenceTable);
    const std::vector<CKVPoint>& rows = m_type->referenceTable;
    m_grid->DeleteAllRows();
    AddRows(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TFormattedNumeric<double> x(AlphaSXFormat(), 0.0), y(AlphaSYFormat(), 0.0);
        SetCellValue(static_cast<int>(i), m_xColumn, x.SetValueClamped(rows[i].x));
        SetCellValue(static_cast<int>(i), m_yColumn, y.SetValueClamped(rows[i].y));
        SetRowHeader(static_cast<int>(i));
    }
}

// Goes through the editor's SetModified and not the grid's own state, so that onModified is called
// before the recalculation.
void CAlphaSTable::Changed()
{
    m_editor->SetModified(true);
    m_editor->Recalculate();
}

// Checks typed text without storing it: it must parse in the column's format and, for an existing
// row, suit the neighbouring rows.
bool CAlphaSTable::ValidateText(int row, int column, const CStr& text)
{
    if (column != m_xColumn && column != m_yColumn)
        return true;
    const TFormatter<double>& f = column == m_xColumn ? AlphaSXFormat() : AlphaSYFormat();
    double v = 0.0;
    if (!f.ParseText(text, v))
        return false;
    // A row past the end has no stored value to check against and passes; OnCellEdited adds it. A
    // negative row turns into a huge index here and passes too, but OnCellEdited turns it away.
    const auto r = static_cast<std::size_t>(row);
    if (r >= m_type->referenceTable.size())
        return true;
    return alphas_reference::AcceptsValue(m_type->referenceTable, r, column == m_xColumn ? 0 : 1, v);
}

// Parses and checks again before storing, so an edit that arrives without ValidateText still
// cannot put a refused value into an existing row.
void CAlphaSTable::OnCellEdited(int row, int column, const CStr& text)
{
    if ((column != m_xColumn && column != m_yColumn) || row < 0)
        return;
    const TFormatter<double>& f = column == m_xColumn ? AlphaSXFormat() : AlphaSYFormat();
    double v = 0.0;
    if (!f.ParseText(text, v))
        return;
    std::vector<CKVPoint>& table = m_type->referenceTable;
    const auto r = static_cast<std::size_t>(row);
    if (r < table.size() && !alphas_reference::AcceptsValue(table, r, column == m_xColumn ? 0 : 1, v))
        return;
    while (table.size() <= r)
        table.emplace_back(0.0, 0.0);
    // The limited value is stored, not the typed one, so the table agrees with what FillRows will
    // show for this cell.
    TFormattedNumeric<double> held(f, 0.0);
    (column == m_xColumn ? table[r].x : table[r].y) = held.SetValueClamped(v);
    Changed();
}

// Needs an existing row to insert before; adding at the end is AppendRow's work. When the rule
// refuses, the message names the lowest x and y, and neither the grid nor the modified state is
// touched.
bool CAlphaSTable::InsertRow(int row)
{
    std::vector<CKVPoint>& table = m_type->referenceTable;
    if (row < 0 || static_cast<std::size_t>(row) >= table.size())
        return false;
    if (!alphas_reference::InsertBefore(table, static_cast<std::size_t>(row))) {
        if (m_editor->showMessage)
            m_editor->showMessage((CFormat(CStr(kTextAlphaSLowestRow)) %
                                   AlphaSXFormat().FormatDisplay(alphas_reference::kLowestX) %
                                   AlphaSYFormat().FormatDisplay(alphas_reference::kLowestY))
                                      .Str());
        return false;
    }
    // Redrawn before Changed, so the callbacks meet a grid that already matches the table.
    FillRows();
    Changed();
    return true;
}

bool CAlphaSTable::DeleteRow(int row)
{
    std::vector<CKVPoint>& table = m_type->referenceTable;
    if (row < 0 || static_cast<std::size_t>(row) >= table.size())
        return false;
    table.erase(table.begin() + row);
    // After the last remaining row is erased, this call also puts a starting row back before
    // Changed recalculates, so the order matters.
    FillRows();
    Changed();
    return true;
}

void CAlphaSTable::ClearRows()
{
    m_type->referenceTable.clear();
    FillRows();
    Changed();
}

// A refusal is answered with false alone, without the message InsertRow shows.
bool CAlphaSTable::AppendRow()
{
    if (!alphas_reference::Append(m_type->referenceTable))
        return false;
    FillRows();
    Changed();
    return true;
}

// ---------------------------------------------------------------- the form

void CAlphaSEditor::RegisterTemplates()
{
    // The interactive form has no output rows, so it gets neither the tabular and plot switches
    // nor the axis fields.
    BuildAlphaSTemplate(kTemplate, true);
    BuildAlphaSTemplate(kInteractiveTemplate, false);
}

// The comma expression registers the templates before the base constructor receives the id, which
// must already be known when Has looks it up. The fields keep addresses of members of the type, so
// it must not be null and must outlive the editor.
CAlphaSEditor::CAlphaSEditor(int templateId, CAlphaSReportType* type, CContainer* host, const CFileSpec& file)
    : CKVIEditor((RegisterTemplates(), templateId), host, type, nullptr, file), m_type(type)
{
    // Saved before a field or the grid can alter the type, so the first state is the one handed
    // in.
    PushUndoState();
    showMessage = [](const CStr& text) { CUserMessage::ShowError(text); };
    chooseOpenFile = []() { return ChooseReferenceFile(false); };
    chooseSaveFile = []() { return ChooseReferenceFile(true); };
    // Saving and the row buttons come only with the grid; opening a file is offered without it as
    // well.
    if (Has(CAlphaSTable::kGridId)) {
        m_grid = new CAlphaSTable(this, type);
        m_grid->MakeRowButtons(kInsert, kDelete, kAppend, kClear);
        AddFileChoiceButton(*this, kSave, chooseSaveFile, [this](const CStr& path) { WriteReferenceFile(path); });
    }
    AddFileChoiceButton(*this, kOpen, chooseOpenFile, [this](const CStr& path) { ReadReferenceFile(path); });
    const TFormatter<double>& alpha = DAlphaS::GetStaticFormatter();
    if (Has(kLower) && Has(kUpper)) {
        auto* lower = new CBoundNumberField(kLower, &type->lowerBound, alpha.GetRawEditFormat().width, 4, 0.0, 1000.0);
        auto* upper = new CBoundNumberField(kUpper, &type->upperBound, alpha.GetRawEditFormat().width, 4, 0.0, 1000.0);
        AddField(lower);
        AddField(upper);
        PairMinMax(lower, upper);
        // Wraps the handler a field already has instead of replacing it. It must therefore run
        // after PairMinMax: a handler set there to keep the two bounds in order runs first, and
        // the recalculation then sees the corrected pair.
        auto pairStored = [this](CBoundNumberField* field) {
            auto ordered = field->onStored;
            field->onStored = [this, ordered]() {
                if (ordered)
                    ordered();
                Recalculate();
            };
        };
        pairStored(lower);
        pairStored(upper);
    }
    const TFormatter<double>& area = DSurfaceArea0::GetStaticFormatter();
    auto* areaField = new CBoundNumberField(kArea, &type->referenceArea, 9, 4, 0.0, 9999.9999, kAreaLabel, kAreaUnit,
                                            area.GetUnit());
    AddField(areaField);
    areaField->onStored = [this]() { Recalculate(); };
    const TFormatter<double>& quantity = DVolumeAds::GetStaticFormatter();
    auto* quantityField = new CBoundNumberField(kQuantityAt04, &type->referenceQuantityAt04, 9, 4, 0.0,
                                                kAlphaSQuantityLimit, kQuantityLabel, kQuantityUnit,
                                                quantity.GetUnit());
    AddField(quantityField);
    quantityField->onStored = [this]() { Recalculate(); };

    if (Has(kTabular) && Has(kPlot))
        isoeditors::AddTabularAndPlotFields(
            *this, &type->tabular, &type->plotSwitch, type->plot, {.minWidth = 8, .lower = 0.0, .upper = 1000.0},
            {.lower = -kAlphaSQuantityLimit, .upper = kAlphaSQuantityLimit, .unit = quantity.GetUnit()},
            [this] { UpdateEnabling(); });
    BindReportPressuresButton(*this, *type);
    // The first fill of the grid, the file name and the enabling come last, when all fields they
    // may touch have been made.
    isoeditors::FinishOptionsEditor(*this, [this] {
        if (m_grid != nullptr)
            m_grid->FillGrid();
        ShowFileName();
        UpdateEnabling();
    });
}

CAlphaSEditor::~CAlphaSEditor() = default;

// Asks the template and not the window, so the constructor can decide which fields to make. An
// unregistered template counts as having no controls.
bool CAlphaSEditor::Has(unsigned controlId) const
{
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(GetTemplateId());
    return t != nullptr && t->Find(controlId) != nullptr;
}

// An empty name is shown as one blank, the same text the template starts with. Without a window or
// the control nothing happens.
void CAlphaSEditor::ShowFileName()
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kFileName))
            c->SetText(m_type->referenceName.IsEmpty() ? u" "_s : m_type->referenceName);
}

// Opening is tested before anything is changed, so a failure leaves table, area, name and title as
// they were. Only the table and the area are loaded; referenceQuantityAt04 keeps its value.
bool CAlphaSEditor::ReadReferenceFile(const CStr& path)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    if (!in) {
        if (showMessage)
            showMessage((CFormat(CStr(kTextAlphaSCannotOpen)) % path).Str());
        return false;
    }
    // Starts at 0, so a file from which no area is taken sets the reference area to 0 and does not
    // keep that of the previous reference.
    double area = 0.0;
    const alphas_reference::SReadResult read = alphas_reference::Read(in, m_type->referenceTable, area);
    m_type->referenceArea = area;
    // The kept name is the shortened form for display, at most 54 characters, and cannot serve to
    // open the file again; the title gets the full path.
    m_type->referenceName = CFileSpec(path).GetCompactPath(kAlphaSPathChars);
    SetTitle(path);
    if (read.NeedsMessage() && showMessage)
        showMessage((CFormat(CStr(kTextAlphaSNoPoints)) % path).Str());
    // Fields, name and grid are brought up to date before the callbacks run, so whoever reacts to
    // them finds the form in step with the type.
    UpdateAllFields();
    ShowFileName();
    if (m_grid != nullptr)
        m_grid->Refresh();
    SetModified(true);
    Recalculate();
    return true;
}

// The name changes only once the file is written, so after a failed save the form still shows the
// earlier reference.
bool CAlphaSEditor::WriteReferenceFile(const CStr& path)
{
    std::string error;
    if (!os::WriteFileAtomic(path.ToUtf8(), alphas_reference::Text(m_type->referenceArea, m_type->referenceTable),
                             &error)) {
        if (showMessage)
            showMessage((CFormat(CStr(kTextAlphaSCannotOpen)) % path).Str());
        return false;
    }
    m_type->referenceName = CFileSpec(path).GetCompactPath(kAlphaSPathChars);
    ShowFileName();
    return true;
}

// In a restricted file subsystem the enabling is left alone, so this does not switch fields on
// again there. Otherwise the ends of an axis can be edited only when the plot is on and that axis
// is not automatic: with the plot on, xAuto 1 and yAuto 0, the x ends are off and the y ends on.
void CAlphaSEditor::UpdateEnabling()
{
    if (const CFileSubsystem* files = GetFileSubsystem(); files != nullptr && files->IsRestricted())
        return;
    const bool plot = m_type->plotSwitch != 0;
    for (unsigned id : {kOverlay, kXAuto, kYAuto})
        EnableField(id, plot);
    for (unsigned id : {kXMin, kXMax})
        EnableField(id, plot && m_type->plot.xAuto == 0);
    for (unsigned id : {kYMin, kYMax})
        EnableField(id, plot && m_type->plot.yAuto == 0);
}

// The base class restores the options first; the grid, the file name and the enabling are then
// derived from them again, and the recalculation comes last so that it uses the restored values.
void CAlphaSEditor::Undo()
{
    CKVIEditor::Undo();
    if (m_grid != nullptr)
        m_grid->Refresh();
    ShowFileName();
    UpdateEnabling();
    Recalculate();
}

// Clearing the flag is silent; onModified hears only of changes.
void CAlphaSEditor::SetModified(bool modified)
{
    CKVIEditor::SetModified(modified);
    if (modified && onModified)
        onModified();
}

SFileSelectParams AlphaSReferenceFileParams(bool save)
{
    // Saving asks for a name (a file there may be replaced); opening takes
    // one file that exists.
    SFileSelectParams params(save ? 2 : 1);
    params.LoadTitle(save ? kTextAlphaSSaveTitle : kTextAlphaSOpenTitle);
    if (!save) {
        // Set for opening only, since a name given for saving need not exist yet.
        params.SetMultiSelect(false);
        params.SetMustExist(true);
    }
    return params;
}
