#include "reports/framework_ui/CNoviceReportsSubEditor.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/framework_ui/CROBaseEditor.h"
#include "sample_ui/CHostedEditors.h"
#include "reports/binding/CSampleReportOptions.h"
#include "sample/SectionEditorHooks.h"

#include <memory>

namespace {

// The library index of the report-options files ("*.RPO").
constexpr std::int32_t kReportOptionsLibrary = 4;

} // namespace

CNoviceReportsSubEditor::CNoviceReportsSubEditor(CKVBaseView* view, CSampleReportOptions* options,
                                                 unsigned controlId)
    : CSubEditor(view), m_options(options)
{
    CFileSubsystem* files = GetFileSubsystem();
    const CFileManager* manager = options->GetFileManager();
    // The combo shows the options' own description (what a chosen file
    // brought), not the section's, which nothing names.
    m_text = options->GetOptions().GetDescription();
    m_combo = new CFileSelectComboField(
        controlId, files ? &files->GetSelectorInfoForKind(kReportOptionsLibrary) : nullptr, &m_text, u"*.RPO"_s, 0,
        manager ? manager->GetFileGroupName(CReportOptionsSubset::kSubsetType) : CStr());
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
    if (!m_options->TakeOptionsFromFile(path))
        return false;
    m_text = m_options->GetOptions().GetDescription();
    m_combo->SetBoundText(m_text);
    m_view->UpdateAllFields();
    m_view->SetModified(true);
    return true;
}

void InstallReportOptionsEditors()
{
    SetSectionEditorOpener(typeid(CSampleReportOptions), ESectionWindow::Editor, [](CCoordSubset& section,
                                                                                  CContainer* parent) {
        if (parent == nullptr)
            return 0;
        RegisterReportOptionsTemplate();
        auto& options = static_cast<CSampleReportOptions&>(section);
        Editor* editor = CHostedEditors::Adopt(
            parent, std::make_unique<CGasAdsReportOptEditor>(CGasAdsReportOptEditor::kTemplate, parent,
                                                             &options.GetOptions(), &options));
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
