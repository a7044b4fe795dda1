/*
 * Edits the information section of a script-test sample and opens that editor together with those
 * of the conditions and reports. The constructor adds the script fields to the form of
 * SmpInfoEditorBase, initialises the fields, and then sets the log button and the locks. Import
 * loads another test's parameters into the document; Save Test As hands the work to the main
 * window's menu. OpenScrSampleEditors declares the template, puts the information editor in the
 * frame and then lets the other sections open theirs.
 */
#include "sample_ui/CScrSmpInfoEditor.h"

#include "datafiles/SScriptFlavour.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVTextEditField.h"
#include "foundation/zMenu.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"
#include "sample/CScrSample.h"
#include "sample_ui/CGasAdsSmpInfoEditor.h"
#include "sample_ui/CHostedEditors.h"
#include "sample_ui/CScrSimpleSampleEditor.h"
#include "sample_ui/SampleEditorSupport.h"
#include "scripttest/ScrTextIds.h"

namespace {
constexpr std::int32_t kScriptFolderKind = 3;
// The main window's File > Save As.
constexpr unsigned kCmdSaveAs = 1000;
} // namespace

CScrSmpInfoEditor::CScrSmpInfoEditor(CScrSampleInfo* info, CScrSample* document, CContainer* host)
    : SmpInfoEditorBase(kTemplate, info, host), m_info(info), m_document(document)
{
    CKVField* prefix = AddField(new CKVTextEditField(kPrefix, info->ShortTextMember(), CScrSampleInfo::kPrefixLength));
    AddLockableField(prefix, scrtypes::kHeldLockMask);
    ShowControl(kPrefix, true);
    ShowControl(503, true);
    ShowControl(1066, false);
    ShowControl(1056, false);
    AddField(new CKVCheckField(kConfirm, info->OptionFlagMember()));
    auto* count = new CKVNumericEditField<unsigned short>(kCount, info->OptionCountMember(), 5, 0);
    count->SetLimits(CScrSampleInfo::kCountMin, CScrSampleInfo::kCountMax);
    AddField(count);

    auto* log = new CKVButtonField(kLogButton);
    AddField(log);
    log->AddCallback(evClicked, this, [this](zEvent*) {
        OnAddLogEntry();
        return 0;
    });
    // Import is locked while the file is held, as is the prefix; the log and save buttons have no
    // lock.
    auto* import = new CKVButtonField(kImportButton);
    AddField(import);
    AddLockableField(import, scrtypes::kHeldLockMask);
    import->AddCallback(evClicked, this, [this](zEvent*) {
        OnImportTest();
        return 0;
    });
    if (HasFormControl(*this, kSaveAsButton)) {
        auto* saveAs = new CKVButtonField(kSaveAsButton);
        AddField(saveAs);
        saveAs->AddCallback(evClicked, this, [this](zEvent*) {
            OnSaveAs();
            return 0;
        });
    }
    InitializeFields();
    // The button is enabled only when a log dialog is available and the section has a log.
    EnableControl(kLogButton, HasSampleLogDialog() && info->GetSampleLog() != nullptr);
    // The status is used once here and not kept; any result but 1 applies no locks.
    std::uint16_t state = 0;
    if (AskHolders(state) == 1)
        ApplyFieldLocks(state, true);
}

CSampleBase* CScrSmpInfoEditor::GetSampleDocument() const
{
    return m_document;
}

bool CScrSmpInfoEditor::OnAddLogEntry()
{
    // A dialog that returns false leaves the form unmarked.
    if (!RunSampleLogDialog(m_info->GetSampleLog().get(), GetWnd()))
        return false;
    SetModified(true);
    return true;
}

void CScrSmpInfoEditor::OnSaveAs()
{
    // Posted, so the main window saves the active document once this click
    // has returned (the save may close and reopen the form's frame).
    ui::PostTask([] { GetProgramMenu().FireCommand(kCmdSaveAs); });
}

bool CScrSmpInfoEditor::ImportTestFrom(const CFileSpec& path)
{
    if (path.IsEmpty() || !m_document)
        return false;
    // On failure the document carries the error that is reported, and the form is neither
    // refreshed nor marked modified.
    if (!m_document->ApplyParametersFrom(path, false)) {
        ReportPartFileError(*m_document, path);
        return false;
    }
    RefreshHostViews(*this);
    SetModified(true);
    return true;
}

bool CScrSmpInfoEditor::OnImportTest()
{
    const CStr pattern = GetScriptFlavour(m_info->GetFlavour()).ServiceScriptPattern();
    // A cancelled dialog yields an empty path, which ImportTestFrom answers with false.
    return ImportTestFrom(ChooseScriptFile(3, scrtext::kOpenTitle, scrtext::kSelectLabel, kScriptFolderKind, pattern));
}

void RegisterScrInfoEditorTemplate()
{
    // The lookup lets repeated calls return early: a template already registered under this id is
    // kept as it is.
    if (ui::FindDialogTemplate(CScrSmpInfoEditor::kTemplate))
        return;
    ui::CTemplateBuilder b(CScrSmpInfoEditor::kTemplate, 0, u"Script Test Information"_s);
    b.Static(1000).Edit(1012);
    b.Static(1031).Edit(1043);
    b.Static(1056).Edit(1066);
    b.Static(503, 0, u"File name prefix:"_s).Edit(CScrSmpInfoEditor::kPrefix);
    b.Check(CScrSmpInfoEditor::kConfirm, scrtext::kNeedsConfirmation);
    b.Static(1671, 0, u"Count:"_s).Edit(CScrSmpInfoEditor::kCount);
    b.Static(1116, 0, u"Comment:"_s).Edit(1117);
    b.Button(CScrSmpInfoEditor::kLogButton, 0, u"Add Log Entry..."_s);
    b.Button(CScrSmpInfoEditor::kImportButton, 0, u"Import Test..."_s);
    b.Button(CScrSmpInfoEditor::kSaveAsButton, 0, u"Save Test As..."_s);
    b.Register();
}

int OpenScrSampleEditors(CScrSample& sample, CContainer* parent)
{
    // The template must exist before the editor is constructed from it.
    RegisterScrInfoEditorTemplate();
    CScrSampleInfo* info = sample.GetInfo();
    if (!parent || !sample.IsComplete() || !info)
        return 0;
    Editor* kept = CHostedEditors::Adopt(parent, std::make_unique<CScrSmpInfoEditor>(info, &sample, parent));
    // Without the information editor, the conditions' and reports' editors are not opened either.
    if (!kept)
        return 0;
    parent->SetView(kept);
    // The conditions' editor (the script's steps), when its library installed it.
    if (CScrAnalysisCond* conditions = sample.GetConditions())
        conditions->OpenEditor(parent);
    // The report list's editor, when its library installed it.
    if (CScrReportOpt* reports = sample.GetReportOptions())
        reports->OpenEditor(parent);
    // The results of the other two editors are not counted: 1 means that the information editor
    // opened, with or without them.
    return 1;
}
