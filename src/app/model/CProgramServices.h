#pragma once
// The program's own answers to what the main frame and the sample documents
// ask of the subsystems above the shell:
//
// - CProgramFrameQueries: what a sample asks of the main frame (its report
//   status filter, the modified state of a file's document frame, the
//   document a frame holds for a file);
// - CProgramServices: the main frame's commands that need reports, exports
//   and the method wizard (Report, a document frame's Report button, Close
//   Reports, Open Report, Export, the custom frame, the file list and the
//   audit trail), plus shell links.

#include "app/CMainFrameBase.h"
#include "datafiles/CSampleBase.h"

#include <memory>

class CGasMethodWizard;

class CProgramFrameQueries : public CSampleFrameQueries {
public:
    // The union of the main frame's report status masks; every status
    // passes without a main frame or while none is registered.
    std::uint32_t GetStatusMask() const override;
    bool IsDocumentFrameModified(const CFileSpec& path) const override;
    CCoordSubset* FindOpenDocument(const CFileSpec& path) const override;
};

class CProgramServices : public CMainFrameServices {
public:
    // The export options dialog of the main frame's export command and its
    // title.
    static constexpr int kExportTemplate = 1128;
    static constexpr int kExportTitleText = 38966;

    CProgramServices();
    ~CProgramServices() override;

    void OpenReportFile(const CFileSpec& path) override;
    bool ExportFiles(int fileGroup, const std::vector<CFileSpec>& paths) override;
    // A report destination starting from the remembered defaults.
    std::unique_ptr<IFileDestination> MakeReportDestination() override;
    // To the screen each sample's window proposes the sample's own name on
    // Save As; to a printer or a file the chosen destination as it stands.
    void ReportFiles(const std::vector<CFileSpec>& paths, bool singleFile,
                     const IFileDestination* destination = nullptr) override;
    // A sample's reports to the screen; any other document says it has none.
    void ShowDocumentReport(CCoordSubset& document) override;
    bool OpenShellTarget(const CStr& target) override;
    void CloseReportWindows() override;
    bool HasReportWindows() override;
    // File > List files (1011): the file list to the chosen destination.
    void ListFiles(const std::vector<CFileSpec>& paths, const IFileDestination* destination = nullptr) override;
    // Options > Audit trail (1295): start date and destination, then the
    // audit trail of the program log.
    void AuditTrail() override;
    // Command 1310: the method wizard (one at a time; a second command
    // brings the open one to the front).
    bool OpenCustomFrame(int number) override;

    CGasMethodWizard* GetMethodWizard() const { return m_wizard.get(); }

private:
    std::unique_ptr<CGasMethodWizard> m_wizard;
};

// Reads a saved report document; null, with the reason in error, when the
// file cannot be read, is not a report document, is cut short or damaged
// (a part of a document is never shown as if it were the whole), or holds
// no report.
std::shared_ptr<CReportModel> ReadReportDocumentFile(const CFileSpec& path, CStr& error);
