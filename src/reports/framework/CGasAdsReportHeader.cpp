/*
 * Fills the header block at the top of each report: title, logo, program and instrument lines,
 * file table, info pairs, notes and degas table. The sample's facts are taken once at
 * construction, while the report options are read again on every fill. Filling is const and runs
 * once per report, so the results of file lookups are kept in m_fileTexts and reused while the
 * names stay the same. Rows and pairs are added in a fixed sequence, so moving a call changes the
 * order in which the header receives them. Two free functions at the end do the naming and the
 * header of user-defined reports, without a sample.
 */
#include "reports/framework/CGasAdsReportHeader.h"
#include "reports/framework/ReportTextIds.h"

#include "datafiles/CFileSpec.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/DataRoot.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"

#include <string>

namespace {

using reporttext::kTextYes;
using reporttext::kTextNo;
using reporttext::kTextSampleFile;
constexpr int kTextProgramSuffix = 2557;
constexpr int kTextSeconds = 10278;
constexpr int kTextMinutesUnit = 10279;
constexpr int kTextNone = 6690;
constexpr char16_t kNotOtherAnalyzer[] = u"INTERNAL: Not Halvard";

CStr Text(int n) { return CStr(n); }
CStr YesNo(bool on) { return CStr(on ? kTextYes : kTextNo); }
// A whole number as "%d" writes it.
CStr Whole(long long n)
{
    return CStr::FromUtf8(std::to_string(n));
}
// "value unit", "value method": two texts and a blank between them.
CStr Joined(const CStr& a, const CStr& b)
{
    CStr text = a;
    text.AppendChar(u' ');
    text.Append(b);
    return text;
}

} // namespace

CGasAdsReportHeader::CGasAdsReportHeader(const IReportSample& sample)
    : m_sample(sample), m_options(sample.GetReportOptions())
{
    // A snapshot: changes to the sample after this point do not reach the header.
    sample.FillHeaderFacts(m_facts);
}

// For methods 0, 1 and 6 the text depends on whether both values were measured. An unknown method
// gives an empty text, so a pair built with Joined then ends in a blank after the value.
CStr CGasAdsReportHeader::FreeSpaceMethodText(std::int32_t method, bool bothMeasured)
{
    switch (method) {
    case 2: return Text(6935);
    case 3: return Text(6690);
    case 4:
    case 5: return Text(6936);
    case 7: return Text(6701);
    case 0:
    case 1:
    case 6: return Text(bothMeasured ? 6934 : 8267);
    default: return CStr();
    }
}

void CGasAdsReportHeader::Fill(CReportHeaderData& header) const
{
    FillGeneral(header);
    FillPairs(header);
    AddInstrumentModelLine(header);
    const SReportHeaderFacts& f = m_facts;
    if (!f.remark.IsEmpty())
        header.SetComment(f.remark); // the block puts text 1829 and a blank before it
    if (f.sampleStatus == 4)
        header.AddNoteLine(Text(1496) + Text(2549));
    if (f.collectedMarker)
        header.AddNoteLine(Text(1496) + Text(6875));
    // Needs both a degas kind of 0 or 2 and the shown flag; otherwise the prep table is left as it
    // is.
    if ((f.degasKind == 0 || f.degasKind == 2) && f.degasTableShown) {
        // The columns have to exist before the headings and cells below can address them.
        header.SetPrepColumns(4);
        const CStr headings[4] = {Text(8325), (FormatFromResource(8326) % f.temperatureUnit).Str(),
                                  (FormatFromResource(8327) % f.temperatureUnit).Str(), Text(8328)};
        CReportTableData* table = header.GetPrepTable();
        // The degas table is read by its headings (step, temperatures with
        // their unit, hold time); the header's other tables have none.
        if (table)
            table->ShowColumnHeadings(true);
        // The headings go to the last four columns, counted from the end: in a table of six
        // columns they land on indexes 2 to 5.
        for (std::size_t c = 0; c < 4 && table; ++c)
            if (STableColumnInfo* info = table->GetColumn(table->GetColumnCount() - 4 + c))
                info->heading = headings[c];
        // Each step adds one cell to each of the four columns, which keeps the rows aligned. Steps
        // are numbered from 1 in the table.
        for (std::size_t i = 0; i < f.degasSteps.size(); ++i) {
            header.AddPrepCell(0, (CFormat(u"%d") % (i + 1)).Str());
            header.AddPrepCell(1, f.degasSteps[i].soakTemperature);
            header.AddPrepCell(2, f.degasSteps[i].rampRate);
            header.AddPrepCell(3, f.degasSteps[i].soakTime);
        }
    }
}

void CGasAdsReportHeader::FillGeneral(CReportHeaderData& header) const
{
    const SReportHeaderFacts& f = m_facts;
    if (m_options) {
        header.SetTitleText(m_options->GetHeaderText());
        header.SetShowTitle(m_options->GetHeaderTextShown() != 0);
        // The logo file as named, else the file of that name beside the program.
        SFileTexts& known = m_fileTexts;
        const CStr logoName = m_options->GetLogoFile();
        // The disk is searched only on the first fill or when the logo name changes, not for every
        // report of a run. A file that appears later under the same name is therefore not noticed
        // by this object.
        if (!known.logoKnown || known.logoName != logoName) {
            CFileSpec logo(logoName);
            if (!logo.IsEmpty() && !logo.FileExists()) {
                CFileSpec beside(CStr::FromUtf8(os::GetProgramDir()) + CStr(u"/"));
                beside.SetFileName(logo.GetFileName());
                logo = beside;
            }
            known.logoKnown = true;
            known.logoName = logoName;
            // An empty path records that no file was found, so a failed search is remembered too.
            known.logoPath = !logo.IsEmpty() && logo.FileExists() ? logo.GetFullPath() : CStr();
        }
        // The size and the user's show setting apply only once the logo file has been accepted; in
        // the other cases the logo is hidden.
        if (!known.logoPath.IsEmpty() && header.SetLogoFile(known.logoPath)) {
            header.SetShowLogo(m_options->GetLogoShown() != 0);
            header.SetLogoSize(m_options->GetLogoHeight(), m_options->GetLogoWidth());
        } else {
            header.SetShowLogo(false);
        }
    } else {
        header.SetShowLogo(false);
    }
    CStr program = f.programName;
    // Takes the suffix text out of the program name before it is shown.
    program.RemoveFirst(Text(kTextProgramSuffix));
    header.SetProgramLine(program);
    // With sample status 4 the instrument number is passed as 0, and the port is passed as 0
    // unless option1046 is set.
    header.SetIdentLine(f.instrumentText, f.instrumentModelText, f.sampleStatus == 4 ? 0 : f.instrumentNumber,
                        f.option1046 ? f.analysisPort : 0);
    header.SetHeaderNumber(1);
    // A description is left out only when both its label and its text are empty; one of them is
    // enough for a row.
    for (const SReportHeaderFacts::SDescription& d : f.descriptions)
        if (!d.label.IsEmpty() || !d.text.IsEmpty())
            header.AddFileTableRow(d.label, d.text);
    // The path among the facts comes first; the sample's own file spec is used only when that is
    // empty.
    const CStr samplePath = f.samplePath.IsEmpty() ? m_sample.GetFileSpec().GetFullPath() : f.samplePath;
    // Kept like the logo: the line text is composed again only when the path differs from the last
    // one.
    if (!m_fileTexts.sampleKnown || m_fileTexts.samplePath != samplePath) {
        m_fileTexts.sampleKnown = true;
        m_fileTexts.samplePath = samplePath;
        m_fileTexts.sampleLine = CReportHeaderData::FileLineText(samplePath);
    }
    header.AddFileTableRow(CReportHeaderData::FileLineLabel(Text(kTextSampleFile)), m_fileTexts.sampleLine);
}

void CGasAdsReportHeader::FillPairs(CReportHeaderData& header) const
{
    const SReportHeaderFacts& f = m_facts;
    // Read once, so the two pairs that depend on it appear together or not at all.
    const bool secure = IsOptionKeySet(kSecureAccountSwitch);
    header.AddInfoPair(Text(6864), f.startTime);
    header.AddInfoPair(Text(6865), f.adsorptiveName);
    header.AddInfoPair(Text(6866), f.endTime);
    if (f.option1030) {
        // A selector other than 0 or 1 adds no pair here.
        if (f.conditionsSelector == 0)
            header.AddInfoPair(Text(6941), Joined(Whole(f.conditionsValue0), Text(kTextSeconds)));
        else if (f.conditionsSelector == 1)
            header.AddInfoPair(Text(6911), Joined(Whole(f.conditionsValue1), Text(kTextMinutesUnit)));
    } else {
        header.AddInfoPair(Text(6867), f.bathTemperature);
    }
    if (secure)
        header.AddInfoPair(Text(3657), f.secureModeText);
    header.AddInfoPair(Text(6870), f.presentTime);
    if (secure)
        header.AddInfoPair(Text(3659), f.signInDescription);
    if (f.option1030) {
        header.AddInfoPair(Text(6930), f.saturationPressure);
    } else {
        // The cast gives null both for missing options and for options of another class; either
        // way the answer shown is no.
        const auto* subset = dynamic_cast<const CReportOptionsSubset*>(m_options);
        header.AddInfoPair(Text(6871), YesNo(subset && subset->GetUseThermTransCorrection() != 0));
    }
    header.AddInfoPair(Text(6872), f.sampleMass);
    FillFreeSpace(header);
}

void CGasAdsReportHeader::FillFreeSpace(CReportHeaderData& header) const
{
    const SReportHeaderFacts& f = m_facts;
    const CStr method = FreeSpaceMethodText(f.freeSpaceMethod, f.bothMeasuredValues);
    // This branch has its own four pairs and returns, so the dose interval, low-pressure dose and
    // degas pairs below are not added for it.
    if (f.option1030) {
        header.AddInfoPair(Text(6940), f.analysisFreeSpaceText);
        header.AddInfoPair(Text(6937), method);
        header.AddInfoPair(Text(6900), f.density);
        header.AddInfoPair(Text(6921), f.evacuationRate);
        return;
    }
    const CStr ambientLabel = Text(f.nativeModelRules ? 8149 : 6873);
    const CStr analysisLabel = Text(f.nativeModelRules ? 8150 : 6874);
    // Exactly 0.0 stands for no value. A nonzero ambient value shows both pairs, with the method
    // beside the ambient one; a nonzero analysis value alone shows just its own pair, with the
    // method moved there; with both at zero, both pairs show text 6690.
    if (f.ambientFreeSpace != 0.0) {
        header.AddInfoPair(ambientLabel, Joined(f.ambientFreeSpaceText, method));
        header.AddInfoPair(analysisLabel, f.analysisFreeSpaceText);
        if (f.option8206)
            header.AddInfoPair(Text(6944), f.portVolume);
    } else if (f.analysisFreeSpace != 0.0) {
        // Without a quantity label of its own the value and method stand alone.
        header.AddInfoPair(analysisLabel,
                           f.freeSpaceLabel.IsEmpty()
                               ? Joined(f.analysisFreeSpaceText, method)
                               : (CFormat(u"%s %s %s") % f.freeSpaceLabel % f.analysisFreeSpaceText % method).Str());
    } else {
        header.AddInfoPair(Text(6873), Text(kTextNone));
        header.AddInfoPair(Text(6874), Text(kTextNone));
    }
    // Equal limits collapse to a single number: 30 and 30 show "30" and the unit, while 10 and 30
    // show "10 to 30" and the unit.
    if (f.smallestInterval == f.largestInterval)
        header.AddInfoPair(Text(6876), Joined(Whole(f.smallestInterval), Text(kTextSeconds)));
    else
        header.AddInfoPair(Text(6876), (CFormat(u"%d to %d %s") % f.smallestInterval % f.largestInterval
                                        % Text(kTextSeconds)).Str());
    // A dose of exactly 0.0 is replaced by text 6890 instead of being shown as a number.
    header.AddInfoPair(Text(6877), f.lowPressureDose != 0.0 ? f.lowPressureDoseText : Text(6890));
    header.AddInfoPair(Text(6900), f.density);
    header.AddInfoPair(Text(6901), YesNo(f.degasTableShown));
}

void CGasAdsReportHeader::AddInstrumentModelLine(CReportHeaderData& header) const
{
    const SReportHeaderFacts& f = m_facts;
    const char letter = f.instrumentTypeLetter;
    // Compared by range, so only the plain letters A to Z in either case pass. Of these the
    // capital Z alone is excluded below.
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!f.option8209 || !isLetter || letter == 'Z')
        return;
    // With option1056 the model name is shown, or a fixed text when it is empty; without it the
    // bare letter is shown.
    if (f.option1056)
        header.AddInfoPair(Text(6942), f.instrumentModelName.IsEmpty() ? CStr(kNotOtherAnalyzer) : f.instrumentModelName);
    else
        header.AddInfoPair(Text(6943), CStr(std::u16string(1, static_cast<char16_t>(letter))));
}

// ---------------------------------------------------------------- user-defined reports

CStr MakeUserReportOutputName(const std::vector<SUserReportOutput>& outputs, std::size_t i)
{
    // An index past the end gives an empty name.
    if (i >= outputs.size())
        return CStr();
    const SUserReportOutput& own = outputs[i];
    // Adds only as much as is needed to tell outputs apart. With three outputs named "A", of kinds
    // Table, Graph and Graph, the first becomes "A (Table)" and the last "A (Graph 2)"; an output
    // whose name is unique keeps it unchanged.
    std::size_t sameName = 0, sameKind = 0, position = 0;
    for (std::size_t j = 0; j < outputs.size(); ++j) {
        if (outputs[j].name != own.name)
            continue;
        ++sameName;
        if (outputs[j].kind == own.kind) {
            ++sameKind;
            // The position stops at the output's own entry, while sameKind goes on to the full
            // total that the choice below needs.
            if (j <= i)
                position = sameKind;
        }
    }
    // The output counts itself, so 1 means that no other has this name.
    if (sameName == 1)
        return own.name;
    if (sameKind == 1)
        return (CFormat(u"%s (%s)") % own.name % own.kindText).Str();
    return (CFormat(u"%s (%s %d)") % own.name % own.kindText % position).Str();
}

// Works from the given settings alone. The logo is looked up on every call and only under the path
// given, with no search beside the program, and the program name is shown as passed in.
void FillUserReportHeader(CReportHeaderData& header, const SUserReportHeaderSettings& settings,
                          const CStr& programName, const CStr& presentTime)
{
    header.SetTitleText(settings.titleText);
    header.SetShowTitle(settings.titleShown);
    const CFileSpec logo(settings.logoPath);
    if (!logo.IsEmpty() && logo.FileExists() && header.SetLogoFile(logo.GetFullPath())) {
        header.SetShowLogo(settings.logoShown);
        header.SetLogoSize(settings.logoHeight, settings.logoWidth);
    } else {
        header.SetShowLogo(false);
    }
    header.SetProgramLine(programName);
    header.SetHeaderNumber(1);
    header.AddInfoPair(Text(2209), presentTime);
}
