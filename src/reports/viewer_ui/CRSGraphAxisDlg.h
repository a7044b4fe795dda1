#pragma once
// The axis dialog of a shown graph (template 1052): automatic ends, the
// fixed ends (the range on screen for an automatic end), reversed, title,
// linear or logarithmic scale, major and minor grid, and the title and
// label fonts. The numeric ends are enabled while their automatic box is
// clear. On OK everything is written to the axis (the axis colour follows
// the label font's colour).

#include <functional>
#include <limits>

#include "forms/CKVFormDialog.h"
#include "foundation/SNumberFormat.h"
#include "foundation/TFormattedNumeric.h"
#include "foundation/TFormatter.h"
#include "reports/framework/ReportBasics.h"
#include "reports/viewer/GraphInteraction.h"

class CKVComboBoxField;
class CRSGraphAxisData;
class CRSGraphAxisView;

class CRSGraphAxisDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1052;
    enum : unsigned {
        kTitle = 1513, kScaleLinear = 1502, kScaleLog = 1503, kTitleFont = 1523, kLabelFont = 1524,
        kMajorGrid = 1525, kMinorGrid = 1526, kReversed = 1527, kAutoMaximum = 1528, kMaximum = 1529,
        kAutoMinimum = 1531, kMinimum = 1532
    };

    CRSGraphAxisDlg(ui::IWindow* parent, const CRSGraphAxisData& axis, const CRSGraphAxisView* view);
    static void RegisterTemplate();
    bool OnInitDialog() override;
    bool CanAccept() override;
    // Writes the accepted values into the axis.
    void Apply(CRSGraphAxisData& axis) const;

    SAxisDialogState& State() { return m_state; }
    std::function<bool(CReportFont&)> editFont;

private:
    // The ends are shown fixed with six decimals inside 0.001..1e9 and in
    // scientific form outside, so a logarithmic axis of low pressures reads
    // its minimum (not "0.000000") and keeps it through OK.
    static SNumberFormat RangeFormat();
    SAxisDialogState m_state;
    TFormatter<double> m_rangeFormatter{
        CCompositeUnit(), std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.0, RangeFormat(),
        RangeFormat()};
    TFormattedNumeric<double> m_minimumValue{m_rangeFormatter}, m_maximumValue{m_rangeFormatter};
    bool m_autoMaximum = false, m_autoMinimum = false, m_reversed = false;
    std::uint16_t m_scale = 0;
    CReportFont m_titleFont, m_labelFont;
    CKVComboBoxField* m_major = nullptr;
    CKVComboBoxField* m_minor = nullptr;
};

// Runs the dialog for the axis; true when the axis was changed.
class CModalDlgManager;

// Runs the dialog on behalf of the manager's window (null: none); true
// when it ended with OK and the settings were written back.
bool RunGraphAxisDialog(CRSGraphAxisData& axis, CRSGraphAxisView* view, CModalDlgManager* manager);
