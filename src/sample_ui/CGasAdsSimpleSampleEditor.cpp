/*
 * Builds the one-page form of a sample, a method or the default sample, and opens it in a
 * container. RegisterSimpleEditorTemplates decides which controls each of the three forms has, and
 * the constructors add a field only where HasFormControl finds its control, so one base class
 * serves them all. OpenGasAdsSimpleEditor registers the templates, picks the form and editor by
 * the sample's kind and hands the editor to its host. Choosing a method or a parameter file
 * changes the document first; ShowTakenParameters then brings the open views up to date.
 */
#include "sample_ui/CGasAdsSimpleSampleEditor.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVFormView.h"
#include "platform/ui/DialogTemplate.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample_ui/CGasAdsSmpInfoEditor.h"
#include "sample_ui/CHostedEditors.h"
#include "sample_ui/CNoviceDegasCondEditor.h"
#include "sample/NewSampleIDControl.h"
#include "sample_ui/SampleEditorSupport.h"
#include "sample_ui/SampleIDEditor.h"
#include "sample/SampleParts.h"

namespace {

constexpr std::int32_t kSimpleSampleFileKind = 1;

// A section's group on its control, or the control disabled when the
// section gives none (its library is not there).
void AttachSectionGroup(CGasAdsSimpleSampleEditor& editor, CSubEditor* group, unsigned controlId)
{
    // A group that was created looks after its own control, so only the missing one is handled
    // here.
    if (!group && HasFormControl(editor, controlId))
        editor.EnableControl(controlId, false);
}

} // namespace

// Adds the fields section by section and initializes them together at the end. Sections the
// document lacks are allowed for: their controls are disabled, or hidden in the case of the degas
// conditions.
CGasAdsSimpleSampleEditor::CGasAdsSimpleSampleEditor(int templateId, CGasAdsSample* document, CContainer* host)
    : CKVIEditor(templateId, host, document, document->GetHub(), document->GetFileSpec()), m_document(document)
{
    CGasAdsSmpInfo* info = document->GetInfo();
    if (info)
        info->AttachSimpleFields(*this);

    if (HasFormControl(*this, kMethodFileId)) {
        CFileManager* manager = document->GetFileManager();
        // The method the sample information names, as the full view shows
        // it. The file's cached attribute 0 is its file group, so every
        // saved sample opened with "5135" as its method.
        if (info)
            m_methodText = *info->MethodNameMember();
        // The combo is given the address of a member, not of a local, so the text lasts as long as
        // the editor. Without a file manager the group name is empty.
        m_methodFile = new CMethodCombo(kMethodFileId, &m_methodText, document->GetTypeCode(),
                                        manager ? manager->GetFileGroupName(document->GetTypeCode()) : CStr());
        AddField(m_methodFile);
        m_methodFile->AddCallback(evSelChanged, this, [this](zEvent*) {
            CFileSpec path;
            // A selection that gives no file, or an empty path, leaves the document unchanged.
            if (m_methodFile->GetSelectedFile(path) && !path.IsEmpty())
                OnMethodFileChosen(path);
            return 0;
        });
    }

    // The tube group shows only with the model's tube option (1036).
    if (info)
        AddTubeControls(
            *this, *info, document->GetSampleTube(),
            [this](const CFileSpec& path) { TakeTubeFileInto(*this, m_document, path); }, nullptr);
    const CFileSubsystem* fs = GetFileSubsystem();
    // Without a file subsystem there is no setting to ask, and the degas conditions are shown.
    if (document->GetDegasConditions() && (!fs || fs->IsShowDegasConditions()) &&
        HasFormControl(*this, kDegasComboId)) {
        NewNoviceDegasCondEditor(this, document->GetDegasConditions(), kDegasComboId, kDegasLabelId);
    } else {
        // The label is hidden with its combo, so that no caption is left without a control.
        ShowControl(kDegasComboId, false);
        ShowControl(kDegasLabelId, false);
    }
    CSampleConditionsPart* conditions = document->GetAnalysisConditions();
    if (HasFormControl(*this, kConditionsId))
        AttachSectionGroup(*this, conditions ? conditions->AttachSimpleEditor(*this, kConditionsId) : nullptr,
                           kConditionsId);
    if (HasFormControl(*this, kAdsorptiveId)) {
        // The adsorptive is reached through the analysis conditions, so a document without
        // conditions has its adsorptive control disabled as well.
        CSampleAdsorptivePart* adsorptive = conditions ? conditions->GetAdsorptive() : nullptr;
        AttachSectionGroup(*this, adsorptive ? adsorptive->AttachSimpleEditor(*this, kAdsorptiveId) : nullptr,
                           kAdsorptiveId);
    }
    if (HasFormControl(*this, kReportsId)) {
        CSampleReportOptionsPart* reports = document->GetReportOptions();
        AttachSectionGroup(*this, reports ? reports->AttachSimpleEditor(*this, kReportsId) : nullptr, kReportsId);
    }

    if (HasFormControl(*this, kSampleLogId)) {
        auto* log = new CKVButtonField(kSampleLogId);
        AddField(log);
        log->AddCallback(evClicked, this, [this](zEvent*) {
            OnSampleLog();
            return 0;
        });
        // With no dialog to run or no log to show, the button would have nothing to open.
        if (!HasSampleLogDialog() || !document->GetSampleLog())
            log->Disable();
    }
    if (HasFormControl(*this, kTakeParametersId)) {
        m_takeParameters = new CKVButtonField(kTakeParametersId);
        AddField(m_takeParameters);
        // Taking parameters overwrites the document, so the button is locked by its mask along
        // with the other lockable fields.
        AddLockableField(m_takeParameters, kTakeParametersLockMask);
        m_takeParameters->AddCallback(evClicked, this, [this](zEvent*) {
            const CFileSpec path = ChooseSampleFile(kSimpleSampleFileKind);
            if (!path.IsEmpty())
                TakeParametersFrom(path);
            return 0;
        });
    }
    // Runs once all the fields above are added. Fields that a derived constructor adds come too
    // late for it and update their own controls.
    InitializeFields();
    // While an analysis holds the document its locked fields stay disabled.
    QueryFieldLocks();
}

// Applies the method to the document and shows the result. On failure the file's error is reported
// with its path, the views are not refreshed and the form is not marked modified.
bool CGasAdsSimpleSampleEditor::OnMethodFileChosen(const CFileSpec& path)
{
    if (path.IsEmpty())
        return false;
    if (!m_document->ApplyMethodFile(path)) {
        ReportPartFileError(*m_document, path);
        return false;
    }
    ShowTakenParameters();
    return true;
}

// Works as OnMethodFileChosen does, but takes the parameters of another sample file.
bool CGasAdsSimpleSampleEditor::TakeParametersFrom(const CFileSpec& path)
{
    if (!m_document->ApplyParametersFrom(path, false)) {
        ReportPartFileError(*m_document, path);
        return false;
    }
    ShowTakenParameters();
    return true;
}

void CGasAdsSimpleSampleEditor::OnSampleLog()
{
    // The document is marked modified only when the dialog's result says so; closing it without a
    // change leaves the state alone.
    if (RunSampleLogDialog(m_document->GetSampleLog().get(), GetWnd()))
        SetModified(true);
}

// Both ways of taking a file end here. The prompts have a step of their own because they are label
// texts, which RefreshPrompts writes straight to the controls.
void CGasAdsSimpleSampleEditor::ShowTakenParameters()
{
    RefreshHostViews(*this);
    RefreshPrompts();
    SetModified(true);
}

void CGasAdsSimpleSampleEditor::RefreshPrompts()
{
    CGasAdsSmpInfo* info = m_document->GetInfo();
    // Before the window exists there are no labels to write to.
    if (!info || !GetWnd())
        return;
    for (const auto& [id, n] : {std::pair<unsigned, int>{kPrompt1Id, 1}, std::pair<unsigned, int>{kPrompt2Id, 2}})
        if (ui::IControl* c = GetWnd()->FindControl(id))
            c->SetText(info->GetPrompt(n));
}

// Adds the file name template to the common form, since a method carries an identifier generator.
// Without a generator the form opens without this field.
CGasAdsSimpleMethodEditor::CGasAdsSimpleMethodEditor(CGasAdsSample* method, CContainer* host)
    : CGasAdsSimpleSampleEditor(kMethodTemplate, method, host)
{
    NewSampleIDControl* generator = method->GetIdGenerator();
    if (generator && HasFormControl(*this, 1165)) {
        auto* field = new CFileNameTemplateEditField(1165, generator->FileNameTemplateMember());
        AddField(field);
        // The base constructor has already run InitializeFields, so without this call the new
        // field would not show its text yet.
        field->UpdateControl();
    }
}

// Adds the next identifier and the file name template, both taken from the sample's generator.
// Without a generator neither field is added.
CGasAdsSimpleDefSampleEditor::CGasAdsSimpleDefSampleEditor(CGasAdsSample* defaultSample, CContainer* host)
    : CGasAdsSimpleSampleEditor(kDefaultSampleTemplate, defaultSample, host)
{
    NewSampleIDControl* generator = defaultSample->GetIdGenerator();
    if (!generator)
        return;
    // Formatted before the field is created, because the field is given this text and shows it in
    // its first update.
    m_sequenceText = generator->FormatSequence();
    if (HasFormControl(*this, 1164)) {
        auto* sequence = new CSampleSeqEditField(1164, generator, &m_sequenceText);
        AddField(sequence);
        sequence->UpdateControl();
    }
    if (HasFormControl(*this, 1165)) {
        auto* field = new CFileNameTemplateEditField(1165, generator->FileNameTemplateMember());
        AddField(field);
        field->UpdateControl();
    }
}

// Returns 1 when the editor was adopted and made the parent's view, and 0 when there is no parent,
// no template or no adoption.
int OpenGasAdsSimpleEditor(CGasAdsSample& sample, CContainer* parent)
{
    // Must come before the size lookup below, which finds only registered templates.
    RegisterSimpleEditorTemplates();
    // A kind that is neither method nor default gets the sample form.
    const int form = sample.GetKind() == CGasAdsSample::EKind::Method    ? CGasAdsSimpleSampleEditor::kMethodTemplate
                     : sample.GetKind() == CGasAdsSample::EKind::Default ? CGasAdsSimpleSampleEditor::kDefaultSampleTemplate
                                                   : CGasAdsSimpleSampleEditor::kSampleTemplate;
    ui::SSize size;
    // The size itself is not used; the lookup serves as the test that the template exists.
    if (!parent || !GetDialogTemplateSize(form, size))
        return 0;
    std::unique_ptr<Editor> editor;
    switch (sample.GetKind()) {
    case CGasAdsSample::EKind::Method:
        editor = std::make_unique<CGasAdsSimpleMethodEditor>(&sample, parent);
        break;
    case CGasAdsSample::EKind::Default:
        editor = std::make_unique<CGasAdsSimpleDefSampleEditor>(&sample, parent);
        break;
    case CGasAdsSample::EKind::Sample:
        editor = std::make_unique<CGasAdsSimpleSampleEditor>(form, &sample, parent);
        break;
    }
    // Ownership moves to the host here, so from now on only the returned pointer may be used; null
    // means the editor was not kept.
    Editor* kept = CHostedEditors::Adopt(parent, std::move(editor));
    if (kept)
        parent->SetView(kept);
    return kept ? 1 : 0;
}

// Builds the three forms in code. A control left out here also drops its field, since the
// constructors ask for each optional control before they bind it. The identifiers must therefore
// match those used there.
void RegisterSimpleEditorTemplates()
{
    static bool registered = false;
    // Each opening calls this function, and the flag makes the calls after the first do nothing.
    if (registered)
        return;
    registered = true;
    using ui::CTemplateBuilder;
    using ui::EControlKind;
    const auto build = [](int id, const char16_t* caption, bool method, bool defaultSample) {
        CTemplateBuilder b(id, 0, CStr(caption));
        // The default sample has no method combo, so the base constructor skips the method field
        // for it.
        if (!defaultSample)
            b.Static(1170, 0, u"Method:"_s).Add(EControlKind::ComboBox, CGasAdsSimpleSampleEditor::kMethodFileId, 0,
                                                 CStr(), true);
        // The default sample gets both the next identifier and the file name template, a method
        // only the template, and a plain sample neither.
        if (defaultSample || method) {
            if (defaultSample)
                b.Static(1163, 0, u"Next sample identifier:"_s).Edit(1164);
            b.Static(1162, 0, u"File name template:"_s).Edit(1165);
        }
        // The two prompt labels are registered without text, because their wording comes from the
        // sample information.
        b.Static(CGasAdsSimpleSampleEditor::kPrompt1Id).Edit(1012);
        b.Static(CGasAdsSimpleSampleEditor::kPrompt2Id).Edit(1043);
        // The mass's unit is the form's text, as on the full view (the
        // field writes none): the simple view read "Sample mass: 0.1000".
        b.Static(240, 0, u"Sample mass:"_s).Edit(241).Add(ui::EControlKind::Static, 242, 0, u"g"_s, true);
        b.Static(CGasAdsSimpleSampleEditor::kTubeLabelId, 0, u"Sample tube:"_s)
            .Add(EControlKind::ComboBox, CGasAdsSimpleSampleEditor::kTubeComboId, 0, CStr(), true);
        b.Static(CGasAdsSimpleSampleEditor::kDegasLabelId, 0, u"Degas conditions:"_s)
            .Add(EControlKind::ComboBox, CGasAdsSimpleSampleEditor::kDegasComboId, 0, CStr(), true);
        b.Static(10004, 0, u"Analysis conditions:"_s)
            .Add(EControlKind::ComboBox, CGasAdsSimpleSampleEditor::kConditionsId, 0, CStr(), true);
        b.Static(10006, 0, u"Adsorptive:"_s)
            .Add(EControlKind::ComboBox, CGasAdsSimpleSampleEditor::kAdsorptiveId, 0, CStr(), true);
        b.Static(10008, 0, u"Report options:"_s)
            .Add(EControlKind::ComboBox, CGasAdsSimpleSampleEditor::kReportsId, 0, CStr(), true);
        b.Button(CGasAdsSimpleSampleEditor::kTakeParametersId, 0, u"Take parameters from a file..."_s);
        b.Button(CGasAdsSimpleSampleEditor::kSampleLogId, 0, u"Sample log..."_s);
        b.Register();
    };
    // The flags stand for method and default sample; with both false the form is that of a plain
    // sample.
    build(CGasAdsSimpleSampleEditor::kSampleTemplate, u"Sample", false, false);
    build(CGasAdsSimpleSampleEditor::kMethodTemplate, u"Method", true, false);
    build(CGasAdsSimpleSampleEditor::kDefaultSampleTemplate, u"Default sample", false, true);
}
