#pragma once
// CNoviceSampleTubeEditor: a small chooser that fills a tube section from a
// tube file picked by its description. On an analysis page the chooser
// fills the tube of the sample the page's list holds for the port, not the
// page's own section: the page gives a function that finds that tube.

#include "forms/CKVBaseView.h"
#include "foundation/CStr.h"

#include <functional>

class CFileSelectComboField;
class CFileSpec;
class CSampleTube;

class CNoviceSampleTubeEditor : public CSubEditor {
public:
    // The tube of the port's sample (null: the port holds none).
    using PortTubeFn = std::function<CSampleTube*()>;

    CNoviceSampleTubeEditor(CKVBaseView* view, CSampleTube* tube, unsigned comboId, PortTubeFn portTube = nullptr);

    // The chosen tube file becomes the target tube; the form shows it and is
    // marked modified. On failure the file's error is reported with its path.
    bool TakeTubeFile(const CFileSpec& path);
    CFileSelectComboField* GetCombo() const { return m_combo; }

private:
    CSampleTube* Target() const;

    CSampleTube* m_tube;
    CStr m_description;
    PortTubeFn m_portTube;
    CFileSelectComboField* m_combo = nullptr;
};
