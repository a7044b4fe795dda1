/*
 * Connects report options to the forms that show them: a one-combo group for simple forms and the
 * full editor for a container. In the group, a pick in the combo runs TakeFile, which has the
 * options read the file and then shows their new description; Refresh does the same for changes
 * made elsewhere. Both get their text from ShownReportOptions and keep it in m_text, the string
 * the combo is bound to. InstallReportOptionsEditors registers the hooks that build these editors,
 * so it has to run before a form asks for one.
 */
#include "reports/framework_ui/CNoviceReportsSubEditor.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/framework_ui/CROBaseEditor.h"
#include "sample_ui/CHostedEditors.h"
#include "reports/binding/CSampleReportOptions.h"
#include "sample/SectionEditorHooks.h"

#include <memory>

namespace {

// The library index of the report-options files ("*.RPO").
constexpr std::int32_t kReportOptionsLibrary = 4;
constexpr int kTextReportsChosen = 45001;
constexpr int kTextNoReportChosen = 45002;

// The options' description, or for options nobody named (a blank field, or
// the bare sample-identifier mark "$" a new sample's options carry) how many
// reports they choose.
CStr ShownReportOptions(const CSampleReportOptions& options)
{
    // Only the copy is trimmed, so a real description is returned with its spaces. A description
    // of " $ " counts as unnamed: with 3 reports chosen the result is text 45001 filled in with 3,
    // with none it is text 45002.
    CStr description = options.GetOptions().GetDescription();
    CStr trimmed = description;
    trimmed.Trim();
    if (!trimmed.IsEmpty() && trimmed != u"$"_s)
        return description;
    const int chosen = options.GetSelectedReportCount();
    return chosen > 0 ? (FormatFromResource(kTextReportsChosen) % chosen).Str() : CStr(kTextNoReportChosen);
}

} // namespace

CNoviceReportsSubEditor::CNoviceReportsSubEditor(CKVBaseView* view, CSampleReportOptions* options,
                                                 unsigned controlId)
    : CSubEditor(view), m_options(options)
{
    // Either of these may be null; the combo then gets no selector information or an empty group
    // name. The view and the options are used unchecked and must exist.
    CFileSubsystem* files = GetFileSubsystem();
    const CFileManager* manager = options->GetFileManager();
    // The combo shows the options' own description (what a chosen file
    // brought), not the section's, which nothing names.
    m_text = ShownReportOptions(*options);
    // The combo receives the address of m_text, so the text is set first and must live as long as
    // the combo uses it.
    m_combo = new CFileSelectComboField(
        controlId, files ? &files->GetSelectorInfoForKind(kReportOptionsLibrary) : nullptr, &m_text, u"*.RPO"_s, 0,
        manager ? manager->GetFileGroupName(CReportOptionsSubset::kSubsetType) : CStr());
    // The bound text is a description or a report count, which need not match a file in the list.
    m_combo->SetShowsUnlistedBound(true);
    m_combo->SetBoundText(m_text);
    AddField(m_combo);
    m_combo->AddCallback(evSelChanged, this, [this](zEvent*) {
        CFileSpec path;
        if (m_combo->GetSelectedFile(path) && !path.IsEmpty())
            TakeFile(path);
        return 0;
    });
    view->InitializeFields();
    m_combo->Refill(true);
}

bool CNoviceReportsSubEditor::TakeFile(const CFileSpec& path)
{
    // A refused file returns here, before the text, the fields or the modified mark are touched.
    if (!m_options->TakeOptionsFromFile(path))
        return false;
    // The text comes from the options as they now are, not from the name of the file picked.
    m_text = ShownReportOptions(*m_options);
    m_combo->SetBoundText(m_text);
    m_view->UpdateAllFields();
    m_view->SetModified(true);
    return true;
}

void CNoviceReportsSubEditor::Refresh()
{
    // Refresh follows a change made elsewhere, so it does not mark the form modified itself.
    const CStr shown = ShownReportOptions(*m_options);
    if (shown != m_text) {
        m_text = shown;
        m_combo->SetBoundText(m_text);
    }
}

void InstallReportOptionsEditors()
{
    SetSectionEditorOpener(typeid(CSampleReportOptions), ESectionWindow::Editor, [](CCoordSubset& section,
                                                                                  CContainer* parent) {
        if (parent == nullptr)
            return 0;
        // The form must be registered before the editor below is built from its template number.
        // Repeated calls return early.
        RegisterReportOptionsTemplate();
        // The cast relies on the hook being registered under the type id of CSampleReportOptions.
        auto& options = static_cast<CSampleReportOptions&>(section);
        // Ownership of the new editor passes to CHostedEditors. The section serves twice, as the
        // holder of the edited options and as the file-backed part. If no editor comes back, the
        // result is 0 and the parent's view is not set here.
        Editor* editor = CHostedEditors::Adopt(
            parent, std::make_unique<CGasAdsReportOptEditor>(CGasAdsReportOptEditor::kTemplate, parent,
                                                             &options.GetOptions(), &options));
        if (editor == nullptr)
            return 0;
        parent->SetView(editor);
        return 1;
    });
    // A report-options file of its own ("*.RPO") opens the same editor; its
    // thermal-transpiration fields follow the file's own subset options.
    CReportOptionsFile::SetEditorOpener([](CReportOptionsFile& file, CContainer* parent) {
        RegisterReportOptionsTemplate();
        // The file itself is the part here, which lets LoadOptionsFrom recognize it later as a
        // CReportOptionsFile.
        Editor* editor = CHostedEditors::Adopt(
            parent, std::make_unique<CGasAdsReportOptEditor>(CGasAdsReportOptEditor::kTemplate, parent,
                                                             &file.GetOptions(), &file));
        if (editor == nullptr)
            return 0;
        parent->SetView(editor);
        return 1;
    });
    SetSectionFieldsAttacher(typeid(CSampleReportOptions), [](CCoordSubset& section, CKVBaseView& view, unsigned id) {
        return static_cast<CSubEditor*>(
            new CNoviceReportsSubEditor(&view, &static_cast<CSampleReportOptions&>(section), id));
    });
}
