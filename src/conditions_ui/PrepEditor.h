#pragma once
// CGasAdsAnalysisPrepEditor: the preparation page of the analysis
// conditions: the evacuation (mode, rate, pressure, time, vacuum set point
// or level), the timed step, the third flag and, under field flag 1042,
// the preparation backfill with its gas, the heating values and the
// elevator operation.
//
// Opening the page changes nothing: a stored elevator operation without a
// button shows as 0 and stays stored until the user chooses. The heating
// steps have a grid of their own (CPrepDegasStepsEditor), read-only while
// the sample is not heated.

#include "forms/Editor.h"

#include <cstdint>

class CGasAdsAnalysisCond;
class CGasAdsAnalysisPrep;
class CLocalAdsorptiveCombo;
class CPrepDegasStepsEditor;

// The page's form: 5034 (flag 1029), 5482 (flag 1042), else 5212.
int PrepEditorTemplate(const CGasAdsAnalysisCond& conditions);

class CGasAdsAnalysisPrepEditor : public CKVIEditor {
public:
    // The preparation-backfill gas (flag 1042).
    static constexpr unsigned kPrepGasSelector = 12507;
    // The heating steps' grid (flag 1042).
    static constexpr unsigned kStepGrid = 102;

    CGasAdsAnalysisPrepEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host);

    void Undo() override;
    // The heating values and steps stay off while the sample is not heated.
    void ReapplyOwnEnables(std::uint16_t state) override;
    std::uint32_t GetShownElevator() const { return m_elevator; }
    CLocalAdsorptiveCombo* GetGasSelector() const { return m_gasSelector; }
    CPrepDegasStepsEditor* GetStepsEditor() const { return m_steps; }

private:
    void ApplyHeatingRule();
    void OnElevatorChosen();

    CGasAdsAnalysisPrep* m_prep;
    std::uint32_t m_elevator = 0;
    CLocalAdsorptiveCombo* m_gasSelector = nullptr;
    CPrepDegasStepsEditor* m_steps = nullptr;
};
