#pragma once
// CGasAdsPressureOptEditor: the page of the pressure options: the
// low-pressure dose and volume increment switches with their values, the
// two tolerances, the high-pressure delay (hidden in absolute-pressure
// mode) and, with program option 1, the range dosing group (dose, maximum
// decants shown under field flag 1052, the range minimum and maximum).
// Fields lock with mask 5 under field flag 8202, else 7; under 8202 the
// range fields are enabled while range dosing is off. The low-pressure dose
// and range dosing are never both on after a click on either.

#include "conditions/CGasAdsPressureOpt.h"
#include "conditions_ui/ConditionsPages.h"
#include "forms/Editor.h"

class CKVCheckField;

class CGasAdsPressureOptEditor : public CKVIEditor, public IAbsolutePressurePage {
public:
    CGasAdsPressureOptEditor(int templateId, CContainer* host, CGasAdsPressureOpt* options, Hub* hub,
                             const CFileSpec& file, bool absolute);
    ~CGasAdsPressureOptEditor() override;

    void SetAbsolutePressureMode(bool absolute) override;
    // A later state takes the switches away as the state at opening does.
    void ReapplyOwnEnables(std::uint16_t state) override;
    // The click rules of the two switches (after the click stored its value).
    void OnLowPressureSwitchClicked();
    void OnRangeDosingClicked();

private:
    void TakeSwitchesAway(std::uint16_t state);

    CGasAdsPressureOpt* m_options;
    CKVCheckField* m_lowSwitch = nullptr;
    CKVCheckField* m_volumeSwitch = nullptr;
    CKVCheckField* m_rangeSwitch = nullptr;
    std::uint16_t m_lockMask = 7;
};
