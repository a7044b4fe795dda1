#pragma once
// CGasAdsAdsorptiveDataEditor: the adsorptive editor of the gas-adsorption
// application: the adsorptive data editor with the gas-mixture button
// (11439), enabled only in the gas-mixture dosing mode, which opens the
// gas-mixture dialog; a gas-mixture mode without a mixture marks the
// button and says so in the status line.

#include "conditions/CAdsorptiveDataEditor.h"

class CGasAdsAdsorptiveData;

class CGasAdsAdsorptiveDataEditor : public CAdsorptiveDataEditor {
public:
    static constexpr unsigned kMixtureButton = 11439;

    CGasAdsAdsorptiveDataEditor(int templateId, CAdsorptiveDataSubset* subset, CContainer* host, bool mixture);
    ~CGasAdsAdsorptiveDataEditor() override;

    // Runs the gas-mixture dialog, then UpdateMixtureStatus.
    void OnGasMixtureButton();
    void UpdateMixtureStatus();

    bool IsMixtureMarked() const { return m_mixtureMarked; }
    CKVButtonField* GetMixtureButton() const { return m_mixtureButton; }

private:
    bool m_mixtureMarked = false;
    CKVButtonField* m_mixtureButton = nullptr;
};
