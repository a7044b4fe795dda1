/*
 * Edits one graph axis on copies, so the axis itself changes only in Apply. The constructor reads
 * the axis into m_state and into members bound to the fields, and CanAccept gathers those members
 * and the two grid lists back into m_state. RunGraphAxisDialog ties the steps together and calls
 * Apply only when the run succeeded and the scope does not report the window gone.
 */
#include "reports/viewer_ui/CRSGraphAxisDlg.h"

#include "reports/viewer_ui/CModalDlgManager.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/ResourceTexts.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"

namespace {
// Grid styles: none, solid, dotted.
constexpr int kTextGridFirst = 2897;
constexpr int kGridStyles = 3;
} // namespace

void CRSGraphAxisDlg::RegisterTemplate()
{
    // The constructor calls this for each dialog it makes; the test lets just the first call build
    // the template.
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"Axis"_s);
    b.Static(0, 0, u"Title:"_s).Edit(kTitle, true);
    b.Group(1500, 0, u"Scale"_s);
    b.Radio(kScaleLinear, 0, u"Linear"_s).InGroup(1500);
    b.Radio(kScaleLog, 0, u"Logarithmic"_s).InGroup(1500);
    b.Check(kAutoMinimum, 0, u"Automatic minimum"_s);
    b.Static(0, 0, u"Minimum:"_s).Edit(kMinimum, true);
    b.Check(kAutoMaximum, 0, u"Automatic maximum"_s);
    b.Static(0, 0, u"Maximum:"_s).Edit(kMaximum, true);
    b.Check(kReversed, 0, u"Reversed"_s);
    b.Static(0, 0, u"Major grid:"_s).Add(ui::EControlKind::ComboBox, kMajorGrid, 0, CStr(), true);
    b.Static(0, 0, u"Minor grid:"_s).Add(ui::EControlKind::ComboBox, kMinorGrid, 0, CStr(), true);
    b.Button(kTitleFont, 0, u"Title font..."_s);
    b.Button(kLabelFont, 0, u"Label font..."_s);
    b.Ok().Cancel().Register();
}

CRSGraphAxisDlg::CRSGraphAxisDlg(ui::IWindow* parent, const CRSGraphAxisData& axis, const CRSGraphAxisView* view)
    : CKVFormDialog(parent, kTemplate), m_state(ReadAxisDialog(axis, view)), m_titleFont(axis.titleFont),
      m_labelFont(axis.scaleFont)
{
    RegisterTemplate();
    // The check, radio and numeric fields work on these members rather than on m_state, so until
    // CanAccept copies them across, m_state still holds the values read from the axis.
    m_autoMaximum = m_state.autoMaximum;
    m_autoMinimum = m_state.autoMinimum;
    m_reversed = m_state.reversed;
    m_scale = static_cast<std::uint16_t>(m_state.scale);
    AddField(new CKVTextEditField(kTitle, &m_state.title, 255));
    AddField(new CKVRadioField(kScaleLinear, kScaleLog, &m_scale));
    auto* autoMin = new CKVCheckField(kAutoMinimum, &m_autoMinimum);
    auto* autoMax = new CKVCheckField(kAutoMaximum, &m_autoMaximum);
    m_minimumValue.SetValue(m_state.minimum);
    m_maximumValue.SetValue(m_state.maximum);
    auto* minimum = new CKVNumericEditField<double>(kMinimum, &m_minimumValue);
    auto* maximum = new CKVNumericEditField<double>(kMaximum, &m_maximumValue);
    // Both forms are read back: digits, the decimal point and an exponent.
    for (CKVNumericEditField<double>* f : {minimum, maximum})
        f->SetCharMask(0x80);
    AddField(autoMin);
    AddField(minimum);
    AddField(autoMax);
    AddField(maximum);
    autoMin->EnableWhenUnchecked(minimum);
    autoMax->EnableWhenUnchecked(maximum);
    AddField(new CKVCheckField(kReversed, &m_reversed));
    m_major = new CKVComboBoxField(kMajorGrid);
    m_minor = new CKVComboBoxField(kMinorGrid);
    AddField(m_major);
    AddField(m_minor);
    CKVField* titleFont = AddField(new CKVButtonField(kTitleFont));
    CKVField* labelFont = AddField(new CKVButtonField(kLabelFont));
    editFont = [](CReportFont& f) { return EditReportFont(f); };
    // The font is edited in the copy f, so a cancelled font dialog leaves m_titleFont as it was.
    // An accepted font still waits in the member until Apply, and cancelling the axis dialog drops
    // it. editFont is looked up at the click, so a function assigned after construction is the one
    // used, and an empty one makes the button do nothing.
    titleFont->AddCallback(evClicked, this, [this](zEvent*) {
        CReportFont f = m_titleFont;
        if (editFont && editFont(f))
            m_titleFont = f;
        return 0;
    });
    labelFont->AddCallback(evClicked, this, [this](zEvent*) {
        CReportFont f = m_labelFont;
        if (editFont && editFont(f))
            m_labelFont = f;
        return 0;
    });
}

// For example 250 is shown as 250.000000, while 0.0000024 lies under the lower bound of 0.001 and
// turns scientific; with six fixed decimals it would be cut to 0.000002.
SNumberFormat CRSGraphAxisDlg::RangeFormat()
{
    SNumberFormat f;
    f.width = 14;
    f.digits = 6;
    f.notation = SNumberFormat::kByMagnitude;
    f.upperBound = 1.0e9;
    f.lowerBound = 1.0e-3;
    f.scientificDigits = 6;
    return f;
}

bool CRSGraphAxisDlg::OnInitDialog()
{
    if (!CKVFormDialog::OnInitDialog())
        return false;
    // The entries are added in resource order, so the list index is the grid style itself: 0 takes
    // text 2897, 1 takes 2898 and 2 takes 2899.
    for (CKVComboBoxField* combo : {m_major, m_minor}) {
        for (int i = 0; i < kGridStyles; ++i)
            combo->AddString(CStr(FindResourceText(kTextGridFirst + i)));
    }
    // A style outside 0 to 2 selects nothing here instead of passing a bad index to the list.
    if (m_state.majorGrid >= 0 && m_state.majorGrid < kGridStyles)
        m_major->SetSelection(m_state.majorGrid, true);
    if (m_state.minorGrid >= 0 && m_state.minorGrid < kGridStyles)
        m_minor->SetSelection(m_state.minorGrid, true);
    return true;
}

bool CRSGraphAxisDlg::CanAccept()
{
    // When the base class refuses, m_state is left untouched and the dialog's earlier values
    // stand.
    if (!CKVFormDialog::CanAccept())
        return false;
    m_state.autoMaximum = m_autoMaximum;
    m_state.autoMinimum = m_autoMinimum;
    m_state.reversed = m_reversed;
    m_state.scale = m_scale;
    m_state.minimum = m_minimumValue.GetValue();
    m_state.maximum = m_maximumValue.GetValue();
    const ui::IWindow* w = GetWnd();
    // The grid choice is asked of the live control first; without a window or control the field's
    // own selection is used.
    const ui::IControl* major = w ? w->FindControl(kMajorGrid) : nullptr;
    const ui::IControl* minor = w ? w->FindControl(kMinorGrid) : nullptr;
    m_state.majorGrid = major ? major->GetCurSel() : m_major->GetSelection();
    m_state.minorGrid = minor ? minor->GetCurSel() : m_minor->GetSelection();
    return true;
}

void CRSGraphAxisDlg::Apply(CRSGraphAxisData& axis) const
{
    ApplyAxisDialog(m_state, axis);
    axis.titleFont = m_titleFont;
    axis.scaleFont = m_labelFont;
    // Set on every OK, whether or not the label font was edited, so a grid colour that differed
    // from the label font's colour is replaced.
    axis.gridColor = static_cast<std::int32_t>(MakeReportColor(m_labelFont.red, m_labelFont.green, m_labelFont.blue));
}

bool RunGraphAxisDialog(CRSGraphAxisData& axis, CRSGraphAxisView* view, CModalDlgManager* manager)
{
    // The dialog is declared before the scope and so outlives it: the scope, which holds a
    // reference to the dialog, unregisters from the manager first.
    CRSGraphAxisDlg dialog(nullptr, axis, view);
    const CModalDlgManager::CScope shown(manager, dialog);
    if (!dialog.RunModal() || shown.IsWindowGone())
        return false;
    dialog.Apply(axis);
    return true;
}
