#include "scriptreports/ScrSampleReportRun.h"

#include "foundation/CFormat.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportTableBuilders.h"
#include "sample/CScrSample.h"
#include "sample/ScrSampleReports.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/ScrReportLayout.h"
#include "scriptreports/ScrReportTexts.h"

#include <ctime>

namespace {

class CScrSampleReports : public IScrSampleReports {
public:
    int CountReports(const CScrSample& sample) override
    {
        return static_cast<int>(FindScrReportsToGenerate(sample, ReadScrSampleReports(sample)).size());
    }
    void GenerateReports(CScrSample& sample, CReportModel& report) override { GenerateScrSampleReport(sample, report); }
};

const CScrRecordSetPool& TablesOf(const CScrSample& sample)
{
    return sample.GetConditions()->GetScript().GetRecordSet();
}

} // namespace

std::vector<std::unique_ptr<CScrRpt>> ReadScrSampleReports(const CScrSample& sample)
{
    if (!sample.GetReportOptions())
        return {};
    return ReadScrReportList(sample.GetFlavour(), sample.GetReportOptions()->GetReportList().GetBody());
}

std::vector<int> FindScrReportsToGenerate(const CScrSample& sample,
                                          const std::vector<std::unique_ptr<CScrRpt>>& reports)
{
    std::vector<int> chosen;
    if (!sample.GetConditions())
        return chosen;
    CScrRunRecords run(sample.GetScrCollectedData());
    for (std::size_t i = 0; i < reports.size(); ++i)
        if (reports[i]->IsSelected() && reports[i]->HasShownItems(run))
            chosen.push_back(static_cast<int>(i));
    return chosen;
}

int FindScrReportToGenerate(const CScrSample& sample, const std::vector<std::unique_ptr<CScrRpt>>& reports)
{
    const std::vector<int> chosen = FindScrReportsToGenerate(sample, reports);
    return chosen.empty() ? -1 : chosen.front();
}

namespace {

CStr ScrVerdictText(const SStyledText& verdict)
{
    // A failure decides over a warning, a warning over a pass.
    if (verdict.flags[1])
        return CStr(scrrpttext::kFailed);
    if (verdict.flags[2])
        return CStr(scrrpttext::kWarning);
    if (verdict.flags[0])
        return CStr(scrrpttext::kPassed);
    return CStr(scrrpttext::kNotEvaluated);
}

void AddScrVerdictReport(CReportTypeData& report, CReportModel& model, const std::vector<SStyledTextList>& lists)
{
    CReportDataItemBase* last = nullptr;
    for (const SStyledTextList& list : lists) {
        CReportOptionsTable table(&report, list.title, 75, 775, model);
        table.SetLabelShare(0.5);
        PlaceScrItemBelow(table.GetTable(), last);
        for (const SStyledText& verdict : list.verdicts)
            if (verdict.HasFlag())
                table.AddRow(verdict.text, ScrVerdictText(verdict));
        last = table.GetTable();
    }
}

} // namespace

void AddScrSampleHeader(const CScrSample& sample, CReportTypeData& report, bool withComment)
{
    CReportHeaderData* header = report.AddHeader();
    if (!header)
        return;
    const CScrCollectedData* data = sample.GetScrCollectedData();
    const CScrSampleInfo* info = sample.GetInfo();
    header->SetTitleText(CStr(scrrpttext::kReportHeaderTitle));
    header->SetShowTitle(true);
    header->SetShowLogo(false);
    header->SetProgramLine(data ? data->GetProgramName() : CStr());
    header->SetIdentLine(data ? data->GetDescription() : CStr(), CStr(), 0, 0);
    header->SetHeaderNumber(1);
    if (info) {
        header->AddInfoPair(info->GetPrompt(1), info->GetDescription(1));
        for (int n = 2; n <= 3; ++n)
            if (info->GetDescriptionKind(n) == 0)
                header->AddInfoPair(info->GetPrompt(n), info->GetDescription(n));
    }
    if (data) {
        header->AddInfoPair(CStr(scrrpttext::kStartedLabel), data->GetStartText());
        header->AddInfoPair(CStr(scrrpttext::kEndedLabel), data->GetEndText());
    }
    CTimeStamp now(static_cast<std::int64_t>(std::time(nullptr)));
    header->AddInfoPair(CStr(scrrpttext::kDateLabel), now.GetLocaleText());
    header->AddFileLine(sample.GetFileSpec().GetFullPath(), CStr(scrrpttext::kSampleFileLabel));
    if (withComment && info)
        header->SetComment(info->GetComment());
}

bool GenerateScrSampleReport(CScrSample& sample, CReportModel& model)
{
    std::vector<std::unique_ptr<CScrRpt>> reports = ReadScrSampleReports(sample);
    const std::vector<int> chosen = FindScrReportsToGenerate(sample, reports);
    if (chosen.empty())
        return false;
    const CScrRecordSetPool& tables = TablesOf(sample);
    CScrRunRecords run(sample.GetScrCollectedData());
    // First pass: the verdicts of every report to generate; when any has
    // a flag the document opens with the verdict report.
    std::vector<SStyledTextList> verdicts;
    for (const int i : chosen) {
        SStyledTextList list = reports[static_cast<std::size_t>(i)]->CheckLimits(tables, run);
        if (list.HasContent())
            verdicts.push_back(std::move(list));
    }
    if (!verdicts.empty()) {
        if (CReportTypeData* target = model.AddReportTypeData(CStr(scrrpttext::kVerdictReportTitle))) {
            AddScrSampleHeader(sample, *target, false);
            AddScrVerdictReport(*target, model, verdicts);
        }
    }
    // Second pass: each report under "title - n" (n its place in the list).
    bool any = false;
    for (const int i : chosen) {
        CScrRpt& report = *reports[static_cast<std::size_t>(i)];
        CReportTypeData* target = model.AddReportTypeData(FormatFromText(u"%s - %d") % report.GetTitle() % (i + 1));
        if (!target)
            continue;
        // The first report of the list carries the sample's comment.
        AddScrSampleHeader(sample, *target, i == 0);
        report.Generate(*target, model, nullptr, tables, run, sample.GetSampleLog());
        any = true;
    }
    return any;
}

void InstallScrSampleReports()
{
    static CScrSampleReports reports;
    SetScrSampleReports(&reports);
}
