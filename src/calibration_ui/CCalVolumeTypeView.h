#pragma once
// The volume calibration's choice page (template 30064) and results page
// (template 30067): radio group 100..102 (choice) or 100..103 (results)
// bound to the type; 110 and 111 the record's high and low volume with
// their label 112 (enabled with 100); numeric edits 113 and 114 the
// entered volumes, 115 their unit (enabled with 101). The volumes are
// shown and typed in the user's volume unit (DSysVolume). Results only: 116
// and 117 the last run's volumes, 119 and 120 its further values, labels
// 118 and 121 (enabled with 102); 123 and 124 the means, 128 and 129 the
// spreads, labels 125 to 127, and the spin field (spin 151, buddy 159) of
// the runs averaged N, range 1 to the repetitions (enabled with 103). The
// statistics follow N as it changes.

#include "calibration_ui/CCalVolumePage.h"

class CKVRadioField;
class CKVSpinButtonField;
template <typename T>
class CKVNumericEditField;
class CWizzardView;

class CCalVolumeTypeView : public CCalVolumePage {
public:
    static constexpr int kChoiceTemplate = 30064;
    static constexpr int kResultsTemplate = 30067;
    static CCalVolumeTypeView* Create(CWizzardView* view, CCalVolumeWizzard& wizard, bool results);
    CCalVolumeTypeView(CKVViewFrame* frame, CCalVolumeWizzard& wizard, bool results);
    static void RegisterTemplates();

    CKVSpinButtonField* GetRunsField() const { return m_runs; }
    CKVRadioField* GetTypeField() const { return m_type; }
    // Shows the statistics over the last N runs.
    void ShowStatistics();

protected:
    void Fill() override;
    void OnErrorsChanged() override;

private:
    int OnTypeClicked(zEvent*);
    int OnRunsChanged(zEvent*);
    int OnEdited(zEvent*);
    void FollowType();
    bool HasErrors() const override;

    bool m_results;
    CKVRadioField* m_type = nullptr;
    CKVNumericEditField<double>* m_high = nullptr;
    CKVNumericEditField<double>* m_low = nullptr;
    CKVSpinButtonField* m_runs = nullptr;
};
