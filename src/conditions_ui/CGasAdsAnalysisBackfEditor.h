#pragma once
// CGasAdsAnalysisBackfEditor: the backfill page of the analysis conditions:
// whether the tube is backfilled (clearing it asks first), whether it is
// backfilled at the end of the analysis, and with which gas: either the
// termination-backfill adsorptive chosen from the adsorptive files (form
// with control 12661) or a gas name from a list ("He", the stored name, the
// adsorptive files' short names; control 11706).

#include "forms/Editor.h"

#include <vector>

class CGasAdsAnalysisBackf;
class CGasAdsAdsorptiveData;
class CKVCheckField;
class CKVComboBoxField;
class CLocalAdsorptiveCombo;

class CGasAdsAnalysisBackfEditor : public CKVIEditor {
public:
    static constexpr int kTemplateSelector = 5580;   // with the adsorptive selector (flag 1047)
    static constexpr int kTemplateGasList = 5215;    // with the gas-name list
    static constexpr unsigned kBackfillCheck = 11704;
    static constexpr unsigned kTerminationCheck = 11705;
    static constexpr unsigned kGasList = 11706;
    static constexpr unsigned kGasSelector = 12661;

    // termGas: the conditions' termination-backfill adsorptive (may be null
    // when the form has no selector).
    CGasAdsAnalysisBackfEditor(int templateId, CGasAdsAnalysisBackf* backfill, CGasAdsAdsorptiveData* termGas,
                               CContainer* host, Hub* hub, const CFileSpec& path);
    ~CGasAdsAnalysisBackfEditor() override;

    // The part's snapshot, then the selector's adsorptive's own.
    void Undo() override;
    // The termination gas is picked only while the termination backfill is on.
    void ReapplyOwnEnables(std::uint16_t state) override;

    CKVComboBoxField* GetGasList() const { return m_gasList; }
    CLocalAdsorptiveCombo* GetSelector() const { return m_selector; }
    const std::vector<CStr>& GetGasNames() const { return m_gasNames; }

private:
    void OnBackfillClicked();
    void OnGasPicked();
    void UpdateSelector();

    CGasAdsAnalysisBackf* m_backfill;
    CGasAdsAdsorptiveData* m_termGas;
    CKVCheckField* m_backfillCheck = nullptr;
    CKVCheckField* m_terminationCheck = nullptr;
    CKVComboBoxField* m_gasList = nullptr;
    CLocalAdsorptiveCombo* m_selector = nullptr;
    std::vector<CStr> m_gasNames;
};

// Registers the two backfill page templates (once).
void RegisterBackfillPageTemplates();
