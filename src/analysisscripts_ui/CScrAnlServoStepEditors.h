#pragma once
// The editors of the two servo steps (templates 30051 analysis, 30050
// degas) and of the recording start (30036). Fields are bound straight to
// the step's members; a snapshot taken when the editor opens undoes a
// cancel. The value fields of a servo are enabled only while the servo is
// switched on; the recording start refuses OK without a channel (30097) or
// with channels that differ from a data block of the same name (30098).

#include "forms/CKVFormDialog.h"

class CScrAnlAnalysisSetServoStep;
class CScrAnlDegasSetServoStep;
class CScrAnlRecordStart;
class CScrRecordSet;

class CScrAnlAnalysisSetServoStepEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30051;
    enum : unsigned { kOff = 1200, kOn = 1201, kDose = 1202, kEvacuate = 1203, kTarget = 1205, kRate = 15150,
                      kTime = 15153, kOption = 15156 };
    CScrAnlAnalysisSetServoStepEditor(ui::IWindow* parent, CScrAnlAnalysisSetServoStep& step, bool editable);
    ~CScrAnlAnalysisSetServoStepEditor() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    // Enables the fields that belong to a switched-on servo.
    void UpdateLabels();

private:
    CScrAnlAnalysisSetServoStep& m_step;
};

class CScrAnlDegasSetServoStepEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30050;
    CScrAnlDegasSetServoStepEditor(ui::IWindow* parent, CScrAnlDegasSetServoStep& step, bool editable);
    ~CScrAnlDegasSetServoStepEditor() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void UpdateLabels();

private:
    CScrAnlDegasSetServoStep& m_step;
};

class CScrAnlRecordStartEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30036;
    enum : unsigned { kName = 15002, kInterval = 15003, kFirstChannel = 15005 };
    static constexpr int kNameLength = 32;

    // A step already in the script (not new) leaves the record set while
    // the editor is open and joins it again on OK or Cancel; a new step is
    // registered by the script when it is inserted.
    CScrAnlRecordStartEdit(ui::IWindow* parent, CScrAnlRecordStart& step, CScrRecordSet& set, bool isNew,
                           bool editable);
    ~CScrAnlRecordStartEdit() override;
    bool OnInitDialog() override;
    bool CanAccept() override;
    void OnCancel() override;
    // Channels 17 and 18 exclude each other: the one selected last wins.
    void OnExclusiveChannel();

private:
    CScrAnlRecordStart& m_step;
    CScrRecordSet& m_set;
    bool m_isNew;
    bool m_had17 = false;
    bool m_had18 = false;
};

void RegisterServoAndRecordTemplates();
bool RunAnalysisServoEditor(CScrAnlAnalysisSetServoStep& step, ui::IWindow* parent, bool editable);
bool RunDegasServoEditor(CScrAnlDegasSetServoStep& step, ui::IWindow* parent, bool editable);
bool RunRecordStartEditor(CScrAnlRecordStart& step, CScrRecordSet& set, bool isNew, ui::IWindow* parent,
                          bool editable);
