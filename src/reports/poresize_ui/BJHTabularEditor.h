#pragma once
// The tabular-report options of a BJH or Dollimore-Heal report (template
// 5129): the interval choice (11171 the fixed pore-size table, 11172 the
// calculated intervals), the fixed table's editor (11174, enabled only with
// the fixed table chosen) and the column choice (11173, the column dialog,
// restored when cancelled). Undo puts the interval choice back as it was on
// opening.

#include <functional>

#include "reports/poresize_ui/CPoreSizeEditor.h"

class CBJHBaseReportType;

class BJHTabularEditor : public CPoreSizeEditor {
public:
    static constexpr int kTemplate = 5129;
    enum : unsigned { kFixedTable = 11171, kCalculated = 11172, kColumns = 11173, kEditTable = 11174 };

    BJHTabularEditor(CContainer* host, CBJHBaseReportType* type);
    static void RegisterTemplate();

    void Undo() override;
    // The two buttons' work.
    Editor* OpenPoreTable();
    bool RunColumns();

    std::function<void()> onChanged;

private:
    CBJHBaseReportType* m_type;
    std::uint16_t m_savedChoice;
};
