/*
 * Declares three modal dialogs that edit a script step in place, and the functions that run them.
 * Each dialog keeps a reference to the step, so the step must outlive it and changes while the
 * user clicks. Callers normally go through the run functions, which register the templates first
 * and report whether the step was edited and accepted.
 */
#pragma once
// The editors of the repeat start (template 30040), the conditional start
// (its template setting, 30000) and the store-recording step (30039).
// Fields are bound straight to the step's members; a snapshot taken when
// the editor opens undoes a cancel.

#include "forms/CKVFormDialog.h"

class CScrAnlRepeatStart;
class CScrAnlDoIfStart;
class CScrAnlStoreRecording;
class CScrRecordSet;

class CScrAnlRepeatStartEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30040;
    // The names ending in First open a run of consecutive ids: three kinds, sixteen pressure
    // sources, two vacuum sources. Template and fields both count from them.
    enum : unsigned {
        kCount = 15099,
        kKindFirst = 15100,
        kPressureValue = 15103,
        kPressureSourceFirst = 15104,
        kPressureSlope = 15121,
        kPressureParam1 = 15124,
        kPressureParam2 = 15126,
        kVacuumSourceFirst = 15128,
        kVacuumSlope = 15132,
        kVacuumParam1 = 15137,
        kVacuumParam2 = 15141,
        kVacuumValue = 15142,
        kVacuumSlopeLabel = 15130
    };
    CScrAnlRepeatStartEditor(ui::IWindow* parent, CScrAnlRepeatStart& step, bool editable);
    ~CScrAnlRepeatStartEditor() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void ApplyKind();

private:
    CScrAnlRepeatStart& m_step;
};

// Has no destructor of its own, since its snapshot belongs to RunDoIfStartEditor.
class CScrAnlDoIfStartEditor : public CMessageFormDlg {
public:
    CScrAnlDoIfStartEditor(ui::IWindow* parent, CScrAnlDoIfStart& step, bool editable);
    bool OnInitDialog() override;
    void OnCancel() override;
    void ApplyAlways();

private:
    CScrAnlDoIfStart& m_step;
    bool m_editable;
    // One radio position per input; the fields point here, so the array must live as long as they
    // do.
    std::uint16_t m_states[8] = {};
};

class CScrAnlStoreRecordingEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30039;
    // A channel's box is kFirstChannel plus its index.
    enum : unsigned { kName = 15002, kFirstChannel = 15005, kText33 = 1050, kText34 = 1052, kText35 = 1054 };
    CScrAnlStoreRecordingEdit(ui::IWindow* parent, CScrAnlStoreRecording& step, CScrRecordSet& set, bool isNew,
                              bool editable);
    ~CScrAnlStoreRecordingEdit() override;
    bool OnInitDialog() override;
    bool CanAccept() override;
    void OnCancel() override;
    // Channels 33 and 34 exclude each other: the one ticked last wins.
    void OnExclusiveChannel();

private:
    void EnableTexts();

    CScrAnlStoreRecording& m_step;
    CScrRecordSet& m_set;
    bool m_isNew;
    // Ticks as the last OnExclusiveChannel call left them.
    bool m_had33 = false;
    bool m_had34 = false;
};

void RegisterBlockStepTemplates();
bool RunRepeatStartEditor(CScrAnlRepeatStart& step, ui::IWindow* parent, bool editable);
bool RunDoIfStartEditor(CScrAnlDoIfStart& step, ui::IWindow* parent, bool editable);
bool RunStoreRecordingEditor(CScrAnlStoreRecording& step, CScrRecordSet& set, bool isNew, ui::IWindow* parent,
                             bool editable);
