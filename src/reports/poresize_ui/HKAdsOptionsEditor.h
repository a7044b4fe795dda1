#pragma once
// The physical parameters of the Horvath-Kawazoe report (template 5141, a
// modal dialog over the report's CHKPhysicalParams): the adsorbent (combo
// 11231, the table's named records) and the adsorptive (combo 11260, by
// name) with their diameter, diameter at zero energy, polarizability,
// magnetic susceptibility and density. Both are edited in working copies:
// switching the adsorbent or the adsorptive keeps what was typed for the
// one left (an adsorptive name without a record starts from the default
// record). OK selects the adsorbent and stores the adsorptive by its name
// (into the first unnamed record when none has it); Cancel puts the table
// back as it was. With the interaction parameter entered rather than
// calculated, only the diameters and the two names can be edited.

#include <functional>

#include "forms/CKVFormDialog.h"
#include "reports/framework/CHKPhysicalParams.h"

class CKVComboBoxField;

class HKAdsOptionsEditor : public CKVFormDialog {
public:
    static constexpr int kTemplate = 5141;
    enum : unsigned {
        kAdsorbent = 11231, kAdsorbentDiameter = 11233, kAdsorbentZero = 11236, kAdsorbentSusceptibility = 11240,
        kAdsorbentDensity = 11251, kAdsorbentPolarizability = 11254, kAdsorptive = 11260, kAdsorptiveDiameter = 11262,
        kAdsorptiveZero = 11265, kAdsorptivePolarizability = 11267, kAdsorptiveSusceptibility = 11330,
        kAdsorptiveDensity = 11333
    };

    HKAdsOptionsEditor(ui::IWindow* owner, CHKPhysicalParams& table, bool calculated);
    ~HKAdsOptionsEditor() override;
    static void RegisterTemplate();

    bool InitializeFields() override;
    bool CanAccept() override;

    // The choices as the combos make them.
    void ChooseAdsorbent(std::uint16_t index);
    void ChooseAdsorptive(const CStr& name);
    CPhysParameter& GetAdsorbentCopy() { return m_adsorbent; }
    CPhysParameter& GetAdsorptiveCopy() { return m_adsorptive; }

private:
    CHKPhysicalParams& m_table;
    bool m_calculated;
    std::uint16_t m_editedIndex;
    CPhysParameter m_adsorbent;
    CPhysParameter m_adsorptive;
    CKVComboBoxField* m_adsorbentCombo = nullptr;
    CKVComboBoxField* m_adsorptiveCombo = nullptr;
};

// Runs the dialog over its owner (the HK form that asks; none: the window
// that is active): pushes a snapshot of the table, restores it when the
// dialog is cancelled. True when accepted.
bool RunHKAdsOptionsEditor(CHKPhysicalParams& table, bool calculated, ui::IWindow* owner = nullptr);
// How the dialog runs: modal here; tests replace it.
std::function<bool(CKVFormDialog&)>& HKAdsDialogRun();
