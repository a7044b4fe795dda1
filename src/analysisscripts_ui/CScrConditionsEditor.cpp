/*
 * Opens the conditions of an analysis script as a form on a document frame and tells the step
 * classes which dialog edits which kind of step. InstallAnalysisScriptEditors sets up both: it
 * hands OpenConditionsEditor to CScrAnalysisCond and registers one runner per step kind. Opening
 * declares the template, builds the editor and makes it the frame's view. The constructor asks the
 * file's holders for their status first, because that decides whether the step list is built for
 * editing or for show. The two buttons go through OnImportScript and OnExportScript, which just
 * choose a path; ImportScript and ExportScript do the work and can be called without a dialog.
 */
#include "analysisscripts_ui/CScrConditionsEditor.h"

#include "analysisscripts/CScrAnlCommentStep.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlServoSteps.h"
#include "analysisscripts_ui/CScrAnlBlockStepEditors.h"
#include "analysisscripts/CScrAnlMoveElevatorStep.h"
#include "analysisscripts/CScrAnlSetDegasTempStep.h"
#include "analysisscripts_ui/CScrAnlOutputStepEditors.h"
#include "analysisscripts_ui/CScrAnlScriptSubedit.h"
#include "analysisscripts_ui/CScrAnlServoStepEditors.h"
#include "analysisscripts_ui/CWaitStepEditor.h"
#include "analysisscripts_ui/NScrValveDialogs.h"
#include "forms/CContainer.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "foundation/CUserMessage.h"
#include "sample_ui/CScrSimpleSampleEditor.h"
#include "sample_ui/SampleEditorSupport.h"
#include "scripttest/ScrReportRows.h"
#include "scripttest/ScrTextIds.h"
#include "platform/ui/DialogTemplate.h"
#include "sample_ui/CHostedEditors.h"
#include "scripttest/CScrAnalysisCond.h"

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t kScriptFolderKind = 3;
// The description stays editable while nothing holds the file but a plain
// reader (status bits 1 and 2 lock it).
constexpr std::uint16_t kDescriptionLockMask = 3;
// A script the file holds but this program cannot read.
constexpr int kTextScriptUnread = 53280;
constexpr int kTextExportConditionsTitle = 2088;
constexpr int kTextImportConditionsTitle = 2082;

// Returns 1 once the editor is the frame's view and 0 when the keeper gives back no editor.
int OpenConditionsEditor(CScrAnalysisCond& conditions, CContainer* parent)
{
    // Must precede the constructor, which builds the form from the template's number.
    RegisterConditionsEditorTemplate();
    auto editor = std::make_unique<CScrConditionsEditor>(&conditions, parent, conditions.IsEditable());
    // The frame deletes it when it owns its editors, else the hosted-editor
    // keeper does when the frame closes.
    Editor* raw = CHostedEditors::Adopt(parent, std::move(editor));
    // The unique_ptr was moved from, so there is nothing left here to delete on this path.
    if (raw == nullptr)
        return 0;
    parent->SetView(raw);
    return 1;
}

} // namespace

// The order of the body matters: status, then fields, then InitializeFields, then disabling and
// locks, which need the fields to exist. The step list is filled last.
CScrConditionsEditor::CScrConditionsEditor(CScrAnalysisCond* conditions, CContainer* host, bool editable)
    : CKVIEditor(kTemplate, host, conditions, conditions->GetHub(), conditions->GetFileSpec()),
      m_conditions(conditions)
{
    // The holders' status before the steps are built: while a run holds the
    // file or the test holds data (the status that also locks the import)
    // the steps are shown, not edited; a test without data (status 8) keeps
    // them editable.
    std::uint16_t status = 0;
    // Any result other than 1 counts as no answer: the caller's editable flag then stands and no
    // locks are applied below.
    const bool answered = AskHolders(status) == 1;
    if (answered && (status & scrtypes::kHeldLockMask) != 0)
        editable = false;
    // The field works on the conditions' own description through its address, so the conditions
    // have to outlive this form.
    CKVField* description = AddField(
        new CKVTextEditField(kDescription, &conditions->Description(), CScrAnalysisCond::kDescriptionLength, 0, 0, 0u));
    // With mask 3 a status of 1, 2 or 3 locks the field, while status 8 does not, as 8 & 3 is 0.
    AddLockableField(description, kDescriptionLockMask);
    // Takes the flag after the holders' status may have lowered it; built any earlier, the list
    // would offer edits while a run holds the file.
    m_steps = new CScrAnlScriptSubedit(this, conditions->GetScript(), editable);
    // RegisterConditionsEditorTemplate keeps a template that is already declared, and that one may
    // lack these buttons, so a field is added just for a control the form really has.
    if (HasFormControl(*this, kImport)) {
        auto* import = new CKVButtonField(kImport);
        AddField(import);
        // Import replaces the conditions, so it is locked by the same mask that makes the steps
        // read-only.
        AddLockableField(import, scrtypes::kHeldLockMask);
        import->AddCallback(evClicked, this, [this](zEvent*) {
            OnImportScript();
            return 0;
        });
    }
    if (HasFormControl(*this, kExport)) {
        auto* exportButton = new CKVButtonField(kExport);
        // Not registered as lockable: exporting writes the conditions to a chosen file, so it
        // stays available for a script that is merely shown.
        AddField(exportButton);
        exportButton->AddCallback(evClicked, this, [this](zEvent*) {
            OnExportScript();
            return 0;
        });
    }
    InitializeFields();
    if (!editable)
        EnableControl(kImport, false);
    // The status was fetched before any field existed; the locks it calls for can be set only now.
    if (answered)
        ApplyFieldLocks(status, true);
    m_steps->Refresh();
    // An empty step list would otherwise pass for a script with no steps.
    if (conditions->GetScript().HoldsUnreadBytes())
        CUserMessage::PostNoticeOnceId(kTextScriptUnread);
}

// Loads into the same conditions object the step list was built on, so refreshing the list is
// enough and the editor need not be rebuilt. An empty path returns false with no message and
// changes nothing.
bool CScrConditionsEditor::ImportScript(const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    if (!m_conditions->LoadFrom(path, accessvalue::kRead)) {
        ReportPartFileError(*m_conditions, path);
        return false;
    }
    // Reached after a successful load only. The frame's views and the step list both show the old
    // script until refreshed, and the modified mark makes the imported script count as an unsaved
    // change.
    RefreshHostViews(*this);
    m_steps->Refresh();
    SetModified(true);
    return true;
}

// Returns true only when the file was written. An empty path is not an error and shows no message.
bool CScrConditionsEditor::ExportScript(const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    if (!m_conditions->SaveAs(path)) {
        CUserMessage::ShowErrorId(scrtext::kSaveFailed);
        // The mark is set on failure; after a successful export this method leaves the modified
        // state as it was.
        SetModified(true);
        return false;
    }
    return true;
}

bool CScrConditionsEditor::OnImportScript()
{
    // An analysis-script file, or a script-test file whose conditions part
    // gives the script.
    const SScriptFlavour& flavour = GetScriptFlavour(m_conditions->GetFlavour());
    // The dialog's result is passed on unchecked, since ImportScript itself turns away an empty
    // path. The pattern and the two accepted kinds come from the conditions' flavour.
    return ImportScript(ChooseScriptFile(4, kTextImportConditionsTitle, scrtext::kSelectLabel, kScriptFolderKind,
                                         flavour.AnalysisScriptPattern(),
                                         {flavour.AnalysisScriptKind(), flavour.ServiceScriptKind()}));
}

bool CScrConditionsEditor::OnExportScript()
{
    // The pattern follows the flavour of these conditions, so a script of the second flavour is
    // offered its own file extension.
    const CStr pattern = GetScriptFlavour(m_conditions->GetFlavour()).AnalysisScriptPattern();
    return ExportScript(ChooseScriptFile(16, kTextExportConditionsTitle, scrtext::kSaveLabel, kScriptFolderKind, pattern));
}

// Runs on every opening; the lookup makes each call after the first return at once.
void RegisterConditionsEditorTemplate()
{
    if (ui::FindDialogTemplate(CScrConditionsEditor::kTemplate))
        return;
    using ui::EControlKind;
    ui::CTemplateBuilder b(CScrConditionsEditor::kTemplate, 0, u"Analysis Script"_s);
    b.Static(1499, 0, u"Description:"_s).Edit(CScrConditionsEditor::kDescription);
    b.Add(EControlKind::ListBox, CScrAnlScriptSubedit::kList);
    b.Add(EControlKind::Static, CScrAnlScriptSubedit::kDetail, 0, u" "_s);
    b.Button(CScrAnlScriptSubedit::kInsert, 0, u"Insert..."_s);
    b.Button(CScrAnlScriptSubedit::kEdit, 2164);
    b.Button(CScrAnlScriptSubedit::kDelete, 0, u"Delete"_s);
    b.Button(CScrAnlScriptSubedit::kCopy, 0, u"Copy"_s);
    b.Button(CScrAnlScriptSubedit::kImport, 0, u"Import..."_s);
    b.Button(CScrAnlScriptSubedit::kMoveUp, 0, u"Move Up"_s);
    b.Button(CScrAnlScriptSubedit::kMoveDown, 0, u"Move Down"_s);
    b.Button(CScrAnlScriptSubedit::kClear, 0, u"Clear All"_s);
    // The step list has an Import button of its own above. These two carry the form's ids, which
    // the constructor looks for when it adds its button fields.
    b.Button(CScrConditionsEditor::kImport, 0, u"Import Script..."_s);
    b.Button(CScrConditionsEditor::kExport, 0, u"Export Script..."_s);
    b.Register();
}

// Each runner casts the step to a concrete class without a check, so the kind it is registered
// under must belong to exactly that class. Runners share one signature; those that need no record
// set, new flag, step array or index leave these parameters unnamed.
void InstallAnalysisScriptEditors()
{
    CScrAnalysisCond::SetEditorOpener(&OpenConditionsEditor);
    // The script-test sample's one-form editor lists and edits the steps too.
    CScrSimpleSampleEditor::SetStepsAdder([](CKVBaseView& form, CScrAnalysisCond& conditions, bool editable) {
        // The cast gives the lambda the base pointer as its return type.
        return static_cast<CSubEditor*>(new CScrAnlScriptSubedit(&form, conditions.GetScript(), editable));
    });
    InstallValveEditors();
    CScrAnlStep::SetStepEditorRunner(scrkind::kWait, [](CScrAnlStep& step, ui::IWindow* parent, bool editable,
                                                        CScrRecordSet&, bool, const CScrStepArray&, std::size_t) {
        return RunWaitStepEditor(static_cast<CScrAnlWaitStep&>(step), parent, editable);
    });
    CScrAnlStep::SetStepEditorRunner(scrkind::kComment, [](CScrAnlStep& step, ui::IWindow* parent, bool editable,
                                                           CScrRecordSet&, bool, const CScrStepArray&, std::size_t) {
        return RunCommentStepEditor(static_cast<CScrAnlCommentStep&>(step), parent, editable);
    });
    CScrAnlStep::SetStepEditorRunner(scrkind::kAnalysisServo, [](CScrAnlStep& step, ui::IWindow* parent, bool editable,
                                                                 CScrRecordSet&, bool, const CScrStepArray&,
                                                                 std::size_t) {
        return RunAnalysisServoEditor(static_cast<CScrAnlAnalysisSetServoStep&>(step), parent, editable);
    });
    CScrAnlStep::SetStepEditorRunner(scrkind::kDegasServo, [](CScrAnlStep& step, ui::IWindow* parent, bool editable,
                                                              CScrRecordSet&, bool, const CScrStepArray&, std::size_t) {
        return RunDegasServoEditor(static_cast<CScrAnlDegasSetServoStep&>(step), parent, editable);
    });
    CScrAnlStep::SetStepEditorRunner(
        scrkind::kRepeatStart,
        [](CScrAnlStep& step, ui::IWindow* parent, bool editable, CScrRecordSet&, bool, const CScrStepArray&,
           std::size_t) { return RunRepeatStartEditor(static_cast<CScrAnlRepeatStart&>(step), parent, editable); });
    CScrAnlStep::SetStepEditorRunner(scrkind::kDoIfStart, [](CScrAnlStep& step, ui::IWindow* parent, bool editable,
                                                             CScrRecordSet&, bool, const CScrStepArray&, std::size_t) {
        return RunDoIfStartEditor(static_cast<CScrAnlDoIfStart&>(step), parent, editable);
    });
    // Storing a recording and starting one (kRecordStart below) also pass on the record set and
    // the new flag, as their dialogs work with the script's set of recordings.
    CScrAnlStep::SetStepEditorRunner(scrkind::kStoreRecording, [](CScrAnlStep& step, ui::IWindow* parent, bool editable,
                                                                  CScrRecordSet& set, bool isNew, const CScrStepArray&,
                                                                  std::size_t) {
        return RunStoreRecordingEditor(static_cast<CScrAnlStoreRecording&>(step), set, isNew, parent, editable);
    });
    CScrAnlStep::SetStepEditorRunner(scrkind::kElevator, [](CScrAnlStep& step, ui::IWindow* parent, bool editable,
                                                            CScrRecordSet&, bool, const CScrStepArray&, std::size_t) {
        return RunElevatorEditor(static_cast<CScrAnlMoveElevatorStep&>(step), parent, editable);
    });
    CScrAnlStep::SetStepEditorRunner(scrkind::kDegasTemp, [](CScrAnlStep& step, ui::IWindow* parent, bool editable,
                                                             CScrRecordSet&, bool, const CScrStepArray&, std::size_t) {
        return RunDegasTempEditor(static_cast<CScrAnlSetDegasTempStep&>(step), parent, editable);
    });
    CScrAnlStep::SetStepEditorRunner(scrkind::kRecordStart, [](CScrAnlStep& step, ui::IWindow* parent, bool editable,
                                                               CScrRecordSet& set, bool isNew, const CScrStepArray&,
                                                               std::size_t) {
        return RunRecordStartEditor(static_cast<CScrAnlRecordStart&>(step), set, isNew, parent, editable);
    });
}
