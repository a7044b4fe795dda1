#pragma once
// What documents ask of the shell once the main frame exists: the document
// host (the file subsystem's answers, plus document frames made in the main
// window).

#include "datafiles/CDocumentHost.h"

class CMainFrameDocumentHost : public CDocumentHost {
public:
    CFileManager* GetFileManager() override;
    bool HasFileSubsystem() override;
    bool GetDefaultDocumentPath(std::uint16_t type, CFileSpec& path) override;
    bool IsMainFrameWindow() override;
    CStr GetFileTypePattern(int kind) override;
    CContainer* CreateDocumentFrame(CCoordSubset& part, int flags) override;
    bool BringFrameForward(const CFileSpec& path) override;
    CContainer* OpenDocumentWindow(std::unique_ptr<CCoordSubset> document, bool isNew) override;
};

// Installs the host over the file subsystem's own (so only once the file
// subsystem exists); the object lives for the process. Uninstalling puts
// the file subsystem's host back when this one is still installed.
void InstallMainFrameDocumentHost();
void UninstallMainFrameDocumentHost();
// The host object (what the program's wiring installs).
CMainFrameDocumentHost& GetMainFrameDocumentHost();
