/*
 * Edits the backfill part of the analysis conditions in place, through two check boxes bound to
 * its flags and either an adsorptive selector or a list of gas names, whichever the form carries.
 * The constructor takes a snapshot first, then creates and initialises the fields, fills the list
 * and asks for the current locks. Clicks come back through small handlers, which confirm the
 * clearing of the backfill, store the picked name, or let the selector follow the termination
 * check.
 */
#include "conditions_ui/CGasAdsAnalysisBackfEditor.h"

#include "conditions/BackfillGasList.h"
#include "conditions/CGasAdsAdsorptiveData.h"
#include "conditions/CGasAdsAnalysisBackf.h"
#include "datafiles/CodeRequest.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {

constexpr int kTextClearBackfill = 6792;
constexpr int kTextBackfillAtStart = 6712, kTextBackfillAtEnd = 6713;
constexpr unsigned kTerminationGasCaption = 11707;
constexpr std::uint16_t kBackfillSelectorMask = 7;

void BackfillPage(int id, bool selector)
{
    ui::CTemplateBuilder b(id, 0, u"Backfill"_s);
    // The switches carry the names the listing and the analysis's warning
    // give them: one name for each, whoever reads it.
    b.Check(CGasAdsAnalysisBackfEditor::kBackfillCheck, kTextBackfillAtStart);
    b.Check(CGasAdsAnalysisBackfEditor::kTerminationCheck, kTextBackfillAtEnd);
    b.Static(kTerminationGasCaption, 3469);
    if (selector) {
        // The selector takes a typed name too: it renames the backfill gas.
        b.Add(ui::EControlKind::ComboBox, CGasAdsAnalysisBackfEditor::kGasSelector, 0, CStr(), true)
            .Editable()
            .Width(24);
    } else {
        b.Add(ui::EControlKind::ComboBox, CGasAdsAnalysisBackfEditor::kGasList, 0, CStr(), true);
    }
    b.Register();
}

} // namespace

void RegisterBackfillPageTemplates()
{
    // The initialiser of a function-local static runs once, so later editors find the templates
    // already registered.
    static const bool registered = [] {
        BackfillPage(CGasAdsAnalysisBackfEditor::kTemplateSelector, true);
        BackfillPage(CGasAdsAnalysisBackfEditor::kTemplateGasList, false);
        return true;
    }();
    (void)registered;
}

// The comma expression in the initialiser list registers the templates before the base class is
// constructed with templateId.
CGasAdsAnalysisBackfEditor::CGasAdsAnalysisBackfEditor(int templateId, CGasAdsAnalysisBackf* backfill,
                                                       CGasAdsAdsorptiveData* termGas, CContainer* host, Hub* hub,
                                                       const CFileSpec& path)
    : CKVIEditor((RegisterBackfillPageTemplates(), templateId), host, backfill, hub, path), m_backfill(backfill),
      m_termGas(termGas)
{
    // The snapshot comes before the fields are bound to the part's members, so it holds the values
    // from before the first edit.
    backfill->PushSnapshot();
    const std::uint16_t mask = backfill->GetFieldFlag(8202) ? 5 : 7;
    auto lockable = [&](CKVField* f, std::uint16_t m) {
        AddField(f);
        AddLockableField(f, m);
    };
    if (HasFormControl(*this, kBackfillCheck)) {
        m_backfillCheck = new CKVCheckField(kBackfillCheck, &backfill->backfill);
        lockable(m_backfillCheck, mask);
        m_backfillCheck->AddCallback(evClicked, this, [this](zEvent*) {
            OnBackfillClicked();
            return 0;
        });
    }
    m_terminationCheck = new CKVCheckField(kTerminationCheck, &backfill->terminationBackfill);
    lockable(m_terminationCheck, mask);
    if (HasFormControl(*this, kTerminationGasCaption)) {
        auto* caption = new CKVStaticField(kTerminationGasCaption);
        AddField(caption);
        m_terminationCheck->EnableWhenChecked(caption);
    }
    m_terminationCheck->AddCallback(evClicked, this, [this](zEvent*) {
        UpdateSelector();
        return 0;
    });
    // The selector needs both its control and an adsorptive; with a null termGas the gas list is
    // tried instead.
    if (HasFormControl(*this, kGasSelector) && termGas) {
        m_selector = new CLocalAdsorptiveCombo(kGasSelector, &termGas->GetAdsorptivePart());
        m_selector->SetClearCompressibility(true);
        lockable(m_selector, kBackfillSelectorMask);
    } else if (HasFormControl(*this, kGasList)) {
        m_gasList = new CKVComboBoxField(kGasList);
        lockable(m_gasList, mask);
        m_gasList->AddCallback(evSelChanged, this, [this](zEvent*) {
            OnGasPicked();
            return 0;
        });
    }
    InitializeFields();
    if (m_gasList) {
        m_gasNames = ListBackfillGasNames(backfill->gasName);
        // Items are added in the order of m_gasNames with the index as their value, so OnGasPicked
        // can use the selection as an index into the vector. The stored name is preselected
        // without regard to case.
        for (std::size_t i = 0; i < m_gasNames.size(); ++i)
            m_gasList->AddItem(m_gasNames[i], static_cast<std::int32_t>(i),
                               m_gasNames[i].CompareNoCase(backfill->gasName) == 0);
    }
    UpdateSelector();
    QueryFieldLocks();
}

CGasAdsAnalysisBackfEditor::~CGasAdsAnalysisBackfEditor() = default;

void CGasAdsAnalysisBackfEditor::OnBackfillClicked()
{
    // The click has already changed the bound flag, so a nonzero value means the backfill was
    // switched on, which needs no question.
    if (m_backfill->backfill != 0)
        return;
    CUserMessage question;
    question.AskYesNoId(kTextClearBackfill);
    if (question.IsYes())
        return;
    // Refusing the clearing puts the flag back, and the fields are updated because the check box
    // already shows it cleared.
    m_backfill->backfill = 1;
    UpdateAllFields();
}

void CGasAdsAnalysisBackfEditor::OnGasPicked()
{
    const int index = m_gasList->GetSelection();
    if (index >= 0 && index < static_cast<int>(m_gasNames.size())) {
        m_backfill->gasName = m_gasNames[static_cast<std::size_t>(index)];
        SetModified(true);
    }
}

void CGasAdsAnalysisBackfEditor::UpdateSelector()
{
    if (!m_selector)
        return;
    std::uint16_t state = 0;
    // The selector is touched when the holders answer 1 and bit 2 of their state is clear;
    // otherwise it stays as it is.
    if (AskHolders(state) == 1 && (state & 2) == 0)
        m_selector->Enable(m_backfill->terminationBackfill != 0);
}

void CGasAdsAnalysisBackfEditor::ReapplyOwnEnables(std::uint16_t)
{
    if (m_selector)
        m_selector->Enable(m_backfill->terminationBackfill != 0);
}

void CGasAdsAnalysisBackfEditor::Undo()
{
    CKVIEditor::Undo();
    if (m_selector)
        m_selector->RestoreAdsorptive();
}
