#pragma once
// The one-variable choice of a statistic, as a group of fields of the form
// that hosts it: the variable (combo 1570), its unit (1578), the window
// length N in minutes of the largest range (1577, 1 to 999) and, when the
// host asks for it, the statistic (2297: mean .. duration, then the
// largest range within N minutes). The one-variable statistics item's
// editor and the summary variable's editor both choose through it.
//
// The variable, the unit and the window length are written into the
// selection record as they change (the host's snapshot undoes them on
// Cancel); the statistic is held here until the host takes it on OK.
//
// The variables offered are those of the table's variable list, or every
// variable of the script flavour without one; variables without a name are
// left out. A stored variable that is not offered chooses the first entry,
// and with a table its id becomes the selection's. Another variable offers
// its own units from the first.
//
// With the statistic choice the window length is enabled only while the
// largest range (statistic 6) is chosen; without it, the host decides (the
// item editor enables it with the largest range's show check).

#include "forms/CKVBaseView.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports_ui/ScrReportEditors.h"

#include <cstdint>
#include <vector>

class CKVComboBoxField;

class CNoviceRpt1DStatSubEditor : public CSubEditor {
public:
    enum : unsigned { kVariable = 1570, kWindow = 1577, kUnit = 1578, kStatistic = 2297 };

    CNoviceRpt1DStatSubEditor(std::int32_t flavour, CKVBaseView* view, const ScrVariableList* table,
                              SScr1DSelection& selection, std::uint16_t statistic, bool withStatistic);

    // Fills the choices from the selection (the host's fields update).
    void Refresh() override;
    // Enables every field, then the window length by the statistic.
    void EnableAll() override;
    void DisableAll() override;
    // Another table (or none): the variable choice starts again from the
    // table's first variable, unit 0.
    void SetTable(const ScrVariableList* table);

    // The statistic chosen (0 to 6); the one given while none was chosen.
    std::uint16_t GetStatistic() const { return m_statistic; }
    // The variables offered, in combo order.
    const std::vector<SScrVariableChoice>& GetChoices() const { return m_vars; }

private:
    void OnVariableChosen();
    void OnStatisticChosen();
    void FillStatistics();
    void EnableWindowByStatistic();
    int EntryOfSelection() const;

    std::int32_t m_flavour;
    SScr1DSelection& m_selection;
    std::uint16_t m_statistic;
    bool m_withStatistic;
    bool m_hasTable = false;
    bool m_enabled = true;
    std::vector<SScrVariableChoice> m_vars;
    CKVComboBoxField* m_variable = nullptr;
    CKVComboBoxField* m_unit = nullptr;
    CKVComboBoxField* m_statisticCombo = nullptr;
    CKVField* m_window = nullptr;
};
