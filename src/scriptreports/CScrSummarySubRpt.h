#pragma once
// CScrSummarySubRpt: one result of a summary report: a named formula over
// the summary's variables, the unit and decimals of its value, and four
// limits (0 lower fail, 1 lower warning, 2 upper fail, 3 upper warning),
// each with its own message. Item kind 5; it is generated and checked by
// its summary, which hands it the run's records and the table list.
//
// Status of a result: 0 no limit on, 1 pass, 2 fail (a fail limit is
// violated), 3 warning (only a warning limit is violated), 4 not available
// (a band statistic that could not be computed).
//
// Record, version 2: title, name, formula, units (CStr records), decimals
// (16 bits), the four limit switches (16 bits each), the four limits
// (doubles), the four messages, copy count (32 bits), the show-if record.
// Versions 0 and 1 hold a single condition number in place of the show-if
// record.

#include "scriptreports/CScrRptItem.h"
#include "scriptreports/CScrRptSummaryVar.h"

#include <array>

class CReportOptionsTable;
class CScrRunRecords;
class CSymExpressionContextScrFormula;

class CScrSummarySubRpt : public CScrRptItem {
public:
    enum EStatus : int { kNoLimit = 0, kPass = 1, kFail = 2, kWarn = 3, kNotAvailable = 4 };
    enum ELimit : std::size_t { kLowerFail = 0, kLowerWarn = 1, kUpperFail = 2, kUpperWarn = 3 };

    // variables: the owning summary's list (kept by reference).
    CScrSummarySubRpt(std::int32_t flavour, const ScrSummaryVariables& variables);
    // Copies every setting but the copy count; name and title get "-Copy"
    // and the source's copy count.
    CScrSummarySubRpt(const CScrSummarySubRpt& other);
    CScrSummarySubRpt& operator=(const CScrSummarySubRpt&) = delete;
    std::unique_ptr<CScrSummarySubRpt> Duplicate();

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }
    EKind GetKind() const override { return kSummarySub; }

    // Through the item interface a sub-report has no run to evaluate its
    // formula on; its summary generates it (GenerateFor). Adds nothing.
    CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                  const ScrVariableList& variables, const CScrTableRecords& records,
                                  const std::shared_ptr<CSampleLogBase>& log) override;
    // The listing: title, show-if, name, formula, limits, units, decimals
    // and the variables the formula names with their statistics.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;
    // The result rows on the run put into the table (its rows replaced):
    // the printed report's table and the live view's.
    void FillResultTable(CReportOptionsTable& table, CScrRunRecords& run, const CScrRecordSetPool& tables) const;
    // The result table (titled with the title) below previous.
    CReportDataItemBase* GenerateFor(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                     CScrRunRecords& run, const CScrRecordSetPool& tables) const;

    // Status and status text of a value against the limits: the warning
    // pair, then the fail pair, upper before lower; a later violation
    // overrides an earlier one, so a fail limit decides over a warning.
    int ClassifyValue(double value, CStr& statusText) const;
    // The result row's value (status text, the value and the limits) and
    // the status.
    int FormatResult(double value, CStr& rowValue) const;
    // The label/value rows of the result on the run (none: a check, every
    // variable 0): with a valid result the formula, the result and the
    // shown variables' lines; otherwise the name and the error text.
    std::vector<std::pair<CStr, CStr>> ResultRows(CScrRunRecords* run, const CScrRecordSetPool* tables) const;
    // The verdict on the run: the title with the status's flag; no flag
    // for status 0; not evaluated when the formula gives no result.
    SStyledText CheckRun(CScrRunRecords* run, const CScrRecordSetPool* tables) const;
    // The editors' check: the formula parsed and evaluated with every
    // variable 0. Appends the problems to errors; true when there were none.
    bool CheckFormula(CStr& errors) const;
    // The name followed by ":" unless it ends with one.
    CStr GetRowLabel() const;
    // The owning summary's variables, which the formula names.
    const ScrSummaryVariables& GetVariables() const { return m_variables; }

    std::int32_t copyCount = 0;
    CStr name;
    CStr units;
    std::uint16_t decimals = 9;
    CStr formula;
    std::array<std::uint16_t, 4> limitOn{};
    std::array<CStr, 4> limitMessage;
    std::array<double, 4> limitValue{};

private:
    const ScrSummaryVariables& m_variables;
};
