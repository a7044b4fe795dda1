#pragma once
// The editors of the elevator step (template 30055) and the degas
// temperature step (30054). Fields are bound straight to the step's
// members; a snapshot taken when the editor opens undoes a cancel.

#include "forms/CKVFormDialog.h"

#include <cstdint>

class CScrAnlMoveElevatorStep;
class CScrAnlSetDegasTempStep;

class CScrAnlMoveElevatorStepEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30055;
    enum : unsigned { kFirstMove = 1267, kFirstAction = 1273, kWait = 1291, kAllRaise = 1292, kAllLower = 1293,
                      kAllStop = 1294 };
    CScrAnlMoveElevatorStepEdit(ui::IWindow* parent, CScrAnlMoveElevatorStep& step, bool editable);
    ~CScrAnlMoveElevatorStepEdit() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    // Enables each elevator's actions while its box is ticked.
    void ApplyMoves();

private:
    void SetAll(std::int32_t action);
    CScrAnlMoveElevatorStep& m_step;
};

class CScrAnlSetDegasTempStepEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30054;
    enum : unsigned {
        kFirstSelected = 1168,
        kFirstHeatOn = 1180,
        kFirstRate = 1204,
        kFirstTarget = 1240,
        kWait = 1264,
        kSelectAll = 1265,
        kClearAll = 1266,
        kRateLabel = 1216,
        kTargetLabel = 1252
    };
    CScrAnlSetDegasTempStepEdit(ui::IWindow* parent, CScrAnlSetDegasTempStep& step, bool editable);
    ~CScrAnlSetDegasTempStepEdit() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    // Heat is enabled for a selected port, target and rate for a heating one.
    void ApplyPorts();

private:
    CScrAnlSetDegasTempStep& m_step;
};

void RegisterOutputStepTemplates();
bool RunElevatorEditor(CScrAnlMoveElevatorStep& step, ui::IWindow* parent, bool editable);
bool RunDegasTempEditor(CScrAnlSetDegasTempStep& step, ui::IWindow* parent, bool editable);
