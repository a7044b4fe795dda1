/*
 * Shows the step kinds that the script lets the user insert at a position and hands back the
 * chosen one. The constructor asks the script for the kinds once, OnInitDialog lists them, and
 * CanAccept stores the choice for the caller to read after OK.
 */
#include "analysisscripts_ui/CScrAnlSelStep.h"

#include "analysisscripts/CScrAnlScript.h"
#include "forms/CKVListBoxField.h"
#include "platform/ui/DialogTemplate.h"

CScrAnlSelStep::CScrAnlSelStep(ui::IWindow* parent, const CScrAnlScript& script, std::size_t position)
    : CKVFormDialog(parent, kTemplate), m_flavour(script.GetFlavour()), m_kinds(script.GetInsertableKinds(position))
{
    m_list = new CKVListBoxField(kList);
    AddField(m_list);
    m_list->AddCallback(evDoubleClicked, this, [this](zEvent*) {
        OnOK();
        return 0;
    });
}

bool CScrAnlSelStep::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    m_list->ResetContent();
    // A kind without a prototype gets no row, so a row number need not match the index in m_kinds.
    // Each item therefore carries its kind as data, which CanAccept reads.
    for (std::size_t i = 0; i < m_kinds.size(); ++i)
        if (const CScrAnlStep* prototype = GetStepPrototype(m_flavour, m_kinds[i]))
            m_list->AddItem(prototype->GetKindName(), m_kinds[i], i == 0);
    if (!m_kinds.empty())
        m_list->SetSelection(0, true);
    return ok;
}

bool CScrAnlSelStep::CanAccept()
{
    const int selected = m_list->GetSelection();
    m_chosen = selected >= 0 ? static_cast<std::uint16_t>(m_list->GetItemData(selected)) : 0;
    return CKVFormDialog::CanAccept();
}

void RegisterSelStepTemplate()
{
    if (ui::FindDialogTemplate(CScrAnlSelStep::kTemplate))
        return;
    ui::CTemplateBuilder b(CScrAnlSelStep::kTemplate, 0, u"Insert Step"_s);
    b.Add(ui::EControlKind::ListBox, CScrAnlSelStep::kList);
    b.Ok().Cancel().Register();
}
