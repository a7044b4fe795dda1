/*
 * Lets the user choose which volumes the calibration takes, before a measurement and again, with
 * its results, afterwards. One class serves both pages; the results page adds the last run, the
 * statistics and the number of runs averaged. The fields are bound to the wizard's own values.
 * Fill writes the texts and ends in FollowType, which enables the controls of the chosen type and
 * reports the error state; clicks and edits report through the same HasErrors check.
 */
#include "calibration_ui/CCalVolumeTypeView.h"

#include "calibration_ui/CCalVolumeWizzard.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVSpinButtonField.h"
#include "forms/CWizzardButtonView.h"
#include "platform/ui/DialogTemplate.h"

namespace {

// The four radio ids must stay consecutive and in this order, because the radio field is given
// only the first and the last of its group.
enum : unsigned {
    kTypeRadioRecord = 100,
    kTypeRadioEntered = 101,
    kTypeRadioLastRun = 102,
    kTypeRadioMean = 103,
    kTypeRecordHigh = 110,
    kTypeRecordLow = 111,
    kTypeRecordLabel = 112,
    kTypeEnteredHigh = 113,
    kTypeEnteredLow = 114,
    kTypeEnteredUnit = 115,
    kTypeLastHigh = 116,
    kTypeLastLow = 117,
    kTypeLastLabel = 118,
    kTypeLastValue2 = 119,
    kTypeLastValue3 = 120,
    kTypeLastValuesLabel = 121,
    kTypeMeanHigh = 123,
    kTypeMeanLow = 124,
    kTypeMeanLabel = 125,
    kTypeRunsLabel = 126,
    kTypeSpreadLabel = 127,
    kTypeSpreadHigh = 128,
    kTypeSpreadLow = 129,
    kTypeRunsSpin = 151,
    kTypeRunsEdit = 159,
    kTypeIntro = 170,
    kTypeEnteredHighLabel = 171,
    kTypeEnteredLowLabel = 172,
};

// Label texts of the pages.
constexpr int kTypeTextIntro = 41117, kTypeTextKeep = 41100, kTypeTextEnter = 41101, kTypeTextMeasure = 41102,
              kTypeTextLastRun = 41103, kTypeTextMean = 41104, kTypeTextHigh = 41105, kTypeTextLow = 41106, kTypeTextRecorded = 41107,
              kTypeTextLastVolumes = 41112, kTypeTextLastRatios = 41113, kTypeTextMeans = 41114, kTypeTextSpreads = 41115,
              kTypeTextRunsAveraged = 41111, kTypeTextResults = 41119;

// Declares a text that starts empty and is written later by id.
void TypeValue(ui::CTemplateBuilder& t, unsigned id)
{
    t.Add(ui::EControlKind::Static, id, 0, CStr(), true);
}

// Both templates share the ids of their common part, which lets Fill and FollowType treat the two
// pages alike. The choice page ends after the third radio button; everything below that exists on
// the results page only.
void TypeDeclare(int templateId, bool results)
{
    ui::CTemplateBuilder t(templateId);
    t.Static(kTypeIntro, results ? kTypeTextResults : kTypeTextIntro);
    t.Radio(kTypeRadioRecord, kTypeTextKeep);
    t.Static(kTypeRecordLabel, kTypeTextRecorded);
    TypeValue(t, kTypeRecordHigh);
    TypeValue(t, kTypeRecordLow);
    t.Radio(kTypeRadioEntered, kTypeTextEnter);
    t.Static(kTypeEnteredHighLabel, kTypeTextHigh).Edit(kTypeEnteredHigh);
    t.Add(ui::EControlKind::Static, kTypeEnteredUnit, 0, CStr(), true);
    t.Static(kTypeEnteredLowLabel, kTypeTextLow).Edit(kTypeEnteredLow);
    // One button with two meanings: on the choice page it asks for a measurement, on the results
    // page it takes the last run's volumes. The type value behind it is the same.
    t.Radio(kTypeRadioLastRun, results ? kTypeTextLastRun : kTypeTextMeasure);
    if (!results) {
        CCalVolumePage::RegisterPage(t);
        return;
    }
    t.Static(kTypeLastLabel, kTypeTextLastVolumes);
    TypeValue(t, kTypeLastHigh);
    TypeValue(t, kTypeLastLow);
    t.Static(kTypeLastValuesLabel, kTypeTextLastRatios);
    TypeValue(t, kTypeLastValue2);
    TypeValue(t, kTypeLastValue3);
    t.Radio(kTypeRadioMean, kTypeTextMean);
    t.Static(kTypeRunsLabel, kTypeTextRunsAveraged).Edit(kTypeRunsEdit);
    t.Add(ui::EControlKind::Spin, kTypeRunsSpin, 0, CStr(), true);
    t.Static(kTypeMeanLabel, kTypeTextMeans);
    TypeValue(t, kTypeMeanHigh);
    TypeValue(t, kTypeMeanLow);
    t.Static(kTypeSpreadLabel, kTypeTextSpreads);
    TypeValue(t, kTypeSpreadHigh);
    TypeValue(t, kTypeSpreadLow);
    CCalVolumePage::RegisterPage(t);
}

} // namespace

void CCalVolumeTypeView::RegisterTemplates()
{
    TypeDeclare(kChoiceTemplate, false);
    TypeDeclare(kResultsTemplate, true);
}

CCalVolumeTypeView* CCalVolumeTypeView::Create(CWizzardView* view, CCalVolumeWizzard& wizard, bool results)
{
    return new CCalVolumeTypeView(view->GetFrame(), wizard, results);
}

CCalVolumeTypeView::CCalVolumeTypeView(CKVViewFrame* frame, CCalVolumeWizzard& wizard, bool results)
    : CCalVolumePage(frame, results ? kResultsTemplate : kChoiceTemplate, wizard), m_results(results)
{
    // The group spans 100 to 102 on the choice page and 100 to 103 on the results page, since the
    // template of the former has no button for the mean.
    m_type = new CKVRadioField(kTypeRadioRecord, results ? kTypeRadioMean : kTypeRadioLastRun, &wizard.TypeMember());
    AddField(m_type);
    m_type->AddHandler(evClicked, this, &CCalVolumeTypeView::OnTypeClicked);
    // The typed volumes in the user's volume unit; the high volume's edit
    // carries the unit beside it.
    m_high = new CKVNumericEditField<double>(kTypeEnteredHigh, &wizard.EnteredHigh(), 0, kTypeEnteredUnit);
    m_low = new CKVNumericEditField<double>(kTypeEnteredLow, &wizard.EnteredLow());
    // Both events lead to OnEdited, so the wizard hears of an invalid volume during typing and not
    // just when the entry is committed.
    for (auto* edit : {m_high, m_low}) {
        edit->SetStoreWhileTyping(true);
        AddField(edit);
        edit->AddHandler(evTextChanging, this, &CCalVolumeTypeView::OnEdited);
        edit->AddHandler(evValueCommitted, this, &CCalVolumeTypeView::OnEdited);
    }
    // On the choice page m_runs stays null: GetRunsField then returns null, and FollowType uses
    // the field only when m_results is set. The upper limit is held at 1 or more, as zero
    // repetitions would otherwise give the range 1 to 0.
    if (results) {
        m_runs = new CKVSpinButtonField(kTypeRunsSpin, kTypeRunsEdit, &wizard.RunsAveraged());
        // N runs from 1 to the repetitions the script made.
        m_runs->SetRange(1, std::max<std::uint16_t>(1, wizard.Repetitions()));
        AddField(m_runs);
        m_runs->AddHandler(evValueCommitted, this, &CCalVolumeTypeView::OnRunsChanged);
    }
}

void CCalVolumeTypeView::Fill()
{
    PutVolumeLabel(kTypeRecordLabel, kTypeTextRecorded);
    // The record's volumes bring their own display text, so they do not take the four decimals
    // used for run values.
    Put(kTypeRecordHigh, m_wizard.RecordHigh().GetDisplayText().Trim());
    Put(kTypeRecordLow, m_wizard.RecordLow().GetDisplayText().Trim());
    // Without a volume calibration in the record there is nothing to keep.
    if (!m_wizard.HasRecordVolumes())
        m_type->EnableButton(kTypeRadioRecord, false);
    // These ids are declared in the results template alone, and only that page has runs to show.
    if (m_results) {
        PutVolumeLabel(kTypeLastLabel, kTypeTextLastVolumes);
        PutVolumeLabel(kTypeMeanLabel, kTypeTextMeans);
        PutVolumeLabel(kTypeSpreadLabel, kTypeTextSpreads);
        const auto& last = m_wizard.Runs().GetLastRun();
        // As on the operation page, the first two elements are volumes to convert and the other
        // two are ratios shown as they are.
        PutVolume(kTypeLastHigh, last[0]);
        PutVolume(kTypeLastLow, last[1]);
        PutValue(kTypeLastValue2, last[2]);
        PutValue(kTypeLastValue3, last[3]);
        ShowStatistics();
    }
    // Comes last so that the enabled state and the reported errors match the texts just written,
    // also when a change of units fills the page again.
    FollowType();
}

void CCalVolumeTypeView::ShowStatistics()
{
    // The number of runs is not passed, because the spin field is bound to the wizard's own count.
    // With 5 runs made and N at 3 the last three are used, whereas the operation page goes over
    // all 5.
    const CCalVolumeRuns::SStats s = m_wizard.GetStats();
    PutVolume(kTypeMeanHigh, s.meanHigh);
    PutVolume(kTypeMeanLow, s.meanLow);
    PutVolume(kTypeSpreadHigh, s.spreadHigh);
    PutVolume(kTypeSpreadLow, s.spreadLow);
}

void CCalVolumeTypeView::FollowType()
{
    // Exactly the controls of the chosen type are enabled. With kEntered, for example, the two
    // edits, their labels and the unit are on, while the record's texts and, on the results page,
    // those of the last run and the mean are off. The radio buttons are in none of these lists, so
    // another type can still be picked.
    const int type = m_wizard.GetType();
    EnableIds({kTypeRecordHigh, kTypeRecordLow, kTypeRecordLabel}, type == CCalVolumeWizzard::kRecord);
    m_high->Enable(type == CCalVolumeWizzard::kEntered);
    m_low->Enable(type == CCalVolumeWizzard::kEntered);
    EnableIds({kTypeEnteredUnit, kTypeEnteredHighLabel, kTypeEnteredLowLabel}, type == CCalVolumeWizzard::kEntered);
    if (m_results) {
        EnableIds({kTypeLastHigh, kTypeLastLow, kTypeLastLabel, kTypeLastValue2, kTypeLastValue3, kTypeLastValuesLabel},
                  type == CCalVolumeWizzard::kLastRun);
        EnableIds({kTypeMeanHigh, kTypeMeanLow, kTypeMeanLabel, kTypeSpreadHigh, kTypeSpreadLow, kTypeSpreadLabel, kTypeRunsLabel},
                  type == CCalVolumeWizzard::kMean);
        m_runs->Enable(type == CCalVolumeWizzard::kMean);
    }
    // A change of type alone can change the error state: an invalid typed volume counts under
    // kEntered and stops counting once another type is chosen, so the wizard has to be told here
    // too.
    m_wizard.OnPageErrors(HasErrors());
}

void CCalVolumeTypeView::OnErrorsChanged()
{
    // A field's error state can change before both edits and the window exist; nothing is reported
    // until then.
    if (m_high && m_low && GetWnd())
        m_wizard.OnPageErrors(HasErrors());
}

bool CCalVolumeTypeView::HasErrors() const
{
    // Only the typed volumes can be wrong, and only while they are chosen.
    if (m_wizard.GetType() != CCalVolumeWizzard::kEntered || !m_high || !m_low)
        return false;
    // Validate returns 0 for a valid entry. The low volume is checked only when the high one
    // passes, since one error already decides the result.
    return m_high->Validate() != 0 || m_low->Validate() != 0;
}

int CCalVolumeTypeView::OnTypeClicked(zEvent*)
{
    // Relies on the bound radio field having stored the new type before the click arrives: GetType
    // then returns the new choice, and SetType hands it to the wizard as a deliberate change.
    // FollowType has to come after it, as it reads the type back.
    m_wizard.SetType(m_wizard.GetType());
    FollowType();
    return 0;
}

int CCalVolumeTypeView::OnRunsChanged(zEvent*)
{
    // N is already in the wizard through the bound field, so only the means and spreads need
    // writing again. The error state does not depend on N.
    ShowStatistics();
    return 0;
}

int CCalVolumeTypeView::OnEdited(zEvent*)
{
    // The result depends on the chosen type as well as on the text, so the check goes through
    // HasErrors and not straight to the edited field.
    m_wizard.OnPageErrors(HasErrors());
    return 0;
}
