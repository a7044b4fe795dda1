#pragma once
// CScrConditionsEditor: the editor of an analysis-script file's conditions
// on a document frame (template 1122): the description (1500) and the
// script's step list with its buttons (CScrAnlScriptSubedit).

#include "forms/Editor.h"

class CScrAnalysisCond;
class CScrAnlScriptSubedit;

class CScrConditionsEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 1122;
    static constexpr unsigned kDescription = 1500;

    CScrConditionsEditor(CScrAnalysisCond* conditions, CContainer* host, bool editable);
    CScrAnlScriptSubedit* GetSteps() const { return m_steps; }
    CScrAnalysisCond* GetConditions() const { return m_conditions; }

private:
    CScrAnalysisCond* m_conditions;
    CScrAnlScriptSubedit* m_steps = nullptr;
};

void RegisterConditionsEditorTemplate();
// Installs the conditions' editor and the step editors (the wait and
// comment steps' dialogs); the program's wiring calls it once.
void InstallAnalysisScriptEditors();
