#pragma once
// CCoordSubset: a file-backed part of a document. Each part is a data record
// stored as one section of a data file under its 16-bit subset type, and is
// known to the file hub under (subset type, full path of the file).
//
// The root of a part tree (the document) holds the open data file through
// the file manager; children look the file up through their parent chain, so
// they follow the root when it moves to another file.
//
// Access values (the value the root holds its file with at the hub):
//   1  every part's registration under its own key
//   3  open for reading: another holder's request for it is always accepted
//   4  held for editing: a second 4 on the same file is refused; answers data
//      requests with its current data; may be saved in place and flushed
//   8  answers data requests with its current data; editable; not carried
//      over when the part is saved into another file
//   9  editable; may be saved in place
//   5, 7  used by the sample and collected-data bases
//   512 a quick look for attribute listings (never needs the attribute cache)
//
// Every load, save, flush and move is refused (false) until the part has
// found a file (InitFromFile or AttachToFile); ReportFileError then tells the
// user why.

#include "datafiles/CFileKVI.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CContainer; // the document frame of the application shell
class CFileManager;
class CReportModel;
class CSubsetFile;
class CSubsetOptions;
struct SReportExportFlags;
struct SReportTable;

// Access values with a meaning to the part protocol.
namespace accessvalue {
constexpr std::int32_t kPart = 1;
constexpr std::int32_t kRead = 3;
constexpr std::int32_t kEdit = 4;
constexpr std::int32_t kAnalysis = 5;
constexpr std::int32_t kAnalysisOwn = 7;
constexpr std::int32_t kSupplier = 8;
constexpr std::int32_t kEditable = 9;
constexpr std::int32_t kQuickLook = 512;
} // namespace accessvalue

class CCoordSubset : public CFileKVI {
public:
    // A root that opens its own file through the manager (open kind 2: a
    // missing file in an existing folder is prepared for creation). When
    // cacheFlag is set and access is not 512, the file's folder must have an
    // attribute cache. The most-derived constructor then calls InitFromFile.
    CCoordSubset(CFileManager* manager, const CFileSpec& path, std::int32_t access, int cacheFlag);
    // A child living in its parent's file.
    explicit CCoordSubset(CCoordSubset* parent);
    // A detached part: no parent, no file, null key.
    explicit CCoordSubset(CFileManager* manager);
    ~CCoordSubset() override;

    // Hub: file-key registration requests (one editor at a time) and data
    // requests on the part's own key while it is held with 4 or 8.
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override;

    virtual void ReportFileError();
    // Reloads the section from another file (empty or own path: own file).
    // Attributes 0 and 8 of the own file stay as they were.
    virtual bool LoadFrom(const CFileSpec& path, std::int32_t access);
    // Saves into another file (the part then moves there unless it is a child
    // or the default document), or in place for an empty or own path.
    virtual bool SaveAs(const CFileSpec& path);
    virtual bool MoveToFile(const CFileSpec& path, std::int32_t access);
    virtual bool FlushFile();
    // Called with the file before the section is read; default nothing.
    virtual void BeforeLoad(CSubsetFile* file);
    virtual bool Load(CSubsetFile* file);
    virtual bool Save(CSubsetFile* file);
    // Editors (the document shell fills these in); the base opens none.
    virtual int OpenEditor(CContainer* parent);
    virtual CContainer* OpenDocumentFrame();
    CContainer* OpenFrame() { return OpenDocumentFrame(); }
    virtual int OpenSimpleEditor(CContainer* parent);
    virtual int GetInteractiveEditorCount() const;
    virtual CStr GetInteractiveEditorName(int n) const;
    virtual int OpenInteractiveEditor(int n, CContainer* parent);
    virtual void OnEditorChange(CContainer* window, int flags);
    virtual CStr GetDescription() const;
    virtual void SetDescription(const CStr& text);
    virtual bool ImportFile(const CFileSpec& path);
    // Called at the end of InitFromFile and AttachToFile, after the import
    // types were cleared; default nothing.
    virtual void RegisterImportTypes();

    // True when the access value is 4, 8 or 9.
    bool IsEditable() const override;

    // Protocol steps.
    void InitFromFile();
    void AttachToFile();
    bool SaveAsFile(const CFileSpec& path, bool clear);
    bool LoadFromFile(const CFileSpec& path, std::int32_t access, int openKind);

    // Queries (the file is the root's).
    CCoordSubset* GetRootSubset();
    const CCoordSubset* GetRootSubset() const;
    CCoordSubset* GetParent() const { return m_parent; }
    CSubsetFile* GetSubsetFile() const;
    CFileSpec GetFileSpec() const;
    SHubKey GetFileKey() const;
    const SHubKey& GetKey() const { return m_key; }
    std::int32_t GetAccessState() const;
    int GetFileError() const;
    CStr GetFileGroupName() const;
    CCoordSubset* FindChild(std::uint16_t type);
    bool IsSubsetType(std::uint16_t type) const;
    bool IsDefaultDocumentFile() const;
    bool IsDefaultDocument() const { return IsDefaultDocumentFile(); }
    CFileManager* GetFileManager() const;
    const std::set<CCoordSubset*>& GetChildren() const { return m_children; }

    // Attached: a file was found for the part. The flag may be cleared by a
    // caller whose first save failed, so the part is not used further.
    bool IsAttached() const { return m_attached != 0; }
    void SetAttached(bool attached) { m_attached = attached ? 1 : 0; }
    bool IsValid() const { return IsAttached(); }
    // Set by the document frame when it begins to close the part's window.
    bool IsClosing() const { return m_closing != 0; }
    void SetClosing(bool closing) { m_closing = closing ? 1 : 0; }
    // Set while a document frame shows the part.
    bool IsShownInFrame() const { return m_shownInFrame != 0; }
    void SetShownInFrame(bool shown) { m_shownInFrame = shown ? 1 : 0; }
    // Result of the last load or save through the protocol.
    bool GetLastResult() const { return m_lastResult; }
    // A part whose load has a step after the section read (another section
    // of the file that belongs to it) marks the load failed when that step
    // fails, so its owner treats the part as unreadable.
    void MarkLoadFailed() { m_lastResult = false; }

    // Import types: file kind -> file pattern.
    void AddImportType(int kind, const CStr& pattern);
    const std::map<int, CStr>& GetImportTypes() const { return m_importTypes; }
    bool IsImportFile(const CFileSpec& path) const;

    // Export kinds: other file kinds (file kind -> pattern) the document
    // writes when Save As names one of them; a part offers none.
    virtual std::map<int, CStr> GetExportFileTypes() const { return {}; }
    // True when the path's extension is that of one of the export kinds.
    bool IsExportFile(const CFileSpec& path) const;
    // Writes the document into the export kind of the path's extension;
    // true only when the file was written (a part writes none).
    virtual bool ExportToFile(const CFileSpec& path) { return (void)path, false; }

    // The section's settings as plain report tables, appended to out in
    // report order (a listing of the document asks every part); the
    // export flags decide labels and optional tables. A section with
    // nothing to list adds nothing.
    virtual void AddReportRows(std::vector<SReportTable>& out, const SReportExportFlags& flags) const
    {
        (void)out, (void)flags;
    }
    // A document that lists itself whole (its parts are no sections a
    // generic listing could read) adds its own listing report to report
    // and answers true; every other document answers false.
    virtual bool AddOwnListing(CReportModel& report)
    {
        (void)report;
        return false;
    }

    // Subset-options set of the root (the process-wide empty set when the
    // root has none).
    const CSubsetOptions& GetSubsetOptions() const;
    const CSubsetOptions* GetOwnSubsetOptions() const { return m_ownOptions.get(); }
    void UseSubsetOptions(const CStr& name);
    void SelectGroupOptions(const CStr& name) { UseSubsetOptions(name); }

protected:
    // Root construction step: chooses the root's own options from its file.
    void ChooseSubsetOptions();
    // The save of a part that can be a file of its own ends, when the part
    // has no parent, with attributes 0 (group name of its subset type),
    // 1 "V01.00", 2 the kind's section tag and 4 the description; the kind
    // adds its own attributes and commits (CommitRoot does both when it has
    // none). Nothing happens for a part with a parent.
    void SetRootAttributes(CSubsetFile* file, const CStr& sectionTag);
    bool CommitRoot(CSubsetFile* file, const CStr& sectionTag);

private:
    // Registers the part and its children under their keys on another path.
    void Rekey(const CStr& fullPath);

    std::uint16_t m_attached = 0;
    CCoordSubset* m_parent = nullptr;
    CSubsetFile* m_file = nullptr;
    SHubKey m_key;
    std::uint8_t m_closing = 0;
    std::uint8_t m_shownInFrame = 0;
    CStr m_description;
    CFileSpec m_ownPath;
    std::set<CCoordSubset*> m_children;
    std::map<int, CStr> m_importTypes;
    std::unique_ptr<CSubsetOptions> m_ownOptions;
    bool m_lastResult = false;
};

// The document factory map: file kind -> factory, priority, value (always 0).
using SubsetFactoryFn = std::function<std::unique_ptr<CCoordSubset>(const CFileSpec& path, std::int32_t access)>;

struct SSubsetFactory {
    SubsetFactoryFn factory;
    std::int32_t priority = 0;
    std::uint16_t value = 0;
};

// The first registration of a kind wins.
void RegisterSubsetFactory(std::uint16_t kind, SubsetFactoryFn factory, std::int32_t priority, std::uint16_t value = 0);
const std::map<std::uint16_t, SSubsetFactory>& GetSubsetFactories();
// Test support: forgets every registration.
void ClearSubsetFactories();

// Creates a document of a kind on a path: reloads the kind's default file,
// selects the kind's group options and runs the factory. The document is
// returned also when it found no file (the caller decides); null when the
// kind is not registered or the factory failed. Needs the document host's
// file manager.
std::unique_ptr<CCoordSubset> CreateDocumentForKind(std::uint16_t kind, const CFileSpec& path, std::int32_t access,
                                                    int flag);
// Opens a file whose kind the caller does not know: the registered kind
// present in the file with priority 4, else 3, else the highest priority.
std::unique_ptr<CCoordSubset> OpenDocument(const CFileSpec& path, std::int32_t access, int flag);

// Why a file gave no document.
enum class EOpenFailure {
    kNone,
    // The file could not be had: the disk or the file system refused it (a
    // missing folder, no permission, a read error) or another holder did.
    kFileSystem,
    // The file was read, but it is no sound data file (no valid header, a
    // damaged directory or section) or holds no section of a kind this
    // program opens.
    kNotOfItsKind,
    // The file is read-only (marked so, or on a read-only file system) and
    // was asked for editing; it opens for reading.
    kReadOnly,
    // Part of the file was saved by a newer version of the program: what
    // this version would show and save of it is its defaults.
    kNewerVersion,
};

struct SOpenedDocument {
    std::unique_ptr<CCoordSubset> document;
    EOpenFailure failure = EOpenFailure::kNone; // kNone when document is set
};

// OpenDocument, telling why there is no document.
SOpenedDocument OpenDocumentOrCause(const CFileSpec& path, std::int32_t access, int flag);
