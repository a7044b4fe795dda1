/*
 * Edits one curve through a state copy. The constructor fills m_state from the curve, OnInitDialog
 * loads the lists from it, and a change of draw type, line mode, either default box or the width
 * runs UpdateEnables, which reads the controls back and greys those that do not apply. The colour
 * buttons write straight into m_state. CanAccept takes a last reading, and RunGraphCurveDialog
 * then applies the state to the curve.
 */
#include "reports/viewer_ui/CRSGraphCurveDlg.h"

#include <QColorDialog>

#include <cmath>

#include "reports/viewer_ui/CModalDlgManager.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/ResourceTexts.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/CurveDefaults.h"

namespace {

// List texts: draw types, line modes, symbols, pen styles, fill patterns,
// label positions.
struct SCurveList {
    // Resource text ids, both ends included. The entry at index i shows text first + i, so the
    // index serves as the stored value: draw types 2860 to 2863 stand for 0 to 3. Reordering the
    // texts would change what a stored value means.
    int first, last;
};
constexpr SCurveList kDrawTypes{2860, 2863}, kLineModes{2864, 2865}, kSymbols{2866, 2875}, kPenStyles{2876, 2880},
    kPatterns{2881, 2887}, kLabelPositions{2888, 2896};

// Takes the live control's selection if there is one, else the field's, and 0 when the field is
// null too.
int ComboValue(const CKVBaseView& view, unsigned id, CKVComboBoxField* field)
{
    const ui::IWindow* w = view.GetWnd();
    const ui::IControl* c = w ? w->FindControl(id) : nullptr;
    return c ? c->GetCurSel() : (field ? field->GetSelection() : 0);
}

void Fill(CKVComboBoxField* combo, SCurveList list, int selected)
{
    for (int t = list.first; t <= list.last; ++t)
        combo->AddString(CStr(FindResourceText(t)));
    // The highest valid index is last - first: for the patterns 2887 - 2881 = 6, so 0 to 6 are
    // selected, while -1 or 7 fills the list and selects nothing.
    if (selected >= 0 && selected <= list.last - list.first)
        combo->SetSelection(selected, true);
}

} // namespace

void CRSGraphCurveDlg::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    // The label id lets UpdateEnables find the caption and grey it with its list. The draw type
    // passes 0 because its list is never disabled.
    auto combo = [](ui::CTemplateBuilder& b, unsigned label, const char16_t* caption, unsigned id) {
        b.Static(label, 0, CStr(caption)).Add(ui::EControlKind::ComboBox, id, 0, CStr(), true);
    };
    ui::CTemplateBuilder b(kTemplate, 0, u"Curve"_s);
    b.Static(0, 0, u"Title:"_s).Edit(kTitle, true);
    combo(b, 0, u"Draw as:", kDrawType);
    combo(b, 1540, u"Symbol:", kSymbol);
    combo(b, 1543, u"Line:", kLineMode);
    combo(b, 1539, u"Point labels:", kLabelPosition);
    b.Button(kLineColour, 0, u"Line colour..."_s);
    combo(b, 1541, u"Pen style:", kPenStyle);
    b.Check(kDefaultWidth, 0, u"Default width"_s);
    b.Static(1517, 0, u"Width:"_s).Edit(kWidth, true);
    b.Check(kDefaultPattern, 0, u"Default fill pattern"_s);
    combo(b, 1542, u"Fill pattern:", kPattern);
    b.Button(kFillColour, 0, u"Fill colour..."_s);
    b.Ok().Cancel().Register();
}

CRSGraphCurveDlg::CRSGraphCurveDlg(ui::IWindow* parent, const CRSGraphCurveData& curve)
    : CKVFormDialog(parent, kTemplate), m_state(ReadCurveDialog(curve))
{
    RegisterTemplate();
    m_defaultWidth = m_state.defaultWidth;
    m_defaultPattern = m_state.defaultPattern;
    // Brings a stored width into the field's limits, so 0 becomes 1 and 12 becomes 9. ReadControls
    // later copies this value into m_state, replacing the one read from the curve.
    m_width = std::clamp(m_state.width, 1, 9);
    AddField(new CKVTextEditField(kTitle, &m_state.title, 255));
    m_drawType = new CKVComboBoxField(kDrawType);
    m_symbol = new CKVComboBoxField(kSymbol);
    m_lineMode = new CKVComboBoxField(kLineMode);
    m_labelPosition = new CKVComboBoxField(kLabelPosition);
    m_penStyle = new CKVComboBoxField(kPenStyle);
    m_pattern = new CKVComboBoxField(kPattern);
    for (CKVComboBoxField* c : {m_drawType, m_symbol, m_lineMode, m_labelPosition, m_penStyle, m_pattern})
        AddField(c);
    m_lineColour = AddField(new CKVButtonField(kLineColour));
    m_fillColour = AddField(new CKVButtonField(kFillColour));
    m_defaultWidthBox = AddField(new CKVCheckField(kDefaultWidth, &m_defaultWidth));
    m_defaultPatternBox = AddField(new CKVCheckField(kDefaultPattern, &m_defaultPattern));
    auto* width = new CKVNumericEditField<double>(kWidth, &m_width, 1, 0);
    width->SetLimits(1, 9);
    m_widthField = AddField(width);
    chooseColour = [](std::int32_t& colour) {
        // Red sits in the low byte, then green, then blue: 0xFF8000 gives red 0, green 128, blue
        // 255. The result is packed the same way below. A cancelled colour dialog returns an
        // invalid colour, and the caller's value stays unwritten.
        const QColor start(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        const QColor chosen = QColorDialog::getColor(start);
        if (!chosen.isValid())
            return false;
        colour = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
        return true;
    };
    // The choice goes directly into m_state, which is enough because ReadControls does not touch
    // the colours; the curve sees it only through Apply.
    m_lineColour->AddCallback(evClicked, this, [this](zEvent*) {
        if (chooseColour)
            chooseColour(m_state.lineColour);
        return 0;
    });
    m_fillColour->AddCallback(evClicked, this, [this](zEvent*) {
        if (chooseColour)
            chooseColour(m_state.fillColour);
        return 0;
    });
    // Only the controls wired below rerun the rules at once. A new symbol, label position, pen
    // style or pattern enters m_state at the next ReadControls, at the latest in CanAccept.
    auto reenable = [this](zEvent*) {
        UpdateEnables();
        return 0;
    };
    m_drawType->AddCallback(evSelChanged, this, reenable);
    m_lineMode->AddCallback(evSelChanged, this, reenable);
    m_defaultWidthBox->AddCallback(evClicked, this, reenable);
    m_defaultPatternBox->AddCallback(evClicked, this, reenable);
    m_widthField->AddCallback(evValueCommitted, this, reenable);
}

bool CRSGraphCurveDlg::OnInitDialog()
{
    if (!CKVFormDialog::OnInitDialog())
        return false;
    // The lists must be filled and selected before UpdateEnables, which reads them back into
    // m_state; run on empty lists, it would overwrite the curve's values.
    Fill(m_drawType, kDrawTypes, m_state.drawType);
    Fill(m_symbol, kSymbols, m_state.symbol);
    Fill(m_lineMode, kLineModes, m_state.lineMode);
    Fill(m_labelPosition, kLabelPositions, m_state.labelPosition);
    Fill(m_penStyle, kPenStyles, m_state.penStyle);
    Fill(m_pattern, kPatterns, m_state.pattern);
    UpdateEnables();
    return true;
}

void CRSGraphCurveDlg::ReadControls()
{
    m_state.drawType = ComboValue(*this, kDrawType, m_drawType);
    m_state.symbol = ComboValue(*this, kSymbol, m_symbol);
    m_state.lineMode = ComboValue(*this, kLineMode, m_lineMode);
    m_state.labelPosition = ComboValue(*this, kLabelPosition, m_labelPosition);
    m_state.penStyle = ComboValue(*this, kPenStyle, m_penStyle);
    m_state.pattern = ComboValue(*this, kPattern, m_pattern);
    m_state.defaultWidth = m_defaultWidth;
    m_state.defaultPattern = m_defaultPattern;
    // The field is bound to a double while the state holds whole widths, so the value is rounded
    // to the nearest: 2.6 gives 3.
    m_state.width = static_cast<int>(std::lround(m_width));
}

void CRSGraphCurveDlg::UpdateEnables()
{
    // The rules are worked out from m_state, so it is refreshed first. Whether the default line
    // width is 1 is passed separately, as it comes from the shared curve defaults and not from
    // this curve.
    ReadControls();
    const SCurveDialogEnables e = CurveDialogEnables(m_state, GetCurveDefaults().lineWidth == 1);
    m_lineMode->Enable(e.lineMode);
    m_symbol->Enable(e.symbol);
    m_lineColour->Enable(e.lineColour);
    m_penStyle->Enable(e.penStyle);
    m_defaultPatternBox->Enable(e.defaultPattern);
    m_pattern->Enable(e.pattern);
    // The fill colour has no rule of its own and follows the pattern list.
    m_fillColour->Enable(e.pattern);
    m_defaultWidthBox->Enable(e.defaultWidth);
    m_widthField->Enable(e.width);
    m_labelPosition->Enable(e.labelPosition);
    // Each list's label greys with it.
    if (ui::IWindow* w = GetWnd()) {
        // These ids repeat the label ids given in RegisterTemplate, so the two places must change
        // together. A label that is not found is skipped.
        const std::pair<unsigned, bool> labels[] = {{1539, e.labelPosition}, {1540, e.symbol},   {1541, e.penStyle},
                                                    {1542, e.pattern},       {1543, e.lineMode}, {1517, e.width}};
        for (const auto& [id, on] : labels)
            if (ui::IControl* label = w->FindControl(id))
                label->Enable(on);
    }
}

bool CRSGraphCurveDlg::CanAccept()
{
    if (!CKVFormDialog::CanAccept())
        return false;
    ReadControls();
    return true;
}

bool RunGraphCurveDialog(CRSGraphCurveData& curve, CModalDlgManager* manager)
{
    CRSGraphCurveDlg dialog(nullptr, curve);
    const CModalDlgManager::CScope shown(manager, dialog);
    // The curve may have been destroyed along with the window, so it must not be touched when the
    // scope reports the window gone.
    if (!dialog.RunModal() || shown.IsWindowGone())
        return false;
    dialog.Apply(curve);
    return true;
}
