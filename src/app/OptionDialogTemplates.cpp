/*
 * Builds the control layouts of five small dialogs and registers each under its template number.
 * Ids that the dialog classes declare tie the controls to those classes, while the enums here
 * supply the text numbers and the ids of the group box and labels. One pass registers the whole
 * set.
 */
#include "app/OptionDialogTemplates.h"

#include "app/CCommBalanceEditor.h"
#include "app/COptionsPassword.h"
#include "app/CSaveAsMessageBox.h"
#include "app/CSelectiveAdsSignalEditor.h"
#include "platform/ui/DialogTemplate.h"

namespace {

enum : int {
    kTextSaveAsCaption = 38460,
    kTextPasswordCaption = 38461,
    kTextPasswordPrompt = 38462,
    kTextPasswordLabel = 38463,
    kTextBalanceCaption = 38464,
    kTextBalanceGroup = 38465,
    kTextBalanceFirst = 38466,
    kTextBalanceSecond = 38467,
    kTextPortLabel = 38468,
    kTextParamLabel = 38469,
    kTextSignalsCaption = 38470,
    kTextSetPasswordCaption = 38472,
    kTextNoSerialPort = 44302,
};

enum : unsigned { kBalanceGroupId = 104, kPortLabelId = 105, kParamLabelId = 106, kPasswordLabelId = 1020 };

} // namespace

void RegisterOptionDialogTemplates()
{
    // Makes a repeated call harmless: these two templates are registered in the same pass as the
    // other three, so finding both stands for the whole set.
    if (ui::FindDialogTemplate(CSelectiveAdsSignalEditor::kTemplate) &&
        ui::FindDialogTemplate(COptionsPassword::kSetTemplate))
        return;
    for (int id : {COptionsPassword::kSetTemplate, COptionsPassword::kVerifyTemplate}) {
        ui::CTemplateBuilder b(id, id == COptionsPassword::kSetTemplate ? kTextSetPasswordCaption
                                                                          : kTextPasswordCaption);
        // The set and verify dialogs differ only in number, caption and this prompt; the label and
        // the edit field have the same ids in both.
        if (id == COptionsPassword::kVerifyTemplate)
            b.Static(1019, kTextPasswordPrompt);
        b.Static(kPasswordLabelId, kTextPasswordLabel).Edit(COptionsPassword::kPasswordId);
        b.Ok().Cancel().Register();
    }

    ui::CTemplateBuilder balance(CCommBalanceEditor::kTemplate, kTextBalanceCaption);
    balance.Group(kBalanceGroupId, kTextBalanceGroup);
    balance.Radio(CCommBalanceEditor::kFirstChoiceId, kTextBalanceFirst).InGroup(kBalanceGroupId);
    balance.Radio(CCommBalanceEditor::kSecondChoiceId, kTextBalanceSecond).InGroup(kBalanceGroupId);
    balance.Static(kPortLabelId, kTextPortLabel).Add(ui::EControlKind::ComboBox, CCommBalanceEditor::kPortId, 0,
                                                      CStr(), true);
    balance.Static(kParamLabelId, kTextParamLabel).Edit(CCommBalanceEditor::kParamId);
    balance.Static(CCommBalanceEditor::kNoPortNoteId, kTextNoSerialPort);
    balance.Ok().Cancel().Register();

    ui::CTemplateBuilder signals(CSelectiveAdsSignalEditor::kTemplate, kTextSignalsCaption);
    const auto& defaults = GetDefaultSelectiveAdsSignals();
    // One row for each default signal, with ids that run in step with the index: row 2 pairs
    // kFirstNameId + 2 with kFirstTagId + 2. The two base ids must lie at least defaults.size()
    // apart, or a label and an edit field would share an id.
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        signals.Static(CSelectiveAdsSignalEditor::kFirstNameId + static_cast<unsigned>(i), defaults[i].labelText);
        signals.Edit(CSelectiveAdsSignalEditor::kFirstTagId + static_cast<unsigned>(i));
    }
    signals.Ok().Cancel().Register();

    ui::CTemplateBuilder saveAs(CSaveAsMessageBox::kTemplate, kTextSaveAsCaption);
    saveAs.Static(CSaveAsMessageBox::kTextId, 0, CStr()).Ok().Cancel().Register();
}
