// Joins the report windows with graph drawing, printing, PDF and Save As
// into the one report viewer the program installs.

#include <QPrinter>

#include <memory>

#include "foundation/CUserMessage.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportRunBusy.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "reports/viewer_ui/ReportPrintDialog.h"
#include "reports/viewer_ui/ReportSaveAs.h"

namespace {

// The drawer of one report of an output run: a report window of output
// mode made for the run draws each item as the screen's windows do
// (header with logo and sub-items, folding tables, rich text, pictures).
// Graphs are left to the run, which draws them with its device's options
// (line widths of raster printers, two-colour devices).
FDrawOutputItem MakeReportWindowDrawer(CReportTypeData& report)
{
    if (!ui::HasApplication())
        return {};
    auto window = std::make_shared<CReportTypeWin>(CReportTypeWin::kOutput);
    window->resize(800, 600);
    window->SetReport(&report);
    return [window](QPainter& painter, const IDeviceMetrics& device, CReportDataItemBase& item,
                    const SPagePlacement& at) {
        if (item.GetKind() == CReportDataItemBase::kGraph)
            return false;
        CReportItemWin* win = window->WindowOfItem(&item);
        if (!win)
            return false;
        win->DrawPage(painter, device, at);
        return true;
    };
}

CReportTypeData* FindFrameReport(CReportFrameWin& frame, const CStr& name)
{
    const std::shared_ptr<CReportModel> doc = frame.GetDocument();
    for (std::size_t i = 0; doc && i < doc->GetReportCount(); ++i)
        if (CReportTypeData* r = doc->GetReportAt(i); r && r->GetName() == name)
            return r;
    return nullptr;
}

// The report the pane shows (the print choice's "current" report).
CStr PaneReportName(CReportFrameWin& frame)
{
    if (CReportPaneWin* pane = frame.GetView()->GetPane())
        if (CReportTypeData* shown = pane->GetReport())
            return shown->GetName();
    return {};
}

// Whether the frame shows a report as a tab (the print choice's "shown").
std::function<bool(const CStr&)> FrameShowsReport(CReportFrameWin& frame)
{
    return [&frame](const CStr& name) {
        CReportTypeData* r = FindFrameReport(frame, name);
        return r && frame.GetReports().IsReportShown(r) != 0;
    };
}

// Text of the question asked when Print finds no printer.
constexpr int kTextNoPrinterSaveAsPdf = 44600;

// No printer to print on: said, with the file the pages can go to instead.
// Yes runs Save As with a PDF proposed.
void OfferPdfInsteadOfPrint(CReportFrameWin& frame, CReportModel& doc)
{
    CUserMessage ask;
    ask.AskYesNoId(kTextNoPrinterSaveAsPdf, frame.GetOuterWindow());
    if (!ask.IsYes())
        return;
    const CStr proposal = frame.GetSavePath().IsEmpty() ? doc.GetTitle() : frame.GetSavePath();
    RunSaveAsCommand(
        doc, CFileSpec(proposal),
        [](const CFileSpec& offered, const std::vector<CStr>& types) {
            CFileSpec pdf(offered);
            pdf.SetExtension(u".PDF"_s);
            return ChooseSavePathWithDialog(pdf, types);
        },
        frame.GetOuterWindow());
}

void PrintFrameDocument(CReportFrameWin& frame, bool withDialog)
{
    const std::shared_ptr<CReportModel> doc = frame.GetDocument();
    if (!doc)
        return;
    if (!IsAnyPrinterSetUp()) {
        OfferPdfInsteadOfPrint(frame, *doc);
        return;
    }
    // One command for the program: a second Print while one runs is ignored.
    static CReportPrintCommand command;
    if (!withDialog) {
        QPrinter printer;
        CReportPrintCommand direct;
        direct.PrintDirect(*doc, printer);
        return;
    }
    PrintReportsWithDialog(command, *doc, FrameShowsReport(frame), PaneReportName(frame), frame.GetOuterWindow());
}

void PreviewFrameDocument(CReportFrameWin& frame)
{
    const std::shared_ptr<CReportModel> doc = frame.GetDocument();
    if (!doc)
        return;
    // Each paint request of the preview is one whole print run of the
    // chosen reports, on the preview's printer or, from its Print button,
    // on the printer chosen there.
    CReportPrintCommand command;
    PreviewReportsWithDialog(command, *doc, FrameShowsReport(frame), PaneReportName(frame), frame.GetOuterWindow());
}

bool SaveFrameDocument(CReportFrameWin& frame, const CStr& path)
{
    const std::shared_ptr<CReportModel> doc = frame.GetDocument();
    return doc && SaveReportsAsFile(*doc, CFileSpec(path), frame.GetOuterWindow());
}

void RunFrameSaveAs(CReportFrameWin& frame)
{
    const std::shared_ptr<CReportModel> doc = frame.GetDocument();
    if (!doc)
        return;
    // The proposal: the path the run was saved under, else the title.
    const CStr proposal = frame.GetSavePath().IsEmpty() ? doc->GetTitle() : frame.GetSavePath();
    RunSaveAsCommand(*doc, CFileSpec(proposal), ChooseSavePathWithDialog, frame.GetOuterWindow());
}

} // namespace

void InstallReportViewer()
{
    // Qt's PDF writer is built in: the file-type lists offer "*.PDF".
    SetPdfLibraryPresent(true);
    RegisterReportItemView(CReportDataItemBase::kGraph, [] { return std::make_unique<CReportGraphItemWin>(); });
    SetOutputItemDrawerFactory(MakeReportWindowDrawer);
    SetReportPrintHandler(PrintFrameDocument);
    SetReportPreviewHandler(PreviewFrameDocument);
    SetReportSaveHandler(SaveFrameDocument);
    SetReportSaveAsHandler(RunFrameSaveAs);
    // A sample's reports are calculated on this thread: the wait cursor
    // says the program is working, not stuck.
    CReportRunBusy::SetIndicator([]() -> std::shared_ptr<void> { return std::make_shared<ui::CWaitCursor>(); });
    SetReportViewerFactory([]() -> std::unique_ptr<IReportViewer> {
        if (!ui::HasApplication())
            return std::make_unique<CStandInReportViewer>();
        return std::make_unique<CQtReportViewer>();
    });
}
