#include "reports/viewer_ui/ReportSaveAs.h"

#include <QFileDialog>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

#include <memory>

#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "reports/viewer/ReportExport.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "reports/viewer/ReportSystemSettings.h"
#include "reports/viewer_ui/CReportBusyCursor.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "reports/viewer_ui/ReportPrinting.h"

namespace {

constexpr int kSaveAsTextNotWritable = 1398;
constexpr int kSaveAsTextRetry = 1405;
constexpr int kSaveAsTextNotWritten = 3069;
// The directory kind of saved report documents ("*.REP").
constexpr std::int32_t kReportFilesFolderKind = 10;

// The owner's window takes no input while a file is written (the write
// runs on the interface thread): disabled for the guard's life. A message
// the writer shows meanwhile is a window of its own and stays usable.
class COwnerWindowBlocked {
public:
    explicit COwnerWindowBlocked(WindowHandle owner)
        : m_window(owner != nullptr && owner->window()->isEnabled() ? owner->window() : nullptr)
    {
        if (m_window)
            m_window->setEnabled(false);
    }
    ~COwnerWindowBlocked()
    {
        if (m_window)
            m_window->setEnabled(true);
    }
    COwnerWindowBlocked(const COwnerWindowBlocked&) = delete;
    COwnerWindowBlocked& operator=(const COwnerWindowBlocked&) = delete;

private:
    QPointer<QWidget> m_window;
};

} // namespace

std::vector<CStr> GetSaveAsFileTypes()
{
    std::vector<CStr> types;
    if (IsPdfLibraryPresent())
        types.push_back(u"*.PDF"_s);
    for (const char16_t* t : {u"*.XLS", u"*.XML", u"*.TXT", u"*.REP"})
        types.push_back(CStr(t));
    return types;
}

bool SaveReportsAsFile(CReportModel& model, const CFileSpec& path, WindowHandle owner)
{
    const CStr full = path.GetFullPath();
    while (!path.IsWritable(true)) {
        CUserMessage ask;
        ask.AskOkCancel(CFormat(CStr(kSaveAsTextRetry)) % path.GetCompactPath(54), owner);
        if (!ask.IsYes())
            return false;
    }
    if (path.GetExtension().CompareNoCase(u".PDF"_s) == 0) {
        std::vector<CStr> names;
        for (std::size_t i = 0; i < model.GetReportCount(); ++i)
            if (const CReportTypeData* r = model.GetReportAt(i))
                names.push_back(r->GetName());
        const COwnerWindowBlocked blocked(owner);
        CReportBusyCursor busy;
        return ExportReportsToPdf(model, names, full.ToUtf8());
    }
    std::string error;
    CStr notice;
    bool saved = false;
    {
        const COwnerWindowBlocked blocked(owner);
        CReportBusyCursor busy;
        saved = SaveDocumentAs(model, full, &error, &notice);
    }
    if (!saved) {
        CUserMessage::ShowError(CFormat(CStr(kSaveAsTextNotWritten)) % full % CStr::FromUtf8(error), owner);
        return false;
    }
    if (!notice.IsEmpty())
        CUserMessage::ShowError(notice, owner);
    return true;
}

int FindSaveAsType(const std::vector<CStr>& types, const CFileSpec& path)
{
    const CStr& extension = path.GetExtension();
    if (extension.IsEmpty())
        return -1;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i].Mid(1).CompareNoCase(extension) == 0)
            return static_cast<int>(i);
    return -1;
}

CStr CompleteSavePath(const CStr& chosen, const std::vector<CStr>& types, int chosenType)
{
    if (chosen.IsEmpty() || chosenType < 0 || static_cast<std::size_t>(chosenType) >= types.size())
        return chosen;
    CFileSpec path(chosen);
    if (!path.GetExtension().IsEmpty() || path.GetFileName().IsEmpty())
        return chosen;
    return chosen + types[static_cast<std::size_t>(chosenType)].Mid(1);
}

CStr ChooseSavePathWithDialog(const CFileSpec& proposal, const std::vector<CStr>& types)
{
    // Each type lists its upper- and lower-case pattern (file names are
    // case-sensitive here); the proposal's type is the one chosen at first.
    QStringList filters;
    for (const CStr& t : types)
        filters << ToReportQString(t.Mid(2)) + QStringLiteral(" (") + ToReportQString(t) + QStringLiteral(" ") +
                       ToReportQString(t).toLower() + QStringLiteral(")");
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (const int proposed = FindSaveAsType(types, proposal); proposed >= 0)
        dialog.selectNameFilter(filters.at(proposed));
    dialog.selectFile(ToReportQString(proposal.GetFullPath()));
    // A name typed without an extension takes the chosen type's (the writer
    // is picked by the extension); the dialog adds it itself, so it also
    // asks before that file is replaced.
    const auto suffixOf = [&](const QString& filter) {
        const auto i = filters.indexOf(filter);
        return i >= 0 ? ToReportQString(types[static_cast<std::size_t>(i)].Mid(2)) : QString();
    };
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return CStr();
    const QString chosen = dialog.selectedFiles().front();
    return CompleteSavePath(CStr(std::u16string_view(reinterpret_cast<const char16_t*>(chosen.utf16()),
                                                     static_cast<std::size_t>(chosen.size()))),
                            types, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
}

bool RunSaveAsCommand(CReportModel& model, CFileSpec proposal, const FChooseSavePath& choose, WindowHandle owner)
{
    // One Save As at a time, from the dialog to the end of the write: the
    // dialog runs an event loop, and a command arriving in it must not
    // start a second write under the first.
    static bool running = false;
    if (running)
        return false;
    running = true;
    const std::unique_ptr<bool, void (*)(bool*)> done(&running, [](bool* flag) { *flag = false; });
    // A proposal without a folder that exists (a report never saved
    // proposes its title) goes to the saved reports' folder, so the dialog
    // does not open wherever the program was started.
    if (!proposal.FolderExists())
        if (CFileSubsystem* files = GetFileSubsystem())
            proposal = CFileSpec(files->GetSelectorInfo(kReportFilesFolderKind).GetFolder() + proposal.GetFileName());
    proposal.SetExtension(GetSaveAsExtension(ReadReportFileType()));
    const CStr chosen = choose ? choose(proposal, GetSaveAsFileTypes()) : CStr();
    if (chosen.IsEmpty())
        return false;
    const CFileSpec path(chosen);
    if (!path.IsWritable(true)) {
        CUserMessage::ShowError(CFormat(CStr(kSaveAsTextNotWritable)) % path.GetFullPath(), owner);
        return false;
    }
    if (!SaveReportsAsFile(model, path, owner))
        return false;
    WriteReportFileType(GetSaveAsExtension(path.GetFullPath()));
    return true;
}

void COutputReportViewer::PrintAll()
{
    if (!GetDocument())
        return;
    CStandInReportViewer::PrintAll();
    QPrinter printer;
    CReportPrintCommand command;
    command.PrintDirect(*GetDocument(), printer);
}

bool COutputReportViewer::SaveReportsAs(const CFileSpec& path)
{
    return GetDocument() && SaveReportsAsFile(*GetDocument(), path);
}

void InstallOutputReportViewer()
{
    // Qt's PDF writer is built in: the file-type lists offer "*.PDF".
    SetPdfLibraryPresent(true);
    SetReportViewerFactory([] { return std::make_unique<COutputReportViewer>(); });
}
