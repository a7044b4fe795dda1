#pragma once
// The base of the volume calibration's pages: a form view on its template
// that fills its controls once its fields are attached, and writes and
// enables the plain text controls by id. Volumes are shown in the user's
// volume unit; a change of units fills the page again.

#include "calibration/VolumeCalibrationQuantities.h"
#include "forms/CKVFormView.h"
#include "foundation/CFormat.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/UserLocale.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

class CCalVolumeWizzard;

class CCalVolumePage : public CKVFormView, public CUnitSelectionChangeNotify {
public:
    CCalVolumePage(CKVViewFrame* frame, int templateId, CCalVolumeWizzard& wizard)
        : CKVFormView(frame, templateId), m_wizard(wizard)
    {
    }
    // Registers a page template with room for ten characters in its edits.
    static void RegisterPage(const ui::CTemplateBuilder& builder)
    {
        ui::SDialogTemplate t = builder.Get();
        for (ui::SControlTemplate& c : t.controls)
            if (c.kind == ui::EControlKind::Edit)
                c.widthChars = 10;
        ui::RegisterDialogTemplate(t);
    }
    void OnInitialUpdate() override
    {
        CKVFormView::OnInitialUpdate();
        Fill();
    }
    // The text a control shows (empty when it has none).
    CStr GetControlText(unsigned id) const
    {
        ui::IControl* c = GetWnd() ? GetWnd()->FindControl(id) : nullptr;
        return c ? c->GetText() : CStr();
    }

    // A field's error state changed: the page tells the wizard.
    void OnFieldError(CKVField* field) override
    {
        CKVFormView::OnFieldError(field);
        OnErrorsChanged();
    }
    void OnFieldErrorCleared(CKVField* field) override
    {
        CKVFormView::OnFieldErrorCleared(field);
        OnErrorsChanged();
    }
    // The edits follow a new unit themselves; the texts are written again.
    void OnUnitChanged(const CUnitCategory&, std::int16_t) override { OnUnitsReset(); }
    void OnUnitsReset() override
    {
        if (GetWnd())
            Fill();
    }

protected:
    virtual void Fill() = 0;
    virtual void OnErrorsChanged() {}
    void Put(unsigned id, const CStr& text)
    {
        if (ui::IControl* c = GetWnd() ? GetWnd()->FindControl(id) : nullptr)
            c->SetText(text);
    }
    // Run values are shown with four decimals: the expansion ratios as
    // they are, the volumes (PutVolume) in the user's volume unit.
    void PutValue(unsigned id, double value) { Put(id, FixedDecimalsText(value, 4)); }
    void PutVolume(unsigned id, double cubicCentimetres)
    {
        PutValue(id, DSysVolume::GetStaticFormatter().ToDisplay(cubicCentimetres));
    }
    // A label whose text names the volume unit ("... (%s):").
    void PutVolumeLabel(unsigned id, int textNumber) { Put(id, CStr(CFormat(CStr(textNumber)) % VolumeUnit())); }
    static CStr VolumeUnit() { return DSysVolume::GetStaticFormatter().GetUnitsText().Trim(); }
    void EnableIds(std::initializer_list<unsigned> ids, bool enable)
    {
        for (unsigned id : ids)
            if (ui::IControl* c = GetWnd() ? GetWnd()->FindControl(id) : nullptr)
                c->Enable(enable);
    }

    CCalVolumeWizzard& m_wizard;
};
