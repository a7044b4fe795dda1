#include "scriptreports/ScrSampleReportRun.h"

#include "foundation/CFormat.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "sample/CScrSample.h"
#include "sample/ScrSampleReports.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/ScrReportTexts.h"

#include <ctime>

namespace {

class CScrSampleReports : public IScrSampleReports {
public:
    int CountReports(const CScrSample& sample) override
    {
        return FindScrReportToGenerate(sample, ReadScrSampleReports(sample)) >= 0 ? 1 : 0;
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

int FindScrReportToGenerate(const CScrSample& sample, const std::vector<std::unique_ptr<CScrRpt>>& reports)
{
    if (!sample.GetConditions())
        return -1;
    CScrRunRecords run(sample.GetScrCollectedData());
    for (std::size_t i = 0; i < reports.size(); ++i)
        if (reports[i]->IsSelected() && reports[i]->HasShownItems(run))
            return static_cast<int>(i);
    return -1;
}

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
    const int chosen = FindScrReportToGenerate(sample, reports);
    if (chosen < 0)
        return false;
    CScrRpt& report = *reports[static_cast<std::size_t>(chosen)];
    CReportTypeData* target =
        model.AddReportTypeData(FormatFromText(u"%s - %d") % report.GetTitle() % (chosen + 1));
    if (!target)
        return false;
    // The first report of the list carries the sample's comment.
    AddScrSampleHeader(sample, *target, chosen == 0);
    CScrRunRecords run(sample.GetScrCollectedData());
    report.Generate(*target, model, nullptr, TablesOf(sample), run, sample.GetSampleLog());
    return true;
}

void InstallScrSampleReports()
{
    static CScrSampleReports reports;
    SetScrSampleReports(&reports);
}
