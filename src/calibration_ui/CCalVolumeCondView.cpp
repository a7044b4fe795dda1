/*
 * Collects the conditions for a volume measurement and keeps the wizard told whether they are
 * usable. The fields are bound to the wizard's own reference volume, temperature and repetitions,
 * so what is entered goes there and not into the page. Edits, commits and field error changes all
 * end in OnErrorsChanged, which checks both numeric edits and passes one combined result to the
 * wizard.
 */
#include "calibration_ui/CCalVolumeCondView.h"

#include "calibration_ui/CCalVolumeWizzard.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVSpinButtonField.h"
#include "forms/CWizzardButtonView.h"
#include "platform/ui/DialogTemplate.h"

namespace {

// The template and the fields meet only through these ids: each control declared in
// RegisterTemplate is found again by the number given to its field in the constructor.
enum : unsigned {
    kCondVolume = 140,
    kCondTemperature = 141,
    kCondTemperatureLabel = 142,
    kCondTemperatureUnit = 143,
    kCondVolumeLabel = 144,
    kCondRepetitionsLabel = 145,
    kCondVolumeUnit = 146,
    kCondRepetitionsSpin = 150,
    kCondRepetitionsEdit = 151,
    kCondIntro = 170,
};

constexpr int kCondTextIntro = 41118, kCondTextVolume = 41108, kCondTextTemperature = 41109, kCondTextRepetitions = 41110;

} // namespace

void CCalVolumeCondView::RegisterTemplate()
{
    ui::CTemplateBuilder t(kTemplate);
    t.Static(kCondIntro, kCondTextIntro);
    t.Static(kCondVolumeLabel, kCondTextVolume).Edit(kCondVolume);
    t.Add(ui::EControlKind::Static, kCondVolumeUnit, 0, u"cm\u00b3"_s, true);
    t.Static(kCondTemperatureLabel, kCondTextTemperature).Edit(kCondTemperature);
    // Starts empty; the constructor hands this id and the label's to the temperature field.
    t.Add(ui::EControlKind::Static, kCondTemperatureUnit, 0, CStr(), true);
    t.Static(kCondRepetitionsLabel, kCondTextRepetitions).Edit(kCondRepetitionsEdit);
    t.Add(ui::EControlKind::Spin, kCondRepetitionsSpin, 0, CStr(), true);
    // RegisterPage, unlike the builder's own Register, sets the width of the edits, here also that
    // of the repetitions edit.
    CCalVolumePage::RegisterPage(t);
}

CCalVolumeCondView* CCalVolumeCondView::Create(CWizzardView* view, CCalVolumeWizzard& wizard)
{
    return new CCalVolumeCondView(view->GetFrame(), wizard);
}

CCalVolumeCondView::CCalVolumeCondView(CKVViewFrame* frame, CCalVolumeWizzard& wizard)
    : CCalVolumePage(frame, kTemplate, wizard)
{
    // The reference volume has no unit choice (cubic centimetres); the
    // temperature is typed in the user's temperature unit.
    m_volume = new CKVNumericEditField<double>(kCondVolume, &wizard.ReferenceVolume());
    m_temperature = new CKVNumericEditField<double>(kCondTemperature, &wizard.ReferenceTemperature(),
                                                    kCondTemperatureLabel, kCondTemperatureUnit);
    for (auto* edit : {m_volume, m_temperature}) {
        edit->SetStoreWhileTyping(true);
        AddField(edit);
        edit->AddHandler(evTextChanging, this, &CCalVolumeCondView::OnEdited);
        edit->AddHandler(evValueCommitted, this, &CCalVolumeCondView::OnEdited);
    }
    m_repetitions = new CKVSpinButtonField(kCondRepetitionsSpin, kCondRepetitionsEdit, &wizard.Repetitions());
    // The limits are read from the repeat count's formatter, so the spin range follows that
    // quantity without a second pair of numbers here.
    const TFormatter<unsigned short>& count = UCalRepeatCount::GetStaticFormatter();
    m_repetitions->SetRange(count.GetMinimum(), count.GetMaximum());
    AddField(m_repetitions);
}

void CCalVolumeCondView::Fill()
{
    // The bound fields need no text from here. What remains is to give the wizard the error state,
    // on opening and again after a change of units.
    OnErrorsChanged();
}

void CCalVolumeCondView::OnErrorsChanged()
{
    // Either edit failing is enough: a valid volume (0) with a temperature that returns 3 reports
    // true. Without both edits and a window nothing is reported.
    if (m_volume && m_temperature && GetWnd())
        m_wizard.OnPageErrors(m_volume->Validate() != 0 || m_temperature->Validate() != 0);
}

int CCalVolumeCondView::OnEdited(zEvent*)
{
    OnErrorsChanged();
    return 0;
}
