#pragma once
// CScrRptSummary: the summary report (kind 2) of a script test: an ordered
// list of summary variables (statistics of recorded tables) and of
// sub-reports (formulas over them with pass/warning/fail limits). Printed
// as a centred title followed by one result table per shown sub-report;
// its verdicts are those of the shown sub-reports.
//
// Record, version 1: title (CStr record), selected (1 byte), variable
// count and sub-report count (32 bits each), then each variable's record
// and each sub-report's record (version byte and body, no kind code).

#include "scriptreports/CScrRpt.h"
#include "scriptreports/CScrRptSummaryVar.h"
#include "scriptreports/CScrSummarySubRpt.h"

namespace ui {
class IWindow;
}

class CScrRptSummary : public CScrRpt {
public:
    explicit CScrRptSummary(std::int32_t flavour);
    ~CScrRptSummary() override;

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }

    EKind GetKind() const override { return kSummary; }
    void Accept(IScrRptVisitor& visitor) override { visitor.Visit(*this); }
    CStr GetTitle() const override { return m_title; }
    void SetTitle(const CStr& title) { m_title = title; }
    bool IsSelected() const override { return m_selected != 0; }
    void SetSelected(bool on) override { m_selected = on ? 1 : 0; }
    std::unique_ptr<CScrRpt> Clone() const override;
    // The summary editor, when the window library installed one.
    bool HasEditor() const override;
    bool Edit(ui::IWindow* parent, const CScrRecordSetPool& tables) override;
    // The title, then the result table of every shown sub-report. Nothing
    // (previous) when the run has no recorded table to evaluate on.
    CReportDataItemBase* Generate(CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous,
                                  const CScrRecordSetPool& tables, CScrRunRecords& run,
                                  const std::shared_ptr<CSampleLogBase>& log) override;
    bool HasShownItems(const CScrRunRecords& run) const override;
    // The listing: the summary's own table (its title and check mark),
    // then every sub-report's settings.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;
    // The verdicts of the shown sub-reports that have one; without a
    // recorded table a single "not evaluated" under the title.
    SStyledTextList CheckLimits(const CScrRecordSetPool& tables, CScrRunRecords& run) const override;

    std::int32_t GetFlavour() const { return m_flavour; }
    ScrSummaryVariables& Variables() { return m_variables; }
    const ScrSummaryVariables& Variables() const { return m_variables; }
    std::vector<std::unique_ptr<CScrSummarySubRpt>>& SubReports() { return m_subReports; }
    const std::vector<std::unique_ptr<CScrSummarySubRpt>>& SubReports() const { return m_subReports; }
    // A new variable or sub-report of this summary (not yet in its list).
    std::unique_ptr<CScrRptSummaryVar> NewVariable() const;
    std::unique_ptr<CScrSummarySubRpt> NewSubReport() const;

private:
    // The run's tables (0 to 127).
    static constexpr std::size_t kRunTables = 128;
    // The first position of the table list that holds a definition, when
    // the run has a table there: what the summary is evaluated on; or -1.
    int FirstDefinedTable(const CScrRecordSetPool& tables) const;

    std::int32_t m_flavour;
    CStr m_title;
    std::uint8_t m_selected = 1;
    ScrSummaryVariables m_variables;
    std::vector<std::unique_ptr<CScrSummarySubRpt>> m_subReports;
};
