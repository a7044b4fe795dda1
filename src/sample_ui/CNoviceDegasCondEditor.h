#pragma once
// CNoviceDegasCondEditor: the short form of the degas conditions inside
// other forms: a combo of the degas-conditions files whose choice reloads
// the section from that file (keeping the section's own ramp kind), and an
// optional static text.

#include "forms/CKVBaseView.h"
#include "foundation/CStr.h"

class CDegasCond;
class CFileSelectComboField;
class CFileSpec;

class CNoviceDegasCondEditor : public CSubEditor {
public:
    CNoviceDegasCondEditor(CKVBaseView* view, CDegasCond* conditions, unsigned comboId, unsigned staticId);

    bool TakeFile(const CFileSpec& path);
    // Shows the conditions' description again (after they changed).
    void Refresh() override;
    CFileSelectComboField* GetCombo() const { return m_combo; }

private:
    CDegasCond* m_conditions;
    CStr m_fileText;
    CFileSelectComboField* m_combo = nullptr;
};

// Adds the short form to a view (which owns it).
CNoviceDegasCondEditor* NewNoviceDegasCondEditor(CKVBaseView* view, CDegasCond* conditions, unsigned comboId,
                                                 unsigned staticId = 0);
