#include "calibration_ui/CCalVolumeCondView.h"

#include "calibration_ui/CCalVolumeWizzard.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVSpinButtonField.h"
#include "forms/CWizzardButtonView.h"
#include "platform/ui/DialogTemplate.h"

namespace {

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
    t.Add(ui::EControlKind::Static, kCondTemperatureUnit, 0, u"K"_s, true);
    t.Static(kCondRepetitionsLabel, kCondTextRepetitions).Edit(kCondRepetitionsEdit);
    t.Add(ui::EControlKind::Spin, kCondRepetitionsSpin, 0, CStr(), true);
    CCalVolumePage::RegisterPage(t);
}

CCalVolumeCondView* CCalVolumeCondView::Create(CWizzardView* view, CCalVolumeWizzard& wizard)
{
    return new CCalVolumeCondView(view->GetFrame(), wizard);
}

CCalVolumeCondView::CCalVolumeCondView(CKVViewFrame* frame, CCalVolumeWizzard& wizard)
    : CCalVolumePage(frame, kTemplate, wizard)
{
    m_volume = new CKVNumericEditField<double>(kCondVolume, &wizard.ReferenceVolume(), 10, 4);
    m_volume->SetLimits(CCalVolumeWizzard::kVolumeMin, CCalVolumeWizzard::kVolumeMax);
    m_temperature = new CKVNumericEditField<double>(kCondTemperature, &wizard.ReferenceTemperature(), 8, 2);
    m_temperature->SetLimits(CCalVolumeWizzard::kTemperatureMin, CCalVolumeWizzard::kTemperatureMax);
    for (auto* edit : {m_volume, m_temperature}) {
        edit->SetStoreWhileTyping(true);
        AddField(edit);
        edit->AddHandler(evTextChanging, this, &CCalVolumeCondView::OnEdited);
        edit->AddHandler(evValueCommitted, this, &CCalVolumeCondView::OnEdited);
    }
    m_repetitions = new CKVSpinButtonField(kCondRepetitionsSpin, kCondRepetitionsEdit, &wizard.Repetitions());
    m_repetitions->SetRange(CCalVolumeWizzard::kRepetitionsMin, CCalVolumeWizzard::kRepetitionsMax);
    AddField(m_repetitions);
}

void CCalVolumeCondView::Fill()
{
    OnErrorsChanged();
}

void CCalVolumeCondView::OnErrorsChanged()
{
    if (m_volume && m_temperature && GetWnd())
        m_wizard.OnPageErrors(m_volume->Validate() != 0 || m_temperature->Validate() != 0);
}

int CCalVolumeCondView::OnEdited(zEvent*)
{
    OnErrorsChanged();
    return 0;
}
