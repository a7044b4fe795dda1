#pragma once
// CGasAdsAdsorptiveDataEditor: the adsorptive editor of the gas-adsorption
// application: the adsorptive data editor with the gas-mixture button
// (11439), enabled only in the gas-mixture dosing mode, which opens the
// gas-mixture dialog; a gas-mixture mode without a mixture marks the
// button and says so in the status line.

#include "conditions_ui/CAdsorptiveDataEditor.h"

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

// The adsorptive editor of the data on the frame; null when the form's
// template cannot be made (message 1771).
std::unique_ptr<Editor> CreateAdsorptiveDataEditor(CGasAdsAdsorptiveData& data, CContainer* parent);
// Opens that editor in the frame (kept until the frame closes): the data's
// editor hook; 0 when none could be made.
int OpenAdsorptiveDataEditor(CGasAdsAdsorptiveData& data, CContainer* parent);
