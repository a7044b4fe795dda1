/*
 * Holds the SPC options as one record and runs the reports chosen in them. A run goes from
 * RunReport to GenerateReports, which computes the series if needed, numbers equal charts, and
 * lets each selected report type write its items into a document that is then sent to the
 * destination. The sample series is shared state: the report headers, the load question and the
 * saved record depend on whether it holds values. The two user questions and the settings-file
 * answers are shared by all options objects, not kept per object.
 */
#include "spc/CSPCReportOpt.h"
#include "spc/OldSPCData.h"

#include <algorithm>

#include "datafiles/CFileSubsystem.h"
#include "datafiles/ProfileSettings.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportDispatch.h"
#include "foundation/CUserMessage.h"
#include "platform/os/DataRoot.h"
#include "reports/framework/ReportTableBuilders.h"
#include "spc/CSPCGraphSet.h"
#include "spc/CSPCReport.h"

// The folder the SPC documents live in: the file subsystem's folder of their
// kind, or before it has set its folders, the SPC kind's own sub-folder of
// the data root.
CStr SPCDocumentFolder()
{
    CStr folder;
    if (CFileSubsystem* files = GetFileSubsystem())
        folder = files->GetSelectorInfo(21).GetFolder();
    // This also catches a file subsystem that exists but returned an empty folder, not just a
    // missing one.
    if (folder.IsEmpty())
        folder = CStr::FromUtf8(os::GetDataRoot() + "/spc/");
    return folder;
}

namespace {

CSPCReportOpt::SaveQuestion& Question()
{
    // A function-local static is built on first use, so a question can be installed at any time,
    // even during start-up. It starts empty, and callers test it before calling.
    static CSPCReportOpt::SaveQuestion question;
    return question;
}

constexpr int kProgramNameText = 38879;
// The version of the report-options record whose body the options begin with.
constexpr std::uint8_t kReportOptionsVersion = 4;
CSPCReportOpt::LoadQuestion& LoadAsk()
{
    static CSPCReportOpt::LoadQuestion question;
    return question;
}

const CStr kPublic = u"public"_s;
const CStr kAskKey = u"AskAboutSPCWrite"_s;
const CStr kWriteKey = u"WriteSPCRecalc"_s;

CStr TimeText(std::int64_t seconds)
{
    // A time of zero or below counts as no time and gives text 2293 instead of a date.
    if (seconds <= 0)
        return CStr(2293);
    CTimeStamp stamp(seconds);
    return stamp.GetLocaleText();
}

} // namespace

// The sample list takes its group from the variable list, so m_variables must stay declared before
// m_samples in the class, and the pointer passed in must not be null. The series receives this
// object while it is still being constructed.
CSPCReportOpt::CSPCReportOpt(const CReportListBase* prototypes, std::unique_ptr<CBaseSPCVarList> variables)
    : CReportOptionsBase(prototypes), m_variables(std::move(variables)),
      m_samples(m_variables->GetSampleGroup()), m_series(this)
{
}

void CSPCReportOpt::SetDefaults()
{
    CReportOptionsBase::SetDefaults();
    m_recalculate = 1;
    m_pointLabels = 0;
    m_variables->SetDefaults();
    m_samples.SetDefaults();
    m_destination.SetDefaults();
    m_series.SetDefaults();
}

std::uint32_t CSPCReportOpt::GetSize() const
{
    // The 4 is the two u16 switches. A field added to WriteBody must be added here and in ReadBody
    // too.
    return CReportOptionsBase::GetSize() + 4 + m_samples.GetSize() + m_variables->GetSize() +
           m_destination.GetSize() + m_series.GetSize();
}

bool CSPCReportOpt::ReadBody(std::istream& is)
{
    // The options' body always begins with the report-options body as
    // written today (with its sub-version), whatever the SPC record's own
    // version byte says; the base decides that layout from the version
    // byte, so it is shown the report options' current version meanwhile.
    const std::uint8_t version = GetVersionByte();
    SetVersionByte(kReportOptionsVersion);
    const bool base = CReportOptionsBase::ReadBody(is);
    // Restored before the result is tested, so a failed read also leaves the record with its own
    // version.
    SetVersionByte(version);
    if (!base)
        return false;
    m_recalculate = bin::Read<std::uint16_t>(is);
    m_pointLabels = bin::Read<std::uint16_t>(is);
    // The order must match WriteBody, as each record starts where the previous one ended. The
    // first failure stops the chain, leaving the later records unread.
    return is && m_samples.Read(is) && m_variables->Read(is) && m_destination.Read(is) && m_series.Read(is);
}

bool CSPCReportOpt::WriteBody(std::ostream& os) const
{
    if (!CReportOptionsBase::WriteBody(os))
        return false;
    bin::Write(os, m_recalculate);
    bin::Write(os, m_pointLabels);
    return os && m_samples.Write(os) && m_variables->Write(os) && m_destination.Write(os) && m_series.Write(os);
}

void CSPCReportOpt::AddSubclassListingRows(CReportOptionsTable& table) const
{
    table.AddBlankRow();
    bool first = true;
    // The series as a run takes it: with the whole-folder switch, the
    // folder's samples as they are now.
    for (const CFileSpec& path : m_samples.GetSampleFiles()) {
        // Only the first row carries the label; the rows below it leave that column empty.
        table.AddRow(first ? CStr(3742) : CStr(), path.GetFullPath());
        first = false;
    }
    // Still true when no sample was listed: the label then gets a row with an empty value.
    if (first)
        table.AddRow(3742, CStr());
    table.AddBlankRow();
    first = true;
    for (const auto& variable : m_variables->GetVariables()) {
        // Id 0 marks an entry without a variable, which gets no row.
        if (variable->GetId() == 0)
            continue;
        table.AddRow(first ? CStr(3741) : CStr(), variable->GetLabel(1));
        first = false;
    }
    table.AddBlankRow();
    table.AddYesNoRow(3743u, m_recalculate != 0);
    table.AddYesNoRow(3744u, m_pointLabels != 0);
}

std::shared_ptr<CSPCData> CSPCReportOpt::ComputeSampleData(const CFileSpec& path,
                                                           const std::vector<std::uint16_t>& ids)
{
    (void)ids;
    // The base kind only ties the record to its path; an override uses the ids to fill in values.
    return std::make_shared<CSPCData>(path);
}

void CSPCReportOpt::SetSaveQuestion(SaveQuestion question)
{
    Question() = std::move(question);
}

void CSPCReportOpt::SetLoadQuestion(LoadQuestion question)
{
    LoadAsk() = std::move(question);
}

bool CSPCReportOpt::MayLoadOtherOptions() const
{
    // The order of the tests matters: the user is asked only when there are values to lose and a
    // question is installed.
    return m_series.IsEmpty() || !LoadAsk() || LoadAsk()();
}

bool CSPCReportOpt::PrepareSeriesForSave()
{
    // Example: recalculate 0, a filled series and a first save answered with confirmed and
    // dontAskAgain both true. The settings become 0 for asking and 1 for writing, so the next save
    // skips the question, reads 1 and keeps the values.
    bool keep = m_recalculate == 0 && !m_series.IsEmpty();
    if (keep) {
        const bool ask = profile::ReadInt(kPublic, kAskKey, 1) == 1;
        if (ask && Question()) {
            const SSPCSaveAnswer answer = Question()();
            profile::WriteInt(kPublic, kAskKey, answer.dontAskAgain ? 0 : 1);
            profile::WriteInt(kPublic, kWriteKey, answer.confirmed ? 1 : 0);
            keep = answer.confirmed;
        } else {
            keep = profile::ReadInt(kPublic, kWriteKey, 1) == 1;
        }
    }
    // This empties the series in memory, not just in the file, so the next report run has to
    // compute it again.
    if (!keep)
        m_series.SetDefaults();
    return keep;
}

std::vector<CSPCReport*> CSPCReportOpt::GetSPCReports() const
{
    // The pointers are borrowed from the report list and are valid only while its entries live.
    std::vector<CSPCReport*> reports;
    const CReportListBase& list = GetReportList();
    for (std::uint16_t i = 0; i < list.GetCount(); ++i)
        if (auto* report = dynamic_cast<CSPCReport*>(list.GetAt(i)))
            reports.push_back(report);
    return reports;
}

void CSPCReportOpt::NumberEqualGraphSets()
{
    std::vector<CSPCGraphSet*> charts;
    for (CSPCReport* report : GetSPCReports())
        if (auto* chart = dynamic_cast<CSPCGraphSet*>(report)) {
            // Reset on unselected charts too, so that a number from an earlier run does not linger
            // in their titles.
            chart->SetInstanceNumber(0);
            if (IsReportSelected(chart->GetReportId()))
                charts.push_back(chart);
        }
    // Example: of three selected charts the first and third are equal. The first counts 2 equal
    // with place 1, the second counts only itself and gets 0, the third gets place 2. Comparing a
    // chart with itself has to succeed, since that is where its place is taken.
    for (CSPCGraphSet* chart : charts) {
        unsigned equal = 0, place = 0;
        for (CSPCGraphSet* other : charts) {
            if (!chart->IsSameChart(other))
                continue;
            ++equal;
            if (other == chart)
                place = equal;
        }
        chart->SetInstanceNumber(equal > 1 ? place : 0);
    }
}

void CSPCReportOpt::FillReportHeader(CReportHeaderData& header, const CFileSpec& optionsPath) const
{
    header.SetTitleText(GetHeaderText());
    header.SetShowTitle(GetHeaderTextShown() != 0);
    header.SetShowLogo(GetLogoShown() != 0);
    if (GetLogoShown() && !GetLogoFile().IsEmpty()) {
        header.SetLogoFile(GetLogoFile());
        header.SetLogoSize(GetLogoHeight(), GetLogoWidth());
    }
    if (!optionsPath.IsEmpty()) {
        // The reader of a printed report can find the options again; a file
        // not yet written is named where the SPC documents are kept (where
        // Save puts it), not the data root above them.
        CFileSpec shown(optionsPath);
        if (!shown.FileExists())
            shown.SetFolder(SPCDocumentFolder());
        header.AddFileLine(shown.GetFullPath(), CStr());
    }
    header.SetProgramLine(CStr(kProgramNameText));
    header.SetIdentLine(CStr(), CStr(), 0, 0);
    header.SetHeaderNumber(1);
    CTimeStamp now;
    // Both times come from the series, so it must be computed before the header is filled.
    header.AddInfoPair(CStr(2294), TimeText(m_series.GetFirstTime()));
    header.AddInfoPair(CStr(2295), TimeText(m_series.GetLastTime()));
    header.AddInfoPair(CStr(2296), now.GetLocaleText());
}

std::size_t CSPCReportOpt::GenerateReports(CReportModel& model, std::vector<CStr>* messages,
                                           const CFileSpec& optionsPath)
{
    if (m_recalculate || m_series.IsEmpty())
        m_series.Compute();
    // Without a single sample's values there is nothing to chart or list.
    if (m_series.IsEmpty()) {
        if (messages)
            messages->push_back(CStr(kNoSeriesText));
        return 0;
    }
    // Must come before the loop, because a chart's caption is its title, which includes the
    // instance number.
    NumberEqualGraphSets();
    std::size_t added = 0;
    for (CSPCReport* report : GetSPCReports()) {
        if (!IsReportSelected(report->GetReportId()))
            continue;
        // The report objects outlive a run, so errors of the previous one are dropped before new
        // ones are added.
        report->ClearErrors();
        const unsigned items = report->GetItemCount();
        const bool errorItem = items == 0;
        if (errorItem)
            report->AddErrorId(kNoOutputText);
        // A report with 0 items still makes one pass, k = 0, giving a single error report named
        // after the type and text 3111. With 3 items k runs from 0 to 2.
        for (unsigned k = 0; k < std::max(items, 1u); ++k) {
            const CStr name = errorItem ? (FormatFromText(u"%s : %s") % report->GetName() % CStr(kErrorItemText)).Str()
                                        : report->GetItemCaption(k);
            CReportTypeData* data = model.AddReportTypeData(name);
            if (!data)
                continue;
            CReportHeaderData* header = data->AddHeader();
            if (!header)
                break;
            FillReportHeader(*header, optionsPath);
            if (errorItem)
                report->DoError(*data, model, header);
            else
                report->DoSPCReport(k, m_series, m_samples, model, *data);
            // Error reports count as well, so RunReport still sends a document that holds nothing
            // else.
            ++added;
        }
    }
    return added;
}

bool CSPCReportOpt::RunReport(const CFileSpec& optionsPath)
{
    // An empty sample list is turned away before a document is built. A list whose files give no
    // values is found only later, by GenerateReports.
    const std::vector<CFileSpec> series = m_samples.GetSampleFiles();
    if (series.empty()) {
        CUserMessage::ShowErrorId(kNoSeriesText);
        return false;
    }
    // The export lands beside the first sample of the series.
    CFileSpec source(series.front());
    if (source.FolderExists())
        source.SetBaseName(u"SPC"_s);
    // Held by a shared pointer because the document is handed on to the destination after the
    // reports are made.
    auto document = std::make_shared<CReportModel>();
    document->SetTitle(CStr(2656) + optionsPath.GetCompactPath(54));
    std::vector<CStr> messages;
    const std::size_t made = GenerateReports(*document, &messages, optionsPath);
    // No sample gave values (every listed file gone or unreadable): said
    // first, then that no report was made.
    for (const CStr& message : messages)
        CUserMessage::ShowError(message);
    if (made == 0) {
        CUserMessage::ShowError((FormatFromResource(kNoOutputText) % source.GetFolder()).Str());
        return false;
    }
    // Success means that the destination returned an object; reports that were made but not
    // delivered give false.
    return SendReportToDestination(document, m_destination, &source, 0) != nullptr;
}
