#pragma once
// CGasAdsPressTableEditor: the page on which the user edits a target
// pressure table: the pressure-table grid (CPTable, control 1479) with the
// row buttons insert 2162, delete 2164, append 2163 and clear 2160. With
// the owning analysis conditions the grid is the target-table kind (6) and
// follows the conditions' absolute-pressure flag and their dose-column flag
// (field flag 1047); without them it is the plain kind (0).
//
// Locks: the status the other holders of the document answer decides. No
// answer changes nothing; the answer 2 (the holder takes no part) locks the
// fields with status 8 and leaves the grid editable; otherwise the answered
// status locks the fields, and statuses 1, 2 and 4 make the grid read-only
// (with field flag 8202 a status of 2 or 32 keeps it editable).

#include "conditions_ui/ConditionsPages.h"
#include "forms/Editor.h"

class CGasAdsAnalysisCond;
class CKVButtonField;
class CPTable;
class CPressureTable;

class CGasAdsPressTableEditor : public CKVIEditor, public IAbsolutePressurePage {
public:
    static constexpr unsigned kGridId = 1479;

    CGasAdsPressTableEditor(int templateId, CContainer* host, CPressureTable* table, Hub* hub, const CFileSpec& file,
                            CGasAdsAnalysisCond* conditions);
    ~CGasAdsPressTableEditor() override;

    void UpdateAllFields() override;
    // Makes the grid read-only or editable (see above for flag 8202).
    virtual void SetGridReadOnly(bool readOnly);
    // The grid shows absolute or relative pressures; the row buttons follow
    // the lock status.
    void ApplyPressureMode(bool absolute);
    void SetAbsolutePressureMode(bool absolute) override { ApplyPressureMode(absolute); }

    CPTable* GetGrid() const { return m_grid; }
    CPressureTable* GetTable() const { return m_table; }
    // The status the fields were last locked with (0: never).
    std::uint16_t GetLockState() const { return m_lockState; }

protected:
    // The status question; answers 0 when nobody answered.
    int AskState(std::uint16_t& code);
    void ApplyInitialLocks();

    CPressureTable* m_table;
    CPTable* m_grid = nullptr;
    CGasAdsAnalysisCond* m_conditions;
    CKVButtonField* m_insert = nullptr;
    CKVButtonField* m_delete = nullptr;
    CKVButtonField* m_append = nullptr;
    CKVButtonField* m_clear = nullptr;
    std::uint16_t m_lockState = 0;
};
