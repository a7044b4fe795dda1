#pragma once
// The volume calibration's conditions page (template 30065): numeric edits
// 140 (reference volume, cm3) and 141 (reference temperature in the user's
// temperature unit, with its label 142 and unit 143), and the spin field
// of the repetitions (spin 150, buddy 151, range the repeat count's limits,
// 1 to 9). Button 0 (Start) is enabled exactly while
// both edits hold valid values.

#include "calibration_ui/CCalVolumePage.h"

class CKVSpinButtonField;
template <typename T>
class CKVNumericEditField;
class CWizzardView;

class CCalVolumeCondView : public CCalVolumePage {
public:
    static constexpr int kTemplate = 30065;
    static CCalVolumeCondView* Create(CWizzardView* view, CCalVolumeWizzard& wizard);
    CCalVolumeCondView(CKVViewFrame* frame, CCalVolumeWizzard& wizard);
    static void RegisterTemplate();

    CKVSpinButtonField* GetRepetitionsField() const { return m_repetitions; }

protected:
    void Fill() override;
    void OnErrorsChanged() override;

private:
    int OnEdited(zEvent*);

    CKVNumericEditField<double>* m_volume = nullptr;
    CKVNumericEditField<double>* m_temperature = nullptr;
    CKVSpinButtonField* m_repetitions = nullptr;
};
