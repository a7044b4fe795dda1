#pragma once
// The two-variable choice of a statistic, as a group of fields of the form
// that hosts it: x (combo 1571: the record time, the time from the first
// record, then the variables), its unit (1579), y (1580: the variables),
// its unit (1581), the x range (check 1572 with the minimum 1574 and the
// maximum 1575, enabled while it is set; a minimum typed above the maximum,
// or a maximum below the minimum, is marked as it is typed) and, when the
// host asks for it,
// the statistic (2306: slope .. largest difference x - y). The two-variable
// statistics item's editor and the summary variable's editor both choose
// through it.
//
// Every choice but the statistic is written into the selection record as
// it changes (the host's snapshot undoes it on Cancel): a time entry sets
// the x mode (0 record time, 1 time from the first record) and leaves the x
// unit at "min"; a variable sets x mode 2 and the x variable, and offers
// its units from the first. The statistic is held here until the host
// takes it on OK.
//
// The variables offered are those of the table's variable list, or every
// variable of the script flavour without one, nameless ones left out. An x
// variable that is not offered falls back to the time from the first
// record; a y variable that is not offered chooses the first entry, and
// with a table its id becomes the selection's.

#include "forms/CKVBaseView.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports_ui/ScrReportEditors.h"

#include <cstdint>
#include <vector>

class CKVComboBoxField;

class CNoviceRpt2DStatSubEditor : public CSubEditor {
public:
    enum : unsigned {
        kX = 1571, kRangeOn = 1572, kXMin = 1574, kXMax = 1575, kXUnit = 1579, kY = 1580, kYUnit = 1581,
        kStatistic = 2306,
    };
    // The x choice's first two entries are the time axes.
    static constexpr int kTimeEntries = 2;

    CNoviceRpt2DStatSubEditor(std::int32_t flavour, CKVBaseView* view, const ScrVariableList* table,
                              SScr2DSelection& selection, std::uint16_t statistic, bool withStatistic);

    // Fills the choices from the selection (the host's fields update).
    void Refresh() override;
    // Enables every field, then the x range's bounds by its check.
    void EnableAll() override;
    void DisableAll() override;
    // Another table (or none): x goes back to the time from the first
    // record, y to the table's first variable, both units to 0.
    void SetTable(const ScrVariableList* table);

    // The statistic chosen (0 to 14); the one given while none was chosen.
    std::uint16_t GetStatistic() const { return m_statistic; }
    const std::vector<SScrVariableChoice>& GetChoices() const { return m_vars; }

private:
    void OnXChosen();
    void OnYChosen();
    void EnableRangeByCheck();
    int EntryOf(std::uint16_t id) const;
    void FillUnits(CKVComboBoxField& combo, std::uint16_t id, int select);

    std::int32_t m_flavour;
    SScr2DSelection& m_selection;
    std::uint16_t m_statistic;
    bool m_hasTable = false;
    bool m_enabled = true;
    std::vector<SScrVariableChoice> m_vars;
    CKVComboBoxField* m_x = nullptr;
    CKVComboBoxField* m_xUnit = nullptr;
    CKVComboBoxField* m_y = nullptr;
    CKVComboBoxField* m_yUnit = nullptr;
    CKVComboBoxField* m_statisticCombo = nullptr;
    CKVField* m_rangeOn = nullptr;
    CKVField* m_xMin = nullptr;
    CKVField* m_xMax = nullptr;
};
