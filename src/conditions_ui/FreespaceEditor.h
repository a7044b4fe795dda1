#pragma once
// CGasAdsFreespaceEditor: the free-space page of the analysis conditions:
// the free-space kind (buttons 11521 + kind), the entered ambient and
// analysis free space, the evacuation and outgas-test settings of the
// measured kind and, under field flag 1043, the preset values of kind 1.
//
// Opening the page changes nothing: a stored kind the form has no button
// for shows as kind 0 and a classic-model analysis value outside -10..10
// shows as 0, both in the page only, until the user chooses or types.

#include "forms/Editor.h"

#include <cstdint>

class CGasAdsAnalysisCond;
class CGasAdsFreespace;
class CKVRadioField;

// The page's form: 5279 (flag 1031), 5491 (flag 1043), else 5294.
int FreespaceEditorTemplate(const CGasAdsAnalysisCond& conditions);

class CGasAdsFreespaceEditor : public CKVIEditor {
public:
    CGasAdsFreespaceEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host);

    // Restores the snapshot taken when the page opened and shows it.
    void Undo() override;

    CKVRadioField* GetTypeField() const { return m_typeField; }
    // The kind the page shows.
    std::uint16_t GetShownType() const { return m_type; }

private:
    void OnTypeChosen();

    CGasAdsFreespace* m_options;
    CKVRadioField* m_typeField = nullptr;
    std::uint16_t m_type = 0;
    double m_classicAnalysis = 0.0;
};
