/*
 * Runs the modal dialog for one unit's live-graph options, from reading the stored options to
 * writing them back and rebuilding the unit's graphs. The dialog works on its own copy, filled
 * into the controls at the start and read back on acceptance. One static record of the open dialog
 * and its owner blocks a second dialog and lets the owner's teardown end the first.
 */
#include "analysis_ui/CLiveGraphOptionsDlg.h"

#include "analysis_ui/CLiveGraphStatusView.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"

namespace {
enum : int {
    kTextOptionsCaption = 39533, kTextThermTrans = 39534, kTextPressureAxis = 39535, kTextAbsolute = 39536,
    kTextRelative = 39537, kTextPressureScale = 39538, kTextLinear = 39539, kTextLogarithmic = 39540,
};
constexpr unsigned kAxisGroup = 12806;
constexpr unsigned kScaleGroup = 12807;
// The result of a dialog ended because its analysis window went.
constexpr int kResultViewGone = 8;

// The open options dialog (one at a time: it is modal) and its owner.
struct SOpenOptions {
    CLiveGraphOptionsDlg* dialog = nullptr;
    const void* owner = nullptr;
};
SOpenOptions& OpenOptions()
{
    static SOpenOptions open;
    return open;
}
} // namespace

void CLiveGraphOptionsDlg::RegisterTemplate()
{
    ui::CTemplateBuilder b(kTemplate, kTextOptionsCaption);
    b.Check(kThermTrans, kTextThermTrans);
    b.Group(kAxisGroup, kTextPressureAxis);
    b.Radio(kAbsolute, kTextAbsolute).InGroup(kAxisGroup);
    b.Radio(kRelative, kTextRelative).InGroup(kAxisGroup);
    b.Group(kScaleGroup, kTextPressureScale);
    b.Radio(kLinear, kTextLinear).InGroup(kScaleGroup);
    b.Radio(kLogarithmic, kTextLogarithmic).InGroup(kScaleGroup);
    b.Ok().Cancel().Register();
}

CLiveGraphOptionsDlg::CLiveGraphOptionsDlg(ui::IWindow* parent, const SLiveGraphOptions& options,
                                           bool thermalTranspirationAvailable)
    : CMessageFormDlg(parent, kTemplate), m_options(options), m_available(thermalTranspirationAvailable)
{
}

bool CLiveGraphOptionsDlg::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (ui::IWindow* w = GetWnd()) {
        if (ui::IControl* c = w->FindControl(kThermTrans)) {
            c->SetCheck(m_options.thermalTranspiration ? 1 : 0);
            c->Show(m_available);
        }
        // Relative with a logarithmic scale, for example, checks 12803 here and 12805 below.
        if (ui::IControl* c = w->FindControl(m_options.relative ? kRelative : kAbsolute))
            c->SetCheck(1);
        if (ui::IControl* c = w->FindControl(m_options.linear ? kLinear : kLogarithmic))
            c->SetCheck(1);
    }
    return ok;
}

bool CLiveGraphOptionsDlg::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    ui::IWindow* w = GetWnd();
    if (!w)
        return true;
    auto checked = [w](unsigned id) {
        ui::IControl* c = w->FindControl(id);
        return c && c->GetCheck() != 0;
    };
    // A hidden box is not read, so the value passed in survives OK.
    if (m_available)
        m_options.thermalTranspiration = checked(kThermTrans);
    // A button that is not found counts as unchecked, which leaves absolute pressure and a linear
    // scale.
    m_options.relative = checked(kRelative);
    m_options.linear = !checked(kLogarithmic);
    return true;
}

bool ShowLiveGraphOptions(int unitNumber, const CGasAnalysisSamplesData& samples, const void* owner)
{
    // The modal loop still handles events, so a second request can arrive here while the first
    // dialog is open.
    if (OpenOptions().dialog)
        return false;
    const bool available = IsLiveGraphThermTransAvailable(samples);
    CLiveGraphOptionsDlg dialog(nullptr, ReadLiveGraphOptions(unitNumber, available), available);
    // The record points at a local object, so it has to be emptied once the loop ends, before this
    // function returns.
    OpenOptions() = SOpenOptions{&dialog, owner};
    const bool ok = dialog.RunModal();
    OpenOptions() = SOpenOptions{};
    // Ended because the analysis window went: the samples may be gone too.
    if (!ok)
        return false;
    // Availability was worked out before the loop, so the samples are not read again here.
    WriteLiveGraphOptions(unitNumber, dialog.GetOptions(), available);
    CLiveGraphStatusView::RebuildUnit(unitNumber);
    return true;
}

void EndLiveGraphOptions(const void* owner)
{
    // This only ends the modal loop; ShowLiveGraphOptions then clears the record and returns false
    // without storing.
    const SOpenOptions open = OpenOptions();
    if (!open.dialog || open.owner != owner)
        return;
    if (ui::IWindow* w = open.dialog->GetWnd())
        w->EndModal(kResultViewGone);
}
