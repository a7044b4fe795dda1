// The OpenEditor operations of the sample's sections: each makes its form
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
#include "sample/CDegasCondEditor.h"
#include "sample/CGasAdsDefSmpInfoEditor.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CGasAdsSmpInfoEditor.h"
#include "sample/CHostedEditors.h"
#include "sample/CMassFieldsSubEditor.h"
#include "sample/CNoviceDegasCondEditor.h"
#include "sample/CSampleTube.h"
#include "sample/CSampleTubeEditor.h"
#include "sample/SampleEditorSupport.h"

namespace {

bool TemplateExists(int id)
{
    // Registering before each lookup frees the callers from any start-up order. The size is thrown
    // away; only the success of the lookup counts.
    RegisterSampleEditorTemplates();
    ui::SSize size;
    return GetDialogTemplateSize(id, size);
}

// Takes over the editor and answers 1 when Adopt returns it, else 0. The parent must not be null,
// which the OpenEditor methods test before they come here.
int Host(CContainer* parent, std::unique_ptr<Editor> editor)
{
    Editor* e = CHostedEditors::Adopt(parent, std::move(editor));
    if (e)
        parent->SetView(e);
    return e ? 1 : 0;
}

} // namespace

int CGasAdsSmpInfo::OpenEditor(CContainer* parent)
{
    if (!parent || !TemplateExists(sampleforms::kSampleInfo))
        return 0;
    // The cast gives null when the root is no CGasAdsSample; the editor is then made with a null
    // document.
    auto* document = dynamic_cast<CGasAdsSample*>(GetRootSubset());
    return Host(parent, std::make_unique<CGasAdsSmpInfoEditor>(sampleforms::kSampleInfo, this, parent, document));
}

int CGasAdsSmpInfo::OpenDefaultEditor(CContainer* parent, CGasAdsSample* document, NewSampleIDControl* generator)
{
    // The generator is required here as well as the parent; the document is passed on untested.
    if (!parent || !generator || !TemplateExists(sampleforms::kDefaultSampleInfo))
        return 0;
    return Host(parent, std::make_unique<CGasAdsDefSmpInfoEditor>(sampleforms::kDefaultSampleInfo, this, generator,
                                                                  parent, document, false));
}

int CGasAdsSmpInfo::OpenMethodEditor(CContainer* parent, CGasAdsSample* document, NewSampleIDControl* generator)
{
    if (!parent || !generator || !TemplateExists(sampleforms::kMethodInfo))
        return 0;
    // The same editor class as in OpenDefaultEditor: the template and the closing true instead of
    // false tell the two apart.
    return Host(parent, std::make_unique<CGasAdsDefSmpInfoEditor>(sampleforms::kMethodInfo, this, generator, parent,
                                                                  document, true));
}

int CSampleTube::OpenEditor(CContainer* parent)
{
    // The template depends on the tube itself and is picked first, because the test below needs
    // its id.
    const int form = TubeEditorTemplate(*this);
    if (!parent || !TemplateExists(form))
        return 0;
    return Host(parent, std::make_unique<CSampleTubeEditor>(form, this, parent));
}

int CDegasCond::OpenEditor(CContainer* parent)
{
    const int form = DegasEditorTemplate(*this);
    if (!parent || !TemplateExists(form))
        return 0;
    return Host(parent, std::make_unique<CDegasCondEditor>(form, this, parent));
}

CNoviceDegasCondEditor* CDegasCond::CreateNoviceEditor(CKVBaseView* view, unsigned comboId, unsigned staticId)
{
    return view ? NewNoviceDegasCondEditor(view, this, comboId, staticId) : nullptr;
}

// Opens the information form that fits the sample's kind, then the degas, conditions and report
// option forms on the same parent. The information form and a degas form that is due must open, or
// the answer is 0; the results of the last two are ignored.
int CGasAdsSample::OpenEditor(CContainer* parent)
{
    if (!m_info)
        return 0;
    // Stays 0 for a kind that none of the cases names, which ends the call below.
    int opened = 0;
    switch (GetKind()) {
    case EKind::Sample:
        opened = m_info->OpenEditor(parent);
        break;
    case EKind::Default:
        opened = m_info->OpenDefaultEditor(parent, this, GetIdGenerator());
        break;
    case EKind::Method:
        opened = m_info->OpenMethodEditor(parent, this, GetIdGenerator());
        break;
    }
    if (!opened)
        return 0;
    const CFileSubsystem* fs = GetFileSubsystem();
    // Degas conditions are shown unless a file subsystem says otherwise. When they are hidden the
    // last operand is not evaluated, so the skipped form does not count as a failure.
    if (m_degas && (!fs || fs->IsShowDegasConditions()) && !m_degas->OpenEditor(parent))
        return 0;
    if (m_conditions)
        m_conditions->OpenEditor(parent);
    if (m_reportOptions)
        m_reportOptions->OpenEditor(parent);
    return 1;
}

CSubEditor* CGasAdsSmpInfo::AttachSimpleFields(CKVBaseView& view)
{
    // The group is built on the view, which owns it; the caller gets a plain pointer it must not
    // delete.
    auto* group = new CSubEditor(&view);
    group->AddField(new CKVTextEditField(1012, DescriptionMember(1), kDescription1Width));
    group->AddField(new CKVTextEditField(1043, DescriptionMember(2), kDescription1Width));
    // Pairs of control id and prompt number: control 1000 shows prompt 1 and control 1031 prompt
    // 2.
    const std::pair<unsigned, int> prompts[] = {{1000, 1}, {1031, 2}};
    for (const auto& [id, n] : prompts) {
        ui::IWindow* w = view.GetWnd();
        ui::IControl* c = w ? w->FindControl(id) : nullptr;
        if (!c)
            continue;
        // The kind of control on the form decides how a prompt appears: an edit control is bound
        // to the prompt member, so typing changes it, while a static control only receives the
        // present text. A form without the control skips that prompt.
        if (c->GetKind() == ui::EControlKind::Edit) {
            group->AddField(new CKVTextEditField(id, PromptMember(n), kPromptWidth));
        } else if (c->GetKind() == ui::EControlKind::Static) {
            auto* label = new CKVStaticField(id);
            group->AddField(label);
            label->SetText(GetPrompt(n));
        }
    }
    // Attached to the view and not to the group, so the sub-editor returned below does not hold
    // the mass fields.
    new CMassFieldsSubEditor(&view, &GetSampleMass());
    return group;
}
