#pragma once
// CGasAdsAnalysisPrepEditor: the preparation page of the analysis
// conditions: the evacuation (mode, rate, pressure, time, vacuum set point
// or level), the timed step, the third flag and, under field flag 1042,
// the preparation backfill with its gas, the heating values and the
// elevator operation.
//
// Opening the page changes nothing: a stored elevator operation without a
// button shows as 0 and stays stored until the user chooses. The heating
// step table is edited with the sample's degas step grid once the
// preparation shares that table (it holds a record-compatible stand-in).

#include "forms/Editor.h"

#include <cstdint>

class CGasAdsAnalysisCond;
class CGasAdsAnalysisPrep;
class CLocalAdsorptiveCombo;

// The page's form: 5034 (flag 1029), 5482 (flag 1042), else 5212.
int PrepEditorTemplate(const CGasAdsAnalysisCond& conditions);

class CGasAdsAnalysisPrepEditor : public CKVIEditor {
public:
    // The preparation-backfill gas (flag 1042).
    static constexpr unsigned kPrepGasSelector = 12507;

    CGasAdsAnalysisPrepEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host);

    void Undo() override;
    std::uint32_t GetShownElevator() const { return m_elevator; }
    CLocalAdsorptiveCombo* GetGasSelector() const { return m_gasSelector; }

private:
    void ApplyHeatingRule();
    void OnElevatorChosen();

    CGasAdsAnalysisPrep* m_prep;
    std::uint32_t m_elevator = 0;
    CLocalAdsorptiveCombo* m_gasSelector = nullptr;
};
