/*
 * Adds a gas-mixture button to the general adsorptive editor and flags a mixture dosing mode whose
 * gas list is empty. The constructor wires the button to the dosing-mode radio and sets its first
 * state; a click runs the modal mixture dialog and then checks the data again. UpdateMixtureStatus
 * turns the data into an error mark and a status text, with m_mixtureMarked remembering whether
 * the mark is up. The two free functions build the editor and place it in a container.
 */
#include "conditions_ui/CGasAdsAdsorptiveDataEditor.h"

#include "conditions_ui/AdsorptiveEditorForms.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions_ui/CGasMixtureEditor.h"
#include "forms/CKVButtonField.h"
#include "forms/CContainer.h"
#include "forms/CKVFormView.h"
#include "forms/CKVRadioField.h"
#include "sample_ui/CHostedEditors.h"

namespace {
constexpr int kTextMixtureMissing = 3246;
constexpr unsigned kMixtureModeButton = 144;
} // namespace

CGasAdsAdsorptiveDataEditor::CGasAdsAdsorptiveDataEditor(int templateId, CAdsorptiveDataSubset* subset,
                                                         CContainer* host, bool mixture)
    : CAdsorptiveDataEditor(templateId, subset, host, mixture)
{
    // A form without the control leaves m_mixtureButton null and skips the rest, so no mixture
    // check runs at opening.
    if (!HasControl(kMixtureButton))
        return;
    m_mixtureButton = new CKVButtonField(kMixtureButton);
    AddLockable(m_mixtureButton, LockMask());
    m_mixtureButton->AddCallback(evClicked, this, [this](zEvent*) {
        OnGasMixtureButton();
        return 1;
    });
    if (m_dosingMode)
        m_dosingMode->EnableWhenSelected(m_mixtureButton, kMixtureModeButton);
    else
        m_mixtureButton->Disable();
    InitializeFields();
    // The group applies its rules when the user chooses; now, at opening.
    if (m_dosingMode)
        m_mixtureButton->Enable(subset->GetData().dosingMode == kDosingMixture);
    UpdateMixtureStatus();
    QueryFieldLocks();
}

CGasAdsAdsorptiveDataEditor::~CGasAdsAdsorptiveDataEditor() = default;

void CGasAdsAdsorptiveDataEditor::OnGasMixtureButton()
{
    SAdsorptiveData& d = m_subset->GetData();
    // The dialog gets the addresses of the subset's own lists, so the status is worked out
    // afterwards from the same data, however the dialog ended.
    CGasMixtureEditor dialog(this, &d.mixtureGases, &d.mixturePercents);
    dialog.RunModal();
    UpdateMixtureStatus();
}

void CGasAdsAdsorptiveDataEditor::UpdateMixtureStatus()
{
    const SAdsorptiveData& d = m_subset->GetData();
    const bool missing = d.dosingMode == kDosingMixture && d.mixtureGases.GetCount() == 0;
    if (missing) {
        // Mark and text are set once, on entering the state; repeated calls while the mixture is
        // still missing change nothing.
        if (!m_mixtureMarked) {
            m_mixtureMarked = true;
            if (m_mixtureButton)
                m_mixtureButton->SetError(false, feBadChar, false);
            SetStatusText(CStr(kTextMixtureMissing));
        }
        return;
    }
    if (m_mixtureMarked) {
        if (m_mixtureButton)
            m_mixtureButton->SetError(true, feNone, true);
        m_mixtureMarked = false;
    }
    SetStatusText(CStr());
}

// ---------------------------------------------------------------- the document's editor

std::unique_ptr<Editor> CreateAdsorptiveDataEditor(CGasAdsAdsorptiveData& data, CContainer* parent)
{
    RegisterAdsorptiveEditorTemplates();
    const int form = data.GetEditorTemplate();
    ui::SSize size;
    // The size itself is not used; asking for it tests that the form's template can be had.
    if (!GetDialogTemplateSize(form, size))
        return nullptr;
    return std::make_unique<CGasAdsAdsorptiveDataEditor>(form, &data, parent, false);
}

int OpenAdsorptiveDataEditor(CGasAdsAdsorptiveData& data, CContainer* parent)
{
    if (!parent)
        return 0;
    std::unique_ptr<Editor> editor = CreateAdsorptiveDataEditor(data, parent);
    if (!editor)
        return 0;
    Editor* hosted = CHostedEditors::Adopt(parent, std::move(editor));
    if (hosted)
        parent->SetView(hosted);
    return hosted ? 1 : 0;
}
