/*
 * Implements what sample documents share: opening under an access state, keeping a status, saving,
 * answering other holders of the same file, and generating sample ids. The status lives both in
 * m_status and in attribute 3 of the file; BeforeLoad reads it, SetStatus writes it and tells the
 * hub, and the destructor may put an earlier value back. OnHubRequest is the other end of that
 * traffic, run in the sample that already holds the file when another one registers or changes the
 * status. Descriptions and run data are kept in the sample information and collected data objects,
 * either of which may be null, so their accessors fall back to defaults. File naming works through
 * the id control, whose counter moves on until a free name turns up.
 */
#include "datafiles/CSampleBase.h"

#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CHeldFileReports.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CodeRequest.h"
#include "datafiles/CollectedDataBase.h"
#include "datafiles/DataFileMessages.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"

#include <optional>
#include <set>

namespace {

constexpr int kCompactLength = 54;

// Hub request classes the sample answers or sends.
constexpr std::int32_t kClassRegister = 0;
// Sent by Save to the holders of the file written; OnHubRequest here has no case for it and hands
// it to the base.
constexpr std::int32_t kClassSaved = 3;
constexpr std::int32_t kClassStatusQuery = 4;
// Sent by a kAnalysis holder to ask the file's holder to take over a status; kClassStatusChanged
// instead tells of a change already made.
constexpr std::int32_t kClassStatusChange = 5;
constexpr std::int32_t kClassStatusChanged = 10;

// Texts.
constexpr int kTextDefaultSample = 1833;
constexpr int kTextNoReport = 1568;
constexpr int kTextNothingToReport = 2201;
// The status of a sample an analysis is running on.
constexpr std::uint16_t kStatusAnalysing = 2;
constexpr int kTextNotASample = 2203;
constexpr int kTextFileSystemError = 2719;
constexpr int kTextInUseByAnalysis = 2658;
constexpr int kTextInUseByEditor = 2659;
constexpr int kTextUnknownGroup = 2660;

// The pointer is a function-local static, so it is ready on first use even when another file's
// static initialiser sets it. It is null until SetSampleFrameQueries is called, and is not owned
// here.
CSampleFrameQueries*& FrameQueries()
{
    static CSampleFrameQueries* queries = nullptr;
    return queries;
}

SampleLogFactory& LogFactory()
{
    static SampleLogFactory factory;
    return factory;
}

// Reads the number at the start of a text and ignores what follows: "  -12abc" gives -12, and a
// text without leading digits gives 0. Spaces and tabs are skipped before the sign, not after it.
std::int32_t LeadingInt(const CStr& text)
{
    std::int64_t value = 0;
    int i = 0;
    const int n = text.GetLength();
    while (i < n && (text.GetAt(i) == u' ' || text.GetAt(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text.GetAt(i) == u'-' || text.GetAt(i) == u'+'))
        negative = text.GetAt(i++) == u'-';
    // The loop stops once the value reaches 0x7FFFFFFF, so the 64-bit sum cannot overflow however
    // many digits follow. For "99999999999" it stops at 9999999999, which is then cut to
    // 2147483647.
    for (; i < n && text.GetAt(i) >= u'0' && text.GetAt(i) <= u'9' && value < 0x7FFFFFFF; ++i)
        value = value * 10 + (text.GetAt(i) - u'0');
    if (value > 0x7FFFFFFF)
        value = 0x7FFFFFFF;
    return static_cast<std::int32_t>(negative ? -value : value);
}

CStr Formatted(int textNumber, const CStr& argument)
{
    CFormat format = FormatFromResource(textNumber);
    format % argument;
    return format.Str();
}

bool IsOneOf(std::int32_t value, std::initializer_list<std::int32_t> values)
{
    for (std::int32_t v : values)
        if (value == v)
            return true;
    return false;
}

// The status number of a file's attributes 0 and 3.
std::int32_t FileStatusNumber(const CSubsetFile* file)
{
    if (!file)
        return 0;
    return AttrNumber(file->GetAttribute(0), file->GetAttribute(3));
}

} // namespace

// Replaces the factory for later CreateSampleLog calls; logs already made stay as they are. An
// empty factory makes CreateSampleLog return false.
void SetSampleLogFactory(SampleLogFactory factory)
{
    LogFactory() = std::move(factory);
}

void SetSampleFrameQueries(CSampleFrameQueries* queries)
{
    FrameQueries() = queries;
}

CSampleFrameQueries* GetSampleFrameQueries()
{
    return FrameQueries();
}

// ---------------------------------------------------------------- lifecycle

CSampleBase::CSampleBase(CFileManager* manager, const CFileSpec& path, std::int32_t access)
    : CCoordSubset(manager, path, access, 1)
{
    // The base constructor has already tried to open the file, so a null subset file here means
    // that it failed. Only the analysis and editing accesses record a refusal; for others, such as
    // kRead, the status stays ok and ReportFileError leaves the message to the base.
    m_openStatus.Set(SSegmentStatus::kOk, 0);
    if (!GetSubsetFile()) {
        if (access == accessvalue::kAnalysis || access == accessvalue::kAnalysisOwn)
            m_openStatus.Set(SSegmentStatus::kRefused, kNoFileForAnalysis);
        else if (access == accessvalue::kEdit || access == accessvalue::kEditable)
            m_openStatus.Set(SSegmentStatus::kRefused, kNoFileForEditing);
    }
}

CSampleBase::~CSampleBase()
{
    // The status this object found in the file goes back, so a status set
    // only for the time of an analysis does not outlive the object.
    if (m_storedStatus != 0)
        if (CSubsetFile* file = GetSubsetFile())
            file->SetNumberAttribute(m_storedStatus);
    // The log was made from this sample, so it goes first, while the other members still exist.
    m_log.reset();
}

// A missing file, an empty or non-numeric attribute and a plain 0 all give kNoStatus. Other values
// are cut to 16 bits.
std::uint16_t CSampleBase::ReadStatusAttribute(const CSubsetFile* file) const
{
    const std::int32_t value = file ? LeadingInt(file->GetAttribute(3)) : 0;
    return value == 0 ? kNoStatus : static_cast<std::uint16_t>(value);
}

// ---------------------------------------------------------------- record

void CSampleBase::SetDefaults()
{
    m_status = kNoStatus;
    CSubsetFile* file = GetSubsetFile();
    // Only a top-level sample opened with kEdit puts its defaults into the file; a sample inside a
    // parent, or one held under another access, changes just its memory. The attributes are set
    // here without a commit, which Save does.
    if (!GetParent() && file && GetAccessState() == accessvalue::kEdit) {
        file->SetNumberAttribute(m_status);
        file->SetAttribute(4, GetDescription());
        file->SetAttribute(1, u"V01.00"_s);
        file->SetAttribute(2, u"Sample"_s);
        const CSampleInformationBase* info = GetSampleInfoConst();
        file->SetAttribute(9, info ? info->GetSampleText() : CStr());
    }
    if (m_log)
        m_log->SetDefaults();
}

// Nothing is taken from the stream: the status is an attribute of the file, so reading the section
// means fetching that attribute again.
bool CSampleBase::ReadBody(std::istream&)
{
    BeforeLoad(GetSubsetFile());
    return true;
}

// The body is empty on purpose of the format: status and texts go out through
// WriteSampleAttributes, and the section itself is written by the base's Save.
bool CSampleBase::WriteBody(std::ostream&) const
{
    return true;
}

void CSampleBase::BeforeLoad(CSubsetFile* file)
{
    // Without a file the status in memory stays as it was.
    if (file)
        m_status = ReadStatusAttribute(file);
}

CStr CSampleBase::GetDescription() const
{
    // The sample information's text wins over the base's own. SetDescription makes the same
    // choice, so a text set while the information exists is read back from the same place.
    const CSampleInformationBase* info = GetSampleInfoConst();
    return info ? info->GetDescription() : CCoordSubset::GetDescription();
}

void CSampleBase::SetDescription(const CStr& text)
{
    if (CSampleInformationBase* info = GetSampleInfo())
        info->SetDescription(text);
    else
        CCoordSubset::SetDescription(text);
}

// ---------------------------------------------------------------- saving

void CSampleBase::WriteSampleAttributes(CSubsetFile* file)
{
    if (!file)
        return;
    const std::int32_t access = GetAccessState();
    // Editors write whatever status they have. A kAnalysis holder writes it only while it is 2, so
    // with m_status 5 the file's status attribute stays untouched. The descriptive attributes
    // below are written under every access.
    if ((m_status == 2 && access == accessvalue::kAnalysis) || access == accessvalue::kEdit
        || access == accessvalue::kEditable)
        file->SetNumberAttribute(m_status);
    file->SetAttribute(4, GetDescription());
    file->SetAttribute(1, u"V01.00"_s);
    file->SetAttribute(2, u"Sample"_s);
    const CSampleInformationBase* info = GetSampleInfoConst();
    file->SetAttribute(9, info ? info->GetSampleText() : CStr());
}

// Writes in a fixed order: the section, then the attributes, then the commit, and only then the
// notices, so no one is told of a save that failed. A sample inside a parent writes its section
// alone, without attributes or commit, but still sends the notices.
bool CSampleBase::Save(CSubsetFile* file)
{
    if (!file || !IsAttached())
        return false;
    // The sample's own (one-byte) section marks the file as a sample file.
    if (!CCoordSubset::Save(file))
        return false;
    if (!GetParent()) {
        WriteSampleAttributes(file);
        if (!file->Commit())
            return false;
    }
    // The key is built from the file written to, not from GetFileKey, because the two may differ
    // when the sample is saved into another file.
    if (Hub* hub = GetHub())
        hub->Notify(GetRootSubset(), SHubKey(0, file->GetFileSpec().GetFullPath()), CBaseRequest(kClassSaved, 0, 0));
    // Subscribers get both paths, so they can tell a save in place from a save into another file.
    const CFileSpec own = GetFileSpec();
    const CFileSpec saved = file->GetFileSpec();
    // Copy: a subscriber may unsubscribe while it is told.
    const auto subscribers = CBaseEvtNotify<CSampleBase>::GetSubscriberList();
    for (CBaseEvtNotify<CSampleBase>* subscriber : subscribers)
        subscriber->OnEvent(own, saved);
    return true;
}

bool CSampleBase::SaveAs(const CFileSpec& path)
{
    if (!IsAttached())
        return false;
    // An empty path means saving in place. Under kAnalysisOwn that is a full Save; under kAnalysis
    // only the collected data are written, followed by a commit for a top-level sample. Other
    // accesses, and a path that is given, go to the base.
    if (path.IsEmpty()) {
        m_storedStatus = 0; // the status now in the file is the one to keep
        CSubsetFile* file = GetSubsetFile();
        const std::int32_t access = GetAccessState();
        if (access == accessvalue::kAnalysisOwn)
            return Save(file);
        if (access == accessvalue::kAnalysis) {
            const bool saved = SaveCollectedData(file) != 0;
            if (saved && !GetParent() && file)
                return file->Commit();
            return saved;
        }
    }
    return CCoordSubset::SaveAs(path);
}

bool CSampleBase::FlushFile()
{
    CSubsetFile* file = GetSubsetFile();
    const std::int32_t access = GetAccessState();
    // Flushing needs one of the three accesses listed; others, kRead and kAnalysisOwn among them,
    // get false.
    if (!IsAttached() || !file
        || !IsOneOf(access, {accessvalue::kEdit, accessvalue::kAnalysis, accessvalue::kEditable}))
        return false;
    return file->Flush();
}

// ---------------------------------------------------------------- status and hub

void CSampleBase::SetStatus(std::uint16_t status)
{
    // The status in memory changes even when there is no file or hub; only the attribute and the
    // notices depend on them. The access then decides who writes: kEdit, kEditable and
    // kAnalysisOwn write themselves, kAnalysis first asks the file's other holder, and the
    // remaining accesses change nothing but memory.
    m_status = status;
    CSubsetFile* file = GetSubsetFile();
    Hub* hub = GetHub();
    if (!file || !hub)
        return;
    const SHubKey key = GetFileKey();
    const std::int32_t access = GetAccessState();
    if (IsOneOf(access, {accessvalue::kEdit, accessvalue::kEditable, accessvalue::kAnalysisOwn})) {
        if (!GetParent()) {
            // Remembers the file's status before it is overwritten, for the destructor to restore.
            // A value already recorded is kept: with 1 in the file, setting 2 and then 5 leaves 1
            // recorded. SaveAs with an empty path clears it, which makes the current status
            // lasting.
            if (m_storedStatus == 0)
                m_storedStatus = static_cast<std::uint16_t>(LeadingInt(file->GetAttribute(3)));
            file->SetNumberAttribute(status);
        }
        CodeRequest changed(0, kClassStatusChanged);
        changed.SetCode(status);
        hub->Notify(GetRootSubset(), key, changed);
    } else if (access == accessvalue::kAnalysis) {
        CodeRequest change(0, kClassStatusChange);
        change.SetCode(status);
        // In OnHubRequest, 1 means the holder took the status over and 2 that it did not handle
        // the request. Both let this sample write the attribute itself; after any other answer the
        // file is left alone.
        const int answer = hub->NotifyIfRegistered(GetRootSubset(), key, change);
        if ((answer == 1 || answer == 2) && !GetParent())
            file->SetNumberAttribute(status);
    }
}

int CSampleBase::OnHubRequest(const SHubKey& key, CBaseRequest& request)
{
    // Requests for another file, or arriving while this sample has no file, are not its business
    // and go to the base.
    if (!IsAttached() || !GetSubsetFile() || !key.Matches(GetFileKey()))
        return CCoordSubset::OnHubRequest(key, request);
    const std::int32_t a = GetAccessState();
    switch (request.GetClass()) {
    case kClassRegister:
        // Another object wants to open the file with the access in the request's type: 0 refuses
        // it, 1 lets it in, and a case that breaks leaves the decision to the base. For example,
        // while this sample is being edited a kAnalysis request gets 0, but once it is closing the
        // same request gets 1.
        switch (request.GetType()) {
        case accessvalue::kEdit:
            // A document whose frame closed edits nothing any more (it is
            // freed with the frame's windows, a little later): the file
            // may be opened for editing again at once.
            if (a == accessvalue::kEdit && GetRootSubset()->IsClosing())
                return 1;
            if (a == accessvalue::kEdit || a == accessvalue::kAnalysisOwn)
                return 0;
            break;
        case accessvalue::kAnalysis:
            return (a == accessvalue::kAnalysis || (a == accessvalue::kEdit && !IsClosing())) ? 0 : 1;
        case accessvalue::kAnalysisOwn:
            return (a == accessvalue::kAnalysisOwn || (a == accessvalue::kEdit && !IsClosing())) ? 0 : 1;
        case accessvalue::kEditable:
            if (a == accessvalue::kEditable || a == accessvalue::kAnalysisOwn)
                return 0;
            break;
        default:
            break;
        }
        return CCoordSubset::OnHubRequest(key, request);
    case kClassStatusQuery:
        // The flags tell whether the request really is one that carries a code; without this check
        // another request of the same class would be read as one.
        if (request.GetFlags() == CodeRequest::kFlags) {
            // Only a kEdit or kSupplier holder speaks for the status; others answer 2, the same
            // value that is given when the code cannot be delivered.
            if (a != accessvalue::kEdit && a != accessvalue::kSupplier)
                return 2;
            return request.AnswerCode(m_status) ? 1 : 2;
        }
        break;
    case kClassStatusChange:
        if (request.GetFlags() == CodeRequest::kFlags) {
            if (a != accessvalue::kEdit && a != accessvalue::kSupplier)
                return 2;
            if (const std::optional<std::uint16_t> code = request.CarriedCode()) {
                // The analysis holding the file changed its lasting status
                // (its run ended): not a status of this holder's own for
                // the time of a run, so closing this holder never puts the
                // older one back.
                const std::uint16_t stored = m_storedStatus;
                // Under kEdit this writes the attribute and passes the change on as
                // kClassStatusChanged. Under kSupplier only m_status changes, since SetStatus has
                // no branch for that access.
                SetStatus(*code);
                m_storedStatus = stored;
                return 1;
            }
            return 2;
        }
        break;
    default:
        break;
    }
    return CCoordSubset::OnHubRequest(key, request);
}

void CSampleBase::ReportFileError()
{
    // An ok status means the constructor recorded no refusal, so there is no holder to name and
    // the base reports whatever went wrong.
    if (m_openStatus.IsOk()) {
        CCoordSubset::ReportFileError();
        return;
    }
    // The message names who holds the file: an analysis (a holder with an
    // analysis access, or the open file's status says analysing), else an
    // editor. Whoever was refused, the holder is what the user can act on.
    const Hub* hub = GetHub();
    const SHubKey fileKey(0, GetFileSpec().GetFullPath());
    CFileManager* manager = GetFileManager();
    const CSubsetFile* open = manager ? manager->FindOpenFile(GetFileSpec()) : nullptr;
    const bool analysisHolds = (open && ReadStatusAttribute(open) == kStatusAnalysing) ||
                               (hub && (hub->HasHolderWithAccess(fileKey, accessvalue::kAnalysis, this) ||
                                        hub->HasHolderWithAccess(fileKey, accessvalue::kAnalysisOwn, this)));
    switch (m_openStatus.GetCode()) {
    case kNoFileForAnalysis:
    case kNoFileForEditing:
        CUserMessage::ShowError(
            Formatted(analysisHolds ? kTextInUseByAnalysis : kTextInUseByEditor, GetFileSpec().GetFullPath()));
        break;
    default:
        CCoordSubset::ReportFileError();
        break;
    }
}

bool CSampleBase::MatchesStatusFilter() const
{
    // The status is tested as bits, and one shared bit with the mask is enough: with mask 4,
    // status 4 passes and 2 does not. Without installed queries every bit is set, so any non-zero
    // status passes. The file's own number is tried second, as it can differ from the one in
    // memory.
    const std::uint32_t mask = FrameQueries() ? FrameQueries()->GetStatusMask() : 0xFFFFFFFFu;
    if ((GetStatus() & mask) != 0)
        return true;
    return (static_cast<std::uint32_t>(FileStatusNumber(GetSubsetFile())) & mask) != 0;
}

// ---------------------------------------------------------------- collected data

CTimeStamp CSampleBase::GetAnalysisStartTime() const
{
    // This getter and those after it give an empty or zero value when the sample has no collected
    // data, so a zero does not prove that an analysis recorded it.
    const CollectedDataBase* data = GetCollectedDataConst();
    return data ? data->GetStartTime() : CTimeStamp();
}

CTimeStamp CSampleBase::GetAnalysisEndTime() const
{
    const CollectedDataBase* data = GetCollectedDataConst();
    return data ? data->GetEndTime() : CTimeStamp();
}

std::uint16_t CSampleBase::GetInstrumentNumber() const
{
    const CollectedDataBase* data = GetCollectedDataConst();
    return data ? data->GetInstrumentNumber() : 0;
}

char16_t CSampleBase::GetInstrumentTypeLetter() const
{
    const CollectedDataBase* data = GetCollectedDataConst();
    return data ? data->GetInstrumentTypeLetter() : u'\0';
}

CStr CSampleBase::GetSerialNumber() const
{
    const CollectedDataBase* data = GetCollectedDataConst();
    return data ? data->GetSerialNumber() : CStr();
}

std::uint16_t CSampleBase::GetReportFlag() const
{
    const CollectedDataBase* data = GetCollectedDataConst();
    return data ? data->GetReportFlag() : 0;
}

void CSampleBase::SetAnalysisStartTime(std::int64_t seconds)
{
    // Like the setters that follow, this drops the value silently when there are no collected
    // data.
    if (CollectedDataBase* data = GetCollectedData())
        data->SetStartTime(seconds);
}

void CSampleBase::SetAnalysisEndTime(std::int64_t seconds)
{
    if (CollectedDataBase* data = GetCollectedData())
        data->SetEndTime(seconds);
}

void CSampleBase::SetInstrumentNumber(std::uint16_t n)
{
    if (CollectedDataBase* data = GetCollectedData())
        data->SetInstrumentNumber(n);
}

void CSampleBase::SetInstrumentType(std::uint8_t code)
{
    if (CollectedDataBase* data = GetCollectedData())
        data->SetInstrumentType(code);
}

void CSampleBase::SetSerialNumber(const CStr& text)
{
    if (CollectedDataBase* data = GetCollectedData())
        data->SetSerialNumber(text);
}

void CSampleBase::SetReportFlag()
{
    // Only ever raises the flag to 1; this method cannot clear it.
    if (CollectedDataBase* data = GetCollectedData())
        data->SetReportFlag(1);
}

CStr CSampleBase::GetAnalysisStartText() const
{
    const CollectedDataBase* data = GetCollectedDataConst();
    return data ? data->GetStartText() : CStr();
}

CStr CSampleBase::GetAnalysisEndText() const
{
    const CollectedDataBase* data = GetCollectedDataConst();
    return data ? data->GetEndText() : CStr();
}

// ---------------------------------------------------------------- log

bool CSampleBase::CreateSampleLog()
{
    // Without a factory the present log is kept. Otherwise it is replaced, and a new log that is
    // not attached stays in m_log although the result is false.
    if (!LogFactory())
        return false;
    m_log = LogFactory()(*this);
    return m_log && m_log->IsAttached();
}

void CSampleBase::AddLogEntry(const CTimeStamp& time, const CStr& text)
{
    if (m_log)
        m_log->AddEntry(time, text);
    // Independent of the sample's log: with the option on, the program log gets the line even when
    // m_log is null.
    if (IsOptionKeySet(kSecureAccountSwitch)) {
        CFormat line(u"%s: %s");
        line % GetFileSpec().GetCompactPath(kCompactLength) % text;
        CUserMessage::LogText(line.Str());
    }
}

// ---------------------------------------------------------------- identifiers

void CSampleBase::SetSampleId(const CStr& text)
{
    CStr id = text;
    // An empty text asks for the id control's current id, which AssignFile relies on. Without a
    // control the empty text itself is stored.
    if (id.IsEmpty() && m_idControl)
        id = m_idControl->MakeCurrentId();
    if (CSampleInformationBase* info = GetSampleInfo())
        info->SetSampleIdTexts(id);
}

void CSampleBase::SetSampleInfoText(int n, const CStr& text)
{
    // Only texts 2 and 3 can be set this way; other numbers are ignored.
    if (n != 2 && n != 3)
        return;
    if (CSampleInformationBase* info = GetSampleInfo())
        info->SetDescription(n, text);
}

void CSampleBase::NextSampleId(CStr& out, bool save, const CStr& templateText)
{
    if (!m_idControl) {
        out.Empty();
        return;
    }
    out = m_idControl->MakeNextId(templateText, save);
    // The empty path saves in place, so the sample's file is written along with the advanced id.
    // As with any such save, the remembered status is dropped. The result of the save is not
    // passed on to the caller.
    if (save)
        SaveAs(CFileSpec());
}

void CSampleBase::InitSampleIdControl()
{
    // The default text is set first and does not depend on the id control; the early return below
    // skips only the counter.
    if (CSampleInformationBase* info = GetSampleInfo())
        info->SetSampleText(CStr(kTextDefaultSample));
    CFileSubsystem* subsystem = GetFileSubsystem();
    auto* defaults = subsystem ? dynamic_cast<CSampleBase*>(subsystem->GetDefaultDocument(GetSubsetType())) : nullptr;
    if (!defaults || !m_idControl)
        return;
    const CSampleIdControlBase* other = defaults->GetIdControl();
    // Binds the control to the default document's file rather than this sample's, starting from
    // that document's counter, or from 0 when it has no control.
    m_idControl->SetFileAndCounter(defaults->GetFileSpec(), other ? other->GetCounter() : 0);
}

void CSampleBase::CopyIdControlFrom(const CSampleIdControlBase& other)
{
    // An existing control is kept and only takes over the template and counter; a clone is made
    // just when there is none. Either way it is bound to this sample's file, not to the source's.
    if (!m_idControl)
        m_idControl = other.Clone();
    if (!m_idControl)
        return;
    m_idControl->SetTemplate(other.GetTemplate());
    m_idControl->SetFileAndCounter(GetFileSpec(), other.GetCounter());
}

void CSampleBase::ResetIdControl()
{
    if (m_idControl)
        m_idControl->Reset();
}

bool CSampleBase::AssignFile(const CFileSpec& path, bool pickFile)
{
    // Must succeed before anything else is touched: on 0 the texts and the id control stay as they
    // were.
    if (PrepareNewFile(path, 0) == 0)
        return false;
    CFileSubsystem* subsystem = GetFileSubsystem();
    auto* defaults = subsystem ? dynamic_cast<CSampleBase*>(subsystem->GetDefaultDocument(GetSubsetType())) : nullptr;
    // Opening the default document's own file keeps the default text and the present control; any
    // other path gets its text from attribute 4 of that file and may get a new generator.
    if (defaults && defaults->GetFileSpec().IsSamePathAs(path)) {
        InitSampleIdControl();
    } else {
        CFileManager* manager = GetFileManager();
        if (CSampleInformationBase* info = GetSampleInfo())
            info->SetSampleText(manager ? manager->GetCachedAttribute(path, 4) : CStr());
        CFileSpec pattern;
        // The pattern stays empty unless the caller wants a file picked and the present control
        // does not accept the path. It then keeps the path's folder and replaces the name, so
        // sample 12.TXT in a folder becomes *.SMP there.
        if (pickFile && !(m_idControl && m_idControl->AcceptsPath(path))) {
            pattern = path;
            pattern.SetFileName(u"*.SMP"_s);
        }
        std::unique_ptr<CSampleIdControlBase> generator = MakeIdGenerator(pattern, path);
        if (generator) {
            // A generator with its own sequence keeps its counter and is bound to the new path.
            // One without takes template, file and counter from the default document, if that has
            // a control.
            if (generator->HasSequence()) {
                generator->SetFileAndCounter(path, generator->GetCounter());
            } else if (defaults && defaults->GetIdControl()) {
                const CSampleIdControlBase* from = defaults->GetIdControl();
                generator->SetTemplate(from->GetTemplate());
                generator->SetFileAndCounter(defaults->GetFileSpec(), from->GetCounter());
            }
            // Reached only with a generator, so when none is made the previous control stays in
            // use.
            m_idControl = std::move(generator);
        }
    }
    // Comes last because the empty text is resolved by the id control, which must already be the
    // new one.
    SetSampleId(CStr());
    return true;
}

// ---------------------------------------------------------------- groups

bool CSampleBase::IsFileGroup(const CStr& text) const
{
    const CSubsetFile* file = GetSubsetFile();
    if (!file)
        return false;
    // A file belongs to the group when either attribute 0 or attribute 8 equals the text.
    return file->GetAttribute(0).Equals(text) || file->GetAttribute(8).Equals(text);
}

bool CSampleBase::CheckFileGroup(CStr& message) const
{
    const CSubsetFile* file = GetSubsetFile();
    const CFileManager* manager = GetFileManager();
    const CStr group = file ? file->GetAttribute(8) : CStr();
    if (manager && manager->IsKnownGroup(group))
        return true;
    CFormat line = FormatFromResource(kTextUnknownGroup);
    line % GetFileSpec().GetFullPath() % group;
    // Appends instead of replacing, so a caller can collect the lines of several samples in one
    // message. A known group leaves the message unchanged.
    message += line.Str();
    message += u"\r\n"_s;
    return false;
}

// ---------------------------------------------------------------- reports

void CSampleBase::ReportNoReportMade() const
{
    // Reports were selected and none came out: a sample without the data
    // its reports need says so; otherwise the run itself failed.
    if (!IsReportable())
        CUserMessage::ShowError(Formatted(kTextNothingToReport, GetFileSpec().GetFileName()));
    else
        CUserMessage::ShowError(Formatted(kTextNoReport, GetFileSpec().GetFullPath()));
}

std::unique_ptr<CSampleBase> OpenSampleForReading(const CFileSpec& path)
{
    // One message names the cause: a disk that refused the file is not
    // told as a file that is no sample. The data-file layer's own report of
    // the failure goes to the program log.
    CHeldFileReports layerReports;
    SOpenedDocument opened = OpenDocumentOrCause(path, accessvalue::kRead, 1);
    auto* sample = dynamic_cast<CSampleBase*>(opened.document.get());
    // A document of another class and a sample without its file both count as failure. The
    // document is still owned by the opened result here, so returning null frees it.
    if (!sample || !sample->IsAttached()) {
        layerReports.Log();
        if (opened.failure == EOpenFailure::kNewerVersion)
            CUserMessage::ShowError(Formatted(kTextNewerFile, path.GetFullPath()));
        else if (opened.failure != EOpenFailure::kNotOfItsKind)
            CUserMessage::ShowError(Formatted(kTextFileSystemError, path.GetCompactPath(kCompactLength)));
        else
            CUserMessage::PostNotice(Formatted(kTextNotASample, path.GetFileName()));
        return nullptr;
    }
    // Ownership moves to the caller only now. The static cast is valid because the dynamic cast
    // above has already succeeded on the same object.
    return std::unique_ptr<CSampleBase>(static_cast<CSampleBase*>(opened.document.release()));
}

// ---------------------------------------------------------------- file names

std::int32_t MakeFileNameFromTemplate(CFileSpec& path, CSampleBase* document, CSampleBase* defaultDocument)
{
    CFileSubsystem* subsystem = GetFileSubsystem();
    CSampleBase* fallback = subsystem ? dynamic_cast<CSampleBase*>(subsystem->GetDefaultDocument(0)) : nullptr;
    if (!document)
        document = fallback;
    if (!defaultDocument)
        defaultDocument = fallback;
    // Gives 0 with the path untouched when there is no document, or none with an id control.
    // Otherwise the result is the counter of the name found, or -1 when the names ran out.
    if (!document || !document->GetIdControl())
        return 0;
    const CStr templateText =
        defaultDocument && defaultDocument->GetIdControl() ? defaultDocument->GetIdControl()->GetTemplate() : CStr();

    const CFileSpec original = path;
    CStr id;
    // The first name is tried without saving; only when it is taken do the calls in the loop
    // advance and save the document.
    document->NextSampleId(id, false, templateText);
    path.SetBaseName(id);
    // Every name tried so far: a generator that comes back to an earlier name
    // has run out of free names, and handing out an existing path would let
    // a new sample overwrite that file.
    std::set<std::u16string> tried{path.GetFullPath().Str()};
    while (path.FileExists()) {
        document->NextSampleId(id, true, templateText);
        path.SetBaseName(id);
        // If the generator gives S1, S2 and S1 again while both files exist, the third insert
        // fails: the caller's path is put back and -1 returned, instead of looping for ever.
        if (!tried.insert(path.GetFullPath().Str()).second) {
            path = original;
            return -1;
        }
    }
    return document->GetIdControl()->GetCounter();
}

std::int32_t MakeFileNameForKind(CFileSpec& path, std::uint16_t kind)
{
    CFileSubsystem* subsystem = GetFileSubsystem();
    auto* defaults = subsystem ? dynamic_cast<CSampleBase*>(subsystem->GetDefaultDocument(kind)) : nullptr;
    // The kind's default document serves as both id source and template source. When the kind has
    // none, both arguments are null and the called function falls back to the default document of
    // kind 0.
    return MakeFileNameFromTemplate(path, defaults, defaults);
}
