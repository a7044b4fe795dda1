// The OpenEditor operations of the sample's sections, installed as their
// editor hooks (InstallSampleEditors): each makes its form
// on the frame (a CContainer) and hands it to CHostedEditors, which gives
// it to its one owner (the document frame, or the list kept until a plain
// frame has closed). A form whose template cannot be made
// (message 1771) opens nothing and answers 0.

#include "datafiles/CFileSubsystem.h"
#include "forms/CContainer.h"
#include "forms/CKVEditField.h"
#include "forms/CKVFormView.h"
#include "forms/CKVStaticField.h"
#include "sample/CDegasCond.h"
#include "sample_ui/CDegasCondEditor.h"
#include "sample_ui/CGasAdsDefSmpInfoEditor.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample_ui/CGasAdsSmpInfoEditor.h"
#include "sample_ui/CHostedEditors.h"
#include "sample_ui/CMassFieldsSubEditor.h"
#include "sample_ui/CNoviceDegasCondEditor.h"
#include "sample/CSampleTube.h"
#include "sample/CScrSample.h"
#include "sample/SectionEditorHooks.h"
#include "sample_ui/CGasAdsSimpleSampleEditor.h"
#include "sample_ui/CScrSimpleSampleEditor.h"
#include "sample_ui/CScrSmpInfoEditor.h"
#include "sample_ui/SampleFileDialog.h"
#include "sample_ui/CSampleTubeEditor.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {

// Registers the sample editors' templates before it looks the id up, so an opener does not depend
// on an earlier registration. The size is only the lookup's output and is dropped; what counts is
// whether the lookup succeeded.
bool TemplateExists(int id)
{
    RegisterSampleEditorTemplates();
    ui::SSize size;
    return GetDialogTemplateSize(id, size);
}

// Last step of the openers that make a form here. The editor is moved into CHostedEditors, so
// afterwards only the raw pointer from Adopt may be used. The form becomes the parent's view only
// when Adopt returned one; a null gives 0, which the openers pass on unchanged.
int Host(CContainer* parent, std::unique_ptr<Editor> editor)
{
    Editor* e = CHostedEditors::Adopt(parent, std::move(editor));
    if (e)
        parent->SetView(e);
    return e ? 1 : 0;
}

// The section may hang below a root that is no CGasAdsSample. The cast then gives null and the
// form is still made, with a null document.
int OpenSampleInfoEditor(CGasAdsSmpInfo& info, CContainer* parent)
{
    if (!parent || !TemplateExists(sampleforms::kSampleInfo))
        return 0;
    auto* document = dynamic_cast<CGasAdsSample*>(info.GetRootSubset());
    return Host(parent, std::make_unique<CGasAdsSmpInfoEditor>(sampleforms::kSampleInfo, &info, parent, document));
}

// Needs an ID generator as well as a parent; without either it answers 0 before a template is
// looked up. It shares the class CGasAdsDefSmpInfoEditor with the method form: the template id and
// the last constructor argument, false here and true there, tell the two apart.
int OpenDefaultSampleInfoEditor(CGasAdsSmpInfo& info, CContainer* parent, CGasAdsSample* document,
                                NewSampleIDControl* generator)
{
    if (!parent || !generator || !TemplateExists(sampleforms::kDefaultSampleInfo))
        return 0;
    return Host(parent, std::make_unique<CGasAdsDefSmpInfoEditor>(sampleforms::kDefaultSampleInfo, &info, generator,
                                                                  parent, document, false));
}

int OpenMethodInfoEditor(CGasAdsSmpInfo& info, CContainer* parent, CGasAdsSample* document,
                         NewSampleIDControl* generator)
{
    if (!parent || !generator || !TemplateExists(sampleforms::kMethodInfo))
        return 0;
    return Host(parent, std::make_unique<CGasAdsDefSmpInfoEditor>(sampleforms::kMethodInfo, &info, generator, parent,
                                                                  document, true));
}

// The template depends on the tube itself, so its id is worked out first, and the same id must go
// to the existence check and to the editor.
int OpenTubeEditor(CSampleTube& tube, CContainer* parent)
{
    const int form = TubeEditorTemplate(tube);
    if (!parent || !TemplateExists(form))
        return 0;
    return Host(parent, std::make_unique<CSampleTubeEditor>(form, &tube, parent));
}

// Works like the tube's opener: DegasEditorTemplate picks the form from the section's contents,
// and that one id is both checked and built.
int OpenDegasConditionsEditor(CDegasCond& degas, CContainer* parent)
{
    const int form = DegasEditorTemplate(degas);
    if (!parent || !TemplateExists(form))
        return 0;
    return Host(parent, std::make_unique<CDegasCondEditor>(form, &degas, parent));
}

// The information form of the kind, the degas conditions' form when shown,
// then the forms of the analysis conditions and the report options (their
// own hooks), stopping at the first that does not open; 1 only when every
// one opened, so the frame never shows a sample with a part missing.
int OpenSampleEditors(CGasAdsSample& sample, CContainer* parent)
{
    CGasAdsSmpInfo* info = sample.GetInfo();
    if (!info)
        return 0;
    // Stays 0 for a kind that none of the cases handles, so such a sample opens nothing and the
    // check below the switch returns 0.
    int opened = 0;
    switch (sample.GetKind()) {
    // An ordinary sample goes through the section's own OpenEditor, while the other two kinds call
    // their openers directly, because those also need the sample and its ID generator.
    case CGasAdsSample::EKind::Sample:
        opened = info->OpenEditor(parent);
        break;
    case CGasAdsSample::EKind::Default:
        opened = OpenDefaultSampleInfoEditor(*info, parent, &sample, sample.GetIdGenerator());
        break;
    case CGasAdsSample::EKind::Method:
        opened = OpenMethodInfoEditor(*info, parent, &sample, sample.GetIdGenerator());
        break;
    }
    if (!opened)
        return 0;
    const CFileSubsystem* fs = GetFileSubsystem();
    CDegasCond* degas = sample.GetDegasConditions();
    // Without a file subsystem the degas form is shown; with one, its setting decides. A missing
    // section or a switched-off setting skips the form and does not count as a failure. OpenEditor
    // stands last in the condition, so it runs only when the form is wanted.
    if (degas && (!fs || fs->IsShowDegasConditions()) && !degas->OpenEditor(parent))
        return 0;
    // The analysis conditions, like the report options after them, are optional: a null part is
    // passed over, and only a part that exists and fails to open ends the sequence with 0.
    CSampleConditionsPart* conditions = sample.GetAnalysisConditions();
    if (conditions && !conditions->OpenEditor(parent))
        return 0;
    CSampleReportOptionsPart* reports = sample.GetReportOptions();
    if (reports && !reports->OpenEditor(parent))
        return 0;
    return 1;
}

} // namespace

// Each opener is stored under a section type and a window kind. The static_cast in a lambda is
// valid only because the typeid beside it names the same class, so the two must be changed
// together. CGasAdsSample and CScrSample have two entries each, one for the full and one for the
// simple editor.
void InstallSampleEditors()
{
    SetSampleFileChooser(&RunSampleFileDialog);
    SetSectionEditorOpener(typeid(CGasAdsSmpInfo), ESectionWindow::Editor, [](CCoordSubset& section, CContainer* parent) {
        return OpenSampleInfoEditor(static_cast<CGasAdsSmpInfo&>(section), parent);
    });
    SetSectionEditorOpener(typeid(CSampleTube), ESectionWindow::Editor, [](CCoordSubset& section, CContainer* parent) {
        return OpenTubeEditor(static_cast<CSampleTube&>(section), parent);
    });
    SetSectionEditorOpener(typeid(CDegasCond), ESectionWindow::Editor, [](CCoordSubset& section, CContainer* parent) {
        return OpenDegasConditionsEditor(static_cast<CDegasCond&>(section), parent);
    });
    SetSectionEditorOpener(typeid(CGasAdsSample), ESectionWindow::Editor, [](CCoordSubset& section, CContainer* parent) {
        return OpenSampleEditors(static_cast<CGasAdsSample&>(section), parent);
    });
    SetSectionEditorOpener(typeid(CGasAdsSample), ESectionWindow::SimpleEditor,
                           [](CCoordSubset& section, CContainer* parent) {
                               return OpenGasAdsSimpleEditor(static_cast<CGasAdsSample&>(section), parent);
                           });
    SetSectionEditorOpener(typeid(CScrSample), ESectionWindow::Editor, [](CCoordSubset& section, CContainer* parent) {
        return OpenScrSampleEditors(static_cast<CScrSample&>(section), parent);
    });
    SetSectionEditorOpener(typeid(CScrSample), ESectionWindow::SimpleEditor,
                           [](CCoordSubset& section, CContainer* parent) {
                               return OpenScrSimpleEditor(static_cast<CScrSample&>(section), parent);
                           });
}

// Builds the description fields of a simple form in one group on the view and returns that group.
// The mass fields go into a sub-editor of their own on the same view, so they are not reached
// through the returned group.
CSubEditor* CGasAdsSmpInfo::AttachSimpleFields(CKVBaseView& view)
{
    auto* group = new CSubEditor(&view);
    group->AddField(new CKVTextEditField(1012, DescriptionMember(1), kDescription1Width));
    group->AddField(new CKVTextEditField(1043, DescriptionMember(2), kDescription1Width));
    // Pairs of control id and prompt number: control 1000 shows prompt 1, control 1031 prompt 2.
    // The form decides whether a prompt can be edited, and a control it lacks is skipped.
    const std::pair<unsigned, int> prompts[] = {{1000, 1}, {1031, 2}};
    for (const auto& [id, n] : prompts) {
        ui::IWindow* w = view.GetWnd();
        ui::IControl* c = w ? w->FindControl(id) : nullptr;
        if (!c)
            continue;
        // An edit control is bound to the prompt member, so typing can change the prompt. A static
        // control only receives the prompt's present text and has to be set again if the prompt
        // changes later.
        if (c->GetKind() == ui::EControlKind::Edit) {
            group->AddField(new CKVTextEditField(id, PromptMember(n), kPromptWidth));
        } else if (c->GetKind() == ui::EControlKind::Static) {
            auto* label = new CKVStaticField(id);
            group->AddField(label);
            label->SetText(GetPrompt(n));
        }
    }
    new CMassFieldsSubEditor(&view, &GetSampleMass());
    return group;
}
