#pragma once
// CDegasCondEditor: the form of a sample's or a file's degas conditions, on
// the template of the conditions' degas layout (5051, 5052, 5050, 5053):
// the file combo 99 that loads another conditions file; the step grid (102)
// with option 3072; the single heating step with 3073 alone; the prep-unit
// and port combos (233, 234) that take the conditions a prep unit holds for
// a port (option 3072 without 3073); the evacuation, hold and backfill
// values except in the heating-mantle layout. With option 3073 the vacuum
// shows as a set point in µmHg (1 to 500) instead of the vacuum level.
//
// Taking a port's conditions and going back to "none" is one undo step: the
// conditions are restored as they were before the first port was taken.

#include "forms/Editor.h"

#include <memory>

class CDegasCond;
class CDegasTableEditor;
class CFileSelectComboField;
class CKVComboBoxField;
class CKVRadioField;

// What the editor may ask of the prep units (installed by the instrument
// side; none: the prep-unit combos are disabled).
class CPrepUnitDegasSource {
public:
    virtual ~CPrepUnitDegasSource() = default;
    // The number of instrument systems that may be prep units.
    virtual int GetUnitCount() const = 0;
    virtual bool IsPrepUnit(int index) const = 0;
    // The conditions the unit holds for a port (0 to 5), or null.
    virtual const CDegasCond* GetPortConditions(int unit, int port) const = 0;
};
void SetPrepUnitDegasSource(CPrepUnitDegasSource* source);
CPrepUnitDegasSource* GetPrepUnitDegasSource();

// The form of the conditions' layout (see above).
int DegasEditorTemplate(const CDegasCond& conditions);

class CDegasCondEditor : public CKVIEditor {
public:
    static constexpr std::uint16_t kLockMask = 35;
    static constexpr std::uint16_t kFileLockMask = 3;
    static constexpr double kSetPointPerLevel = 1000.0;  // µmHg per mmHg
    static constexpr int kPortCount = 6;

    CDegasCondEditor(int templateId, CDegasCond* conditions, CContainer* host);
    ~CDegasCondEditor() override;

    // The conditions take the values of a conditions file (its ramp kind
    // included); on failure the file's error is reported with the path.
    bool LoadFromFile(const CFileSpec& path);
    // Port 1 to 6 of a prep unit, or 0 for none (see above).
    bool TakePrepUnitPort(int unit, int port);
    // The vacuum set point field committed: the vacuum level follows.
    void OnVacuumSetPointChanged();

    void UpdateAllFields() override;
    // The step grid takes edits only while the sample is out of an analysis.
    void ReapplyOwnEnables(std::uint16_t state) override;
    double GetVacuumSetPoint() const { return m_vacuumSetPoint; }
    int GetChosenPort() const { return m_chosenPort; }
    CDegasCond* GetConditions() const { return m_conditions; }
    CDegasTableEditor* GetStepGrid() const { return m_grid; }
    CKVComboBoxField* GetPrepUnitCombo() const { return m_unitCombo; }
    CKVComboBoxField* GetPortCombo() const { return m_portCombo; }

private:
    void AddValueFields();
    void AddPrepUnitCombos();
    void ApplyInitialLocks();
    int OnPortComboChanged(zEvent*);

    CDegasCond* m_conditions;
    CStr m_fileText; // the file combo's text: the conditions' description
    CDegasTableEditor* m_grid = nullptr;
    CFileSelectComboField* m_fileCombo = nullptr;
    CKVComboBoxField* m_unitCombo = nullptr;
    CKVComboBoxField* m_portCombo = nullptr;
    CKVRadioField* m_backfillType = nullptr;
    int m_chosenPort = 0;
    double m_vacuumSetPoint = 0;
    bool m_setPointShown = false;
    // The conditions before the first port was taken.
    std::unique_ptr<CDegasCond> m_beforePorts;
};
