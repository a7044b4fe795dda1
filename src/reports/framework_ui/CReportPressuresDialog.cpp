/*
 * Registers the templates of the report pressure dialogs and implements their common part: a lower
 * and an upper bound and a list of points to leave out of a report. The constructor copies the
 * range's bounds into members that the edit fields work on, InitializeFields refreshes or disables
 * the points list, and CanAccept writes the bounds to the range. Whether the range is relative is
 * settled at construction and decides which pair of members is used from then on.
 */
#include "reports/framework_ui/CReportPressuresDialog.h"

#include <algorithm>

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "forms/CKVNumericEditField.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "reports/framework_ui/CReportInterpTableSubEditor.h"
#include "reports/framework_ui/CReportPressuresDialogBET.h"
#include "reports/framework_ui/CReportPressuresSubEdit.h"

namespace {

// Shared by both templates, because the constructor binds the same ids for bounds and points
// whichever template it is given.
void AddRangeAndPoints(ui::CTemplateBuilder& b)
{
    using D = CReportPressuresDialog;
    b.Static(D::kLowerLabel, 0, u"Lower pressure:"_s).Edit(D::kLower);
    b.Static(D::kUpperLabel, 0, u"Upper pressure:"_s).Edit(D::kUpper);
    b.Static(12919, 0, u"Points (ticked: left out of this report)"_s);
    b.Add(ui::EControlKind::Grid, CReportPressuresSubEdit::kGrid);
    b.Button(CReportPressuresSubEdit::kUseAll, 0, u"Use all"_s);
    b.Add(ui::EControlKind::PushButton, CReportPressuresSubEdit::kLeaveOutAll, 0, u"Leave out all"_s, true);
}

} // namespace

// Looks each template up first, so a repeated call leaves those already registered as they are.
void RegisterReportPressuresTemplates()
{
    if (!ui::FindDialogTemplate(CReportPressuresDialog::kTemplate)) {
        ui::CTemplateBuilder b(CReportPressuresDialog::kTemplate);
        AddRangeAndPoints(b);
        b.Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(CReportPressuresDialogBET::kTemplate)) {
        using RI = CReportInterpTableSubEditor;
        ui::CTemplateBuilder b(CReportPressuresDialogBET::kTemplate);
        AddRangeAndPoints(b);
        b.Check(CReportPressuresDialogBET::kInterpolate, 0, u"Interpolate at these pressures"_s);
        b.Add(ui::EControlKind::Grid, RI::kGrid);
        b.Button(RI::kInsert, 0, u"Insert"_s);
        b.Add(ui::EControlKind::PushButton, RI::kDelete, 0, u"Delete"_s, true);
        b.Add(ui::EControlKind::PushButton, RI::kAppend, 0, u"Append"_s, true);
        b.Add(ui::EControlKind::PushButton, RI::kClear, 0, u"Clear"_s, true);
        b.Button(RI::kPresets, 0, u"Surface area pressures..."_s);
        b.Ok().Cancel().Register();
    }
    RegisterSurfaceAreaPresetTemplate();
}

// All four bound members start from the range, but only the pair that matches its kind gets
// fields. The points may be null; m_points is then not created here, and InitializeFields deals
// with the idle controls.
CReportPressuresDialog::CReportPressuresDialog(ui::IWindow* parent, int templateId, CPressureTable* points,
                                               std::uint16_t reportId, const CStr& title, CPressureRange& range,
                                               bool highAbsolute, std::vector<CStr> captions)
    : CMessageFormDlg(parent, templateId, false, title), m_range(range), m_relative(range.IsRelative()),
      m_relLower(range.GetMinimum()), m_relUpper(range.GetMaximum()), m_absLower(range.GetMinimum()),
      m_absUpper(range.GetMaximum())
{
    // Relative bounds in the relative-pressure format, absolute ones in the
    // full-scale absolute format; both from 0 to that format's maximum, the
    // lower never above the upper.
    CKVNumericEditField<double>* lower = nullptr;
    CKVNumericEditField<double>* upper = nullptr;
    if (m_relative) {
        lower = new CKVNumericEditField<double>(kLower, &m_relLower, kLowerLabel);
        upper = new CKVNumericEditField<double>(kUpper, &m_relUpper, kUpperLabel);
        lower->SetLimits(0.0, DPressureRel::GetStaticFormatter().GetMaximum());
        upper->SetLimits(0.0, DPressureRel::GetStaticFormatter().GetMaximum());
    } else {
        lower = new CKVNumericEditField<double>(kLower, &m_absLower, kLowerLabel);
        upper = new CKVNumericEditField<double>(kUpper, &m_absUpper, kUpperLabel);
        lower->SetLimits(0.0, DPressureAbsFull::GetStaticFormatter().GetMaximum());
        upper->SetLimits(0.0, DPressureAbsFull::GetStaticFormatter().GetMaximum());
    }
    AddField(lower);
    AddField(upper);
    new CKVMinMaxSubEditor<double>(this, lower, upper, 0.0);
    if (points != nullptr)
        m_points = new CReportPressuresSubEdit(points, this, reportId, highAbsolute, std::move(captions));
}

CReportPressuresDialog::~CReportPressuresDialog() = default;

// The template has the points grid and its two buttons even when there are no points. No
// sub-editor serves them then, so they are disabled directly on the window.
bool CReportPressuresDialog::InitializeFields()
{
    const bool result = CMessageFormDlg::InitializeFields();
    if (m_points != nullptr) {
        m_points->Refresh();
    } else if (ui::IWindow* w = GetWnd()) {
        for (unsigned id : {CReportPressuresSubEdit::kGrid, CReportPressuresSubEdit::kUseAll,
                            CReportPressuresSubEdit::kLeaveOutAll})
            if (ui::IControl* c = w->FindControl(id))
                c->Enable(false);
    }
    return result;
}

// Reads the member that the lower field was bound to; the one of the other kind still holds its
// value from construction.
double CReportPressuresDialog::GetEditedLower() const
{
    return m_relative ? m_relLower.GetValue() : m_absLower.GetValue();
}

double CReportPressuresDialog::GetEditedUpper() const
{
    return m_relative ? m_relUpper.GetValue() : m_absUpper.GetValue();
}

// The base class decides first; if it refuses, the range keeps its bounds. The smaller value
// becomes the minimum whichever field it came from: 0.30 and 0.05 are stored as 0.05 to 0.30.
bool CReportPressuresDialog::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    m_range.SetMinimum(std::min(GetEditedLower(), GetEditedUpper()));
    m_range.SetMaximum(std::max(GetEditedLower(), GetEditedUpper()));
    return true;
}
