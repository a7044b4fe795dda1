#pragma once
// What documents and samples ask of the shell once the main frame exists:
// the document host (the file subsystem's answers, plus document frames
// made in the main window) and the sample's report hooks (the main frame's
// report status filter and the modified state of a file's frame; reports
// themselves are not produced yet: those operations answer "none").

#include "datafiles/CDocumentHost.h"
#include "datafiles/CSampleBase.h"

class CMainFrameDocumentHost : public CDocumentHost {
public:
    CFileManager* GetFileManager() override;
    bool HasFileSubsystem() override;
    bool GetDefaultDocumentPath(std::uint16_t type, CFileSpec& path) override;
    bool IsMainFrameWindow() override;
    CStr GetFileTypePattern(int kind) override;
    CContainer* CreateDocumentFrame(CCoordSubset& part, int flags) override;
};

class CMainFrameReportHooks : public CSampleReportHooks {
public:
    std::shared_ptr<CReportModel> CreateReportModel(const CStr&) override { return nullptr; }
    bool HasReport(const CReportModel&) const override { return false; }
    void SetMarked(CReportModel&) override {}
    bool GetExportPath(const CReportDest&, CFileSpec&) const override { return false; }
    void SendReportToDestination(const std::shared_ptr<CReportModel>&, const CReportDest*, const CFileSpec&,
                                 std::int32_t) override
    {
    }
    void AddReportTitle(int, CReportTypeData&, CReportDataItemBase*) override {}
    // The union of the main frame's report status masks (every status
    // passes while none is registered).
    std::uint32_t GetStatusMask() const override;
    bool IsDocumentFrameModified(const CFileSpec& path) const override;
};

// Installs both (the host replaces the file subsystem's own, so it is
// installed once the file subsystem exists); the objects live for the
// process. Uninstalling removes what is still installed.
void InstallMainFrameHooks();
void UninstallMainFrameHooks();
