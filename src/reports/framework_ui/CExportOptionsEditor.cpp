/*
 * Lets the user choose listing flags and a destination, then lists each chosen file into its own
 * report and sends it there. ExportDocuments classifies the paths, runs the dialog once through
 * RunExportOptionsDialog and loops over the files with the accepted settings. The editor works on
 * the caller's destination and options by reference: flags pass through a private copy until OK,
 * while the destination is put back from a snapshot on cancel. A replaceable runner, shared by the
 * whole program, decides how the dialog is shown.
 */
#include "reports/framework_ui/CExportOptionsEditor.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVCheckField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/binding/DocumentListing.h"
#include "reports/framework_ui/CReportDestSubEditor.h"

#include <algorithm>

namespace {

constexpr int kTextExportReport = 2436;
constexpr int kTextExportSuffix = 3746;
constexpr int kTextReplaceFile = 1502;
// Captions of the six flags' check boxes, in flag order.
constexpr int kTextFlagFirst = 38960;

// Empty until SetExportOptionsRunner fills it; while it is empty the dialog runs modally.
FExportOptionsRunner& Runner()
{
    static FExportOptionsRunner runner;
    return runner;
}

// Registers each template id once, so opening the dialog again does not build its template anew.
void EnsureExportTemplate(int templateId)
{
    static std::vector<int> registered;
    if (std::find(registered.begin(), registered.end(), templateId) != registered.end())
        return;
    registered.push_back(templateId);
    RegisterExportOptionsTemplate(templateId);
}

} // namespace

void RegisterExportOptionsTemplate(int templateId)
{
    // The template's number serves as its caption's text number too.
    ui::CTemplateBuilder b(templateId, templateId);
    // Control ids follow kFlagBoxes and captions count up from 38960: flag 3 gets control 120 with
    // text 38962.
    for (std::size_t flag = 0; flag < CExportOptionsEditor::kFlagBoxes.size(); ++flag)
        b.Check(CExportOptionsEditor::kFlagBoxes[flag], kTextFlagFirst + static_cast<int>(flag));
    CReportDestSubEditor::AddControls(b, true, false, false, false);
    b.Ok().Cancel().Register();
}

// The comma expression registers the template before its id reaches the base class constructor.
CExportOptionsEditor::CExportOptionsEditor(CReportDest& destination, CExportOptions& options, bool sample, bool any,
                                           int templateId, ui::IWindow* parent)
    : CMessageFormDlg(parent, (EnsureExportTemplate(templateId), templateId)),
      m_dest(destination),
      m_options(options),
      m_sample(sample),
      m_any(any)
{
    const std::uint8_t flags[] = {options.flag1, options.flag2, options.flag3,
                                  options.flag4, options.flag5, options.flag6};
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        // Any nonzero flag becomes 1, so a stored 4 comes back from the dialog as 1.
        m_flags[i] = flags[i] != 0 ? 1 : 0;
        m_boxes[i] = new CKVCheckField(kFlagBoxes[i], &m_flags[i]);
        AddField(m_boxes[i]);
    }
    // Flag 6 (passed on to the parts) only means something while the own
    // parts are listed.
    if (m_any)
        m_boxes[2]->EnableWhenChecked(m_boxes[5]);
    m_destEditor = CreateReportDestSubEditor(m_dest, this);
}

// Flags count from 1 and the array from 0; a number outside 1 to 6 gives null.
CKVCheckField* CExportOptionsEditor::GetFlagBox(int flag) const
{
    return flag >= 1 && flag <= 6 ? m_boxes[static_cast<std::size_t>(flag - 1)] : nullptr;
}

bool CExportOptionsEditor::InitializeFields()
{
    const bool ok = CMessageFormDlg::InitializeFields();
    // Without a sample among the files only flag 6 can mean anything.
    if (!m_sample)
        for (int flag : {1, 2, 3, 4, 5})
            GetFlagBox(flag)->Enable(false);
    // Flag 6 starts in step with flag 3 (m_flags[2]); afterwards the EnableWhenChecked link made
    // in the constructor keeps it so.
    if (!m_any)
        GetFlagBox(6)->Enable(false);
    else
        GetFlagBox(6)->Enable(m_flags[2] != 0);
    m_destEditor->Refresh();
    if (m_okField)
        m_okField->Enable(true);
    return ok;
}

// The options change only once the base class accepts, so a refused OK leaves them as they were.
// Flags of disabled boxes are written back too.
bool CExportOptionsEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    m_options.flag1 = static_cast<std::uint8_t>(m_flags[0]);
    m_options.flag2 = static_cast<std::uint8_t>(m_flags[1]);
    m_options.flag3 = static_cast<std::uint8_t>(m_flags[2]);
    m_options.flag4 = static_cast<std::uint8_t>(m_flags[3]);
    m_options.flag5 = static_cast<std::uint8_t>(m_flags[4]);
    m_options.flag6 = static_cast<std::uint8_t>(m_flags[5]);
    return true;
}

void SetExportOptionsRunner(FExportOptionsRunner runner)
{
    Runner() = std::move(runner);
}

bool RunExportOptionsDialog(CReportDest& destination, CExportOptions& options, bool remember, bool sample,
                            bool any, int templateId, const CStr& title)
{
    options.LoadDest(destination);
    if (!remember)
        options.SetFixedFlags(any);
    // Taken after LoadDest, so cancelling gives back the destination loaded from the settings, not
    // the one the caller passed in.
    const CReportDest before = destination;
    CExportOptionsEditor editor(destination, options, sample, any, templateId);
    if (!title.IsEmpty())
        editor.SetTitle(title);
    const bool accepted = Runner() ? Runner()(editor) : editor.RunModal();
    if (!accepted) {
        destination = before;
        return false;
    }
    // Fixed flags are used only when remember is clear, so they are not stored over the user's
    // own.
    if (remember)
        options.SaveDest(destination);
    return true;
}

// Only files of the sample or method kind make the dialog load and store the user's flags. True
// means the dialog was accepted, even if no file could be opened.
bool ExportDocuments(const std::vector<CFileSpec>& paths, CReportDest& destination, CExportOptions& options,
                     int templateId, const CStr& title)
{
    const SExportFileKinds kinds = ClassifyExportPaths(paths);
    if (!RunExportOptionsDialog(destination, options, kinds.sampleOrMethod, kinds.sample, kinds.any, templateId,
                                title))
        return false;
    CFileSubsystem* subsystem = GetFileSubsystem();
    for (const CFileSpec& path : paths) {
        std::unique_ptr<CCoordSubset> document = OpenDocument(path, accessvalue::kRead, 1);
        if (!document || !document->IsAttached())
            continue;
        const CStr name = (FormatFromResource(kTextExportReport) % path.GetFileName()).Str();
        auto report = std::make_shared<CReportModel>();
        report->SetTitle(name);
        ListDocumentContents(*document, *report, options, name);
        CFileSpec source = document->GetFileSpec();
        if (destination.GetDestination() == kDestFile) {
            // The suffix goes on a copy of the file spec, which also outlives the document closed
            // below.
            source.SetBaseName(source.GetBaseName() + CStr(kTextExportSuffix));
            // An earlier export of the file is replaced only when the user
            // says so; No leaves it and goes on with the next file.
            if (const CFileSpec target = ReportOutputFile(destination, &source, name); target.FileExists()) {
                CUserMessage question;
                question.AskYesNo((FormatFromResource(kTextReplaceFile) % target.GetFileName()).Str());
                if (!question.IsYes())
                    continue;
            }
        }
        // The group name has to be read before the document is released. The document is closed
        // before sending, as the report already holds its listing.
        const std::int32_t group = subsystem ? subsystem->FindGroupOfName(document->GetFileGroupName()) : 0;
        document.reset();
        SendReportToDestination(report, destination, &source, group);
    }
    return true;
}
