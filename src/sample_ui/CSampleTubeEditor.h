#pragma once
// CSampleTubeEditor: the form of a sample-tube section, of a sample's tube
// or of a tube file. The form follows the tube type (TubeEditorTemplate):
// the tube data's fields (CSampleTubeDataEditor), the chooser on 101 when
// the form has one, and the tube-file combo 10001, whose choice loads the
// section from that file.

#include "forms/Editor.h"

class CNoviceSampleTubeEditor;
class CFileSelectComboField;
class CSampleTube;
class CSampleTubeDataEditor;

// The form of a tube: type 0 5240, type 2 5320, type 1 5322 with model
// option 8204, else 5323.
int TubeEditorTemplate(const CSampleTube& tube);

class CSampleTubeEditor : public CKVIEditor {
public:
    CSampleTubeEditor(int formId, CSampleTube* tube, CContainer* host);
    ~CSampleTubeEditor() override;

    // The section reloads itself from the tube file; the frame's views show
    // it. On failure the file's error is reported with the path.
    bool TakeTubeFile(const CFileSpec& path);

    CSampleTube* GetTube() const { return m_tube; }
    CSampleTubeDataEditor* GetDataEditor() const { return m_dataEditor; }

private:
    CSampleTube* m_tube;
    CSampleTubeDataEditor* m_dataEditor = nullptr;
    CNoviceSampleTubeEditor* m_chooser = nullptr;
    CFileSelectComboField* m_combo = nullptr;
};
