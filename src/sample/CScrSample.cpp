/*
 * Keeps a script-test sample as one document made of four parts (information, conditions, report
 * options and collected data) with an optional sample log, and registers and opens such documents.
 * The constructor builds the parts in a chain, and IsComplete, which tests the result, guards
 * loading, saving and listing. Loading and saving visit the parts in one fixed order within the
 * same file. The functions at the end tell the program about the document types of each flavour
 * and hand opened documents over to frames that own them.
 */
#include "sample/CScrSample.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/DataFileFormat.h"
#include "datafiles/SScriptFlavour.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "sample/CAnalysisSamplesData.h"
#include "sample/NewSampleIDControl.h"
#include "sample/ScriptTestFileName.h"
#include "sample/ScrSampleReports.h"
#include "sample/SectionEditorHooks.h"
#include "scripttest/ScrTextIds.h"

#include <cerrno>
#include <sstream>

namespace {

// ListsRunData compares the whole status with these two values; they are not used as bit masks.
constexpr std::uint16_t kScrStatusDegasA = 32;
constexpr std::uint16_t kScrStatusDegasB = 64;

// The sink stays empty until SetScrDocumentTypeSink is called, so callers test it before use.
ScrDocumentTypeSink& DocumentTypeSink()
{
    static ScrDocumentTypeSink sink;
    return sink;
}

// A record's bytes, to put it back after a failed load from another file.
std::string RecordBytes(const CDataContainer& record)
{
    // Write puts out the whole record rather than only the body, which is what Read in
    // RestoreRecord expects. The bytes fit only a record of the same class.
    std::ostringstream os;
    record.Write(os);
    return os.str();
}

void RestoreRecord(CDataContainer& record, const std::string& bytes)
{
    std::istringstream is(bytes);
    record.Read(is);
}

} // namespace

// ---------------------------------------------------------------- construction

CScrSample::CScrSample(std::int32_t flavour, CFileManager* manager, const CFileSpec& path, std::int32_t access,
                       bool create)
    : CReportingSample(manager, path, access), m_flavour(flavour == 1 ? 1 : 0)
{
    SetIdControl(std::make_unique<NewSampleIDControl>(this));
    if (!GetSubsetFile()) {
        // The file manager tells whether the hub refused the access or the
        // file could not be opened.
        const int error = manager ? manager->GetLastError() : 0;
        // The manager's last error is meaningful only if it was cleared before the opening, as
        // CreateScrSample does.
        if (error == datafile::kErrHubRefused) {
            m_openFailure = EOpenFailure::Refused;
        } else {
            m_openFailure = EOpenFailure::FileError;
            // The manager's error comes first, then the file's own, and EIO when both are 0, so
            // the message does not show error 0 for a failed opening.
            m_openError = error != 0 ? error : (GetFileError() != 0 ? GetFileError() : EIO);
        }
    } else {
        // Each part is built only when the one before it is valid. After a failure the later
        // pointers stay null, which IsComplete reports and the other methods test for. The log
        // comes last and is passed to the information part.
        m_info = std::make_unique<CScrSampleInfo>(m_flavour, this);
        if (m_info->IsValid())
            m_conditions = std::make_unique<CScrAnalysisCond>(m_flavour, this);
        if (m_conditions && m_conditions->IsValid())
            m_reportOptions = std::make_unique<CScrReportOpt>(m_flavour, this);
        if (m_reportOptions && m_reportOptions->IsValid())
            m_collected = std::make_unique<CScrCollectedData>(this);
        if (m_collected && m_collected->IsValid() && CreateSampleLog())
            m_info->SetSampleLog(GetSampleLog());
    }
    // The parts have to exist by now: Load refuses an incomplete sample, and SetDefaults skips
    // parts that are null.
    InitFromFile();
    CSubsetFile* file = GetSubsetFile();
    // With create set, an incomplete sample is reported to the user. Without it, an incomplete
    // sample whose file did open passes silently here. A missing file is reported in both cases.
    if ((!create || IsComplete()) && file)
        file->SetFirstStreamedId(kFirstStreamedId);
    else
        ReportFileError();
}

CScrSample::~CScrSample()
{
    // The parts go before the base (and its log).
    m_collected.reset();
    // The parts are released in the reverse order of their construction.
    m_reportOptions.reset();
    m_conditions.reset();
    m_info.reset();
}

// Values other than 1 count as flavour 0, just as the constructor stores them.
std::uint16_t CScrSample::TypeForFlavour(std::int32_t flavour)
{
    return flavour == 1 ? scrtypes::kSample067 : scrtypes::kSample;
}

// The sample log is not tested, because a sample may do without one; Load and Save skip it when it
// is null. The null tests come before the IsValid calls, so this can be asked after a failed
// opening.
bool CScrSample::IsComplete() const
{
    return IsAttached() && m_info && m_info->IsValid() && m_conditions && m_conditions->IsValid() && m_reportOptions
           && m_reportOptions->IsValid() && m_collected && m_collected->IsValid();
}

// ---------------------------------------------------------------- record and file

void CScrSample::SetDefaults()
{
    // Parts can be missing when the opening failed part way, hence the test before each reset.
    CSampleBase::SetDefaults();
    if (m_info)
        m_info->SetDefaults();
    if (m_conditions)
        m_conditions->SetDefaults();
    if (m_reportOptions)
        m_reportOptions->SetDefaults();
    if (m_collected)
        m_collected->SetDefaults();
}

bool CScrSample::Load(CSubsetFile* file)
{
    if (!file || !IsComplete())
        return false;
    // The numbering start belongs to the file object, so it is set for the file passed in, which
    // need not be the sample's own.
    file->SetFirstStreamedId(kFirstStreamedId);
    // The chain stops at the first part that fails.
    const bool ok = CCoordSubset::Load(file) && m_info->Load(file) && m_conditions->Load(file)
                    && m_reportOptions->Load(file) && m_collected->Load(file)
                    && (!GetSampleLog() || GetSampleLog()->Load(file));
    // Parts loaded before the failure would otherwise stay beside old or reset ones, so the whole
    // sample returns to its defaults.
    if (!ok)
        SetDefaults();
    return ok;
}

bool CScrSample::Save(CSubsetFile* file)
{
    if (!file || !IsComplete())
        return false;
    file->SetFirstStreamedId(kFirstStreamedId);
    // The script and the report list go into new segments at every save;
    // each section frees its old segment of the own file only once the new
    // one is written (another file keeps what it holds).
    const bool ok = CCoordSubset::Save(file) && m_info->Save(file)
                    && m_conditions->Save(file) && m_reportOptions->Save(file) && m_collected->Save(file)
                    && (!GetSampleLog() || GetSampleLog()->Save(file));
    // After a failed part neither the group attribute nor the base's save is reached.
    if (!ok)
        return false;
    // Only a document of its own is marked with the group name of its type; a sample inside a
    // parent is not.
    if (!GetParent())
        if (CFileManager* manager = GetFileManager())
            file->SetAttribute(0, manager->GetFileGroupName(GetTypeCode()));
    // The chain above calls CCoordSubset::Save directly, so the save step of CSampleBase still has
    // to run, and it does so after all parts are written.
    return CSampleBase::Save(file);
}

bool CScrSample::SaveAs(const CFileSpec& path)
{
    if (!IsComplete())
        return false;
    CSubsetFile* file = GetSubsetFile();
    // An empty path means saving in place. Any access state not handled in this block falls
    // through to the base's SaveAs, as does a sample without a file.
    if (path.IsEmpty() && file) {
        const std::int32_t access = GetAccessState();
        if (access == accessvalue::kAnalysisOwn || access == accessvalue::kEditable)
            return Save(file);
        if (access == accessvalue::kAnalysis) {
            // Shared with a running script: only what the run records.
            bool ok = m_collected->Save(file) && (!GetSampleLog() || GetSampleLog()->Save(file));
            // This branch bypasses Save, so the commit has to be made here, and only for a
            // document without a parent.
            if (ok && !GetParent())
                ok = file->Commit();
            return ok;
        }
    }
    // The base may replace the file object, so the file is fetched again afterwards; the earlier
    // pointer is only compared.
    const bool saved = CSampleBase::SaveAs(path);
    CSubsetFile* now = GetSubsetFile();
    if (saved && now && now != file) {
        // The document moved to the new file: its segments are numbered
        // from 3100 there too, and the conditions and the report options
        // take the ids of the segments written into it.
        now->SetFirstStreamedId(kFirstStreamedId);
        m_conditions->Load(now);
        m_reportOptions->Load(now);
    }
    return saved;
}

void CScrSample::ReportFileError()
{
    // A complete sample has nothing to report, so callers may call this without checking first.
    if (IsComplete())
        return;
    const CStr path = GetFileSpec().GetFullPath();
    // The reason was recorded by the constructor. None means that the file did open but a part is
    // missing or invalid, which is left to the base to report.
    switch (m_openFailure) {
    case EOpenFailure::Refused:
        CUserMessage::ShowError((CFormat(CStr(scrtext::kInUse)) % path).Str());
        break;
    case EOpenFailure::FileError:
        CUserMessage::ShowError((CFormat(CStr(scrtext::kOpenFailed)) % path % m_openError).Str());
        break;
    case EOpenFailure::None:
        CSampleBase::ReportFileError();
        break;
    }
}

// ---------------------------------------------------------------- parameters and reports

bool CScrSample::ApplyParametersFrom(const CFileSpec& path, bool force)
{
    // Without force, only a sample with no data takes over parameters. Force lifts that status
    // test alone; the sample must still be complete and the path not empty.
    if ((!force && GetStatus() != kStatusNoData) || !IsComplete() || path.IsEmpty())
        return false;
    // A part that fails to load resets itself; all three go back to what
    // they held, so a failed take-over loses no edit.
    const std::string info = RecordBytes(*m_info);
    // The conditions and the report options are kept as copies of their text and content. These
    // have to be copies, because the loading below overwrites the originals.
    const CStr conditionsText = m_conditions->GetDescription();
    const CScrConditionsScript script = m_conditions->GetScript();
    const CStr reportsText = m_reportOptions->GetDescription();
    const CScrRawRecord reportList = m_reportOptions->GetReportList();
    const std::int32_t read = accessvalue::kRead;
    // Loading stops at the first failure, so the later parts may not have been touched.
    const bool ok = m_info->LoadFrom(path, read) && m_conditions->LoadFrom(path, read)
                    && m_reportOptions->LoadFrom(path, read);
    if (!ok) {
        // All three parts are put back whichever one failed; for an untouched part this writes the
        // same values again.
        RestoreRecord(*m_info, info);
        m_conditions->SetDescription(conditionsText);
        // GetScript gives access to the script held inside the conditions, so assigning to it
        // replaces that script in place. The report list is restored in the same way.
        m_conditions->GetScript() = script;
        m_reportOptions->SetDescription(reportsText);
        m_reportOptions->GetReportList() = reportList;
    }
    return ok;
}

bool CScrSample::EditReportOptions()
{
    // The report options' modal list of check marks, under the main window.
    return m_reportOptions && m_reportOptions->EditListDialog(nullptr);
}

int CScrSample::OpenEditor(CContainer* parent)
{
    return OpenSectionWindow(typeid(CScrSample), ESectionWindow::Editor, *this, parent);
}

// Differs from OpenEditor only in the kind of window it asks for.
int CScrSample::OpenSimpleEditor(CContainer* parent)
{
    return OpenSectionWindow(typeid(CScrSample), ESectionWindow::SimpleEditor, *this, parent);
}

int CScrSample::GetSelectedReportCount() const
{
    return m_reportOptions ? m_reportOptions->GetSelectedReportCount() : 0;
}

// The count comes from the installed report provider, and without one the sample has no reports.
// This is the number available, whereas GetSelectedReportCount asks the sample's own options.
int CScrSample::GetReportCount() const
{
    IScrSampleReports* reports = GetScrSampleReports();
    return reports ? reports->CountReports(*this) : 0;
}

void CScrSample::GenerateReports(CReportModel& report, EReportRunPurpose)
{
    // The script-test reports ask the user nothing, whatever the purpose.
    if (IScrSampleReports* reports = GetScrSampleReports())
        reports->GenerateReports(*this, report);
}

bool CScrSample::AddParameterReport(CReportModel& report)
{
    IScrSampleReports* reports = GetScrSampleReports();
    return IsComplete() && reports && reports->AddParameterReport(*this, report);
}

// The status is compared as a whole: 32 and 64 hide the run data, but a combined 96 would match
// neither of them. Both listings use this test, so they agree on when collected data appears.
bool CScrSample::ListsRunData() const
{
    const std::uint16_t status = GetStatus();
    return status != kStatusNoData && status != kScrStatusDegasA && status != kScrStatusDegasB;
}

// Writes the collected data alone and returns 1 or 0 instead of a bool. The log is not saved and
// no commit is made here.
int CScrSample::SaveCollectedData(CSubsetFile* file)
{
    return m_collected && m_collected->Save(file) ? 1 : 0;
}

// Unlike the control made in the constructor, this one is not given the sample.
std::unique_ptr<NewSampleIDControl> CScrSample::MakeSampleIdControl() const
{
    return std::make_unique<NewSampleIDControl>();
}

// Both file arguments are ignored, as the generator does not depend on them.
std::unique_ptr<CSampleIdControlBase> CScrSample::MakeIdGenerator(const CFileSpec&, const CFileSpec&)
{
    return MakeSampleIdControl();
}

// The sequence is handed on by reference, so the caller's number can change with the call. A
// sample without its information part uses an empty prefix.
CFileSpec CScrSample::MakeResultFileName(const CStr& instrument, std::uint16_t& sequence, const CStr& folder) const
{
    const CStr prefix = m_info ? m_info->GetFileNamePrefix() : CStr();
    return MakeSvtFileName(prefix, instrument, sequence, folder);
}

ScrReportRows CScrSample::GetReportRows() const
{
    ScrReportRows rows;
    if (!IsComplete())
        return rows;
    // The rows of all parts go into one list, so the order of these calls is the order in the
    // report.
    m_info->AddReportRows(rows);
    m_conditions->AddReportRows(rows);
    m_reportOptions->AddReportRows(rows);
    if (ListsRunData())
        m_collected->AddReportRows(rows);
    return rows;
}

// Each added table is passed to the next call as the one before it, and the last is returned so
// that the caller can carry on the chain. When nothing can be added, lastTable comes back
// unchanged and the chain stays whole. Unlike GetReportRows, this leaves out the report options.
CReportDataItemBase* CScrSample::AddOptionsTable(CReportTypeData* report, CReportModel* context, const CExportOptions*,
                                                 CReportDataItemBase* lastTable)
{
    const IScrReportListReader* reader = GetScrReportListReader();
    if (!reader || !IsComplete())
        return lastTable;
    ScrReportRows info;
    m_info->AddListingRows(info);
    CReportDataItemBase* last = reader->AddRowsTable(CStr(scrtext::kInformationTitle), info, report, context,
                                                     lastTable);
    ScrReportRows conditions;
    m_conditions->AddListingRows(conditions);
    last = reader->AddRowsTable(CStr(scrtext::kConditionsTitle), conditions, report, context, last);
    // Before there is run data no table is added, so the conditions table remains the last.
    if (ListsRunData()) {
        ScrReportRows run;
        m_collected->AddReportRows(run);
        last = reader->AddRowsTable(CStr(scrtext::kCollectedTitle), run, report, context, last);
    }
    return last;
}

// ---------------------------------------------------------------- creation and kinds

std::unique_ptr<CScrSample> CreateScrSample(std::int32_t flavour, CFileManager* manager, const CFileSpec& path,
                                            std::int32_t access)
{
    // Null is returned only without a manager. A file that failed to open still gives an object,
    // so the caller has to ask IsComplete; the constructor has already told the user.
    if (!manager)
        return nullptr;
    manager->SetLastError(0); // what the opening leaves there tells why it failed
    return std::make_unique<CScrSample>(flavour, manager, path, access, true);
}

void SetScrDocumentTypeSink(ScrDocumentTypeSink sink)
{
    // The sink has to be set before the kinds are registered, since kinds registered earlier are
    // not announced again.
    DocumentTypeSink() = std::move(sink);
}

void RegisterScrDocumentKinds(std::int32_t flavour)
{
    // Here other flavours are refused, not treated as 0, so a wrong number does not register the
    // flavour 0 types again.
    if (flavour != 0 && flavour != 1)
        return;
    const SScriptFlavour& patterns = GetScriptFlavour(flavour);
    const std::uint16_t sample = CScrSample::TypeForFlavour(flavour);
    const std::uint16_t conditions = CScrAnalysisCond::TypeForFlavour(flavour);
    const std::uint16_t reports = CScrReportOpt::TypeForFlavour(flavour);
    if (DocumentTypeSink()) {
        // All three types are announced under the sample type, each with its own script pattern.
        DocumentTypeSink()(sample, sample, patterns.ServiceScriptPattern());
        DocumentTypeSink()(sample, conditions, patterns.AnalysisScriptPattern());
        DocumentTypeSink()(sample, reports, patterns.ReportScriptPattern());
    }
    RegisterSubsetFactory(
        sample,
        [flavour](const CFileSpec& path, std::int32_t access) -> std::unique_ptr<CCoordSubset> {
            // The file manager is asked for at every opening, so it need not exist yet when the
            // kinds are registered. The flavour is captured by value because the factory is used
            // after this function has returned.
            return CreateScrSample(flavour, GetDocumentFileManager(), path, access);
        },
        3);
    RegisterSubsetFactory(
        conditions,
        [flavour](const CFileSpec& path, std::int32_t access) { return NewScrConditionsFile(flavour, path, access); },
        2);
    RegisterSubsetFactory(
        reports,
        [flavour](const CFileSpec& path, std::int32_t access) {
            return NewScrReportOptionsFile(flavour, path, access);
        },
        1);
}

void InstallScriptDocumentKinds()
{
    // This only hands over the function; no kinds are registered by this call itself.
    SetScriptDocumentKindRegistrar(RegisterScrDocumentKinds);
}

CStr GetExternalDegasGroupName()
{
    return u"067"_s;
}

// ---------------------------------------------------------------- opening in frames

namespace {

using ScrDocumentMaker = std::unique_ptr<CCoordSubset> (*)(std::int32_t flavour, const CFileSpec& path);

// A file that is already open is brought to the front instead of being loaded a second time. The
// search goes by path alone, so the flavour plays no part in it. The make function supplies the
// document and may return null.
CContainer* OpenScriptDocumentInFrame(std::int32_t flavour, const CFileSpec& path, ScrDocumentMaker make)
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    if (host)
        if (CContainer* open = host->FindContainerByFile(path)) {
            host->Activate(open);
            return open;
        }
    std::unique_ptr<CCoordSubset> document = make(flavour, path);
    if (!document || !document->IsValid())
        return nullptr;
    // Flavour 1 documents get their group name set on the open file each time they are opened this
    // way.
    if (flavour == 1)
        if (CSubsetFile* file = document->GetSubsetFile())
            file->SetAttribute(0, GetExternalDegasGroupName());
    // Without a frame host nothing can own the document: it is not shown.
    CContainer* frame = host ? host->OpenFrame(*document) : nullptr;
    // The document is still held by the smart pointer here, so returning deletes it.
    if (!frame)
        return nullptr;
    // The frame takes over ownership before the pointer lets go, so the document is not left
    // without an owner.
    host->SetOwnsDocument(frame, true);
    document.release(); // the frame deletes it when it closes
    return frame;
}

std::unique_ptr<CCoordSubset> MakeScrSampleDocument(std::int32_t flavour, const CFileSpec& path)
{
    auto sample = CreateScrSample(flavour, GetDocumentFileManager(), path, accessvalue::kEdit);
    // CreateScrSample returns an object even when its file did not open, so completeness is
    // checked here and an incomplete sample is dropped.
    if (!sample || !sample->IsComplete())
        return nullptr;
    return sample;
}

std::unique_ptr<CCoordSubset> MakeScrConditionsDocument(std::int32_t flavour, const CFileSpec& path)
{
    // Fixes the access to editing, so that the function has the shape of a ScrDocumentMaker.
    return NewScrConditionsFile(flavour, path, accessvalue::kEdit);
}

std::unique_ptr<CCoordSubset> MakeScrReportOptionsDocument(std::int32_t flavour, const CFileSpec& path)
{
    return NewScrReportOptionsFile(flavour, path, accessvalue::kEdit);
}

} // namespace

// Returns null when the document could not be made or no frame took it. A returned frame may also
// be one that was already open.
CContainer* OpenScrSampleDocument(std::int32_t flavour, const CFileSpec& path)
{
    return OpenScriptDocumentInFrame(flavour, path, MakeScrSampleDocument);
}

CContainer* OpenScrConditionsDocument(std::int32_t flavour, const CFileSpec& path)
{
    return OpenScriptDocumentInFrame(flavour, path, MakeScrConditionsDocument);
}

CContainer* OpenScrReportOptionsDocument(std::int32_t flavour, const CFileSpec& path)
{
    return OpenScriptDocumentInFrame(flavour, path, MakeScrReportOptionsDocument);
}
