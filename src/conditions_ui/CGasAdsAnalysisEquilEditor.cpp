/*
 * Edits the equilibration options through a form page and, where the template has one, a grid of
 * pressure and interval rows. The grid keeps no rows of its own: an edit copies the row array out
 * of the options, changes the copy and hands it back through Store, and the row operations then
 * redraw from the options. The page's constructor probes which controls the template has, builds
 * the matching fields, then applies the pressure mode and, last, the document's locks. Later mode
 * and lock changes reach the grid through the page.
 */
#include "conditions_ui/CGasAdsAnalysisEquilEditor.h"

#include "conditions_ui/ConditionsEditorSupport.h"
#include "conditions/PressureOrder.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "sample_ui/SampleEditorSupport.h"

#include <algorithm>
#include <cmath>

namespace {

using SEquilRows = std::array<CGasAdsAnalysisEquil::SEquil, CGasAdsAnalysisEquil::kMaxRows>;

constexpr unsigned kSingleIntervalId = 11601;
constexpr unsigned kMethodFirstId = 11607;
constexpr unsigned kMethodSecondId = 11608;
constexpr unsigned kValueId = 11604;
constexpr unsigned kValueUnitTextId = 11605;
constexpr unsigned kValueUnitId = 11606;
// Interval given to inserted, appended and cleared rows.
constexpr std::uint16_t kDefaultInterval = 5;

} // namespace

// ---------------------------------------------------------------------------
// Interval grid

CEquilIntTableEditor::CEquilIntTableEditor(CKVBaseView* view, unsigned gridControlId, CGasAdsAnalysisEquil* options,
                                           bool absolute, bool highAbsolute)
    : CKVGridSubEditor(view, gridControlId), m_options(options), m_absolute(absolute), m_highAbsolute(highAbsolute)
{
    SetMaxRows(CGasAdsAnalysisEquil::kMaxRows);
    SetMinRows(1);
}

const TFormatter<double>& CEquilIntTableEditor::PressureFormatter() const
{
    return ShownPressureFormatter(m_absolute, m_highAbsolute);
}

// Runs again on mode and unit changes, so the old columns are dropped first; otherwise a second
// pair would be added. Heading and formatter are chosen as a column is added, which is why
// changing m_absolute alone does not alter the grid.
void CEquilIntTableEditor::SetupColumns()
{
    TruncateColumns(0);
    if (m_absolute)
        AddNumericColumn(TwoLineHeading(6352, 6213), 12, PressureFormatter(), CStr());
    else
        AddNumericColumn(TwoLineHeading(6351, 6211), 12, PressureFormatter(), CStr());
    AddNumericColumn(TwoLineHeading(6210, 6212), 8, UIEquilibrationInterval::GetStaticFormatter(), CStr());
    m_columnsSet = true;
}

void CEquilIntTableEditor::FillGrid()
{
    SetupColumns();
    FillRows();
}

// Redraws the rows but not the columns, and does nothing until FillGrid has built the columns.
void CEquilIntTableEditor::Refresh()
{
    if (m_columnsSet)
        FillRows();
}

bool CEquilIntTableEditor::OnUnitsChanged()
{
    if (!m_columnsSet)
        return false;
    FillGrid();
    return true;
}

// The mode is stored first because PressureFormatter and Scale read it during the rebuild. Before
// the first FillGrid there is nothing to redraw, and that call picks up the stored mode.
void CEquilIntTableEditor::SetAbsolute(bool absolute)
{
    m_absolute = absolute;
    if (m_columnsSet)
        FillGrid();
}

void CEquilIntTableEditor::FillRows()
{
    m_grid->DeleteAllRows();
    // The options never hold fewer than one row (reads check the count).
    const std::uint16_t count = std::max<std::uint16_t>(m_options->GetRowCount(), 1);
    AddRows(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        // A stored pressure of 0.25 appears as 250 in absolute mode and as 0.25 in relative mode.
        SetCellValue(i, 0, m_options->GetPressure(i) * Scale());
        SetCellValue(i, 1, m_options->GetInterval(i));
        SetRowHeader(i);
    }
    ApplyReadOnly(AreCellsReadOnly());
}

void CEquilIntTableEditor::Store(const SEquilRows& rows, std::uint16_t count)
{
    if (m_options->SetRows(rows, count))
        m_view->SetModified(true);
}

// Tests the pressure column as it would stand after the edit. Interval cells and rows beyond the
// options' count pass without a check here.
bool CEquilIntTableEditor::ValidateText(int row, int column, const CStr& text)
{
    if (column != 0 || row < 0 || row >= m_options->GetRowCount())
        return true;
    double parsed = 0;
    if (!PressureFormatter().ParseText(text, parsed))
        return false;
    std::vector<double> values;
    // The typed number is in shown units, so it is scaled down to match the stored ones: 250 in
    // absolute mode becomes 0.25. It takes the place of the row's old value in the order test.
    for (std::uint16_t i = 0; i < m_options->GetRowCount(); ++i)
        values.push_back(i == row ? parsed / Scale() : m_options->GetPressure(i));
    return RisesThenFalls(values, PressureFormatter(), Scale());
}

void CEquilIntTableEditor::OnCellEdited(int row, int column, const CStr&)
{
    if (row < 0 || row >= m_options->GetRowCount())
        return;
    SEquilRows rows = m_options->GetRows();
    const double value = GetCellValue(row, column);
    if (column == 0)
        rows[static_cast<std::size_t>(row)].pressure = value / Scale();
    else if (column == 1)
        rows[static_cast<std::size_t>(row)].interval = static_cast<std::uint16_t>(std::lround(value));
    else
        return;
    Store(rows, m_options->GetRowCount());
}

bool CEquilIntTableEditor::InsertRow(int row)
{
    const int count = m_options->GetRowCount();
    if (count >= CGasAdsAnalysisEquil::kMaxRows)
        return false;
    SEquilRows rows = m_options->GetRows();
    // A row past the end is clamped to the last one, so the new row lands before the last row;
    // adding after it is AppendRow's job.
    const int a = std::clamp(row, 0, std::max(count - 1, 0));
    // Inserting at row 2 between 0.2 and 0.4 gives 0.3. Row 0 has no row before it, so a first
    // pressure of 0.2 gives 0.1.
    const double pressure = count == 0 ? 1.0
                            : a > 0    ? (rows[static_cast<std::size_t>(a - 1)].pressure +
                                       rows[static_cast<std::size_t>(a)].pressure) / 2
                                       : rows[0].pressure / 2;
    // Moves rows from the end backwards so that none is overwritten before it is copied. The check
    // for a full table guarantees that slot count exists.
    for (int i = count; i > a; --i)
        rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i - 1)];
    rows[static_cast<std::size_t>(a)] = {kDefaultInterval, pressure};
    Store(rows, static_cast<std::uint16_t>(count + 1));
    FillRows();
    return true;
}

bool CEquilIntTableEditor::AppendRow()
{
    const int count = m_options->GetRowCount();
    if (count >= CGasAdsAnalysisEquil::kMaxRows)
        return false;
    SEquilRows rows = m_options->GetRows();
    double pressure = 1.0;
    if (count > 0) {
        const double p = rows[static_cast<std::size_t>(count - 1)].pressure;
        // A single row has no direction yet and counts as rising.
        const bool falling = count > 1 && p < rows[static_cast<std::size_t>(count - 2)].pressure;
        // After 0.2, 0.6 the new pressure is 0.8, halfway from 0.6 to 1. After 1.0, 0.4 it is 0.2.
        // After a last pressure of 1 it is 0.5, since the halfway rule would repeat the 1.
        pressure = (p == 1.0 || falling) ? p / 2 : p / 2 + 0.5;
    }
    rows[static_cast<std::size_t>(count)] = {kDefaultInterval, pressure};
    Store(rows, static_cast<std::uint16_t>(count + 1));
    FillRows();
    return true;
}

bool CEquilIntTableEditor::DeleteRow(int row)
{
    const int count = m_options->GetRowCount();
    if (count < 2 || row < 0 || row >= count)
        return false;
    SEquilRows rows = m_options->GetRows();
    // Closes the gap from the front. The slot behind the new last row keeps its old content, which
    // the reduced count leaves out.
    for (int i = row; i + 1 < count; ++i)
        rows[static_cast<std::size_t>(i)] = rows[static_cast<std::size_t>(i + 1)];
    Store(rows, static_cast<std::uint16_t>(count - 1));
    FillRows();
    return true;
}

void CEquilIntTableEditor::ClearRows()
{
    // The options are reset before the grid is cleared, so the final FillRows has the default row
    // to show.
    SEquilRows rows = m_options->GetRows();
    rows[0] = {kDefaultInterval, 1.0};
    Store(rows, 1);
    CKVGridSubEditor::ClearRows();
    FillRows();
}

// ---------------------------------------------------------------------------
// Page

CGasAdsAnalysisEquilEditor::CGasAdsAnalysisEquilEditor(int templateId, CContainer* host,
                                                       CGasAdsAnalysisEquil* options, Hub* hub, const CFileSpec& file,
                                                       bool absolute)
    : CKVIEditor(templateId, host, options, hub, file), m_options(options), m_absolute(absolute)
{
    PushUndoState();
    // Mask 5 lacks the bit of value 2 that mask 7 has, so under the flag a state of 2 does not
    // lock these fields.
    m_lockMask = options->GetFieldFlag(8202) ? 5 : 7;
    auto add = [this](CKVField* f, std::uint16_t mask) {
        AddField(f);
        AddLockableField(f, mask);
        return f;
    };
    CKVRadioField* method = nullptr;
    if (HasFormControl(*this, kMethodFirstId)) {
        method = new CKVRadioField(kMethodFirstId, kMethodSecondId, &options->analysisMethod);
        add(method, m_lockMask);
    }
    if (HasFormControl(*this, kSingleIntervalId)) {
        m_single = true;
        // The field edits this copy, since the interval itself sits inside the row array; the
        // commit callback writes it back.
        m_singleInterval = options->GetInterval(0);
        auto* interval = new CKVNumericEditField<unsigned short>(kSingleIntervalId, &m_singleInterval, 5, 0, 11602,
                                                                 11603);
        interval->SetLimits(1, 10000);
        add(interval, m_lockMask);
        interval->AddCallback(evValueCommitted, this, [this](zEvent*) {
            OnSingleIntervalCommitted();
            return 0;
        });
        if (method)
            method->EnableWhenSelected(interval, kMethodFirstId);
    } else if (HasFormControl(*this, CEquilIntTableEditor::kGridId)) {
        m_table = new CEquilIntTableEditor(this, CEquilIntTableEditor::kGridId, options, absolute,
                                           options->GetFieldFlag(8204));
        auto button = [&](unsigned id) {
            auto* b = new CKVButtonField(id);
            add(b, m_lockMask);
            return b;
        };
        CKVButtonField* insert = button(2162);
        CKVButtonField* remove = button(2164);
        CKVButtonField* append = button(2163);
        CKVButtonField* clear = button(2160);
        // The order here is insert, remove, append, clear, which differs from the order of the
        // control ids.
        m_table->SetRowButtons(insert, remove, append, clear);
    }
    // One control serves two options: which one it edits depends on whether the template offers
    // both method buttons.
    const bool second = method && HasFormControl(*this, kMethodSecondId);
    auto* value = new CKVNumericEditField<unsigned short>(
        kValueId, second ? &options->secondMethodValue : &options->highPressureDelay, 5, 0, 0, kValueUnitId);
    value->SetLimits(1, 10000);
    add(value, m_lockMask);
    if (second)
        method->EnableWhenSelected(value, kMethodSecondId);
    auto* unitText = new CKVStaticField(kValueUnitTextId);
    add(unitText, 5);
    InitializeFields();
    if (HasFormControl(*this, kValueUnitTextId))
        ShowControl(kValueUnitTextId, true);
    if (ui::IWindow* w = GetWnd(); w && w->FindControl(kValueUnitTextId))
        w->FindControl(kValueUnitTextId)->SetText(CStr(units::GasPressureSym.GetActiveUnit() == 39 ? 6209 : 6208));
    // Must follow the ShowControl call above, so that absolute mode can hide the unit text again.
    SetAbsolutePressureMode(absolute);

    std::uint16_t code = 0;
    // Asked last, when the fields are registered and the method choice has set their enables.
    const int result = AskDocumentState(m_observer.GetHub(), &m_observer, m_fileKey, code);
    if (result != 0) {
        // Fields the state leaves unlocked keep what the method's choice
        // decided: the interval or the second method's value stays greyed
        // while the other method is chosen.
        const std::uint16_t bits = result == 2 ? 8 : code;
        ApplyFieldLocks(bits, true);
        // The grid is not registered as a lockable field, so it gets the same mask test
        // separately.
        if (m_table && (m_lockMask & bits))
            m_table->SetReadOnly(true);
    }
}

CGasAdsAnalysisEquilEditor::~CGasAdsAnalysisEquilEditor() = default;

// Sets the grid's state both ways, so it opens again when the new state no longer matches the
// mask.
void CGasAdsAnalysisEquilEditor::ReapplyOwnEnables(std::uint16_t state)
{
    if (m_table)
        m_table->SetReadOnly((m_lockMask & state) != 0);
}

// Changes the interval of row 0 and keeps its pressure and the other rows. The count is raised to
// at least 1 so that the row is stored.
void CGasAdsAnalysisEquilEditor::OnSingleIntervalCommitted()
{
    auto rows = m_options->GetRows();
    rows[0].interval = m_singleInterval;
    m_options->SetRows(rows, std::max<std::uint16_t>(m_options->GetRowCount(), 1));
}

void CGasAdsAnalysisEquilEditor::UpdateAllFields()
{
    // The copy is refreshed before the base class updates the fields, or the interval field would
    // show the old value.
    if (m_single)
        m_singleInterval = m_options->GetInterval(0);
    CKVIEditor::UpdateAllFields();
    if (m_table)
        m_table->Refresh();
}

void CGasAdsAnalysisEquilEditor::SetAbsolutePressureMode(bool absolute)
{
    m_absolute = absolute;
    if (m_table)
        m_table->SetAbsolute(absolute);
    for (unsigned id : {kValueId, kValueUnitTextId, kValueUnitId})
        ShowControl(id, !absolute);
}
