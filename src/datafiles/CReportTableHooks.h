#pragma once
// How parts of a sample that sit below the report framework (the analysis
// conditions, the adsorptive data) put their report tables into a report:
// they describe each table as plain texts (label/value rows, or column
// titles and lines of cells) and the report framework, which owns the report
// model, builds the table items. The framework installs its builder when it
// makes a report model, so whoever holds a report to add tables to finds one
// installed; before any report model exists nothing is installed and there
// is nothing to add to.

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/CStr.h"

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

class CReportTableHooks {
public:
    virtual ~CReportTableHooks() = default;
    // A label/value options table below `last`; without labels the title is
    // hidden and every label blank. Gives the new table (`last` when there
    // are no rows).
    virtual CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel& model,
                                                 CReportDataItemBase* last, const CStr& title, bool showLabels,
                                                 const std::vector<std::pair<CStr, CStr>>& rows) = 0;
    // A standard table of columns with headings (shown or not) and lines of
    // cell texts below `last`; gives the new table (`last` without columns).
    virtual CReportDataItemBase* AddStandardTable(CReportTypeData* report, CReportModel& model,
                                                  CReportDataItemBase* last, const CStr& title, bool headings,
                                                  const std::vector<CStr>& columns,
                                                  const std::vector<std::vector<CStr>>& lines) = 0;
    // The same standard table with headings, each column given its width
    // (report units) and alignment bits (STableColumnInfo's 0 left, 2
    // centred on the decimal point, 4 right, 6 centred). A builder that
    // lays out by itself may ignore the layout.
    struct SColumnLayout {
        std::int32_t width = 100;
        std::uint8_t alignment = 0;
    };
    virtual CReportDataItemBase* AddLaidOutTable(CReportTypeData* report, CReportModel& model,
                                                 CReportDataItemBase* last, const CStr& title,
                                                 const std::vector<CStr>& columns,
                                                 const std::vector<SColumnLayout>& layout,
                                                 const std::vector<std::vector<CStr>>& lines)
    {
        (void)layout;
        return AddStandardTable(report, model, last, title, true, columns, lines);
    }
};

void SetReportTableHooks(CReportTableHooks* hooks);
// The installed builder; null before the first report model.
CReportTableHooks* GetReportTableHooks();
