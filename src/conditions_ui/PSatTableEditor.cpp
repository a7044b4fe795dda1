/*
 * Edits a list of saturation pressures against temperatures in a grid and tells the file's other
 * holders about changes. The table works on its own copy of the points, padded to the minimum
 * count, and each successful edit writes that whole copy back to the list. Refreshing goes the
 * other way: the copy is replaced from the list and the rows are rebuilt. Grid rows and points
 * share one index, so both have to be inserted and removed together. The editor around the table
 * supplies the buttons, the locks and the notices.
 */
#include "conditions_ui/PSatTableEditor.h"

#include "datafiles/CFileSpec.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVGridField.h"
#include "forms/GridNumericCells.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "gasprops/CPsatVsTDC.h"
#include "platform/ui/DialogTemplate.h"

#include <algorithm>

namespace {

constexpr int kPressureColumn = 0;
constexpr int kTemperatureColumn = 1;
constexpr int kTextPressureHeader = 3239;
constexpr int kTextPressureHint = 3237;
constexpr int kTextTemperatureHeader = 3238;
constexpr int kTextTemperatureHint = 3236;
// A request class that tells the file's holders of a change.
constexpr std::int32_t kRequestChanged = 6;
constexpr std::uint16_t kPsatLockMask = 7;

const TFormatter<double>& PsatPressureFormat() { return DPoPress::GetStaticFormatter(); }
const TFormatter<double>& PsatTemperatureFormat() { return DPsatTemperature::GetStaticFormatter(); }

} // namespace

// The list is not owned and must outlive the table.
CPSatVTTable::CPSatVTTable(CKVBaseView* view, unsigned gridControlId, CPsatVsT* list)
    : CKVGridSubEditor(view, gridControlId), m_list(list)
{
    SetMinRows(kMinPoints);
    SetMaxRows(kMaxPoints);
}

// Proposes values from the neighbours of the insertion index, with i equal to the count meaning
// after the last point. An empty list gives the formats' minimums.
SPsatPoint CPSatVTTable::NewPointValues(const CPsatVsT& list, std::uint32_t i)
{
    const TFormatter<double>& pf = PsatPressureFormat();
    const TFormatter<double>& tf = PsatTemperatureFormat();
    const std::uint32_t n = list.GetCount();
    SPsatPoint p;
    if (n == 0) {
        p.psat = pf.GetMinimum();
        p.temperature = tf.GetMinimum();
    } else if (n == 1) {
        // One point gives no slope to follow, so the pressure just steps up by 0.1, whatever i is.
        p.psat = list.GetPsat(0) + 0.1;
        p.temperature = list.GetTemperature(0);
    } else if (i == 0 || i >= n) {
        // Extrapolated from the two end points on that side.
        const std::uint32_t a = i == 0 ? 0 : n - 1;
        const std::uint32_t b = i == 0 ? 1 : n - 2;
        // With pressures 700 and 760, inserting at the front gives 2 * 700 - 760 = 640 and at the
        // end 2 * 760 - 700 = 820.
        const double pressure = 2 * list.GetPsat(a) - list.GetPsat(b);
        // In an ascending list the front value can only run too low and the end value too high, so
        // each side needs one limit.
        p.psat = i == 0 ? std::max(pf.GetMinimum(), pressure) : std::min(pf.GetMaximum(), pressure);
        const double t = 2 * list.GetTemperature(a) - list.GetTemperature(b);
        // Temperatures may run either way, so both limits are tested at both ends. For 10 and 30
        // the front value would be -10, and half of 10, which is 5, is proposed instead.
        p.temperature = t > tf.GetMaximum() ? tf.GetMaximum() : t < 0.0 ? list.GetTemperature(a) / 2 : t;
    } else {
        p.psat = (list.GetPsat(i - 1) + list.GetPsat(i)) / 2;
        p.temperature = (list.GetTemperature(i - 1) + list.GetTemperature(i)) / 2;
    }
    return p;
}

void CPSatVTTable::FillGrid()
{
    // The columns are added on the first call only; later calls just rebuild the rows.
    if (!m_columnsSet) {
        m_columnsSet = true;
        AddGridColumnInfo(kPressureColumn, CStr(kTextPressureHeader), CStr(kTextPressureHint), PsatPressureFormat(),
                          *m_grid);
        AddGridColumnInfo(kTemperatureColumn, CStr(kTextTemperatureHeader), CStr(kTextTemperatureHint),
                          PsatTemperatureFormat(), *m_grid);
    }
    FillRows();
}

void CPSatVTTable::Refresh()
{
    // Until FillGrid has added the columns there is nothing to put values into.
    if (m_columnsSet)
        FillRows();
}

void CPSatVTTable::FillRows()
{
    m_shown = *m_list;
    // An empty list shows as (0.1, 0.1) and (0.2, 0.2). The padding goes into the copy alone, so
    // the list stays as it was until Store runs.
    while (m_shown.GetCount() < kMinPoints) {
        if (m_shown.GetCount() == 0)
            m_shown.AddPoint(0.1, 0.1);
        else
            m_shown.AddPoint(m_shown.GetLastPsat() + 0.1, m_shown.GetLastTemperature() + 0.1);
    }
    m_grid->DeleteAllRows();
    for (int r = 0; r < static_cast<int>(m_shown.GetCount()); ++r)
        ShowRow(r);
    RenumberRows();
    // The rows are new, so the current read-only state has to be applied to them again.
    ApplyReadOnly(AreCellsReadOnly());
}

void CPSatVTTable::ShowRow(int row)
{
    const auto i = static_cast<std::uint32_t>(row);
    SetGridNumericCellDouble(row, kPressureColumn, *m_grid, m_shown.GetPsat(i));
    SetGridNumericCellDouble(row, kTemperatureColumn, *m_grid, m_shown.GetTemperature(i));
}

void CPSatVTTable::Store()
{
    *m_list = m_shown;
}

// Checks the value read from the cell, not the text passed in. Temperatures and a single point
// always pass.
bool CPSatVTTable::ValidateText(int row, int column, const CStr&)
{
    const std::uint32_t n = m_shown.GetCount();
    if (column != kPressureColumn || n == 1 || row < 0)
        return true;
    // Compared as shown: a pressure that displays as its neighbour's is equal.
    const TFormatter<double>& f = PsatPressureFormat();
    // Were the unit shown with one decimal, 700.01 and 700.04 would both count as 700.0, and the
    // second would be refused.
    const double value = f.RoundedDisplayValue(GetCellValue(row, column));
    const auto i = static_cast<std::uint32_t>(row);
    // The negated comparison also refuses a value that compares false with everything, such as
    // NaN.
    if (i + 1 < n && !(value < f.RoundedDisplayValue(m_shown.GetPsat(i + 1))))
        return false;
    if (i > 0 && i - 1 < n && !(value > f.RoundedDisplayValue(m_shown.GetPsat(i - 1))))
        return false;
    return true;
}

// Clamps the value to its format's range and stores all shown points, so the first edit also
// brings any padding into the list.
void CPSatVTTable::OnCellEdited(int row, int column, const CStr&)
{
    if (row < 0 || row >= static_cast<int>(m_shown.GetCount()))
        return;
    const auto i = static_cast<std::uint32_t>(row);
    const double value = GetCellValue(row, column);
    if (column == kPressureColumn)
        m_shown.SetPsat(i, std::clamp(value, PsatPressureFormat().GetMinimum(), PsatPressureFormat().GetMaximum()));
    else if (column == kTemperatureColumn)
        m_shown.SetTemperature(
            i, std::clamp(value, PsatTemperatureFormat().GetMinimum(), PsatTemperatureFormat().GetMaximum()));
    else
        return;
    Store();
}

bool CPSatVTTable::InsertRow(int row)
{
    const int n = static_cast<int>(m_shown.GetCount());
    if (n >= kMaxPoints || row < 0 || row > n)
        return false;
    // Worked out before the insertion, because the index refers to the neighbours in the old
    // order.
    const SPsatPoint p = NewPointValues(m_shown, static_cast<std::uint32_t>(row));
    // The grid goes first: if it refuses the row, the points and the list are still untouched.
    if (m_grid->InsertRow(row) < 0)
        return false;
    m_shown.InsertPoint(static_cast<std::uint32_t>(row), p.psat, p.temperature);
    ShowRow(row);
    Store();
    return true;
}

bool CPSatVTTable::AppendRow()
{
    return InsertRow(static_cast<int>(m_shown.GetCount()));
}

bool CPSatVTTable::DeleteRow(int row)
{
    if (static_cast<int>(m_shown.GetCount()) <= kMinPoints || row < 0 ||
        row >= static_cast<int>(m_shown.GetCount()))
        return false;
    // As in InsertRow, a refusal by the grid leaves the points unchanged.
    if (!m_grid->DeleteRow(row))
        return false;
    m_shown.RemovePoint(static_cast<std::uint32_t>(row));
    Store();
    return true;
}

void CPSatVTTable::ClearRows()
{
    while (m_shown.GetCount() > kMinPoints)
        m_shown.RemovePoint(m_shown.GetCount() - 1);
    // Has to come before FillRows, which copies the list back into the shown points and would
    // otherwise bring the removed ones back.
    Store();
    CKVGridSubEditor::ClearRows();
    FillRows();
}

// ---------------------------------------------------------------- editor

PSatTableEditor::PSatTableEditor(CContainer* host, CPsatVsTDC* list, const CStr& name, Hub* hub,
                                 const CFileSpec& path)
    : CKVIEditor((RegisterPsatTableTemplate(), kTemplateId), host, list, hub, path), m_table(nullptr)
{
    m_table = new CPSatVTTable(this, kGridId, list);
    auto button = [this](unsigned id) {
        auto* b = new CKVButtonField(id);
        AddField(b);
        AddLockableField(b, kPsatLockMask);
        return b;
    };
    CKVButtonField* insert = button(2162);
    CKVButtonField* remove = button(2164);
    CKVButtonField* clear = button(2160);
    m_table->SetRowButtons(insert, remove, nullptr, clear);
    AddLockableField(m_table->GetGrid(), kPsatLockMask);
    // The template's caption contains a %s that takes the name; without a registered template the
    // title is left alone.
    if (const ui::SDialogTemplate* t = ui::FindDialogTemplate(kTemplateId))
        SetTitle((CFormat(t->GetCaption()) % name).Str());
    InitializeFields();
    Hub* h = m_observer.GetHub();
    // Without a hub or a file key nobody can be asked, and no locks are applied here. Only an
    // answer of 1 has its code used as the lock state.
    if (h && !m_fileKey.IsNull()) {
        CodeRequest request(0, CodeRequest::kStatusQuery);
        if (h->NotifyIfRegistered(&m_observer, m_fileKey, request) == 1)
            ApplyFieldLocks(request.GetCode(), true);
    }
}

PSatTableEditor::~PSatTableEditor() = default;

void PSatTableEditor::UpdateAllFields()
{
    CKVIEditor::UpdateAllFields();
    // The grid is refreshed apart from the fields, and m_table is null until the constructor body
    // has made it.
    if (m_table)
        m_table->Refresh();
}

void PSatTableEditor::SetModified(bool modified)
{
    CKVIEditor::SetModified(modified);
    // Clearing the modified mark changes no point, so it sends no notice.
    if (modified)
        TellListChanged();
}

void PSatTableEditor::Close()
{
    // Closing is told whether or not the list was edited: the holders
    // refresh what they show of it either way.
    TellListChanged();
    // Comes after the notice, which is sent only while the editor is registered with the hub.
    CKVIEditor::Close();
}

void PSatTableEditor::TellListChanged()
{
    // A notice, not a request: the holders show the change, nobody answers.
    Hub* h = m_observer.GetHub();
    if (h && !m_fileKey.IsNull() && h->IsRegistered(&m_observer, m_fileKey)) {
        const CodeRequest changed(0, kRequestChanged);
        h->Notify(&m_observer, m_fileKey, changed);
    }
}

void RegisterPsatTableTemplate()
{
    // A static initialiser runs once per process, so repeated calls are cheap. The editor's
    // constructor calls this before handing the form id to its base class.
    static const bool registered = [] {
        // The caption is a format fed with the adsorptive's name.
        ui::CTemplateBuilder b(PSatTableEditor::kTemplateId, 0, u"%s: saturation pressure vs. temperature"_s);
        b.Add(ui::EControlKind::Grid, PSatTableEditor::kGridId);
        b.Button(2162, 0, u"Insert"_s);
        b.Add(ui::EControlKind::PushButton, 2164, 0, u"Delete"_s, true);
        b.Add(ui::EControlKind::PushButton, 2160, 0, u"Clear"_s, true);
        // Room for both columns with their captions.
        ui::SDialogTemplate t = b.Get();
        // The front control is the grid because it was added first; adding another control before
        // it would widen the wrong one.
        t.controls.front().widthChars = 60;
        ui::RegisterDialogTemplate(t);
        return true;
    }();
    (void)registered;
}
