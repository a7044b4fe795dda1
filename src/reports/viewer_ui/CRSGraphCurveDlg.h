#pragma once
// The curve dialog of a shown graph (template 1051): title, draw type,
// symbol, straight or smoothed line, point-label position, line and fill
// colours, pen style, fill pattern, default width and pattern boxes and
// the line width (1 to 9). The controls that do not apply to the chosen
// draw type are disabled (CurveDialogEnables). OK writes every value
// through the curve's setters, so linked curves follow.

#include <functional>

#include "forms/CKVFormDialog.h"
#include "reports/viewer/GraphInteraction.h"

class CKVComboBoxField;
class CKVField;
class CRSGraphCurveData;

class CRSGraphCurveDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1051;
    enum : unsigned {
        kTitle = 1509, kDrawType = 1510, kSymbol = 1511, kLineMode = 1512, kLabelPosition = 1514,
        kLineColour = 1515, kDefaultWidth = 1516, kWidth = 1518, kFillColour = 1519, kDefaultPattern = 1520,
        kPattern = 1521, kPenStyle = 1522
    };

    CRSGraphCurveDlg(ui::IWindow* parent, const CRSGraphCurveData& curve);
    static void RegisterTemplate();
    bool OnInitDialog() override;
    bool CanAccept() override;
    // Reads the controls and applies the enabling rules.
    void UpdateEnables();
    SCurveDialogState& State() { return m_state; }
    void Apply(CRSGraphCurveData& curve) const { ApplyCurveDialog(m_state, curve); }

    // The colour dialog (tests replace it); false keeps the colour.
    std::function<bool(std::int32_t&)> chooseColour;

private:
    void ReadControls();

    SCurveDialogState m_state;
    bool m_defaultWidth = true, m_defaultPattern = true;
    double m_width = 1;
    CKVComboBoxField* m_drawType = nullptr;
    CKVComboBoxField* m_symbol = nullptr;
    CKVComboBoxField* m_lineMode = nullptr;
    CKVComboBoxField* m_labelPosition = nullptr;
    CKVComboBoxField* m_penStyle = nullptr;
    CKVComboBoxField* m_pattern = nullptr;
    CKVField* m_lineColour = nullptr;
    CKVField* m_fillColour = nullptr;
    CKVField* m_defaultWidthBox = nullptr;
    CKVField* m_defaultPatternBox = nullptr;
    CKVField* m_widthField = nullptr;
};

class CModalDlgManager;

// Runs the dialog on behalf of the manager's window (null: none); true
// when it ended with OK and the settings were written back.
bool RunGraphCurveDialog(CRSGraphCurveData& curve, CModalDlgManager* manager);
