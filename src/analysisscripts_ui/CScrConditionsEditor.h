#pragma once
// CScrConditionsEditor: the editor of an analysis-script file's conditions
// on a document frame (template 1122): the description (1500), the
// script's step list with its buttons (CScrAnlScriptSubedit), and the
// import (1661, locked while a script or an analysis holds the file) and
// export (1663) of the conditions as an analysis-script file ("*.SAC", or
// "*.SAC-067" for the second flavour). Import takes the conditions of an
// analysis-script file or of a script-test file's conditions part.

#include "forms/Editor.h"

class CFileSpec;
class CScrAnalysisCond;
class CScrAnlScriptSubedit;

class CScrConditionsEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 1122;
    static constexpr unsigned kDescription = 1500;

    static constexpr unsigned kImport = 1661;
    static constexpr unsigned kExport = 1663;

    CScrConditionsEditor(CScrAnalysisCond* conditions, CContainer* host, bool editable);
    // After their file dialogs: false when nothing was taken or written (an
    // unreadable file is reported with its path; a failed export with 2062).
    bool ImportScript(const CFileSpec& path);
    bool ExportScript(const CFileSpec& path);
    // The buttons' whole paths, dialog included.
    bool OnImportScript();
    bool OnExportScript();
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
