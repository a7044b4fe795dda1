#include "datafiles/CCoordSubset.h"

#include "datafiles/CAttributeCache.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CHeldFileReports.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/DataFileFormat.h"
#include "datafiles/DataFileMessages.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Files.h"

#include <cerrno>

CCoordSubset::CCoordSubset(CFileManager* manager, const CFileSpec& path, std::int32_t access, int cacheFlag)
    : CFileKVI(manager), m_ownPath(path)
{
    if (!manager)
        return;
    // A part opened for reading (a report, a copy of settings taken from
    // another file) takes a file the disk keeps read-only as it is; every
    // other access needs a file it may write.
    const bool readOnly = access == accessvalue::kRead && path.FileExists() && !path.IsWritable();
    m_file = readOnly ? manager->OpenFile(this, path, access, cacheFlag != 0, CFileManager::kOpenReadOnly)
                      : manager->OpenFileForWrite(this, path, access, cacheFlag != 0);
    if (!m_file)
        return;
    if (path.FileExists()) {
        // Files written before attributes were cached in the file itself
        // take their group names from the folder's cache.
        if (m_file->GetAttribute(0).IsEmpty())
            m_file->SetAttribute(0, manager->GetCachedAttribute(path, 0));
        if (m_file->GetAttribute(8).IsEmpty()) {
            CStr group = manager->GetCachedAttribute(path, 8);
            if (group.IsEmpty())
                group = m_file->GetAttribute(0);
            m_file->SetAttribute(8, group);
        }
    }
    ChooseSubsetOptions();
}

CCoordSubset::CCoordSubset(CCoordSubset* parent) : CFileKVI(parent ? parent->GetHub() : nullptr), m_parent(parent)
{
    if (m_parent)
        m_parent->m_children.insert(this);
}

CCoordSubset::CCoordSubset(CFileManager* manager) : CFileKVI(manager) {}

CCoordSubset::~CCoordSubset()
{
    if (m_parent)
        m_parent->m_children.erase(this);
    for (CCoordSubset* child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
    if (CFileManager* manager = GetFileManager())
        manager->ReleaseAllFiles(this);
    m_file = nullptr;
}

CFileManager* CCoordSubset::GetFileManager() const
{
    return dynamic_cast<CFileManager*>(GetHub());
}

// ---------------------------------------------------------------- queries

CCoordSubset* CCoordSubset::GetRootSubset()
{
    CCoordSubset* part = this;
    while (part->m_parent)
        part = part->m_parent;
    return part;
}

const CCoordSubset* CCoordSubset::GetRootSubset() const
{
    const CCoordSubset* part = this;
    while (part->m_parent)
        part = part->m_parent;
    return part;
}

CSubsetFile* CCoordSubset::GetSubsetFile() const
{
    return GetRootSubset()->m_file;
}

CFileSpec CCoordSubset::GetFileSpec() const
{
    const CSubsetFile* file = GetSubsetFile();
    return file ? file->GetFileSpec() : m_ownPath;
}

SHubKey CCoordSubset::GetFileKey() const
{
    const CSubsetFile* file = GetSubsetFile();
    return file ? SHubKey(0, file->GetFileSpec().GetFullPath()) : SHubKey();
}

std::int32_t CCoordSubset::GetAccessState() const
{
    const CCoordSubset* root = GetRootSubset();
    const Hub* hub = root->GetHub();
    if (!root->m_file || !hub)
        return 0;
    return hub->GetMode(root, GetFileKey());
}

int CCoordSubset::GetFileError() const
{
    const CSubsetFile* file = GetSubsetFile();
    return file ? file->GetLastError() : 0;
}

CStr CCoordSubset::GetFileGroupName() const
{
    const CSubsetFile* file = GetSubsetFile();
    if (!file)
        return CStr();
    CStr group = file->GetAttribute(0);
    return group.IsEmpty() ? file->GetAttribute(8) : group;
}

CCoordSubset* CCoordSubset::FindChild(std::uint16_t type)
{
    for (CCoordSubset* child : m_children) {
        if (child->GetSubsetType() == type)
            return child;
        if (CCoordSubset* found = child->FindChild(type))
            return found;
    }
    return nullptr;
}

bool CCoordSubset::IsSubsetType(std::uint16_t type) const
{
    const std::uint16_t own = GetSubsetType();
    if (type == own)
        return true;
    // A part of the first type of each pair also stands for the second.
    static constexpr std::uint16_t kPairs[][2] = {{300, 338}, {501, 341}, {625, 635}, {901, 900}, {1401, 1420}};
    for (const auto& pair : kPairs)
        if (own == pair[0] && type == pair[1])
            return true;
    return false;
}

bool CCoordSubset::IsDefaultDocumentFile() const
{
    CDocumentHost* host = GetDocumentHost();
    if (!host || !host->HasFileSubsystem())
        return false;
    CFileSpec path;
    if (!host->GetDefaultDocumentPath(GetSubsetType(), path) || path.IsEmpty())
        return false;
    return GetFileSpec().IsSamePathAs(path);
}

bool CCoordSubset::IsEditable() const
{
    const std::int32_t value = GetAccessState();
    return value == accessvalue::kEdit || value == accessvalue::kSupplier || value == accessvalue::kEditable;
}

// ---------------------------------------------------------------- virtual defaults

void CCoordSubset::BeforeLoad(CSubsetFile*) {}
int CCoordSubset::OpenEditor(CContainer*) { return 0; }
int CCoordSubset::OpenSimpleEditor(CContainer* parent) { return OpenEditor(parent); }
int CCoordSubset::GetInteractiveEditorCount() const { return 0; }
CStr CCoordSubset::GetInteractiveEditorName(int) const { return CStr(); }
int CCoordSubset::OpenInteractiveEditor(int, CContainer*) { return 0; }
void CCoordSubset::OnEditorChange(CContainer*, int) {}
CStr CCoordSubset::GetDescription() const { return m_description; }
void CCoordSubset::SetDescription(const CStr& text) { m_description = text; }
bool CCoordSubset::ImportFile(const CFileSpec&) { return false; }
void CCoordSubset::RegisterImportTypes() {}

CContainer* CCoordSubset::OpenDocumentFrame()
{
    if (!IsEditable())
        return nullptr;
    CDocumentHost* host = GetDocumentHost();
    return host ? host->CreateDocumentFrame(*this, 1) : nullptr;
}

void CCoordSubset::AddImportType(int kind, const CStr& pattern)
{
    m_importTypes.emplace(kind, pattern);
}

bool CCoordSubset::IsImportFile(const CFileSpec& path) const
{
    CDocumentHost* host = GetDocumentHost();
    if (!host || !host->IsMainFrameWindow())
        return false;
    for (const auto& [kind, pattern] : m_importTypes)
        if (CFileSpec(host->GetFileTypePattern(kind)).HasSameExtension(path))
            return true;
    return false;
}

bool CCoordSubset::IsExportFile(const CFileSpec& path) const
{
    if (path.IsEmpty())
        return false;
    for (const auto& [kind, pattern] : GetExportFileTypes())
        if (CFileSpec(pattern).HasSameExtension(path))
            return true;
    return false;
}

// ---------------------------------------------------------------- protocol

void CCoordSubset::InitFromFile()
{
    if (CSubsetFile* file = GetSubsetFile()) {
        m_attached = 1;
        file->Reopen();
        if (Hub* hub = GetHub())
            m_key = hub->Register(this, GetSubsetType(), file->GetFileSpec().GetFullPath(), accessvalue::kPart);
        BeforeLoad(file);
        if (m_attached && GetSubsetFile()) {
            m_lastResult = GetSubsetFile()->ReadSubset(*this, true);
            if (!m_lastResult)
                SetDefaults();
        }
    }
    m_importTypes.clear();
    RegisterImportTypes();
}

void CCoordSubset::AttachToFile()
{
    if (CSubsetFile* file = GetSubsetFile()) {
        m_attached = 1;
        if (Hub* hub = GetHub())
            m_key = hub->Register(this, GetSubsetType(), file->GetFileSpec().GetFullPath(), accessvalue::kPart);
        BeforeLoad(file);
    }
    m_importTypes.clear();
    RegisterImportTypes();
}

bool CCoordSubset::Load(CSubsetFile* file)
{
    if (!m_attached || !file)
        return false;
    m_lastResult = file->ReadSubset(*this, true);
    if (!m_lastResult)
        SetDefaults();
    return m_lastResult;
}

bool CCoordSubset::Save(CSubsetFile* file)
{
    if (!file || !m_attached)
        return false;
    m_lastResult = file->WriteSubset(*this);
    return m_lastResult;
}

void CCoordSubset::SetRootAttributes(CSubsetFile* file, const CStr& sectionTag)
{
    if (!file || m_parent)
        return;
    if (CFileManager* manager = GetFileManager())
        file->SetAttribute(0, manager->GetFileGroupName(GetSubsetType()));
    file->SetAttribute(1, u"V01.00"_s);
    file->SetAttribute(2, sectionTag);
    file->SetAttribute(4, GetDescription());
}

bool CCoordSubset::CommitRoot(CSubsetFile* file, const CStr& sectionTag)
{
    if (!file || m_parent)
        return false;
    SetRootAttributes(file, sectionTag);
    return file->Commit();
}

int CCoordSubset::OnHubRequest(const SHubKey& key, CBaseRequest& request)
{
    if (!m_attached)
        return 2;
    if (GetSubsetFile() && key.Matches(GetFileKey())) {
        if (request.GetClass() != 0)
            return 2;
        // Another object asks to hold the file with the request's type as
        // its access value: readers are always welcome, one editor at a time.
        if (request.GetType() == accessvalue::kRead)
            return 1;
        // A part of a document whose frame closed edits nothing any more
        // (it is freed with the frame's windows, a little later).
        if (request.GetType() == accessvalue::kEdit)
            return GetAccessState() == accessvalue::kEdit && !GetRootSubset()->IsClosing() ? 0 : 1;
        return 2;
    }
    if (!m_key.IsNull() && key.Matches(m_key) && request.GetClass() == 1) {
        const std::int32_t value = GetAccessState();
        if (value != accessvalue::kEdit && value != accessvalue::kSupplier)
            return 2;
        // A document whose frame closed has no record of its own to offer:
        // the reader takes the file.
        if (GetRootSubset()->IsClosing())
            return 2;
        if (request.GetFlags() != 1)
            return 0;
        std::iostream* stream = request.RecordStream();
        if (!stream)
            return 0;
        // The current, possibly unsaved, record goes to the reader.
        return Write(*stream) ? 1 : 0;
    }
    return 2;
}

void CCoordSubset::ReportFileError()
{
    if (m_attached)
        return;
    const CFileManager* manager = GetFileManager();
    int error = manager ? manager->GetLastError() : 0;
    if (error == 0)
        error = GetFileError();
    if (error != 0)
        ReportErrnoPath(error, GetFileSpec());
}

bool CCoordSubset::LoadFrom(const CFileSpec& path, std::int32_t access)
{
    return LoadFromFile(path, access, CFileManager::kOpenRead);
}

bool CCoordSubset::LoadFromFile(const CFileSpec& path, std::int32_t access, int openKind)
{
    if (!m_attached)
        return false;
    CSubsetFile* file = GetSubsetFile();
    if (path.IsEmpty() || (file && path.IsSamePathAs(file->GetFileSpec())))
        return Load(file);
    CFileManager* manager = GetFileManager();
    if (!manager)
        return false;
    CSubsetFile* other = manager->OpenFile(this, path, access, false, openKind);
    if (!other)
        return false;
    // A load from another file never changes the product group of the own file.
    const CStr group0 = file ? file->GetAttribute(0) : CStr();
    const CStr group8 = file ? file->GetAttribute(8) : CStr();
    // A section taken from another file that does not give it (the user's
    // "take from a file" picked the wrong one) keeps what it held: a failed
    // read resets the section, and the user's edits would be lost to it.
    const bool kept = PushSnapshot();
    const bool loaded = Load(other);
    if (kept) {
        if (!loaded)
            RestoreSnapshot();
        PopSnapshot();
    }
    if (file && !group0.IsEmpty())
        file->SetAttribute(0, group0);
    if (file && !group8.IsEmpty())
        file->SetAttribute(8, group8);
    if (other != file)
        manager->ReleaseFile(this, other);
    return loaded;
}

bool CCoordSubset::SaveAs(const CFileSpec& path)
{
    return SaveAsFile(path, true);
}

void CCoordSubset::Rekey(const CStr& fullPath)
{
    if (Hub* hub = GetHub(); hub && m_attached) {
        if (!m_key.IsNull())
            hub->Remove(this, m_key);
        m_key = hub->Register(this, GetSubsetType(), fullPath, accessvalue::kPart);
    }
    for (CCoordSubset* child : m_children)
        child->Rekey(fullPath);
}

namespace {

// A file saved whose attributes could not be read back for the folder's
// cache: what the cache holds for it is older than the file.
void MarkSavedFileCacheStale(CFileManager* manager, const CFileSpec& path)
{
    if (CAttributeCache* cache = manager->GetCache(path))
        cache->MarkStale(path);
}

} // namespace

bool CCoordSubset::SaveAsFile(const CFileSpec& path, bool clear)
{
    if (!m_attached)
        return false;
    CSubsetFile* file = GetSubsetFile();
    if (path.IsEmpty() || (file && path.IsSamePathAs(file->GetFileSpec()))) {
        const std::int32_t value = GetAccessState();
        if (value != accessvalue::kEdit && value != accessvalue::kEditable)
            return false;
        FlushFile();
        return Save(file);
    }
    CFileManager* manager = GetFileManager();
    if (!manager)
        return false;

    // A whole-file save (a new target, or an existing one whose old content
    // does not survive) never writes under the target's name: the document
    // is written into a temporary file beside it, created exclusively and
    // held open, flushed to the disk, and renamed over the target only once
    // it is complete. A failed save leaves the target as it was and removes
    // the temporary file.
    const bool existed = path.FileExists();
    const bool replace = clear || !existed;
    if (replace && manager->FindOpenFile(path)) {
        // Another holder has the target open; replacing it under them would
        // cut them off from the file they hold.
        manager->SetLastError(datafile::kErrReadOnly);
        ReportErrnoPath(datafile::kErrReadOnly, path);
        return false;
    }
    CFileSpec tempPath;
    CSubsetFile* target = replace ? manager->OpenTempFileFor(this, path, accessvalue::kEdit, true, tempPath)
                                  : manager->OpenFileForWrite(this, path, accessvalue::kEdit, true);
    if (!target) {
        if (replace && manager->GetLastError() != 0 && manager->GetLastError() != datafile::kErrHubRefused
            && manager->GetLastError() != datafile::kErrReadOnly)
            ReportErrnoPath(manager->GetLastError(), path);
        return false;
    }
    if (file)
        target->SetAttribute(8, file->GetAttribute(8));
    CCoordSubset* parent = m_parent;
    m_parent = nullptr; // saved as a root: with attributes and commit
    bool saved = Save(target);
    m_parent = parent;

    if (replace) {
        const std::string tempNative = tempPath.NativePath();
        saved = saved && !target->HasFailedWrite() && target->SyncToDisk();
        const int failedWrite = saved ? 0 : target->GetLastError();
        // Renamed while still open: its lock keeps any tidying of the folder
        // away from it until then.
        std::string error;
        errno = 0;
        const bool renamed = saved && os::ReplaceFile(tempNative, path.NativePath(), &error);
        const int code = errno != 0 ? errno : EIO;
        manager->ReleaseFile(this, target); // the only holder: closes it
        target = nullptr;
        if (!renamed) {
            os::RemoveFile(tempNative);
            if (saved) {
                manager->SetLastError(code);
                ReportErrnoPath(code, path);
            } else if (failedWrite != 0) {
                // The write's own report named the target and the cause (a
                // full disk); the manager keeps it for the caller.
                manager->SetLastError(failedWrite);
            }
            return false;
        }
        // From here on the file is saved whatever happens. A cache that
        // cannot take its attributes marks its entry stale (readers then go
        // to the file), as a save in place does: the save is not failed for it.
        if (m_parent || IsDefaultDocumentFile()) {
            // A copy was written; keep the folder's cache in step with it.
            CSubsetFile* copy =
                manager->OpenFile(nullptr, path, accessvalue::kQuickLook, false, CFileManager::kOpenReadOnly);
            if (copy) {
                copy->UpdateAttributeCache();
                manager->ReleaseFile(nullptr, copy);
            } else {
                MarkSavedFileCacheStale(manager, path);
            }
            return true;
        }
        target = manager->OpenFileForWrite(this, path, accessvalue::kEdit, true);
        if (!target) {
            MarkSavedFileCacheStale(manager, path);
            return true; // the file was written; the part stays on its old file
        }
        target->UpdateAttributeCache();
    } else if (!saved) {
        // A new file that could not be written whole is not kept, and the
        // part stays on the file that holds its last saved state.
        manager->ReleaseFile(this, target);
        if (!existed && !manager->FindOpenFile(path))
            path.Delete();
        return false;
    } else if (m_parent || IsDefaultDocumentFile()) {
        manager->ReleaseFile(this, target);
        return true;
    }
    const std::int32_t oldAccess = file ? GetAccessState() : accessvalue::kEdit;
    if (file)
        manager->ReleaseFile(this, file);
    m_file = target;
    // A supplier's role belongs to the file it was given for.
    target->SetHolderMode(this, oldAccess == accessvalue::kSupplier ? accessvalue::kEdit : oldAccess);
    m_ownPath = path;
    Rekey(target->GetFileSpec().GetFullPath());
    return saved;
}

bool CCoordSubset::MoveToFile(const CFileSpec& path, std::int32_t access)
{
    if (!m_attached)
        return false;
    CFileManager* manager = GetFileManager();
    if (!manager)
        return false;
    CSubsetFile* target = manager->OpenFileForWrite(this, path, access, true);
    if (!target)
        return false;
    if (target != m_file) {
        if (m_file)
            manager->ReleaseFile(this, m_file);
        m_file = target;
        Rekey(target->GetFileSpec().GetFullPath());
    }
    m_ownPath = path;
    return true;
}

bool CCoordSubset::FlushFile()
{
    CSubsetFile* file = GetSubsetFile();
    if (!m_attached || GetAccessState() != accessvalue::kEdit || !file || file->IsReadOnly())
        return false;
    return file->Flush();
}

// ---------------------------------------------------------------- options

void CCoordSubset::ChooseSubsetOptions()
{
    CFileManager* manager = GetFileManager();
    if (!manager || !m_file || m_parent)
        return;
    const CStr group8 = m_file->GetAttribute(8);
    const CStr group0 = m_file->GetAttribute(0);
    if (manager->IsDataReductionGroup(0) && !group8.IsEmpty()) {
        if (HasSubsetOptions(group8))
            m_ownOptions = std::make_unique<CSubsetOptions>(*FindSubsetOptions(group8));
        else
            m_ownOptions.reset();
        return;
    }
    if (!group0.IsEmpty()) {
        if (!HasSubsetOptions(group0)) {
            m_ownOptions.reset();
            return;
        }
        CStr name = group0;
        if (!manager->IsKnownGroup(name))
            name = manager->GetFileGroupName(0);
        m_ownOptions = std::make_unique<CSubsetOptions>(*FindSubsetOptions(name));
        return;
    }
    m_ownOptions = std::make_unique<CSubsetOptions>(*GetCurrentSubsetOptions());
}

void CCoordSubset::UseSubsetOptions(const CStr& name)
{
    if (!HasSubsetOptions(name))
        return;
    GetRootSubset()->m_ownOptions = std::make_unique<CSubsetOptions>(*FindSubsetOptions(name));
}

const CSubsetOptions& CCoordSubset::GetSubsetOptions() const
{
    const CCoordSubset* root = GetRootSubset();
    return root->m_ownOptions ? *root->m_ownOptions : GetDefaultSubsetOptions();
}

// ---------------------------------------------------------------- factories

namespace {

std::map<std::uint16_t, SSubsetFactory>& Factories()
{
    static std::map<std::uint16_t, SSubsetFactory> factories;
    return factories;
}

} // namespace

void RegisterSubsetFactory(std::uint16_t kind, SubsetFactoryFn factory, std::int32_t priority, std::uint16_t value)
{
    Factories().emplace(kind, SSubsetFactory{std::move(factory), priority, value});
}

const std::map<std::uint16_t, SSubsetFactory>& GetSubsetFactories()
{
    return Factories();
}

void ClearSubsetFactories()
{
    Factories().clear();
}

std::unique_ptr<CCoordSubset> CreateDocumentForKind(std::uint16_t kind, const CFileSpec& path, std::int32_t access,
                                                    int flag)
{
    const auto it = Factories().find(kind);
    if (it == Factories().end() || !it->second.factory)
        return nullptr;
    CFileManager* manager = GetDocumentFileManager();
    if (manager) {
        manager->ReloadDefaultFile(kind);
        SelectSubsetOptions(manager->GetFileGroupName(kind));
    }
    const bool existed = path.FileExists();
    std::unique_ptr<CCoordSubset> doc = it->second.factory(path, access);
    if (!doc)
        return nullptr;
    // A new file is stamped with the product group of its kind.
    if (!existed && manager && doc->GetSubsetFile())
        doc->GetSubsetFile()->SetAttribute(8, manager->GetFileGroupName(kind));
    if (!doc->IsAttached()) {
        if (!path.FolderExists())
            CUserMessage::ShowError(CStr(FormatFromResource(2646) % path.GetFullPath()));
        else if (!path.IsWritable(false))
            CUserMessage::ShowError(CStr(FormatFromResource(2647) % path.GetFullPath()));
        else if (flag != 0)
            doc->ReportFileError();
    }
    return doc;
}

std::unique_ptr<CCoordSubset> OpenDocument(const CFileSpec& path, std::int32_t access, int flag)
{
    return OpenDocumentOrCause(path, access, flag).document;
}

SOpenedDocument OpenDocumentOrCause(const CFileSpec& path, std::int32_t access, int flag)
{
    SOpenedDocument result;
    result.failure = EOpenFailure::kFileSystem;
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return result;
    // Reading takes a read-only file; an open for editing needs one it may
    // write.
    const int openKind = access == accessvalue::kRead ? CFileManager::kOpenReadOnly : CFileManager::kOpenRead;
    CSubsetFile* file = manager->OpenFile(nullptr, path, access == accessvalue::kRead ? accessvalue::kRead : 1, true,
                                          openKind);
    if (!file) {
        const int error = manager->GetLastError();
        if (error == datafile::kErrReadOnly) {
            // A caller that tells the cause itself holds this report (File >
            // Open of a read-only file showed a second box beside its own).
            const CStr notice(FormatFromResource(1398) % path.GetFullPath());
            if (!CHeldFileReports::Hold(notice))
                CUserMessage::PostNoticeOnce(notice);
            if (!path.IsWritable())
                result.failure = EOpenFailure::kReadOnly;
        }
        if (datafile::IsContentError(error))
            result.failure = manager->LastOpenFoundNewerRecord() ? EOpenFailure::kNewerVersion
                                                                 : EOpenFailure::kNotOfItsKind;
        return result;
    }
    const std::set<std::uint16_t> ids = file->ListSubsetIds();
    manager->ReleaseFile(nullptr, file);

    int kind4 = -1;
    int kind3 = -1;
    int best = -1;
    std::int32_t bestPriority = 0;
    for (const auto& [kind, entry] : Factories()) {
        if (!ids.count(kind))
            continue;
        if (entry.priority == 4)
            kind4 = kind;
        else if (entry.priority == 3)
            kind3 = kind;
        else if (best < 0 || entry.priority >= bestPriority) {
            best = kind;
            bestPriority = entry.priority;
        }
    }
    const int chosen = kind4 >= 0 ? kind4 : kind3 >= 0 ? kind3 : best;
    if (chosen < 0) {
        // A sound data file, but of no kind registered here.
        result.failure = EOpenFailure::kNotOfItsKind;
        return result;
    }
    result.document = CreateDocumentForKind(static_cast<std::uint16_t>(chosen), path, access, flag);
    if (result.document && result.document->GetSubsetFile() && result.document->GetSubsetFile()->HasNewerSections()) {
        result.document.reset();
        result.failure = EOpenFailure::kNewerVersion;
        return result;
    }
    if (result.document)
        result.failure = EOpenFailure::kNone;
    return result;
}
