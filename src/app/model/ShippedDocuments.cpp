/*
 * Fills nitrogen and krypton analysis settings from one set of values and writes them as documents
 * into a data root that has no default sample yet. MakeDefaultSample is the entry: it tests
 * whether the sample's file exists, has PlaceDocuments write the missing files, then builds the
 * sample and puts the same nitrogen values into it. The Fill functions work on records in memory
 * and are shared by the files, the krypton method and the sample, so that these agree when newly
 * made. A failed write is logged and does not stop the sample.
 */
#include "app/model/ShippedDocuments.h"

#include "app/ShippedAnalysis.h"
#include "app/ShippedFiles.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/SAdsorptiveData.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "sample/CGasAdsDefaultDocuments.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"

namespace shipped {

namespace {

// Ids of texts in the program's resources. The text of kTextNotWritten takes one argument, the
// full path of the file.
constexpr int kTextNitrogen = 41520;
constexpr int kTextConditions = 41521;
constexpr int kTextNotWritten = 41523;
constexpr int kTextKrypton = 41530;
constexpr int kTextKryptonConditions = 41531;
// File kinds of the adsorptive and conditions files (their folder is the
// parameter folder).
constexpr std::int32_t kAdsorptiveFileKind = 5;
constexpr std::int32_t kConditionsFileKind = 4;
// The file library the analysis pages' method choice lists.
constexpr std::int32_t kMethodLibrary = 3;

// Without a file subsystem the result is an empty path. PlaceDocument and the folder checks below
// treat that as nothing to do, not as a failure.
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
    // Both cases count as success, so the && chains of the callers go on to the next document.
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

// Starts from the record's defaults, so SetDefaults has to stay first. When the table cannot be
// read the names are already set, but neither the table nor its file name is.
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
    // The conditions may arrive with rows in their table; Append would then add the targets after
    // them.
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

// The defaults this starts from are nitrogen's, so a gas value that differs for krypton must be
// set here; one left out would silently stay nitrogen's.
void FillKrypton(SAdsorptiveData& kr)
{
    kr.SetDefaults();
    kr.adsorptive = u"Kr"_s;
    kr.description = CStr(kTextKrypton);
    kr.molecularWeight.SetValue(83.798);
    // nm2, the area a krypton molecule is given in BET surface areas.
    kr.crossSectionalArea.SetValue(0.202);
    // Angstrom.
    kr.hardSphereDiameter = 3.60;
    // cm3 of liquid per cm3 STP: 83.798 g/mol / 22414 cm3/mol / 2.413 g/cm3.
    kr.densityConversionFactor = 0.0015494;
    kr.compressibilityCorrection = 1;
}

// Nitrogen's conditions are filled first for the targets and the entry modes, then the description
// and both gases are overwritten. The order matters: FillConditions run last would put nitrogen
// back.
void FillKryptonConditions(CGasAdsAnalysisCond& conditions)
{
    FillConditions(conditions, kTargets, kKryptonEnteredPo);
    conditions.SetDescription(CStr(kTextKryptonConditions));
    FillKrypton(conditions.analysisAdsorptive.GetData());
    FillKrypton(conditions.psatAdsorptive.GetData());
}

void SelectReports(CGasAdsReportOpt& options)
{
    // Drops whatever selection the options came with, so that just the two reports below remain.
    options.ClearSelectedReports();
    for (const std::uint16_t id : {ReportID::kIsotherm, ReportID::kBET})
        options.AddSelectedReport(id);
}

namespace {

// Needs the parameter folder to exist, which PlaceDocuments sees to before calling this; only the
// method's folder is created here.
bool PlaceKryptonDocuments(std::string& why)
{
    const CFileSpec adsorptive = ParameterFile(kAdsorptiveFileKind, kKryptonAdsorptiveFile);
    const CFileSpec conditions = ParameterFile(kConditionsFileKind, kKryptonConditionsFile);
    CFileSpec method;
    if (CFileSubsystem* subsystem = GetFileSubsystem()) {
        // The methods' own folder: the one their library starts with (the
        // kind's settings may name the library file instead).
        method.SetFolder(
            subsystem->GetSelectorInfoForFileKind(CFileTypeData::FindFileTypeData(kMethodLibrary).kind).GetFolder());
        method.SetFileName(CStr(kKryptonMethodFile));
    }
    if (!method.IsEmpty() && !os::CreateDirectories(method.GetFolder().ToUtf8())) {
        why = (FormatFromResource(kTextNotWritten) % method.GetFullPath()).StrUtf8();
        return false;
    }
    // The chain stops at the first failure, so why names that file. Documents written before it
    // stay.
    return PlaceDocument<CAdsorptiveDataSubset>(
               CAdsorptiveDataSubset::kAdsorptiveFileType, adsorptive,
               [](CAdsorptiveDataSubset& a) { FillKrypton(a.GetData()); }, why) &&
           PlaceDocument<CGasAdsAnalysisCond>(
               CGasAdsAnalysisCond::kType, conditions, [](CGasAdsAnalysisCond& c) { FillKryptonConditions(c); }, why) &&
           PlaceDocument<CGasAdsMethod>(
               CGasAdsMethod::kTypeCode, method,
               [](CGasAdsMethod& m) {
                   // The method gets its own krypton values through the same function; it does not
                   // read the conditions file placed above. A part the method lacks is skipped.
                   if (auto* c = GetSamplePart<CGasAdsAnalysisCond>(m))
                       FillKryptonConditions(*c);
                   if (auto* options = GetSamplePart<CSampleReportOptions>(m))
                       SelectReports(options->GetOptions());
                   // The method choice lists the method by its description.
                   if (CSampleInformationBase* info = m.GetSampleInfo()) {
                       info->SetSampleText(CStr(kTextKryptonConditions));
                       info->SetDescription(CStr(kTextKryptonConditions));
                   }
               },
               why);
}

} // namespace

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
               CGasAdsAnalysisCond::kType, conditions, [](CGasAdsAnalysisCond& c) { FillConditions(c); }, why) &&
           PlaceKryptonDocuments(why);
}

std::unique_ptr<CCoordSubset> MakeDefaultSample(CFileManager* manager, const CFileSpec& path, std::int32_t access)
{
    // Taken before anything is created, since it decides later whether the sample may be filled.
    // An empty path is not fresh.
    const bool fresh = !path.IsEmpty() && !path.FileExists();
    std::string why;
    if (fresh && !PlaceDocuments(why))
        CUserMessage::LogText(CStr::FromUtf8(why));
    std::unique_ptr<CCoordSubset> document = MakeGasAdsDefaultSample(manager, path, access);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    // An existing sample goes back without the shipped values, so the user's changes to it are
    // kept.
    if (!fresh || !sample)
        return document;
    if (auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample))
        FillConditions(*conditions);
    if (auto* options = GetSamplePart<CSampleReportOptions>(*sample))
        SelectReports(options->GetOptions());
    return document;
}

} // namespace shipped
