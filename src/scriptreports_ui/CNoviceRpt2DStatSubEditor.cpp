/*
 * Runs the group of fields that picks an x and a y quantity with their units, an optional x range
 * and optionally a statistic. The selection record is the shared state: callbacks write the user's
 * choice into it, and Refresh rebuilds the combos from it, since a new x or y brings other units.
 * The x combo lists two time entries ahead of the variables, so its positions are shifted by
 * kTimeEntries against m_vars, while the y combo uses the positions of m_vars directly. The range
 * bounds are enabled only while the range check is on.
 */
#include "scriptreports_ui/CNoviceRpt2DStatSubEditor.h"

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <algorithm>

// Selection and bounds are bound by reference or address, so the record must outlive the fields.
// When withStatistic is false no statistic combo is created, and Refresh skips that part by
// testing the pointer.
CNoviceRpt2DStatSubEditor::CNoviceRpt2DStatSubEditor(std::int32_t flavour, CKVBaseView* view,
                                                     const ScrVariableList* table, SScr2DSelection& selection,
                                                     std::uint16_t statistic, bool withStatistic)
    : CSubEditor(view), m_flavour(flavour), m_selection(selection), m_statistic(statistic),
      m_hasTable(table != nullptr), m_vars(ScrVariableChoices(flavour, table))
{
    const auto combo = [this](unsigned id) { return static_cast<CKVComboBoxField*>(AddField(new CKVComboBoxField(id))); };
    m_x = combo(kX);
    m_xUnit = combo(kXUnit);
    m_y = combo(kY);
    m_yUnit = combo(kYUnit);
    m_rangeOn = AddField(new CKVCheckField(kRangeOn, &m_selection.xRangeOn));
    const auto bound = [this](unsigned id, double* value) {
        auto* field = new CKVNumericEditField<double>(id, value, 17, 9);
        // The lowest bound, -999999.999999999, takes 17 characters with sign and point, nine of
        // them decimals, which matches the 17 and 9 given to the field.
        field->SetLimits(-999999.999999999, 999999.999999999);
        AddField(field);
        return field;
    };
    auto* xMin = bound(kXMin, &m_selection.xMin);
    auto* xMax = bound(kXMax, &m_selection.xMax);
    m_xMin = xMin;
    m_xMax = xMax;
    // The range keeps its minimum at or below its maximum while the user
    // types (an inverted range would count no point). The form owns it.
    new CKVMinMaxSubEditor<double>(view, xMin, xMax, 0.0);
    if (withStatistic) {
        m_statisticCombo = combo(kStatistic);
        m_statisticCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
            // The statistic is kept in m_statistic only; the selection record has no part in it.
            // An index outside the list leaves the earlier choice in place.
            const int n = m_statisticCombo->GetSelection();
            if (n >= 0 && static_cast<std::size_t>(n) < CScrRpt2DStat::kStatistics)
                m_statistic = static_cast<std::uint16_t>(n);
            return 0;
        });
    }
    m_x->AddCallback(evSelChanged, this, [this](zEvent*) {
        OnXChosen();
        return 0;
    });
    m_y->AddCallback(evSelChanged, this, [this](zEvent*) {
        OnYChosen();
        return 0;
    });
    m_xUnit->AddCallback(evSelChanged, this, [this](zEvent*) {
        m_selection.xUnit = static_cast<std::uint16_t>(std::max(m_xUnit->GetSelection(), 0));
        return 0;
    });
    m_yUnit->AddCallback(evSelChanged, this, [this](zEvent*) {
        m_selection.yUnit = static_cast<std::uint16_t>(std::max(m_yUnit->GetSelection(), 0));
        return 0;
    });
    m_rangeOn->AddCallback(evClicked, this, [this](zEvent*) {
        EnableRangeByCheck();
        return 0;
    });
}

// Gives the position in m_vars, not the x combo's entry; callers for x add kTimeEntries. The
// result is -1 when the variable is not offered.
int CNoviceRpt2DStatSubEditor::EntryOf(std::uint16_t id) const
{
    for (std::size_t i = 0; i < m_vars.size(); ++i)
        if (m_vars[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Serves both axes. A stored unit the variable does not have, such as unit 3 of a variable with
// two units, selects the first entry.
void CNoviceRpt2DStatSubEditor::FillUnits(CKVComboBoxField& combo, std::uint16_t id, int select)
{
    combo.ResetContent();
    const int units = scrvars::GetUnitCount(m_flavour, id);
    for (int u = 0; u < units; ++u)
        combo.AddItem(scrvars::GetUnitText(m_flavour, id, u), u, false);
    combo.SetSelection(select >= 0 && select < units ? select : 0, true);
}

void CNoviceRpt2DStatSubEditor::Refresh()
{
    m_x->ResetContent();
    m_y->ResetContent();
    // These two entries stand for x modes 0 and 1 and have to agree with kTimeEntries. With them
    // in front, the third variable (i = 2) is entry 4 in the x combo but entry 2 in the y combo.
    m_x->AddItem(CStr(scrrpttext::kRecordTime), 0, false);
    m_x->AddItem(CStr(scrrpttext::kTimeFromFirst), 1, false);
    for (std::size_t i = 0; i < m_vars.size(); ++i) {
        m_x->AddItem(m_vars[i].name, static_cast<std::int32_t>(i) + kTimeEntries, false);
        m_y->AddItem(m_vars[i].name, static_cast<std::int32_t>(i), false);
    }
    // Must come before the entry is worked out: a missing variable would give -1, and kTimeEntries
    // - 1 is a time entry, so the combo would show a time while the record still said mode 2.
    if (m_selection.xMode == 2 && EntryOf(m_selection.xVariable) < 0)
        m_selection.xMode = 1; // the x variable is gone: time from the first record
    const int x = m_selection.xMode == 2 ? kTimeEntries + EntryOf(m_selection.xVariable)
                                         : std::min<int>(m_selection.xMode, 1);
    m_x->SetSelection(x, true);
    int y = EntryOf(m_selection.yVariable);
    // Unlike x, y has no time entry to fall back to, so the first variable is shown; the record
    // follows it only when there is a table.
    if (y < 0) {
        y = 0;
        if (m_hasTable && !m_vars.empty())
            m_selection.yVariable = m_vars.front().id;
    }
    m_y->SetSelection(y, true);

    if (m_selection.xMode == 2) {
        FillUnits(*m_xUnit, m_selection.xVariable, m_selection.xUnit);
    } else {
        // Both time modes are in minutes, so the unit combo gets a single entry and the stored x
        // unit is not consulted.
        m_xUnit->ResetContent();
        m_xUnit->AddItem(CStr(scrrpttext::kMinutes), 0, false);
        m_xUnit->SetSelection(0, true);
    }
    FillUnits(*m_yUnit, m_selection.yVariable, m_selection.yUnit);

    if (m_statisticCombo) {
        m_statisticCombo->ResetContent();
        for (std::size_t n = 0; n < CScrRpt2DStat::kStatistics; ++n)
            m_statisticCombo->AddItem(CStr(scrrpttext::kStat2DLabelFirst + static_cast<int>(n)),
                                      static_cast<std::int32_t>(n), false);
        m_statisticCombo->SetSelection(std::min<int>(m_statistic, CScrRpt2DStat::kStatistics - 1), true);
    }
    // Skipped while the group is disabled, since enabling the bounds here would undo DisableAll.
    if (m_enabled)
        EnableRangeByCheck();
}

// The bounds are handled last because the base class enables them along with the other fields,
// whatever the range check says.
void CNoviceRpt2DStatSubEditor::EnableAll()
{
    m_enabled = true;
    CSubEditor::EnableAll();
    EnableRangeByCheck();
}

void CNoviceRpt2DStatSubEditor::DisableAll()
{
    m_enabled = false;
    CSubEditor::DisableAll();
}

void CNoviceRpt2DStatSubEditor::EnableRangeByCheck()
{
    // The bounds follow the check box as the user sees it (the bound flag
    // is written only when the field commits).
    bool on = m_selection.xRangeOn != 0;
    // Before the check box has a window, the flag in the record decides.
    if (ui::IControl* check = m_rangeOn->GetWnd())
        on = check->GetCheck() != 0;
    m_xMin->Enable(on);
    m_xMax->Enable(on);
}

// Returns x to the time from the first record and y to the first variable offered, both with unit
// 0. The x range and the statistic are left as they are. xVariable can be 0 here because Refresh
// reads it only in mode 2.
void CNoviceRpt2DStatSubEditor::SetTable(const ScrVariableList* table)
{
    m_hasTable = table != nullptr;
    m_vars = ScrVariableChoices(m_flavour, table);
    m_selection.xMode = 1;
    m_selection.xVariable = 0;
    m_selection.yVariable = m_vars.empty() ? 0 : m_vars.front().id;
    m_selection.xUnit = 0;
    m_selection.yUnit = 0;
    Refresh();
}

void CNoviceRpt2DStatSubEditor::OnXChosen()
{
    const int x = m_x->GetSelection();
    if (x < 0)
        return;
    // A time entry's position is itself the mode, 0 or 1. For a variable the shift is taken off
    // again: with two time entries, entry 4 is m_vars[2].
    if (x < kTimeEntries) {
        m_selection.xMode = static_cast<std::uint16_t>(x);
    } else if (static_cast<std::size_t>(x - kTimeEntries) < m_vars.size()) {
        m_selection.xMode = 2;
        m_selection.xVariable = m_vars[static_cast<std::size_t>(x - kTimeEntries)].id;
    }
    // A unit index means something only for the quantity it was chosen for, so it starts again at
    // 0 before Refresh fills the new list.
    m_selection.xUnit = 0;
    Refresh();
}

void CNoviceRpt2DStatSubEditor::OnYChosen()
{
    const int y = m_y->GetSelection();
    // With no variables offered or nothing selected, the record and the combos stay untouched.
    if (y < 0 || static_cast<std::size_t>(y) >= m_vars.size())
        return;
    m_selection.yVariable = m_vars[static_cast<std::size_t>(y)].id;
    m_selection.yUnit = 0;
    Refresh();
}
