/*
 * Builds, fills, runs and reads back the modal settings dialogs for a servo and a heater. The run
 * functions hand a make and a read function to one shared loop, which shows the window until its
 * values are accepted or the user leaves it. Filling and reading a field use the same quantity
 * formatter, so a value is parsed by the rules it was shown with, and the caller's settings change
 * only once the fields have been accepted.
 */
#include "manualcontrol_ui/MCSettingsDialogWindows.h"

#include <algorithm>

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "manualcontrol_ui/CMCDialogEnd.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

namespace {
enum : int {
    kTextServoTitle = 39001, kTextHeaterTitle = 39002, kTextPerMinute = 39006, kTextTargetPressure = 39007,
    kTextTargetTemp = 39008, kTextRamp = 39009, kTextHold = 39010, kTextFollow = 39011, kTextLimits = 39012,
};
constexpr unsigned kServoLabel = 1051, kRampLabel = 150;

void SetText(ui::IWindow& w, unsigned id, const CStr& text)
{
    if (ui::IControl* c = w.FindControl(id))
        c->SetText(text);
}

CStr GetText(ui::IWindow& w, unsigned id)
{
    ui::IControl* c = w.FindControl(id);
    return c ? c->GetText() : CStr();
}

// T names the quantity whose formatter parses the text, checks it and prints the limits in the
// message. value is written only on success and error only on failure.
template <typename T>
bool ReadValue(ui::IWindow& w, unsigned id, double& value, CStr& error)
{
    const auto& f = T::GetStaticFormatter();
    double v = 0.0;
    if (f.ParseText(GetText(w, id), v) && f.IsInRange(v)) {
        // A value that shows as the limit is taken as the limit: "925.04" reads
        // as 925.0 at one decimal, and the analyzer must not be sent more.
        value = std::clamp(v, f.GetMinimum(), f.GetMaximum());
        return true;
    }
    error = (FormatFromResource(kTextLimits) % f.FormatEdit(f.GetMinimum()) % f.FormatEdit(f.GetMaximum())).Str();
    return false;
}
} // namespace

namespace mcdialogs {

// Both make functions call this first; the flag lets the templates register only once.
void RegisterTemplates()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::CTemplateBuilder servo(kServoTemplate, kTextServoTitle);
    servo.Static(kServoLabel, kTextTargetPressure).Edit(kServoTarget).Unit(kServoUnit);
    servo.Radio(kServoModeHold, kTextHold).Radio(kServoModeFollow, kTextFollow).Ok().Cancel().Register();
    ui::CTemplateBuilder degas(kDegasServoTemplate, kTextServoTitle);
    degas.Static(kServoLabel, kTextTargetPressure).Edit(kServoTarget).Unit(kServoUnit).Ok().Cancel().Register();
    // No title here: it carries the port number, which MakeHeaterWindow fills in.
    ui::CTemplateBuilder heater(kHeaterTemplate, 0, CStr());
    heater.Static(kHeaterTargetLabel, kTextTargetTemp).Edit(kHeaterTarget).Unit(kHeaterTargetUnit);
    heater.Static(kRampLabel, kTextRamp).Edit(kHeaterRamp).Unit(kHeaterRampUnit).Ok().Cancel().Register();
}

std::unique_ptr<ui::IWindow> MakeServoWindow(const SMCServoSettings& s, ui::IWindow* parent)
{
    RegisterTemplates();
    auto w = ui::CreateDialogWindow(s.degas ? kDegasServoTemplate : kServoTemplate, parent);
    if (!w)
        return w;
    // The degas servo uses another formatter, and ReadServoWindow must pick by the same flag; the
    // target and unit ids are the same in both templates.
    if (s.degas) {
        const auto& f = DMCServoTarget0::GetStaticFormatter();
        SetText(*w, kServoTarget, f.FormatEdit(s.target));
        SetText(*w, kServoUnit, f.GetUnitsText());
    } else {
        const auto& f = DMCServoTarget::GetStaticFormatter();
        SetText(*w, kServoTarget, f.FormatEdit(s.target));
        SetText(*w, kServoUnit, f.GetUnitsText());
        // A mode other than 0 shows as follow and reads back as 1.
        if (ui::IControl* c = w->FindControl(s.mode != 0 ? kServoModeFollow : kServoModeHold))
            c->SetCheck(1);
    }
    return w;
}

std::unique_ptr<ui::IWindow> MakeHeaterWindow(const SMCHeaterSettings& s, ui::IWindow* parent)
{
    RegisterTemplates();
    auto w = ui::CreateDialogWindow(kHeaterTemplate, parent);
    if (!w)
        return w;
    w->SetTitle((FormatFromResource(kTextHeaterTitle) % s.port).Str());
    const auto& t = DJQTempTarget::GetStaticFormatter();
    SetText(*w, kHeaterTarget, t.FormatEdit(s.target));
    SetText(*w, kHeaterTargetUnit, t.GetUnitsText());
    SetText(*w, kHeaterRamp, DHeaterRate::GetStaticFormatter().FormatEdit(s.ramp));
    SetText(*w, kHeaterRampUnit, (FormatFromResource(kTextPerMinute) % t.GetUnitsText()).Str());
    return w;
}

// s.degas must be as it was when the window was made. For the degas servo the mode is left as it
// came, since its template has no mode pair.
bool ReadServoWindow(ui::IWindow& w, SMCServoSettings& s, CStr& error)
{
    double target = 0.0;
    const bool ok = s.degas ? ReadValue<DMCServoTarget0>(w, kServoTarget, target, error)
                            : ReadValue<DMCServoTarget>(w, kServoTarget, target, error);
    if (!ok)
        return false;
    s.target = target;
    if (!s.degas) {
        ui::IControl* follow = w.FindControl(kServoModeFollow);
        s.mode = follow && follow->GetCheck() == 1 ? 1 : 0;
    }
    return true;
}

bool ReadHeaterWindow(ui::IWindow& w, SMCHeaterSettings& s, CStr& error)
{
    double target = 0.0, ramp = 0.0;
    // The target is read first and a refusal stops there, so error names the limits of the first
    // field refused. Neither value is stored unless both are accepted.
    if (!ReadValue<DJQTempTarget>(w, kHeaterTarget, target, error) ||
        !ReadValue<DHeaterRate>(w, kHeaterRamp, ramp, error))
        return false;
    s.target = target;
    s.ramp = ramp;
    return true;
}

namespace {
template <typename S, typename Make, typename Read>
bool RunDialog(S& settings, Make make, Read read)
{
    auto w = make(settings, nullptr);
    if (!w)
        return false;
    CMCDialogEnd end(*w);
    // The same window is run again after a refusal, without refilling its fields. Any result other
    // than OK, or a window that is gone, ends in false with settings untouched.
    while (w->Exists() && w->RunModal() == static_cast<int>(ui::kIdOk)) {
        CStr error;
        // A copy, so that members the dialog does not edit, such as the heater's port, are carried
        // over.
        S chosen = settings;
        if (read(*w, chosen, error)) {
            settings = chosen;
            return true;
        }
        CUserMessage::ShowError(error);
    }
    return false;
}
} // namespace

bool RunServoDialog(SMCServoSettings& settings)
{
    return RunDialog(settings, &MakeServoWindow, &ReadServoWindow);
}

bool RunHeaterDialog(SMCHeaterSettings& settings)
{
    return RunDialog(settings, &MakeHeaterWindow, &ReadHeaterWindow);
}

} // namespace mcdialogs
