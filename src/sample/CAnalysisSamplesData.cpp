/*
 * Keeps, for each port of a run, the path of a sample file and the sample object loaded from it,
 * and moves both together through choosing, checking, loading, editing in a frame and storing.
 * SelectFiles passes chosen files to AssignFile, which checks path and status before LoadSample
 * builds the document and SetSample stores it. SetSample also derives the ready flag and rewrites
 * the port's path, so a failed load can clear that path. LoadSample skips a port that still holds
 * a sample, so callers release it first. The frame host and the file chooser are process-wide and
 * may be absent.
 */
#include "sample/CAnalysisSamplesData.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/SavedFileReads.h"
#include "datafiles/CDocumentHost.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <cstdlib>
#include <unistd.h>

namespace {

// Borrowed, not owned: nothing here deletes it, and null means that no file counts as open in a
// frame.
CAnalysisFrameHost* g_analysisFrameHost = nullptr;

// The function-local static is built on first use, so a chooser can be installed even while other
// globals are still being constructed.
SampleFileChooser& SampleFileChooserSlot()
{
    static SampleFileChooser chooser;
    return chooser;
}

// Must change together with the layout in WriteBody, because ReadBody refuses a body with any
// other version byte.
constexpr std::uint8_t kSamplesBodyVersion = 1;
constexpr std::int32_t kSampleFolderKind = 1;

void ShowSamplesError(int number, const CStr& argument)
{
    CUserMessage::ShowError(CStr(FormatFromResource(number) % argument));
}

// A status attribute as the file keeps it: decimal, or with a "0x" (hex) or
// leading "0" (octal) prefix; the absent attribute counts as "no data".
std::uint16_t ParseStatusAttribute(const CStr& text)
{
    CStr trimmed = text;
    const std::string s = trimmed.Trim().ToUtf8();
    if (s.empty())
        return CAnalysisSamplesData::kStatusAbsent;
    char* end = nullptr;
    // Base 0 lets the prefix choose the radix: "10" gives 10, "0x10" gives 16 and "010" gives 8.
    // Text without leading digits gives 0, which shares no bit with any mask, so AssignFile
    // refuses such a file.
    const unsigned long value = std::strtoul(s.c_str(), &end, 0);
    return static_cast<std::uint16_t>(value);
}

// A folder below the data root's "Temp" folder that only this user can
// open (mode 0700, made by mkdtemp under a fresh name).
std::string MakePrivateSamplesFolder()
{
    // Every failure returns an empty string, which MakeMethodFileName takes as "no method file".
    std::string base = os::GetDataRoot();
    if (base.empty())
        return std::string();
    if (base.back() != '/')
        base.push_back('/');
    base += "Temp";
    if (!os::DirectoryExists(base) && !os::CreateDirectories(base))
        return std::string();
    // mkdtemp needs the six trailing X characters and overwrites them in place, hence the
    // writable, null-terminated copy in buf.
    std::string pattern = base + "/analysisXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        return std::string();
    return std::string(buf.data());
}

} // namespace

void SetAnalysisFrameHost(CAnalysisFrameHost* host)
{
    g_analysisFrameHost = host;
}

CAnalysisFrameHost* GetAnalysisFrameHost()
{
    return g_analysisFrameHost;
}

// The per-port arrays get their size here and are not resized later, so any port below m_portCount
// is a valid index into each of them. The owner words must be sized before SetDefaults, which
// writes to them. SetDefaults also touches the disk: it makes the private folder for the method
// file.
CAnalysisSamplesData::CAnalysisSamplesData(std::uint16_t kind, std::uint32_t portCount, std::uint32_t collectedMask,
                                           std::uint32_t acceptedMask)
    : m_collectedMask(collectedMask), m_acceptedMask(acceptedMask), m_portCount(portCount),
      m_portFiles(portCount), m_samples(portCount), m_portFlags(portCount, 0), m_portValues(portCount, 0),
      m_changed(portCount, false), m_kind(kind), m_singlePort(portCount == 1)
{
    m_ownerWords[0].assign(portCount, 0);
    m_ownerWords[1].assign(portCount, 0);
    CAnalysisSamplesData::SetDefaults();
}

// The method file has to go before the folder, since rmdir removes only an empty one. If anything
// else lies in the folder, it stays on disk.
CAnalysisSamplesData::~CAnalysisSamplesData()
{
    ReleaseAllSamples();
    RemoveMethodFile();
    if (!m_privateFolder.empty())
        ::rmdir(m_privateFolder.c_str());
}

// With four ports, 0 to 3 pass whatever the selected port is. With one port, port 0 passes only
// while the selected port is 0; after SetSelectedPort(2), port 0 fails the comparison and port 2
// fails the range, so no port is selectable.
bool CAnalysisSamplesData::IsSelectable(std::uint32_t port) const
{
    return port < m_portCount && (!m_singlePort || port == m_selectedPort);
}

// Resets the ports directly in the loop because ReleaseAllSamples leaves out those that are not
// selectable. The selected port, the group name, the accepted groups and the kind are kept.
void CAnalysisSamplesData::SetDefaults()
{
    ReleaseAllSamples();
    for (std::uint32_t p = 0; p < m_portCount; ++p) {
        m_portFiles[p].Clear();
        m_samples[p].reset();
        m_portFlags[p] = 0;
        m_portValues[p] = 0;
        m_changed[p] = false;
        m_ownerWords[0][p] = 0;
        m_ownerWords[1][p] = 0;
    }
    m_ready = 0;
    MakeMethodFileName();
}

// Deletes the file but keeps the name in m_methodFile; the empty path left by a failed
// MakeMethodFileName is skipped.
void CAnalysisSamplesData::RemoveMethodFile()
{
    if (!m_methodFile.GetFullPath().IsEmpty() && m_methodFile.FileExists())
        m_methodFile.Delete();
}

// Keeps using the private folder while it exists and makes another if it has gone. On failure
// m_methodFile is left empty.
void CAnalysisSamplesData::MakeMethodFileName()
{
    RemoveMethodFile();
    if (m_privateFolder.empty() || !os::DirectoryExists(m_privateFolder))
        m_privateFolder = MakePrivateSamplesFolder();
    CFileSpec name;
    if (m_privateFolder.empty() || !name.MakeTempFile(CStr::FromUtf8(m_privateFolder + "/"), u"mth"_s)) {
        m_methodFile.Clear();
        return;
    }
    // The file under the temporary name is removed and only the name, with the MTH extension, is
    // kept. SelectFiles relies on this: it applies the method only when FileExists shows that
    // someone has written it since.
    name.Delete();
    name.SetExtension(u"MTH"_s);
    m_methodFile = name;
}

std::uint32_t CAnalysisSamplesData::GetSize() const
{
    std::uint32_t size = 4;
    for (const CFileSpec& path : m_portFiles)
        size += path.GetSize();
    return size;
}

// No port count is written, so the record can be read only by a list built with the same number of
// ports. The final stream test also catches a failure of the first two writes.
bool CAnalysisSamplesData::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint8_t>(os, kSamplesBodyVersion);
    bin::Write<std::int16_t>(os, m_ready);
    for (const CFileSpec& path : m_portFiles)
        if (!path.Write(os))
            return false;
    return static_cast<bool>(os);
}

bool CAnalysisSamplesData::ReadBody(std::istream& is)
{
    std::uint8_t body = 0;
    if (!bin::ReadInto(is, body) || body != kSamplesBodyVersion)
        return false;
    std::int16_t ready = 0;
    if (!bin::ReadInto(is, ready))
        return false;
    // Everything is read into locals first and taken over only when the last path has arrived, so
    // a short or damaged record leaves the list as it was.
    std::vector<CFileSpec> paths(m_portCount);
    for (CFileSpec& path : paths)
        if (!path.Read(is))
            return false;
    m_ready = ready;
    for (std::uint32_t p = 0; p < m_portCount; ++p)
        m_portFiles[p] = paths[p];
    if (!m_keepMissingOnRead)
        ForgetMissingFiles();
    return true;
}

void CAnalysisSamplesData::ForgetMissingFiles()
{
    for (CFileSpec& path : m_portFiles)
        if (!path.GetFullPath().IsEmpty() && !path.FileExists()) {
            // The notice has to come before Clear, which empties the path it names.
            CUserMessage::PostNotice(CStr(FormatFromResource(kMsgFileGone) % path.GetCompactPath(54)));
            path.Clear();
        }
}

// Refused while a sample is loaded, because the path must go on naming the file that sample came
// from.
void CAnalysisSamplesData::ReplacePortFile(std::uint32_t port, const CFileSpec& path)
{
    if (IsSelectable(port) && !m_samples[port])
        m_portFiles[port] = path;
}

// The weak pointer expires once the port lets its sample go, for example when CloseEditorOf reads
// the file again. Callers lock it for each use instead of keeping the result.
std::weak_ptr<CSampleBase> CAnalysisSamplesData::GetSample(std::uint32_t port) const
{
    return IsSelectable(port) ? std::weak_ptr<CSampleBase>(m_samples[port]) : std::weak_ptr<CSampleBase>();
}

// The shared pointer keeps the sample alive even after the port has released it, so hold it
// briefly: the port may meanwhile have loaded another object for the same file.
std::shared_ptr<CSampleBase> CAnalysisSamplesData::LockSample(std::uint32_t port) const
{
    return IsSelectable(port) ? m_samples[port] : nullptr;
}

std::uint32_t CAnalysisSamplesData::CountSamples() const
{
    std::uint32_t n = 0;
    for (const auto& s : m_samples)
        if (s)
            ++n;
    return n;
}

// Only the first sample put into an empty list raises the ready flag, and one whose status meets
// the collected mask lowers it. With collected mask 4, a sample of status 2 gives 1, a second of
// status 4 gives 0, and a third of status 2 leaves 0 because the list was not empty. A null sample
// clears the port's path as well.
void CAnalysisSamplesData::SetSample(std::uint32_t port, std::shared_ptr<CSampleBase> sample)
{
    if (!IsSelectable(port))
        return;
    // Counted before the assignment below, as the rule depends on whether the list was empty until
    // now.
    if (CountSamples() == 0)
        m_ready = 1;
    m_samples[port] = std::move(sample);
    if (m_samples[port]) {
        if ((m_samples[port]->GetStatus() & m_collectedMask) != 0)
            m_ready = 0;
        m_portFiles[port] = m_samples[port]->GetFileSpec();
    } else {
        m_portFiles[port].Clear();
    }
    if (CountSamples() == 0)
        m_ready = 0;
}

// Lets go of the object only: the path stays, so ReloadAllSamples can load it again, and the ready
// flag is not recomputed.
void CAnalysisSamplesData::ReleaseSample(std::uint32_t port)
{
    if (!IsSelectable(port) || !m_samples[port])
        return;
    m_samples[port].reset();
}

void CAnalysisSamplesData::ReleaseAllSamples()
{
    for (std::uint32_t p = 0; p < m_portCount; ++p)
        if (IsSelectable(p))
            ReleaseSample(p);
}

CFileSpec CAnalysisSamplesData::GetPortFile(std::uint32_t port) const
{
    return IsSelectable(port) ? m_portFiles[port] : CFileSpec();
}

// A non-null result implies that a host is installed; OpenPortEditor uses the host on that ground
// without testing it again.
CContainer* CAnalysisSamplesData::FindPortContainer(std::uint32_t port) const
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    if (!host || !IsSelectable(port) || m_portFiles[port].GetFullPath().IsEmpty())
        return nullptr;
    return host->FindContainerByFile(m_portFiles[port]);
}

void CAnalysisSamplesData::OpenPortEditor(std::uint32_t port)
{
    if (!IsSelectable(port))
        return;
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    if (CContainer* open = FindPortContainer(port)) {
        host->Activate(open);
        return;
    }
    if (!m_samples[port] || !host)
        return;
    // The frame edits the file in a document of its own: the port's sample
    // is saved and let go (the file takes one writer), and CloseEditorOf
    // reads the file again once the frame closed.
    if (!m_samples[port]->SaveAs(CFileSpec()))
        return;
    // A copy, since LoadSample ends in SetSample, which rewrites or clears the port's own entry.
    const CFileSpec path = m_portFiles[port];
    m_samples[port].reset();
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(m_kind, path, accessvalue::kEdit, 1);
    CContainer* container = document ? host->OpenFrame(*document) : nullptr;
    if (!container) {
        // The document must be gone before the port opens the same file for editing again, as the
        // file takes one writer.
        document.reset();
        LoadSample(port, path, accessvalue::kEdit, true, 0);
        return;
    }
    host->SetOwnsDocument(container, true);
    // The frame owns the document from here on.
    (void)document.release();
}

// The port's own file is not compared, so assigning the same file to its port again is allowed. A
// list of one port has no other port to collide with.
bool CAnalysisSamplesData::CanAssign(std::uint32_t port, const CFileSpec& path)
{
    for (std::uint32_t p = 0; p < m_portCount; ++p) {
        if (p == port || !IsSelectable(p))
            continue;
        if (!m_portFiles[p].GetFullPath().IsEmpty() && m_portFiles[p].IsSamePathAs(path)) {
            ShowSamplesError(kMsgOtherPort, path.GetFileName());
            return false;
        }
    }
    return true;
}

// The result is tested as bits. Without a manager or an attribute it is 8, so such a file passes
// only where the accepted mask contains 8: mask 0x0B takes it, mask 0x03 does not.
std::uint16_t CAnalysisSamplesData::ReadFileStatus(const CFileSpec& path) const
{
    CFileManager* manager = GetDocumentFileManager();
    if (!manager)
        return kStatusAbsent;
    return ParseStatusAttribute(manager->GetCachedAttribute(path, 3));
}

// The status is unused here; it is passed for overrides whose text depends on it.
CStr CAnalysisSamplesData::StatusRefusalText(const CFileSpec& path, std::uint16_t) const
{
    return CStr(FormatFromResource(kMsgStatusRefused) % path.GetFullPath());
}

// All refusals come before the release, so a refused file leaves the port untouched. Once the load
// has started, a false result means that the former sample is gone.
bool CAnalysisSamplesData::AssignFile(std::uint32_t port, const CFileSpec& path)
{
    if (!IsSelectable(port) || !CanAssign(port, path))
        return false;
    const std::uint16_t status = ReadFileStatus(path);
    if ((status & m_acceptedMask) == 0) {
        CUserMessage::ShowError(StatusRefusalText(path, status));
        return false;
    }
    // Needed before the load, because LoadSample returns at once for a port that holds a sample.
    ReleaseSample(port);
    m_portFiles[port] = path;
    // An existing file is not required, so a path with no file yet gives a new sample.
    LoadSample(port, path, accessvalue::kEdit, false, 0);
    if (!m_samples[port])
        return false;
    m_samples[port]->SetSampleId(CStr());
    m_samples[port]->SaveAs(CFileSpec());
    m_changed[port] = true;
    return true;
}

// The changed mark is set already here, though no sample is loaded; CloseEditorOf later finds the
// port by comparing paths.
bool CAnalysisSamplesData::AssignFileOpenInFrame(std::uint32_t port, const CFileSpec& path)
{
    if (!IsSelectable(port) || !CanAssign(port, path))
        return false;
    if (const std::uint16_t status = ReadFileStatus(path); (status & m_acceptedMask) == 0) {
        CUserMessage::ShowError(StatusRefusalText(path, status));
        return false;
    }
    ReleaseSample(port);
    m_portFiles[port] = path;
    m_changed[port] = true;
    return true;
}

// Unlike ReleaseSample this drops the path and the changed mark too; the port's value, flag and
// owner words stay.
void CAnalysisSamplesData::ForgetPortFile(std::uint32_t port)
{
    if (!IsSelectable(port))
        return;
    ReleaseSample(port);
    m_portFiles[port] = CFileSpec();
    m_changed[port] = false;
}

// The early returns leave the port's path and the ready flag alone. A load that gets past them
// ends in SetSample, with null if it failed, and then the path is cleared. Callers that want to
// keep the path must restore it, as CloseEditorOf does.
void CAnalysisSamplesData::LoadSample(std::uint32_t port, const CFileSpec& path, std::int32_t openMode,
                                      bool requireExisting, std::uint16_t kind)
{
    if (!m_groupName.IsEmpty())
        SelectSubsetOptions(m_groupName);
    if (!IsSelectable(port) || m_samples[port] || path.GetFullPath().IsEmpty())
        return;
    if (!path.FolderExists()) {
        ShowSamplesError(kMsgNoFolder, path.GetFullPath());
        return;
    }
    if (CFileManager* manager = GetDocumentFileManager(); manager && manager->IsDefaultFile(path)) {
        ShowSamplesError(kMsgDefaultFile, path.GetFileName());
        return;
    }
    // Reading needs no write access, and a file that does not exist yet passes, since it may be
    // about to be created.
    if (openMode != accessvalue::kRead && path.FileExists() && !path.IsWritable(false)) {
        ShowSamplesError(kMsgNotWritable, path.GetFullPath());
        return;
    }
    // A frame open on the file keeps its own document: the port reads the
    // file as saved, not the frame's unsaved edits (CloseEditorOf reads it
    // again when that frame closed).
    std::shared_ptr<CSampleBase> sample;
    if (!requireExisting || path.FileExists()) {
        const std::uint16_t documentKind = kind != 0 ? kind : m_kind;
        // A named object on purpose: it has to live until the document is built, while an unnamed
        // temporary would end before the next line.
        const datafiles::CSavedFileReads savedFile;
        std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(documentKind, path, openMode, 1);
        // Ownership moves only when the document really is a sample; a document of another type
        // stays with the unique_ptr and is deleted.
        if (auto* asSample = dynamic_cast<CSampleBase*>(document.get())) {
            document.release();
            sample.reset(asSample);
            if (!path.FileExists())
                sample->InitSampleIdControl();
        }
    }
    // A sample without a subset file counts as a failed load too and is dropped.
    if (!sample || !sample->GetSubsetFile()) {
        const CStr text(FormatFromResource(kMsgNoSample) % path.GetBaseName());
        if (m_tellLoadFailures)
            CUserMessage::PostNotice(text);
        else
            CUserMessage::LogText(text);
        sample.reset();
    }
    // Must stay last: ReloadAllSamples passes the port's own m_portFiles entry as path, and
    // SetSample changes that entry.
    SetSample(port, std::move(sample));
}

void SetSampleFileChooser(SampleFileChooser chooser)
{
    SampleFileChooserSlot() = std::move(chooser);
}

// The test of choose comes first because calling an empty std::function throws. A dialog confirmed
// without any file counts as cancelled.
bool CAnalysisSamplesData::ChooseFiles(const SSampleFileChoice& choice, std::vector<CFileSpec>& files)
{
    const SampleFileChooser& choose = SampleFileChooserSlot();
    return choose && choose(choice, files) && !files.empty();
}

bool CAnalysisSamplesData::SelectFiles(std::uint32_t firstPort, bool allowSeveral)
{
    if (!IsSelectable(firstPort))
        return false;
    SSampleFileChoice choice;
    if (CFileSubsystem* subsystem = GetFileSubsystem())
        choice.suggestedPath.SetFolder(subsystem->GetSelectorInfo(kSampleFolderKind).GetFolder());
    choice.suggestedPath.SetExtension(u"SMP"_s);
    MakeFileNameForKind(choice.suggestedPath, m_kind);
    // Several files are offered only from port 0, where the whole list is free to be filled in
    // order.
    choice.allowSeveral = allowSeveral && firstPort == 0 && m_portCount > 1;
    choice.acceptedMask = m_acceptedMask;
    choice.acceptedGroups = m_acceptedGroups;
    // The lambda holds this, so a chooser must not keep the choice beyond the list's life. The
    // call is virtual, so a derived list's own text is used.
    choice.statusRefusal = [this](const CFileSpec& path, std::uint16_t status) {
        return StatusRefusalText(path, status);
    };
    std::vector<CFileSpec> files;
    if (!ChooseFiles(choice, files))
        return false;
    // Checked before the first assignment, so too many files change nothing: from port 0 of 4,
    // four files fit and five are refused.
    if (firstPort + files.size() > m_portCount) {
        ShowSamplesError(kMsgTooManyFiles, CStr(CFormat(u"%u"_s) % m_portCount));
        return false;
    }
    std::uint32_t port = firstPort;
    for (const CFileSpec& file : files) {
        // The port number advances before any continue, so a skipped file leaves its port as it is
        // and the next file still goes to the port after it.
        const std::uint32_t p = port++;
        if (!CloseEditorOf(file))
            continue;
        if (!AssignFile(p, file))
            continue;
        // Only a new sample takes the working method here; a sample file of
        // the user's own keeps its parameters until the user chooses to
        // take the method for it.
        if (!file.IsSamePathAs(choice.suggestedPath))
            continue;
        CFileSubsystem* subsystem = GetFileSubsystem();
        // Called for its effect on the default document; the ID text it hands back is dropped.
        if (auto* def = subsystem ? dynamic_cast<CSampleBase*>(subsystem->GetDefaultDocument(m_kind)) : nullptr) {
            CStr ignored;
            def->NextSampleId(ignored, true, CStr());
        }
        if (m_methodFile.FileExists() && m_samples[p])
            m_samples[p]->ApplyMethodFile(m_methodFile);
    }
    // True means that files were chosen and fitted the ports, not that each was assigned; callers
    // look at the ports for that.
    return true;
}

// No host or no open frame counts as closed. The ports are not read again, which is what sets it
// apart from CloseEditorOf.
bool CAnalysisSamplesData::CloseContainerOf(const CFileSpec& path)
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    if (!host)
        return true;
    CContainer* container = host->FindContainerByFile(path);
    return !container || host->CloseIfAllowed(container);
}

bool CAnalysisSamplesData::CloseEditorOf(const CFileSpec& path)
{
    CAnalysisFrameHost* host = GetAnalysisFrameHost();
    CContainer* container = host && !path.GetFullPath().IsEmpty() ? host->FindContainerByFile(path) : nullptr;
    if (!container)
        return true;
    if (!host->CloseIfAllowed(container))
        return false;
    // The frame may have saved changes the port's copy lacks.
    for (std::uint32_t p = 0; p < m_portCount; ++p) {
        if (!IsSelectable(p) || !m_portFiles[p].IsSamePathAs(path))
            continue;
        // The copy outlives the failed load that clears the port's entry, and writing it back
        // keeps the file remembered. It also keeps path valid for the next comparison when the
        // caller passed that entry itself, as CommitOpenEditors does.
        const CFileSpec file = m_portFiles[p];
        // Without this reset LoadSample would skip the port and keep the old contents.
        m_samples[p].reset();
        LoadSample(p, file, accessvalue::kEdit, true, 0);
        m_portFiles[p] = file;
        // Set whether or not the frame saved anything, and also when the file could not be read.
        m_changed[p] = true;
    }
    return true;
}

// Frames closed before a refusal stay closed and their ports reloaded; nothing is rolled back.
// Ports without a file pass.
bool CAnalysisSamplesData::CommitOpenEditors()
{
    for (std::uint32_t p = 0; p < m_portCount; ++p)
        if (IsSelectable(p) && !CloseEditorOf(m_portFiles[p]))
            return false;
    return true;
}

// Goes through every remembered path, selectable or not, and does not reload the ports.
bool CAnalysisSamplesData::ClosePortContainers()
{
    for (const CFileSpec& path : m_portFiles)
        if (!path.GetFullPath().IsEmpty() && !CloseContainerOf(path))
            return false;
    return true;
}

// Ports that still hold a sample are skipped by LoadSample, so release them first to force a fresh
// read. With tellFailures false only the final "no sample" notice goes to the log; a missing
// folder or an unwritable file is still shown.
bool CAnalysisSamplesData::ReloadAllSamples(std::int32_t openMode, bool tellFailures)
{
    m_tellLoadFailures = tellFailures;
    for (std::uint32_t p = 0; p < m_portCount; ++p)
        if (IsSelectable(p))
            LoadSample(p, m_portFiles[p], openMode, true, 0);
    m_tellLoadFailures = true;
    // Replaces what SetSample worked out: after a reload one loaded sample is enough, even if its
    // status meets the collected mask.
    m_ready = CountSamples() > 0 ? 1 : 0;
    return m_ready != 0;
}

bool CAnalysisSamplesData::IsPortChanged(std::uint32_t port) const
{
    return IsSelectable(port) && m_changed[port];
}

void CAnalysisSamplesData::ClearPortChanged(std::uint32_t port)
{
    if (IsSelectable(port))
        m_changed[port] = false;
}

std::uint16_t CAnalysisSamplesData::GetPortValue(std::uint32_t port) const
{
    return IsSelectable(port) ? m_portValues[port] : 0;
}

void CAnalysisSamplesData::SetPortValue(std::uint32_t port, std::uint16_t value)
{
    if (IsSelectable(port))
        m_portValues[port] = value;
}

bool CAnalysisSamplesData::IsPortFlagSet(std::uint32_t port) const
{
    return IsSelectable(port) && m_portFlags[port] != 0;
}

void CAnalysisSamplesData::SetPortFlag(std::uint32_t port, std::uint16_t value)
{
    if (IsSelectable(port))
        m_portFlags[port] = value;
}

// The reference writes straight into the port's flag. For a port that is not selectable, a written
// value lands in m_zeroFlag and is wiped by the next such call, so do not keep that reference.
std::uint16_t& CAnalysisSamplesData::GetPortFlagRef(std::uint32_t port)
{
    if (IsSelectable(port))
        return m_portFlags[port];
    m_zeroFlag = 0;
    return m_zeroFlag;
}

// Ports start with value 0, so asking for 0 would also match ports nobody has set.
bool CAnalysisSamplesData::IsAnyPortValue(std::uint16_t value) const
{
    for (std::uint32_t p = 0; p < m_portCount; ++p)
        if (IsSelectable(p) && m_portValues[p] == value)
            return true;
    return false;
}

bool CAnalysisSamplesData::IsAnyPortValue1Unless8() const
{
    return !IsOptionKeySet(8) && IsAnyPortValue1();
}

// Both the index and the port are checked, as m_ownerWords has just the entries 0 and 1; anything
// else reads as 0.
std::uint32_t CAnalysisSamplesData::GetOwnerWord(int which, std::uint32_t port) const
{
    return (which == 0 || which == 1) && IsSelectable(port) ? m_ownerWords[which][port] : 0;
}

void CAnalysisSamplesData::SetOwnerWord(int which, std::uint32_t port, std::uint32_t value)
{
    if ((which == 0 || which == 1) && IsSelectable(port))
        m_ownerWords[which][port] = value;
}
