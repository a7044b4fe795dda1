/*
 * Turns a sample's stored report options into finished report pages. The option list is read into
 * report objects, the selected ones with something to show are picked by index, and two passes
 * follow: the first collects limit verdicts for an opening page, the second generates each report
 * under a header of its own. A separate path lists the sample's parameters and settings instead of
 * results. An adapter object offers these functions through IScrSampleReports once
 * InstallScrSampleReports has run.
 */
#include "scriptreports/ScrSampleReportRun.h"

#include "datafiles/CSampleLogBase.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/PlainReportTables.h"
#include "reports/framework/ReportTableBuilders.h"
#include "sample/CScrSample.h"
#include "sample/ScrSampleReports.h"
#include "scriptreports/CScrReportOptList.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/ScrReportLayout.h"
#include "scriptreports/ScrReportTexts.h"
#include "scripttest/ScrTextIds.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <ctime>

namespace {

class CScrSampleReports : public IScrSampleReports {
public:
    // Reads the report list anew on each call and applies the same choice as the generation, so
    // the count is that of the reports GenerateReports would try to add. The verdict page is not
    // counted.
    int CountReports(const CScrSample& sample) override
    {
        return static_cast<int>(FindScrReportsToGenerate(sample, ReadScrSampleReports(sample)).size());
    }
    void GenerateReports(CScrSample& sample, CReportModel& report) override { GenerateScrSampleReport(sample, report); }
    bool AddParameterReport(CScrSample& sample, CReportModel& report) override
    {
        return AddScrSampleParameterReport(sample, report);
    }
};

// Follows the conditions pointer without a test. The generation calls this only after
// FindScrReportsToGenerate has found a report, which it cannot do for a sample without conditions.
const CScrRecordSetPool& TablesOf(const CScrSample& sample)
{
    return sample.GetConditions()->GetScript().GetRecordSet();
}

} // namespace

// Each call builds new report objects that the caller owns. Indexes from FindScrReportsToGenerate
// fit only a list read from the same options.
std::vector<std::unique_ptr<CScrRpt>> ReadScrSampleReports(const CScrSample& sample)
{
    if (!sample.GetReportOptions())
        return {};
    return ReadScrReportList(sample.GetFlavour(), sample.GetReportOptions()->GetReportList().GetBody());
}

// Returns indexes into reports, from 0 and in list order. With three reports of which the second
// is not selected, and the others having items to show, the result is 0 and 2.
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

// The first index of the choice, or -1 when no report qualifies; callers must test for -1 before
// using it as an index.
int FindScrReportToGenerate(const CScrSample& sample, const std::vector<std::unique_ptr<CScrRpt>>& reports)
{
    const std::vector<int> chosen = FindScrReportsToGenerate(sample, reports);
    return chosen.empty() ? -1 : chosen.front();
}

namespace {

// An item passed when none of its checks failed, warned or went
// unevaluated.
bool ScrItemPassed(const SStyledTextList& list)
{
    // A list without verdicts passes, since no entry can break the condition. flags[0] is not
    // looked at, so a verdict with no flag set does not count against the item.
    return std::none_of(list.verdicts.begin(), list.verdicts.end(),
                        [](const SStyledText& v) { return v.flags[1] != 0 || v.flags[2] != 0 || v.flags[3] != 0; });
}

// The verdict report's body: its title, then one table of every checked
// item. When every item passed, the table says so in one line; otherwise
// each item is a section under its name, holding that line when it passed
// and else the checks that did not.
void AddScrVerdictReport(CReportTypeData& report, CReportModel& model, const std::vector<SStyledTextList>& lists)
{
    CReportTextData* title = report.AddText();
    PlaceScrItemBelow(title, nullptr);
    CReportFont& font = title->Font();
    font.style = CReportFont::kBold;
    font.size = 18;
    font.useStyle = 0;
    title->SetText(CStr(scrrpttext::kVerdictReportTitle));
    title->SetRect(SReportRect{30, 0, 775, 20});
    title->AlignCenter();
    CReportOptionsTable table(&report, CStr(scrrpttext::kVerdictTableTitle), 75, 775, model);
    table.SetLabelShare(0.5);
    PlaceScrItemBelow(table.GetTable(), title);
    // An empty vector would also count as all passed. The caller builds this page only when it has
    // at least one list.
    if (std::all_of(lists.begin(), lists.end(), ScrItemPassed)) {
        table.AddRow(CStr(scrrpttext::kAllLimitsPassed), CStr());
        return;
    }
    for (const SStyledTextList& list : lists) {
        table.AddRow(list.title, CStr());
        if (ScrItemPassed(list)) {
            table.AddRow(CStr(scrrpttext::kAllLimitsPassed), CStr());
            continue;
        }
        for (const SStyledText& verdict : list.verdicts)
            if (verdict.HasFlag())
                table.AddRow(verdict.text + u":", ScrVerdictText(verdict));
    }
}

} // namespace

CStr ScrVerdictText(const SStyledText& verdict)
{
    // A failure decides over a warning, a warning over a pass; a limit both
    // failed and warned of says both.
    const bool failed = verdict.flags[1] != 0;
    // Worked through: flags[1] and flags[2] together give the combined text, flags[2] alone the
    // warning, flags[0] alone the pass. With none of these three set the check is reported as not
    // evaluated, which covers a verdict that has only flags[3].
    const bool warned = verdict.flags[2] != 0;
    if (failed && warned)
        return CStr(scrrpttext::kFailedAndWarned);
    if (failed)
        return CStr(scrrpttext::kFailed);
    if (warned)
        return CStr(scrrpttext::kWarning);
    if (verdict.flags[0])
        return CStr(scrrpttext::kPassed);
    return CStr(scrrpttext::kNotEvaluated);
}

namespace {

// The header of the sample's reports and of its parameter listing, which
// has a title of its own and names the file without a label.
void AddScrHeader(const CScrSample& sample, CReportTypeData& report, bool withComment, int titleText, bool labelledFile)
{
    CReportHeaderData* header = report.AddHeader();
    if (!header)
        return;
    // Either pointer may be null here: without data the program and description lines are empty
    // and the start and end times are left out, and without info its pairs and the comment are.
    const CScrCollectedData* data = sample.GetScrCollectedData();
    const CScrSampleInfo* info = sample.GetInfo();
    header->SetTitleText(CStr(titleText));
    header->SetShowTitle(true);
    header->SetShowLogo(false);
    header->SetProgramLine(data ? data->GetProgramName() : CStr());
    header->SetIdentLine(data ? data->GetDescription() : CStr(), CStr(), 0, 0);
    header->SetHeaderNumber(1);
    if (info) {
        header->AddInfoPair(info->GetPrompt(1), info->GetDescription(1));
        // The first description is added whatever its kind; the second and third only when their
        // kind is 0.
        for (int n = 2; n <= 3; ++n)
            if (info->GetDescriptionKind(n) == 0)
                header->AddInfoPair(info->GetPrompt(n), info->GetDescription(n));
    }
    if (data) {
        header->AddInfoPair(CStr(scrrpttext::kStartedLabel), data->GetStartText());
        header->AddInfoPair(CStr(scrrpttext::kEndedLabel), data->GetEndText());
    }
    // This is the time at which the report is made, taken from the clock, not a time of the run.
    CTimeStamp now(os::GetClock().NowUnix());
    header->AddInfoPair(CStr(scrrpttext::kDateLabel), now.GetLocaleText());
    if (labelledFile)
        header->AddFileLine(sample.GetFileSpec().GetFullPath(), CStr(scrrpttext::kSampleFileLabel));
    else
        header->AddFileTableRow(CStr(), CReportHeaderData::FileLineText(sample.GetFileSpec().GetFullPath()));
    if (withComment && info)
        header->SetComment(info->GetComment());
}

} // namespace

void AddScrSampleHeader(const CScrSample& sample, CReportTypeData& report, bool withComment)
{
    AddScrHeader(sample, report, withComment, scrrpttext::kReportHeaderTitle, true);
}

// IsComplete is the one test made before the info, conditions and report options are dereferenced,
// so it has to cover all three. The sections are chained through last; one without rows hands the
// earlier anchor on, so the next section moves up into its place.
bool AddScrSampleParameterReport(const CScrSample& sample, CReportModel& model)
{
    if (!sample.IsComplete())
        return false;
    const CStr name = (FormatFromText(u"%s  :  %s") % CStr(scrrpttext::kExportScriptTitle) %
                       sample.GetFileSpec().GetFileName())
                          .Str();
    model.SetTitle(name);
    CReportTypeData* report = model.AddReportTypeData(name);
    if (!report)
        return false;
    AddScrHeader(sample, *report, true, scrrpttext::kParameterReportTitle, false);
    ScrReportRows info;
    sample.GetInfo()->AddListingRows(info);
    CReportDataItemBase* last = AddScrRowsListing(CStr(scrtext::kInformationTitle), info, report, &model, nullptr);
    ScrReportRows conditions;
    sample.GetConditions()->AddListingRows(conditions);
    last = AddScrRowsListing(CStr(scrtext::kConditionsTitle), conditions, report, &model, last);
    last = sample.GetReportOptions()->AddOptionsTable(report, &model, nullptr, last);
    if (sample.ListsRunData()) {
        ScrReportRows run;
        sample.GetScrCollectedData()->AddReportRows(run);
        last = AddScrRowsListing(CStr(scrtext::kCollectedTitle), run, report, &model, last);
    }
    // A sample without a log, or with a log whose table has no columns, ends the listing at the
    // section before.
    if (const std::shared_ptr<CSampleLogBase> log = sample.GetSampleLog())
        if (SReportTable table = log->GetReportTable(); !table.columns.empty())
            AddReportTablesToReport({table}, report, model, last);
    return true;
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
    // Verdicts are collected before any report page is added, because their page has to come first
    // in the model. Both passes use the same report objects, tables and run.
    for (const int i : chosen) {
        SStyledTextList list = reports[static_cast<std::size_t>(i)]->CheckLimits(tables, run);
        if (list.HasContent())
            verdicts.push_back(std::move(list));
    }
    if (!verdicts.empty()) {
        // When the verdict page cannot be added it is skipped and the reports below are still
        // generated.
        if (CReportTypeData* target = model.AddReportTypeData(CStr(scrrpttext::kVerdictReportTitle))) {
            AddScrSampleHeader(sample, *target, true);
            AddScrVerdictReport(*target, model, verdicts);
        }
    }
    // Second pass: each report under "title - n" (n its place in the list).
    bool any = false;
    for (const int i : chosen) {
        CScrRpt& report = *reports[static_cast<std::size_t>(i)];
        // The number is the place in the whole list, not among the chosen: with indexes 0 and 2
        // chosen, the titles end in "- 1" and "- 3".
        CReportTypeData* target = model.AddReportTypeData(FormatFromText(u"%s - %d") % report.GetTitle() % (i + 1));
        if (!target)
            continue;
        // The first report of the list carries the sample's comment.
        AddScrSampleHeader(sample, *target, i == 0);
        report.Generate(*target, model, nullptr, tables, run, sample.GetSampleLog());
        any = true;
    }
    // True when at least one report page was generated; the verdict page alone does not make it
    // true.
    return any;
}

void InstallScrSampleReports()
{
    // Static, because SetScrSampleReports is handed its address and the object must outlive this
    // call. Calling again installs the same object.
    static CScrSampleReports reports;
    SetScrSampleReports(&reports);
}
