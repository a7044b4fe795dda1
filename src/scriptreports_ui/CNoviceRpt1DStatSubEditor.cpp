/*
 * Runs the group of fields that picks a variable, its unit, a window length and optionally a
 * statistic. Refresh rebuilds the combos from the selection record, and the callbacks write the
 * user's choices back to it, refreshing again when the variable changes because the units depend
 * on it. Combo entries are positions in m_vars, so that list and the variable combo must always
 * change together. The chosen statistic stays in m_statistic and does not reach the record.
 */
#include "scriptreports_ui/CNoviceRpt1DStatSubEditor.h"

#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/CFormat.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <algorithm>

namespace {

// The statistic choice's entry of the largest range: a format of N.
constexpr int kTextWindowRangeChoice = 2700;

} // namespace

// The selection is held by reference and must outlive this editor. The table pointer is not kept,
// only the choices made from it, so a host whose table changes has to call SetTable.
CNoviceRpt1DStatSubEditor::CNoviceRpt1DStatSubEditor(std::int32_t flavour, CKVBaseView* view,
                                                     const ScrVariableList* table, SScr1DSelection& selection,
                                                     std::uint16_t statistic, bool withStatistic)
    : CSubEditor(view), m_flavour(flavour), m_selection(selection), m_statistic(statistic),
      m_withStatistic(withStatistic), m_hasTable(table != nullptr), m_vars(ScrVariableChoices(flavour, table))
{
    m_variable = static_cast<CKVComboBoxField*>(AddField(new CKVComboBoxField(kVariable)));
    m_unit = static_cast<CKVComboBoxField*>(AddField(new CKVComboBoxField(kUnit)));
    auto* window = new CKVNumericEditField<unsigned short>(kWindow, &m_selection.windowMinutes, 3, 0);
    window->SetLimits(1, 999);
    m_window = AddField(window);
    // The largest range's entry names the window length as it is typed.
    window->AddCallback(evValueCommitted, this, [this](zEvent*) {
        FillStatistics();
        return 0;
    });
    if (m_withStatistic) {
        m_statisticCombo = static_cast<CKVComboBoxField*>(AddField(new CKVComboBoxField(kStatistic)));
        m_statisticCombo->AddCallback(evSelChanged, this, [this](zEvent*) {
            OnStatisticChosen();
            return 0;
        });
    }
    m_variable->AddCallback(evSelChanged, this, [this](zEvent*) {
        OnVariableChosen();
        return 0;
    });
    m_unit->AddCallback(evSelChanged, this, [this](zEvent*) {
        // Without a selected entry the combo is taken as unit 0; a negative index cast directly to
        // 16 bits would become a large unit number, such as 65535 for -1.
        m_selection.unit = static_cast<std::uint16_t>(std::max(m_unit->GetSelection(), 0));
        return 0;
    });
}

int CNoviceRpt1DStatSubEditor::EntryOfSelection() const
{
    for (std::size_t i = 0; i < m_vars.size(); ++i)
        if (m_vars[i].id == m_selection.variable)
            return static_cast<int>(i);
    return -1;
}

void CNoviceRpt1DStatSubEditor::Refresh()
{
    m_variable->ResetContent();
    for (std::size_t i = 0; i < m_vars.size(); ++i)
        m_variable->AddItem(m_vars[i].name, static_cast<std::int32_t>(i), false);
    // The variable has to be settled before the units are filled, since the unit list below is
    // looked up by the id in the record.
    int entry = EntryOfSelection();
    if (entry < 0) {
        // Nothing matched: the first entry, and with a table its variable.
        entry = 0;
        if (m_hasTable && !m_vars.empty())
            m_selection.variable = m_vars.front().id;
    }
    m_variable->SetSelection(entry, true);

    m_unit->ResetContent();
    const int units = scrvars::GetUnitCount(m_flavour, m_selection.variable);
    for (int u = 0; u < units; ++u)
        m_unit->AddItem(scrvars::GetUnitText(m_flavour, m_selection.variable, u), u, false);
    m_unit->SetSelection(m_selection.unit < units ? m_selection.unit : 0, true);

    FillStatistics();
    // A disabled group must stay disabled through a refresh, so the window field is touched only
    // while m_enabled is set.
    if (m_enabled)
        EnableWindowByStatistic();
}

// Also runs when a new window length is committed, so that the largest range's entry shows the
// current number, for example 30 after 30 is typed. The other labels are found by adding the
// statistic's number to the first text id, so those texts must be numbered consecutively in
// statistic order.
void CNoviceRpt1DStatSubEditor::FillStatistics()
{
    if (!m_statisticCombo)
        return;
    m_statisticCombo->ResetContent();
    for (std::size_t n = 0; n < CScrRpt1DStat::kStatistics; ++n) {
        const CStr text =
            n == CScrRpt1DStat::kWindowRange
                ? (FormatFromResource(kTextWindowRangeChoice) % static_cast<int>(m_selection.windowMinutes)).Str()
                : CStr(scrrpttext::kStat1DLabelFirst + static_cast<int>(n));
        m_statisticCombo->AddItem(text, static_cast<std::int32_t>(n), false);
    }
    // Selects from m_statistic, so the choice survives the refill; a number beyond the last
    // statistic selects the last one.
    m_statisticCombo->SetSelection(std::min<int>(m_statistic, CScrRpt1DStat::kStatistics - 1), true);
}

// The base class enables every field, the window included, so the rule for the window length has
// to be applied afterwards.
void CNoviceRpt1DStatSubEditor::EnableAll()
{
    m_enabled = true;
    CSubEditor::EnableAll();
    EnableWindowByStatistic();
}

void CNoviceRpt1DStatSubEditor::DisableAll()
{
    m_enabled = false;
    CSubEditor::DisableAll();
}

void CNoviceRpt1DStatSubEditor::EnableWindowByStatistic()
{
    // Without the statistic choice the host says when N matters.
    if (m_withStatistic)
        m_window->Enable(m_statistic == CScrRpt1DStat::kWindowRange);
}

// Starts the variable and unit again, while the window length and the statistic are kept. An empty
// list of choices leaves variable 0 in the record.
void CNoviceRpt1DStatSubEditor::SetTable(const ScrVariableList* table)
{
    m_hasTable = table != nullptr;
    m_vars = ScrVariableChoices(m_flavour, table);
    m_selection.variable = m_vars.empty() ? 0 : m_vars.front().id;
    m_selection.unit = 0;
    Refresh();
}

void CNoviceRpt1DStatSubEditor::OnVariableChosen()
{
    const int e = m_variable->GetSelection();
    if (e < 0 || static_cast<std::size_t>(e) >= m_vars.size())
        return;
    m_selection.variable = m_vars[static_cast<std::size_t>(e)].id;
    // Another variable: its own units, from the first.
    m_selection.unit = 0;
    Refresh();
}

void CNoviceRpt1DStatSubEditor::OnStatisticChosen()
{
    const int n = m_statisticCombo->GetSelection();
    if (n >= 0 && static_cast<std::size_t>(n) < CScrRpt1DStat::kStatistics)
        m_statistic = static_cast<std::uint16_t>(n);
    EnableWindowByStatistic();
}
