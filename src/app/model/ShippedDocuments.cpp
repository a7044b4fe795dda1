#include "app/model/ShippedDocuments.h"

#include "app/ShippedAnalysis.h"
#include "app/ShippedFiles.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/SAdsorptiveData.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "sample/CGasAdsDefaultDocuments.h"
#include "sample/CGasAdsSample.h"

namespace shipped {

namespace {

constexpr int kTextNitrogen = 41520;
constexpr int kTextConditions = 41521;
constexpr int kTextNotWritten = 41523;
// File kinds of the adsorptive and conditions files (their folder is the
// parameter folder).
constexpr std::int32_t kAdsorptiveFileKind = 5;
constexpr std::int32_t kConditionsFileKind = 4;

CFileSpec ParameterFile(std::int32_t fileKind, const char16_t* name)
{
    CFileSubsystem* subsystem = GetFileSubsystem();
    if (!subsystem)
        return CFileSpec();
    CFileSpec path;
    path.SetFolder(subsystem->GetSelectorInfoForFileKind(fileKind).GetFolder());
    path.SetFileName(CStr(name));
    return path;
}

// Writes a new document of that kind at path, filled by fill; a file that
// is there already is kept.
template <typename TDocument, typename FFill>
bool PlaceDocument(std::uint16_t kind, const CFileSpec& path, FFill fill, std::string& why)
{
    if (path.IsEmpty() || path.FileExists())
        return true;
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(kind, path, accessvalue::kEdit, 0);
    auto* typed = dynamic_cast<TDocument*>(document.get());
    if (typed) {
        fill(*typed);
        if (typed->SaveAs(CFileSpec()))
            return true;
    }
    why = (FormatFromResource(kTextNotWritten) % path.GetFullPath()).StrUtf8();
    return false;
}

} // namespace

bool FillNitrogen(SAdsorptiveData& n2)
{
    n2.SetDefaults();
    n2.adsorptive = u"N2"_s;
    n2.description = CStr(kTextNitrogen);
    std::string_view text;
    CGasCompressibilityTable table;
    if (!FindShippedFile(kGasTableFile, text) || table.Parse(text) != CGasCompressibilityTable::kOk)
        return false;
    n2.compressibilityData.SetTable(table);
    n2.fpiFileName = CStr::FromUtf8(os::GetDataRoot() + "/" + kGasTableFile);
    return true;
}

void FillConditions(CGasAdsAnalysisCond& conditions)
{
    FillConditions(conditions, kTargets, kEnteredPo);
}

void FillConditions(CGasAdsAnalysisCond& conditions, std::span<const double> targets, double po)
{
    conditions.SetDescription(CStr(kTextConditions));
    FillNitrogen(conditions.analysisAdsorptive.GetData());
    FillNitrogen(conditions.psatAdsorptive.GetData());
    conditions.collectionType = CGasAdsAnalysisCond::kByTargetTable;
    conditions.targetTable.Clear();
    conditions.targetTable.SetPressureMode(0);
    for (const double p : targets) {
        CPressureData row;
        row.ValueAt(1) = p;
        conditions.targetTable.Append(row);
    }
    conditions.poAndT.PoType = PoEntered;
    conditions.poAndT.enteredPo.SetValue(po);
    conditions.freeSpace.type = FreeSpaceEntered;
}

void SelectReports(CGasAdsReportOpt& options)
{
    options.ClearSelectedReports();
    for (const std::uint16_t id : {ReportID::kIsotherm, ReportID::kBET})
        options.AddSelectedReport(id);
}

bool PlaceDocuments(std::string& why)
{
    const CFileSpec adsorptive = ParameterFile(kAdsorptiveFileKind, kAdsorptiveFile);
    const CFileSpec conditions = ParameterFile(kConditionsFileKind, kConditionsFile);
    if (!adsorptive.IsEmpty() && !os::CreateDirectories(adsorptive.GetFolder().ToUtf8())) {
        why = (FormatFromResource(kTextNotWritten) % adsorptive.GetFullPath()).StrUtf8();
        return false;
    }
    return PlaceDocument<CAdsorptiveDataSubset>(
               CAdsorptiveDataSubset::kAdsorptiveFileType, adsorptive,
               [](CAdsorptiveDataSubset& a) { FillNitrogen(a.GetData()); }, why) &&
           PlaceDocument<CGasAdsAnalysisCond>(
               CGasAdsAnalysisCond::kType, conditions, [](CGasAdsAnalysisCond& c) { FillConditions(c); }, why);
}

std::unique_ptr<CCoordSubset> MakeDefaultSample(CFileManager* manager, const CFileSpec& path, std::int32_t access)
{
    const bool fresh = !path.IsEmpty() && !path.FileExists();
    std::string why;
    if (fresh && !PlaceDocuments(why))
        CUserMessage::LogText(CStr::FromUtf8(why));
    std::unique_ptr<CCoordSubset> document = MakeGasAdsDefaultSample(manager, path, access);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    if (!fresh || !sample)
        return document;
    if (auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample))
        FillConditions(*conditions);
    if (auto* options = GetSamplePart<CSampleReportOptions>(*sample))
        SelectReports(options->GetOptions());
    return document;
}

} // namespace shipped
