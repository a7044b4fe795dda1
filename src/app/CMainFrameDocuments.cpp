// The main frame's document operations: which type a path stands for, new
// documents, opening chosen files, Save As, and the commands around them.
#include "app/CMainFrameBase.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameDialogs.h"
#include "app/CSampleFileConversion.h"
#include "app/NewSampleIdentifier.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "datafiles/CHeldFileReports.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSampleIdControlBase.h"
#include "datafiles/CSampleInformationBase.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/DataFileFormat.h"
#include "datafiles/DataFileMessages.h"
#include "forms/CContainer.h"
#include "forms/CFileSelector.h"
#include "forms/WindowsLibraries.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum : int {
    kMsgNotCreated = 1397,
    kMsgSaveFailedWritable = 1398,
    kMsgNoTypeForExtension = 1406,
    kTextOpenTitle = 1613,
    kMsgFieldErrors = 1711,
    kMsgDefaultFile = 1772,
    kMsgSaveFailed = 2647,
    kMsgTargetOpenHere = 52810,
    kMsgKindNotForRole = 3661,
    kMsgNotOpened = 2719,
    kMsgNotOfItsKind = 2723,
    kDocsTextDefaultKindCaption = 2928,
    kTextAllDataFiles = 1330,
    kTextReportTitle = 1618,
    kTextReportOk = 41964,
    kTextExportTitle = 1602,
    kTextExportOk = 2427,
    kTextListTitle = 1603,
    kTextListOk = 54780,
    kTextNotExported = 38978,
    kMsgReadOnlyFile = 41980,
    kMsgGoneFileName = 52722,
};

constexpr std::uint16_t kTemplateNeverOffered = 907;
constexpr std::uint16_t kTypeSample = 300;
constexpr std::uint16_t kTypeMethod = 338;
constexpr std::int32_t kDirSamples = 1;
constexpr std::int32_t kDirParameters = 7;
constexpr std::int32_t kDialogOpenSeveral = 3;
constexpr std::int32_t kAccessEdit = accessvalue::kEdit;
constexpr int kCompactPath = 54;
constexpr std::int32_t kFileKindMethod = 2;

// A text as a file's base name: characters no file name may hold on any of
// the systems the files travel to become "_"; blanks and dots at the ends
// go (empty when nothing is left).
CStr FileNameOfText(const CStr& text)
{
    std::u16string name(text.Str());
    for (char16_t& c : name)
        if (c < 0x20 || std::u16string_view(u"/\\:*?\"<>|").find(c) != std::u16string_view::npos)
            c = u'_';
    const auto keep = [](char16_t c) { return c != u' ' && c != u'.'; };
    const auto first = std::find_if(name.begin(), name.end(), keep);
    const auto last = std::find_if(name.rbegin(), name.rend(), keep).base();
    return first < last ? CStr(std::u16string(first, last)) : CStr();
}

CStr UpperText(CStr text)
{
    return text.MakeUpper();
}

CStr ExtensionPattern(const CFileSpec& path)
{
    return UpperText(CStr(u"*") + path.GetExtension());
}

bool PatternHasExtensionOf(const CStr& pattern, const CFileSpec& path)
{
    return CFileSpec(pattern).HasSameExtension(path);
}

CFileSpec SamplesStart(const CStr& pattern)
{
    CFileSpec start;
    if (CFileSubsystem* files = GetFileSubsystem())
        start = CFileSpec(files->GetSelectorInfo(kDirSamples).GetFolder() + pattern);
    return start;
}

// The model names the files of this program's family carry: the earlier
// name of this model is renamed to its successor when such a file opens;
// files of the older analyzers of other lines are read with their own
// options but were written by another instrument model, which is said.
constexpr const char16_t* kEarlierModelName = u"5130";
constexpr const char16_t* kSuccessorModelName = u"5135";
constexpr const char16_t* kFamilyModels[] = {u"5130", u"5135"};
constexpr const char16_t* kOtherLineModels[] = {u"Halvard", u"Oberglimmer"};
constexpr int kMsgOtherModel = 1400;
constexpr std::uint16_t kAttributeGroup = 0;
constexpr std::uint16_t kAttributeStatus = 3;
constexpr const char16_t* kStatusStated = u"8";

template <std::size_t N>
bool NamesOneOf(const CStr& name, const char16_t* const (&names)[N])
{
    return std::any_of(std::begin(names), std::end(names), [&](const char16_t* n) { return name.CompareNoCase(CStr(n)) == 0; });
}

// A stored status attribute as a number; text that is no number reads 0.
std::uint16_t StatusAttributeValue(const CStr& text)
{
    const std::string narrow = text.ToUtf8();
    unsigned value = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return error == std::errc() && end == narrow.data() + narrow.size() && value <= 0xFFFF
               ? static_cast<std::uint16_t>(value)
               : 0;
}

void MarkUnstatedPartFile(CCoordSubset& document, const CFileSpec& path)
{
    // A part file (conditions, adsorptive, ...) that carries no status
    // gets status 8, so the file lists show it with a status like the
    // others; samples keep theirs. Only in memory: it reaches the disk
    // with the user's next save, since opening a file never changes it.
    CSubsetFile* file = document.GetSubsetFile();
    if (!file || PatternHasExtensionOf(u"*.SMP", path) || StatusAttributeValue(file->GetAttribute(kAttributeStatus)) != 0)
        return;
    file->SetAttribute(kAttributeStatus, CStr(kStatusStated));
}

void CheckFileModelName(CCoordSubset& document)
{
    CSubsetFile* file = document.GetSubsetFile();
    if (!file)
        return;
    const CStr group = file->GetAttribute(kAttributeGroup);
    if (group.CompareNoCase(CStr(kEarlierModelName)) == 0)
        file->SetAttribute(kAttributeGroup, CStr(kSuccessorModelName));
    CFileSubsystem* files = GetFileSubsystem();
    const CCoordSubset* program = files ? files->GetDefaultDocument(0) : nullptr;
    const CSubsetFile* programFile = program ? program->GetSubsetFile() : nullptr;
    if (!programFile)
        return;
    const CStr programModel = programFile->GetAttribute(kAttributeGroup);
    if (NamesOneOf(programModel, kFamilyModels) && NamesOneOf(group, kOtherLineModels))
        CUserMessage::ShowError(FormatFromResource(kMsgOtherModel) % programModel);
}

} // namespace

// ---------------------------------------------------------------- kinds

std::uint16_t CMainFrameBase::ChooseDocumentKind(const CFileSpec& path, bool captionFlag, bool& decided)
{
    decided = false;
    std::vector<std::uint16_t> candidates;
    for (const auto& [number, patterns] : m_templates) {
        if (number == kTemplateNeverOffered)
            continue;
        for (const auto& [pattern, type] : patterns)
            if (PatternHasExtensionOf(pattern, path)) {
                candidates.push_back(number);
                break;
            }
    }
    std::uint16_t chosen = 0;
    if (m_templates.size() == 1)
        chosen = m_templates.begin()->first;
    else if (candidates.size() == 1)
        chosen = candidates.front();
    else
        chosen = RunTypeChooser(captionFlag, candidates);
    if (chosen == 0)
        return 0;
    const auto tmpl = m_templates.find(chosen);
    if (tmpl == m_templates.end())
        return 0;
    const auto it = tmpl->second.find(ExtensionPattern(path));
    if (it == tmpl->second.end() || it->second == 0)
        return 0;
    if (CFileManager* manager = GetDocumentFileManager())
        manager->ReloadDefaultFile(chosen);
    decided = true;
    return it->second;
}

std::uint16_t CMainFrameBase::ChooseNewSampleKind(bool& decided)
{
    return ChooseDocumentKind(CFileSpec(u"*.SMP"), false, decided);
}

std::uint16_t CMainFrameBase::ChooseDefaultSampleKind(bool& decided)
{
    return ChooseDocumentKind(CFileSpec(u"*.SMP"), true, decided);
}

std::uint16_t CMainFrameBase::RunTypeChooser(bool captionFlag, const std::vector<std::uint16_t>& templates)
{
    if (!ui::HasApplication())
        return 0;
    RegisterMainFrameDialogTemplates();
    CNewSampleTypeChoice chooser(nullptr, captionFlag, templates);
    return chooser.RunModal() ? chooser.GetChosenTemplate() : 0;
}

std::uint16_t CMainFrameBase::FindKindForPattern(const CFileSpec& path, CCoordSubset* document, bool& found) const
{
    found = false;
    for (const auto& [type, record] : m_types) {
        if (!PatternHasExtensionOf(record.pattern, path))
            continue;
        if (document && !document->IsSubsetType(type) && !document->FindChild(type))
            continue;
        found = true;
        return type;
    }
    return 0;
}

std::uint16_t CMainFrameBase::FindTemplateOfKind(std::uint16_t type) const
{
    for (const auto& [number, patterns] : m_templates)
        for (const auto& [pattern, t] : patterns)
            if (t == type)
                return number;
    return type;
}

bool CMainFrameBase::IsHoldsPartsPath(const CFileSpec& path) const
{
    for (const auto& [type, record] : m_types)
        if (record.holdsParts && PatternHasExtensionOf(record.pattern, path))
            return true;
    return false;
}

bool CMainFrameBase::IsKnownFile(const CFileSpec& path) const
{
    if (IsNewFileRemembered(path))
        return true;
    for (const auto& [type, record] : m_types)
        if (PatternHasExtensionOf(record.pattern, path))
            return true;
    return false;
}

bool CMainFrameBase::IsDefaultDocumentFile(const CFileSpec& path) const
{
    CFileManager* manager = GetDocumentFileManager();
    return manager && manager->IsDefaultFile(path);
}

// ---------------------------------------------------------------- new, open

std::unique_ptr<CCoordSubset> CMainFrameBase::NewDocumentOfKind(std::uint16_t type)
{
    CFileSpec path = SamplesStart(u"*.SMP");
    const auto record = m_types.find(type);
    if (record != m_types.end())
        path.SetExtension(CFileSpec(record->second.pattern).GetExtension());
    // A library of several folders names where its kind's new files go.
    const SFileTypeEntry& row = CFileTypeData::FindFileTypeDataByPattern(u"*"_s + path.GetExtension());
    if (const CStr save = GetLibrarySaveFolder(row.libraryNumber); !save.IsEmpty())
        path.SetFolder(save);
    MakeFileNameForKind(path, type);
    if (CFileManager* manager = GetDocumentFileManager())
        manager->ReloadDefaultFile(type);
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(type, path, kAccessEdit, 0);
    if (!document || !document->GetSubsetFile()) {
        CUserMessage::ShowError(FormatFromResource(kMsgNotCreated) % path.GetBaseName());
        return nullptr;
    }
    AssignNewSampleIdentifier(*document);
    return document;
}

CContainer* CMainFrameBase::OpenDocumentWindow(std::unique_ptr<CCoordSubset> document)
{
    if (!document)
        return nullptr;
    const CFileSpec path = document->GetFileSpec();
    if (CSubsetFile* file = document->GetSubsetFile()) {
        RememberNewFile(path, file->GetAttributeGroup());
        CCoordSubset* raw = document.get();
        if (CContainer* frame = raw->OpenDocumentFrame()) {
            AddContainer(frame, raw);
            AdoptDocument(frame, std::move(document));
            frame->SetDataModified(true);
            return frame;
        }
    }
    ForgetNewFile(path);
    document.reset();
    CUserMessage::ShowError(FormatFromResource(kMsgNotCreated) % path.GetBaseName());
    return nullptr;
}

CContainer* CMainFrameBase::NewDocumentWindow(std::uint16_t type)
{
    return OpenDocumentWindow(NewDocumentOfKind(type));
}

int CMainFrameBase::OnNewSample(zEvent*)
{
    bool decided = false;
    const std::uint16_t type = ChooseNewSampleKind(decided);
    if (!decided)
        return 0;
    if (std::unique_ptr<CCoordSubset> document = NewDocumentOfKind(type))
        OpenDocumentWindow(std::move(document));
    return 1;
}

int CMainFrameBase::OnOpenFiles(zEvent*)
{
    CFileSpec start = SamplesStart(m_defaultOpenPattern.GetFileName());
    MakeFileNameForKind(start, 0);
    SFileSelectParams params(3);
    params.LoadTitle(kTextOpenTitle);
    params.SetMultiSelect(true);
    params.SetColumn1(true);
    params.SetColumn2(true);
    std::vector<CFileSpec> chosen;
    if (!ChooseFiles(params, start, kDirSamples, chosen))
        return 1;
    const bool accepted = chosen.size() == 1 && chosen.front().IsSamePathAs(start);
    OpenFiles(chosen, accepted);
    return 1;
}

void CMainFrameBase::OpenFiles(const std::vector<CFileSpec>& paths, bool nameAccepted)
{
    CFileSpec lastOpened;
    for (const CFileSpec& path : paths) {
        ReleaseClosedFrames();
        if (CContainer* shown = FindContainerByFile(path)) {
            ActivateContainer(*shown);
            lastOpened = path;
            continue;
        }
        CFileSubsystem* files = GetFileSubsystem();
        if (path.FileExists() && files && IsDefaultDocumentFile(path)) {
            if (CCoordSubset* defaultDocument = files->GetDefaultDocument(files->FindDefaultDocumentType(path)))
                if (CContainer* frame = defaultDocument->OpenDocumentFrame())
                    AddContainer(frame, defaultDocument);
            continue;
        }
        std::unique_ptr<CCoordSubset> document;
        const bool existed = path.FileExists();
        if (existed) {
            // A failed open is told once, below, in words naming its cause;
            // the data-file layer's own report of it goes to the log.
            CHeldFileReports layerReports;
            SOpenedDocument opened = OpenDocumentOrCause(path, kAccessEdit, 0);
            document = std::move(opened.document);
            if (!document) {
                layerReports.Log();
                // A file the disk gave but that holds nothing this program
                // opens is told as such; 2719 is for faults of the disk.
                if (opened.failure == EOpenFailure::kReadOnly) {
                    // Not a fault of the disk: the file is read-only, so it
                    // is no file to edit, and its reports still show.
                    CUserMessage::ShowError(FormatFromResource(kMsgReadOnlyFile) % path.GetFullPath());
                    continue;
                }
                if (opened.failure == EOpenFailure::kNewerVersion) {
                    CUserMessage::ShowError(FormatFromResource(kTextNewerFile) % path.GetFullPath());
                    continue;
                }
                const int text = opened.failure == EOpenFailure::kNotOfItsKind ? kMsgNotOfItsKind : kMsgNotOpened;
                CUserMessage::ShowError(FormatFromResource(text) % path.GetCompactPath(kCompactPath));
                continue;
            }
            if (auto* sample = dynamic_cast<CSampleBase*>(document.get()); sample && sample->HasUnreadableSection())
                layerReports.Log();
            MarkUnstatedPartFile(*document, path);
        } else {
            bool decided = false;
            const std::uint16_t type = ChooseDocumentKind(path, false, decided);
            if (!decided)
                continue;
            document = CreateDocumentForKind(type, path, kAccessEdit, 0);
            if (!document || !document->GetSubsetFile())
                continue;
            RememberNewFile(path, document->GetSubsetFile()->GetAttributeGroup());
        }
        // The proposed name (the default document's next identifier) was
        // taken as it stood: the sample becomes that new sample.
        if (nameAccepted && files) {
            const CCoordSubset* numbering = files->GetDefaultDocument(0);
            if (numbering && document->IsSubsetType(numbering->GetSubsetType()))
                AssignNewSampleIdentifier(*document);
        }
        CCoordSubset* raw = document.get();
        CContainer* frame = raw->GetSubsetFile() ? raw->OpenDocumentFrame() : nullptr;
        if (frame)
            CheckFileModelName(*raw);
        if (!frame) {
            // A sample whose file another holder keeps (an analysis, an
            // editor) says who holds it; any other failure is told as such.
            if (auto* sample = dynamic_cast<CSampleBase*>(raw); sample && sample->HasOpenFailed())
                sample->ReportFileError();
            else if (sample && !sample->IsValid())
                CUserMessage::ShowError(FormatFromResource(kMsgNotCreated) % path.GetBaseName());
            continue;
        }
        AddContainer(frame, raw);
        AdoptDocument(frame, std::move(document));
        // A document made for a file that does not exist yet asks to be saved.
        if (!existed)
            frame->SetDataModified(true);
        ActivateContainer(*frame);
        lastOpened = path;
    }
    // The frame opened last is the one in front, also once the main window
    // is active again after the file chooser: a window manager hands the
    // activation back late, and the frame area then brought the child it
    // had active before the chooser (the unit's window) over the new frame.
    if (!lastOpened.GetFullPath().IsEmpty())
        ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this, lastOpened]() {
            if (CContainer* shown = FindContainerByFile(lastOpened))
                ActivateContainer(*shown);
        }));
}

bool CMainFrameBase::ChooseFiles(SFileSelectParams& params, const CFileSpec& start, std::int32_t directoryKind,
                                 std::vector<CFileSpec>& chosen, const std::vector<std::int32_t>& exportKinds,
                                 std::unique_ptr<IFileDestination>* destination)
{
    // The registered types' kinds, except files that are not data files of
    // the program's own format (scripts, reports, pictures, texts): their
    // rows of the file-type table name no library. Asking the folder role
    // of the kind instead left the script files in every list of data files.
    std::vector<std::int32_t> kinds;
    for (const auto& [type, record] : m_types) {
        const SFileTypeEntry& row = CFileTypeData::FindFileTypeDataByPattern(record.pattern);
        if (row.libraryNumber == CFileTypeData::kNoLibrary)
            continue;
        const std::int32_t kind = row.kind;
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    for (std::int32_t kind : exportKinds)
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    // The dialogs that open data files (File > Open, File > Export) also
    // offer all of them together.
    const CStr together = params.type == kDialogOpenSeveral ? CStr(kTextAllDataFiles) : CStr();
    return ChooseFilesOfKinds(params, start, directoryKind, kinds, chosen, destination, together);
}

bool CMainFrameBase::ChooseFilesOfKinds(SFileSelectParams& params, const CFileSpec& start, std::int32_t directoryKind,
                                        const std::vector<std::int32_t>& kinds, std::vector<CFileSpec>& chosen,
                                        std::unique_ptr<IFileDestination>* destination, const CStr& together)
{
    chosen.clear();
    if (!ui::HasApplication())
        return false;
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelector selector(params, start, files ? &files->GetSelectorInfo(directoryKind) : nullptr, params.statusMask,
                           CStr(), nullptr);
    for (std::int32_t kind : kinds)
        selector.AddFileTypeFilter(kind);
    if (!together.IsEmpty())
        selector.AddCombinedFilter(together);
    selector.AddAllFilesFilter();
    if (destination && *destination)
        selector.SetDestination(std::move(*destination));
    const bool ran = selector.Run();
    if (destination && selector.GetDestination())
        *destination = selector.GetDestination()->Clone();
    if (!ran)
        return false;
    for (const CStr& result : selector.GetResults())
        chosen.emplace_back(result);
    return !chosen.empty();
}

// ---------------------------------------------------------------- Save As

std::vector<std::int32_t> CMainFrameBase::SaveAsFileKinds(CCoordSubset& document) const
{
    // A document that holds parts (the sample) offers its own family's
    // types only; any other document looks through every family. Either
    // way only the types the document is or holds a part of are offered:
    // another one could only be refused after the choice.
    const std::uint16_t own = document.GetSubsetType();
    const auto ownRecord = m_types.find(own);
    const bool holdsParts = ownRecord != m_types.end() && ownRecord->second.holdsParts;
    std::vector<std::int32_t> kinds;
    auto add = [&kinds](std::int32_t kind) {
        if (kind != 0 && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    };
    for (const auto& [number, patterns] : m_templates) {
        if (holdsParts && number != own)
            continue;
        for (const auto& [pattern, type] : patterns) {
            if (!document.IsSubsetType(type) && !document.FindChild(type))
                continue;
            add(CFileTypeData::FindFileTypeDataByPattern(pattern).kind);
            // The export files (a sample's thickness curve and alpha-s
            // reference) come with the document's own type.
            if (type == own && IsHoldsPartsPath(document.GetFileSpec()))
                for (const auto& [kind, exportPattern] : document.GetExportFileTypes())
                    add(kind);
        }
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

CFileSpec CMainFrameBase::ChooseSaveAsPath(CCoordSubset& document)
{
    // The proposal carries the extension of the document's own type (a
    // document read from a file of another name keeps its kind).
    CFileSpec start = document.GetFileSpec();
    const auto ownRecord = m_types.find(document.GetSubsetType());
    if (ownRecord != m_types.end() && !CFileSpec(ownRecord->second.pattern).GetExtension().IsEmpty())
        start.SetExtension(CFileSpec(ownRecord->second.pattern).GetExtension());
    CFileSubsystem* files = GetFileSubsystem();
    std::int32_t directoryKind = kDirSamples;
    int dialogType = 15;
    if (IsHoldsPartsPath(start)) {
        // A sample the user has changed is proposed under its identifier,
        // in its own folder when it keeps new files there.
        CContainer* active = GetActiveContainer();
        if (const auto* sample = dynamic_cast<const CSampleBase*>(&document);
            sample && active && active->IsModified()) {
            if (const CStr name = FileNameOfText(sample->GetDescription()); !name.IsEmpty())
                start.SetBaseName(name);
            if (const CSampleIdControlBase* control = sample->GetIdControl()) {
                const CStr folder = control->GetOwnFolder();
                if (!folder.IsEmpty() && CFileSpec(folder + u"/x").FolderExists())
                    start.SetFolder(folder);
            }
        }
    } else {
        // Other documents: a new one is proposed under its description,
        // in the folder its kind of file belongs to.
        if (!start.FileExists())
            if (const CStr name = FileNameOfText(document.GetDescription()); !name.IsEmpty())
                start.SetBaseName(name);
        const SFileTypeEntry& row = CFileTypeData::FindFileTypeDataByPattern(u"*"_s + start.GetExtension());
        directoryKind = CFileTypeData::GetDirectoryKindOfFileKind(row.kind);
        dialogType = row.kind == kFileKindMethod ? 15 : 16;
        if (directoryKind == CFileTypeData::kNoDirectoryKind)
            directoryKind = kDirParameters;
        else if (files)
            if (const CStr folder = files->GetSelectorInfo(directoryKind).GetFolder(); !folder.IsEmpty())
                start.SetFolder(folder);
    }
    SFileSelectParams params(dialogType);
    params.SetColumn1(true);
    params.SetColumn2(true);
    std::vector<CFileSpec> chosen;
    if (!ChooseFilesOfKinds(params, start, directoryKind, SaveAsFileKinds(document), chosen))
        return CFileSpec();
    return chosen.front();
}

int CMainFrameBase::SaveContainerAs(CContainer* container, bool switchFrame)
{
    CCoordSubset* document = container ? GetDocumentOf(container) : nullptr;
    if (!document)
        return 0;
    ActivateContainer(*container);
    bool registered = false;
    for (const auto& [type, record] : m_types)
        if (document->IsSubsetType(type))
            registered = true;
    if (!registered)
        return 0;
    const CFileSpec remembered = document->GetFileSpec();
    const CFileSpec target = ChooseSaveAsPath(*document);
    if (target.IsEmpty())
        return 0;
    // The document's own name while its file was deleted, moved or
    // replaced since it was opened: saving in place would write into the
    // file that is gone, not under that name.
    if (const CSubsetFile* own = document->GetSubsetFile();
        own && target.IsSamePathAs(remembered) && !own->IsAtItsPath()) {
        CUserMessage::ShowError(FormatFromResource(kMsgGoneFileName) % target.GetFullPath());
        return 0;
    }
    if (IsDefaultDocumentFile(target) && !target.IsSamePathAs(remembered)) {
        CUserMessage::ShowError(FormatFromResource(kMsgDefaultFile) % target.GetFileName());
        return 0;
    }
    // An export kind of the document: the document writes that file
    // itself (and says why when it does not); the frame stays as it is.
    if (document->IsExportFile(target))
        return document->ExportToFile(target) ? 3 : 0;
    bool found = false;
    const std::uint16_t d = FindKindForPattern(target, document, found);
    if (!found) {
        CUserMessage::ShowError(FormatFromResource(kMsgNoTypeForExtension) % target.GetFileName());
        return 0;
    }
    // Under secure accounts a Save As writes only a kind the signed-in
    // account's role may open, as a document frame's own save does.
    if (IsOptionKeySet(CDocFrame::kSecureAccountSwitch) && !CDocFrame::AccountMayWriteKind(d)) {
        CUserMessage::ShowError(FormatFromResource(kMsgKindNotForRole) % target.GetFileName() %
                                CDocFrame::AccountRoleText());
        return 0;
    }
    const bool ownType = document->IsSubsetType(d);
    const CSubsetFile* ownFile = document->GetSubsetFile();
    const bool ownFileGone = ownFile && !ownFile->IsAtItsPath();
    CCoordSubset* saved = ownType ? document : document->FindChild(d);
    if (!saved)
        return 0;
    CFileManager* manager = GetDocumentFileManager();
    // Another window (or a running task) of the program holds the target:
    // replacing the file would cut it off from what it shows and later
    // saves. The user closes it first; the file layer would refuse too, but
    // only with an access error that reads like a read-only file.
    if (manager && !target.IsSamePathAs(remembered) && manager->FindOpenFile(target)) {
        CUserMessage::ShowError(FormatFromResource(kMsgTargetOpenHere) % target.GetFullPath());
        return 0;
    }
    if (manager)
        manager->SetLastError(0);
    if (!saved->SaveAs(target)) {
        // A cause the file layer already named with the target (a full disk,
        // an input/output error) is not blamed on a read-only or busy file.
        const int cause = manager ? manager->GetLastError() : 0;
        const bool named = cause > 0 && cause < datafile::kErrHubRefused && cause != EACCES && cause != EROFS &&
                           cause != EPERM && cause != EBUSY && cause != ETXTBSY;
        if (!named)
            CUserMessage::ShowError(FormatFromResource(target.IsWritable() ? kMsgSaveFailedWritable : kMsgSaveFailed) %
                                    target.GetFullPath());
        return 0;
    }
    ForgetNewFile(target);
    // The frame goes on with the saved file, under its name.
    const auto goOnWithSavedFile = [container]() {
        container->MarkSaved();
        if (auto* frame = dynamic_cast<CDocFrame*>(container))
            frame->SetCaption(CStr());
        container->NotifyFileChanged();
        return 1;
    };
    // The document's file was deleted, moved or replaced since it was
    // opened: there is no file for it to go back to.
    if (ownType && ownFileGone && document->GetFileSpec().IsSamePathAs(target))
        return goOnWithSavedFile();
    if (target.IsSamePathAs(remembered)) {
        // Saved in place: no view of the frame holds an unsaved change, so
        // closing it asks nothing.
        container->MarkSaved();
        return 1;
    }
    // A part saved as a file of its own (the report options as "*.RPO") is
    // a copy: the document's frame stays, beside the saved file's frame.
    // The sample is what the user works on; replacing its frame by the
    // part's left the user in another document (and, with changes, closed
    // it without a question).
    const bool keepsFrame = !ownType;
    bool replaced = false;
    if (switchFrame && !document->IsDefaultDocument()) {
        // A document of the saved type is opened from the saved file. The
        // whole document's frame follows it (the old document goes back to
        // its own file and its frame closes).
        replaced = !keepsFrame;
        if (ownType) {
            // A document that cannot go back to its own file (a read-only
            // one takes no writer) stays on the saved file, and its frame
            // with it: a frame still named after the old file showed the
            // saved one, and File > Save As then closed it.
            if (!document->GetFileSpec().IsSamePathAs(remembered) &&
                !document->MoveToFile(remembered, accessvalue::kSupplier))
                return goOnWithSavedFile();
            // Its changes are in the saved file: closing the old frame asks
            // nothing (a Yes would have written them into the old file).
            container->MarkSaved();
        }
        const ui::SRect place = container->GetWindow() ? container->GetWindow()->GetFrameRect() : ui::SRect{};
        std::unique_ptr<CCoordSubset> replacement = CreateDocumentForKind(d, target, kAccessEdit, 0);
        if (replacement && replacement->GetSubsetFile()) {
            CCoordSubset* raw = replacement.get();
            if (CContainer* frame = raw->OpenDocumentFrame()) {
                AddContainer(frame, raw);
                AdoptDocument(frame, std::move(replacement));
                // Whoever waits on the old frame (the analysis wizard's new
                // sample of a port) follows the saved file's frame instead.
                if (!keepsFrame)
                    container->NotifyReplaced(frame);
                // The saved file's frame takes the old one's place on the
                // screen, in its own size.
                ui::IWindow* window = frame->GetWindow();
                if (window && !place.IsEmpty()) {
                    const ui::SRect own = window->GetFrameRect();
                    window->Move(ui::SRect{place.left, place.top, place.left + own.Width(), place.top + own.Height()});
                }
                // A sample saved as a method opens as the method: its
                // information is made the method's own.
                const auto savedRecord = m_types.find(d);
                const auto methodRecord = m_types.find(kTypeMethod);
                if (savedRecord != m_types.end() && methodRecord != m_types.end() &&
                    savedRecord->second.pattern == methodRecord->second.pattern)
                    if (auto* sample = dynamic_cast<CSampleBase*>(raw))
                        if (CSampleInformationBase* info = sample->GetSampleInfo())
                            info->PrepareForMethod();
                // Whoever followed the old frame to this one sees the file
                // it now shows.
                frame->NotifyFileChanged();
            }
        }
    } else if (ownType) {
        // The document stays on the saved file in its frame, whose name and
        // watchers follow it.
        if (auto* frame = dynamic_cast<CDocFrame*>(container))
            frame->SetCaption(CStr());
        container->NotifyFileChanged();
    }
    return ownType || replaced ? 2 : 3;
}

bool CMainFrameBase::SaveUnnamedContainer(CContainer* container, bool switchFrame)
{
    const int result = SaveContainerAs(container, switchFrame);
    return result == 1 || result == 2;
}

int CMainFrameBase::OnSaveAs(zEvent*)
{
    CContainer* direct = GetActiveContainer(0, true);
    CContainer* top = GetActiveContainer();
    if (!top)
        return 1;
    if (top->GetErrorEditor()) {
        CUserMessage::ShowErrorId(kMsgFieldErrors);
        return 1;
    }
    CCoordSubset* document = GetDocumentOf(top);
    if (!document)
        return 1;
    bool found = false;
    FindKindForPattern(document->GetFileSpec(), nullptr, found);
    if (!found) {
        CUserMessage::ShowError(FormatFromResource(kMsgNoTypeForExtension) % document->GetFileSpec().GetFileName());
        return 1;
    }
    CContainer* frame = direct && GetDocumentOf(direct) ? direct : top;
    const int result = SaveContainerAs(frame, true);
    if (result == 1)
        frame->SetDataModified(false);
    else if (result == 2)
        frame->Close();
    ReleaseClosedFrames();
    return 1;
}

// ---------------------------------------------------------------- other file commands

int CMainFrameBase::OnEditDefaultDocument(zEvent*)
{
    CFileSubsystem* files = GetFileSubsystem();
    CFileManager* manager = GetDocumentFileManager();
    if (!files || !manager)
        return 1;
    for (const auto& [kind, path] : manager->GetDefaultFilePaths()) {
        if (CContainer* shown = FindContainerByFile(path)) {
            ActivateContainer(*shown);
            return 1;
        }
    }
    bool decided = false;
    const std::uint16_t type = ChooseDefaultSampleKind(decided);
    if (!decided)
        return 1;
    if (CCoordSubset* document = files->GetDefaultDocument(type); document && document->GetSubsetFile())
        if (CContainer* frame = document->OpenDocumentFrame())
            AddContainer(frame, document);
    return 1;
}

int CMainFrameBase::OnListFiles(zEvent*)
{
    SFileSelectParams params(7);
    params.LoadTitle(kTextListTitle);
    // The button says what follows: the chosen files are listed.
    params.LoadOkLabel(kTextListOk);
    params.SetColumn1(true);
    params.SetColumn2(true);
    // The list goes where the user chooses after the files (the screen,
    // the printer or a file). The active document's file is proposed when
    // it is a sample file.
    CFileSpec start = SamplesStart(u"*.SMP");
    if (CContainer* active = GetActiveContainer())
        if (const CCoordSubset* document = GetDocumentOf(active);
            document && document->GetFileSpec().GetExtension().CompareNoCase(start.GetExtension()) == 0)
            start = document->GetFileSpec();
    CFileSpec proposed(start);
    proposed.SetFileName(u"LIST.LST"_s);
    params.SetExtraPattern(proposed.GetFullPath());
    std::unique_ptr<IFileDestination> destination = GetServices().MakeReportDestination();
    std::vector<CFileSpec> chosen;
    if (ChooseFiles(params, start, kDirParameters, chosen, {}, &destination))
        GetServices().ListFiles(chosen, destination.get());
    return 1;
}

int CMainFrameBase::OnExport(zEvent*)
{
    if (m_exportEntries.empty())
        return 1;
    SFileSelectParams params(3);
    params.LoadTitle(kTextExportTitle);
    params.LoadOkLabel(kTextExportOk);
    params.SetMultiSelect(true);
    params.SetMustExist(true);
    params.SetColumn1(true);
    // The active sample is proposed once it holds anything to export (its
    // status is not that of a new sample).
    CFileSpec start = SamplesStart(u"*.SMP");
    if (CContainer* active = GetActiveContainer())
        if (const auto* sample = dynamic_cast<const CSampleBase*>(GetDocumentOf(active));
            sample && sample->GetStatus() != 0)
            start = sample->GetFileSpec();
    // An export is neither an open nor a save: the folder of the files it
    // lists is not where the next sample goes (picking the default sample
    // in the data root made the data root the samples folder).
    CFileSelectorInfo* samplesFolder = GetFileSubsystem() ? &GetFileSubsystem()->GetSelectorInfo(kDirSamples) : nullptr;
    const CStr samplesBefore = samplesFolder ? samplesFolder->GetFolder() : CStr();
    std::vector<CFileSpec> chosen;
    const bool picked = ChooseFiles(params, start, kDirSamples, chosen);
    if (samplesFolder && samplesFolder->GetFolder() != samplesBefore)
        samplesFolder->SetFolder(samplesBefore);
    if (!picked)
        return 1;
    std::map<std::int32_t, std::vector<CFileSpec>> byGroup;
    std::vector<CFileSpec> skipped;
    CFileSubsystem* files = GetFileSubsystem();
    for (const CFileSpec& path : chosen) {
        std::int32_t group = 0;
        if (CFileManager* manager = GetDocumentFileManager()) {
            const std::int32_t found = files ? files->FindGroupOfName(manager->GetCachedAttribute(path, 0)) : -1;
            group = found < 0 ? 0 : found;
        }
        if (m_exportEntries.count(static_cast<std::uint16_t>(group)))
            byGroup[group].push_back(path);
        else
            skipped.push_back(path);
    }
    for (const auto& [group, list] : byGroup)
        if (!GetServices().ExportFiles(group, list))
            break;
    // A chosen file that no export takes is named, never passed over in silence.
    if (!skipped.empty()) {
        CStr names;
        for (const CFileSpec& path : skipped) {
            if (!names.IsEmpty())
                names.Append(u", ");
            names.Append(path.GetFileName());
        }
        CUserMessage::ShowError(FormatFromResource(kTextNotExported) % names);
    }
    return 1;
}

int CMainFrameBase::OnReport(zEvent*)
{
    SFileSelectParams params(5);
    params.LoadTitle(kTextReportTitle);
    params.LoadOkLabel(kTextReportOk);
    params.SetMultiSelect(true);
    params.SetColumn1(true);
    params.SetColumn2(true);
    // The report status masks are the list's status filter; the active
    // sample is proposed when its status is one its template reports.
    params.statusMask = m_statusUnion;
    CFileSpec start = SamplesStart(u"*.SMP");
    if (CContainer* active = GetActiveContainer()) {
        const auto* sample = dynamic_cast<const CSampleBase*>(GetDocumentOf(active));
        const std::uint16_t templateNumber = sample ? FindTemplateOfKind(sample->GetSubsetType()) : 0;
        if (sample && (GetReportStatusMask(templateNumber) & sample->GetStatus()) != 0)
            start = sample->GetFileSpec();
    }
    // The reports go where the user chooses after the files.
    std::unique_ptr<IFileDestination> destination = GetServices().MakeReportDestination();
    std::vector<CFileSpec> chosen;
    if (ChooseFiles(params, start, kDirSamples, chosen, {}, &destination))
        GetServices().ReportFiles(chosen, chosen.size() == 1, destination.get());
    return 1;
}

int CMainFrameBase::OnConvertFiles(zEvent*)
{
    CSampleFileConversion conversion(*this);
    conversion.Run();
    return 1;
}
