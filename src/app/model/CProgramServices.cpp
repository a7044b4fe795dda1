#include "app/model/CProgramServices.h"

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Files.h"
#include "platform/ui/Windows.h"
#include "datafiles/CExportOptions.h"
#include "datafiles/CReportDest.h"
#include "instlog_ui/LogCommands.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/binding/SampleReportRun.h"
#include "reports/framework_ui/CExportOptionsEditor.h"
#include "reports/framework_ui/CReportFileDestination.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CReportingSample.h"
#include "sample_ui/CMethodWizard.h"

#include <sstream>

namespace {

constexpr int kMsgNoReportInFile = 1568;
constexpr int kMsgReportFileUnreadable = 52660;
constexpr int kMsgNotReportFile = 52661;
constexpr int kMsgReportFileCutShort = 52662;
constexpr int kMsgReportFileBadRecord = 52663;
constexpr int kMsgReportFileUnreadableRecord = 52664;
constexpr int kMsgReportFileWithoutReport = 52665;

CStr ReportFileProblemText(const SReportFileProblem& problem)
{
    switch (problem.kind) {
    case EReportFileProblem::kNone: break;
    case EReportFileProblem::kNotReportFile: return CStr(kMsgNotReportFile);
    case EReportFileProblem::kCutShort: return FormatFromResource(kMsgReportFileCutShort) % problem.offset;
    case EReportFileProblem::kBadRecord: return FormatFromResource(kMsgReportFileBadRecord) % problem.offset;
    case EReportFileProblem::kUnreadableRecord:
        return FormatFromResource(kMsgReportFileUnreadableRecord) % problem.offset;
    }
    return CStr();
}

} // namespace

// ---------------------------------------------------------------- frame queries

std::uint32_t CProgramFrameQueries::GetStatusMask() const
{
    const CMainFrameBase* frame = GetMainFrameBase();
    const std::uint32_t mask = frame ? frame->GetReportStatusUnion() : 0;
    return mask != 0 ? mask : 0xFFFFFFFFu;
}

bool CProgramFrameQueries::IsDocumentFrameModified(const CFileSpec& path) const
{
    const CMainFrameBase* frame = GetMainFrameBase();
    return frame && frame->IsDocumentFrameModified(path);
}

CCoordSubset* CProgramFrameQueries::FindOpenDocument(const CFileSpec& path) const
{
    const CMainFrameBase* frame = GetMainFrameBase();
    const CContainer* container = frame ? frame->FindContainerByFile(path) : nullptr;
    return container ? frame->GetDocumentOf(container) : nullptr;
}

// ---------------------------------------------------------------- services

CProgramServices::CProgramServices() = default;
CProgramServices::~CProgramServices() = default;

std::shared_ptr<CReportModel> ReadReportDocumentFile(const CFileSpec& path, CStr& error)
{
    std::string bytes;
    std::string why;
    if (!os::ReadWholeFile(path.NativePath(), bytes, &why)) {
        error = FormatFromResource(kMsgReportFileUnreadable) % why;
        return nullptr;
    }
    auto document = std::make_shared<CReportModel>();
    std::istringstream in(bytes, std::ios::binary);
    SReportFileProblem problem;
    if (!document->ReadBinary(in, &problem)) {
        error = ReportFileProblemText(problem);
        return nullptr;
    }
    if (document->GetReportCount() == 0) {
        error = CStr(kMsgReportFileWithoutReport);
        return nullptr;
    }
    return document;
}

void CProgramServices::OpenReportFile(const CFileSpec& path)
{
    CStr error;
    std::shared_ptr<CReportModel> document = ReadReportDocumentFile(path, error);
    if (!document) {
        // The user is told which file and why, not only that nothing came.
        CStr message = FormatFromResource(kMsgNoReportInFile) % path.GetFullPath();
        if (!error.IsEmpty())
            message += u"\n"_s + error;
        CUserMessage::ShowError(message);
        return;
    }
    // On the screen, with the file it came from as what Save As proposes.
    // The destination chosen last for File > Report (a printer, a PDF
    // beside the file) is no business of opening a saved report.
    CPreviewDest screen;
    screen.SetFileSpec(path);
    SendReportToDestination(document, screen, &path, 0);
}

bool CProgramServices::ExportFiles(int, const std::vector<CFileSpec>& paths)
{
    CReportDest destination;
    CExportOptions options;
    // Until the settings hold a remembered choice: the parts' parameters
    // under their headings, with the parts' own choice on, the log and the
    // collected data off (the export command's two option words, 65537 and
    // 256, are these six flags byte by byte).
    options.SetFixedFlags(true);
    return ExportDocuments(paths, destination, options, kExportTemplate, CStr(kExportTitleText));
}

namespace {

// The report destination a file dialog's destination step chose; the
// screen without one.
CReportDest ChosenReportDestination(const IFileDestination* destination)
{
    if (const auto* chosen = dynamic_cast<const CReportFileDestination*>(destination))
        return chosen->GetDestination();
    CReportDest screen;
    screen.SetDestination(kDestScreen);
    return screen;
}

} // namespace

std::unique_ptr<IFileDestination> CProgramServices::MakeReportDestination()
{
    return std::make_unique<CReportFileDestination>();
}

void CProgramServices::ReportFiles(const std::vector<CFileSpec>& paths, bool singleFile,
                                   const IFileDestination* destination)
{
    const CReportDest chosen = ChosenReportDestination(destination);
    for (const CFileSpec& path : paths) {
        CReportDest each(chosen);
        // On the screen, its Save As proposing the sample's own name, as the
        // frame's Report does (an empty destination proposed ".PDF"). A
        // file's "*" is completed from each sample's name.
        if (each.GetDestination() == kDestScreen)
            each.SetFileSpec(path);
        ReportSampleFile(path, &each, singleFile, EReportRunPurpose::kScreen);
    }
}

void CProgramServices::ShowDocumentReport(CCoordSubset& document)
{
    if (auto* sample = dynamic_cast<CReportingSample*>(&document))
        ShowSampleReport(*sample, nullptr);
    else
        CMainFrameServices::ShowDocumentReport(document); // a kind without reports says so
}

bool CProgramServices::OpenShellTarget(const CStr& target)
{
    return ui::OpenShellTarget(target);
}

void CProgramServices::ListFiles(const std::vector<CFileSpec>& paths, const IFileDestination* destination)
{
    RunFileListCommand(paths, ChosenReportDestination(destination));
}

void CProgramServices::AuditTrail()
{
    RunAuditTrailCommand(nullptr);
}

void CProgramServices::CloseReportWindows()
{
    CloseAllReportFrames();
}

bool CProgramServices::HasReportWindows()
{
    return !GetOpenReportFrames().empty();
}

bool CProgramServices::OpenCustomFrame(int)
{
    if (m_wizard && !m_wizard->IsClosed()) {
        if (ui::IWindow* window = m_wizard->GetWindow())
            window->Show(true);
        return true;
    }
    m_wizard.reset();
    auto wizard = std::make_unique<CGasMethodWizard>();
    // A wizard that cannot start (no method folder, no nitrogen adsorptive
    // file) has told the user why.
    if (!wizard->CreateViews())
        return false;
    m_wizard = std::move(wizard);
    return true;
}
