#pragma once
// CDocumentHost: what file-backed documents need of the application around
// them: the file manager the documents open their files through, the default
// document registered for a subset type, the main frame (document frames,
// import patterns). The file subsystem and the application shell install one
// process-wide host at start; without a host, documents can still be made
// directly on a file manager, and the shell-dependent operations answer
// "none".

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <memory>

class CContainer;
class CCoordSubset;
class CFileManager;

class CDocumentHost {
public:
    virtual ~CDocumentHost() = default;

    // The application's file manager (the hub of every document).
    virtual CFileManager* GetFileManager() = 0;
    // Whether the application's file subsystem exists.
    virtual bool HasFileSubsystem() { return true; }
    // The path of the default document registered for the subset type;
    // false when none is registered.
    virtual bool GetDefaultDocumentPath(std::uint16_t type, CFileSpec& path) { return false; }
    // Whether the application's main window is the program's main frame.
    virtual bool IsMainFrameWindow() { return false; }
    // The file pattern of a file kind in the file-type table (the table's
    // first entry for a kind it lacks).
    virtual CStr GetFileTypePattern(int kind) { return CStr(); }
    // Creates a document frame on the part (flags 1) and its window; null
    // when the window cannot be made.
    virtual CContainer* CreateDocumentFrame(CCoordSubset& part, int flags) { return nullptr; }
    // Brings the document window that holds the file to the front; false
    // when no window holds it.
    virtual bool BringFrameForward(const CFileSpec& path) { return false; }
    // Opens the document in a window of its own, which then owns it, in
    // front; a new document (no file on the disk yet) is shown as changed,
    // so that closing its window asks to save it. Null (the document gone)
    // when no window could be made.
    virtual CContainer* OpenDocumentWindow(std::unique_ptr<CCoordSubset> document, bool isNew) { return nullptr; }
};

// The process-wide host; null until the application installs one. The host
// is not owned.
void SetDocumentHost(CDocumentHost* host);
CDocumentHost* GetDocumentHost();
// The host's file manager, or null.
CFileManager* GetDocumentFileManager();

// A host over a given file manager, with nothing of the shell: for tools and
// tests that create documents without an application.
class CPlainDocumentHost : public CDocumentHost {
public:
    explicit CPlainDocumentHost(CFileManager* manager) : m_manager(manager) {}
    CFileManager* GetFileManager() override { return m_manager; }

private:
    CFileManager* m_manager;
};
