#pragma once
// The modal editors of the wait and comment steps (templates 30056 and
// 30035). Fields write straight into the step's members; a snapshot taken
// when the editor opens undoes a cancel, so a cancelled editor leaves the
// step byte for byte as it was. With the editable flag 0 the OK button is
// disabled: the dialog can only be cancelled.

#include "forms/CKVFormDialog.h"

#include <vector>

class CScrAnlWaitStep;
class CScrAnlCommentStep;
class CKVField;

class CWaitStepEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30056;
    enum : unsigned {
        kKindFirst = 1300, kMinutes = 1320, kSeconds = 1321, kPrompt = 1322, kPressure = 1323,
        kPressureTimed = 1324, kPressureTimeLimit = 1325, kSlopeTimeLimit = 1326, kPressureSlope = 1328,
        kHeaterTarget = 1330, kHeaterTargetTimed = 1331, kHeaterTimeLimit = 1336, kTempSlopeTimeLimit = 1337,
        kHeater = 1339, kTempSlope = 1341, kGaugeFirst = 1343, kDirectionFirst = 1349, kDirectionTimedFirst = 1351,
    };
    // The kind of a kind button (1300..1306: 0..6, 1309..1312: 7..10), -1 for the two labels.
    static int KindOfButton(unsigned id);
    static unsigned ButtonOfKind(int kind);

    CWaitStepEditor(ui::IWindow* parent, CScrAnlWaitStep& step, bool editable);
    ~CWaitStepEditor() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    // Enables the value fields of the step's kind and disables the others.
    void ApplyKind();
    // Names the chosen gauge's pressure unit in the pressure labels.
    void ApplyGauge();

private:
    CScrAnlWaitStep& m_step;
};

class CScrAnlCommentStepEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30035;
    static constexpr unsigned kText = 1001;
    CScrAnlCommentStepEdit(ui::IWindow* parent, CScrAnlCommentStep& step, bool editable);
    void OnCancel() override;

private:
    CScrAnlCommentStep& m_step;
};

// Declares templates 30035 and 30056 (once per process).
void RegisterStepEditorTemplates();
// Runs an editor modally; true when the user accepted. The step carries one
// snapshot while the editor is open.
bool RunWaitStepEditor(CScrAnlWaitStep& step, ui::IWindow* parent, bool editable);
bool RunCommentStepEditor(CScrAnlCommentStep& step, ui::IWindow* parent, bool editable);
