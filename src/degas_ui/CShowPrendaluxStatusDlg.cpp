/*
 * Shows the state of a degas unit's ports and sends the user's commands to the unit. The setters
 * take new values for one port and store or show them; PressButton goes the other way, asks where
 * needed and calls the unit. Temperatures are kept as numbers, so they can be written again when
 * the display units change. The link to the unit can end from either side: LetGoOfUnit tells the
 * unit that the window goes, ForgetUnitAndClose is for a unit that goes first. After either,
 * m_unit is null and the buttons do nothing.
 */
#include "degas_ui/CShowPrendaluxStatusDlg.h"

#include <algorithm>
#include <cmath>

#include "degas/CPrendalux.h"
#include "degas/UnitTexts.h"
#include "degas_ui/CDialogEnd.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

namespace {
constexpr int kTextPort = 30085;   // "Port %d"
constexpr int kTextSetTemperature = 39022, kTextSkip = 39023, kTextCancelDegas = 39024, kTextTempLabel = 39025;
constexpr int kTempTemplate = 5056;
constexpr unsigned kTempValue = 200, kTempLabel = 201, kTempUnit = 202;
constexpr std::size_t kPathChars = 54;

// A path cut to its last 54 characters, "..." in front when cut.
CStr ShortPath(const CStr& path)
{
    const std::u16string& s = path.Str();
    if (s.size() <= kPathChars)
        return path;
    // 51 characters of the path are left beside the dots: a path of 60 characters loses its first
    // 9 and comes to 54 in all.
    return CStr(u"..." + s.substr(s.size() - (kPathChars - 3)));
}

std::size_t P(int port) { return static_cast<std::size_t>(port); }
} // namespace

class CShowPrendaluxStatusDlg::CButtonListener : public ui::IControlListener {
public:
    CButtonListener(CShowPrendaluxStatusDlg& view, unsigned id) : m_view(view), m_id(id) {}
    void OnControlClicked() override { m_view.PressButton(m_id); }

private:
    CShowPrendaluxStatusDlg& m_view;
    unsigned m_id;
};

// The edit field starts with a value that the dialog itself accepts: a set temperature outside the
// formatter's range, such as 0 with a minimum above it, is moved to the nearer limit.
double PrendaluxTemperatureStart(std::uint16_t setTemperature)
{
    const auto& f = DJQTempTarget::GetStaticFormatter();
    return std::clamp(static_cast<double>(setTemperature), f.GetMinimum(), f.GetMaximum());
}

// Runs until the user cancels or enters a temperature in range. value is written only on success,
// so the caller's variable is unchanged when the result is false.
bool RunPrendaluxTempDialog(int port, std::uint16_t setTemperature, double& value)
{
    CShowPrendaluxStatusDlg::RegisterTemplate();
    auto w = ui::CreateDialogWindow(kTempTemplate, nullptr);
    if (!w)
        return false;
    const auto& f = DJQTempTarget::GetStaticFormatter();
    // The label's own text is the format; port 0 is shown as 1.
    if (ui::IControl* label = w->FindControl(kTempLabel))
        label->SetText((CFormat(label->GetText()) % (port + 1)).Str());
    if (ui::IControl* edit = w->FindControl(kTempValue))
        edit->SetText(f.FormatEdit(PrendaluxTemperatureStart(setTemperature)));
    if (ui::IControl* unit = w->FindControl(kTempUnit))
        unit->SetText(f.GetUnitsText());
    CDialogEnd end(*w);
    // A refused entry shows the allowed range and runs the same window again, without resetting
    // the edit field. Exists is asked first, as the window may have gone during the modal run.
    while (w->Exists() && w->RunModal() == static_cast<int>(ui::kIdOk)) {
        double v = 0.0;
        ui::IControl* edit = w->FindControl(kTempValue);
        if (edit && f.ParseText(edit->GetText(), v) && f.IsInRange(v)) {
            value = v;
            return true;
        }
        CUserMessage::ShowError(
            (FormatFromResource(39012) % f.FormatEdit(f.GetMinimum()) % f.FormatEdit(f.GetMaximum())).Str());
    }
    return false;
}

void CShowPrendaluxStatusDlg::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::CTemplateBuilder b(kTemplate);
    for (unsigned p = 0; p < kPorts; ++p) {
        b.Static(150 + p, 0, (FormatFromResource(kTextPort) % static_cast<int>(p + 1)).Str());
        b.Add(ui::EControlKind::Static, kFile + p, 0, CStr(), true);
        b.Add(ui::EControlKind::Static, kStatus + p, 0, CStr(), true);
        b.Add(ui::EControlKind::Static, kTemperature + p, 0, CStr(), true);
        b.Add(ui::EControlKind::Static, kValveState + p, 0, CStr(), true);
        b.Static(156 + p, 0, CStr());
        b.Add(ui::EControlKind::PushButton, kValveButton + p, unittext::kOpenValve, CStr(), true);
        b.Add(ui::EControlKind::PushButton, kTemperatureButton + p, kTextSetTemperature, CStr(), true);
        b.Add(ui::EControlKind::PushButton, kSkipButton + p, kTextSkip, CStr(), true);
        b.Add(ui::EControlKind::PushButton, kCancelButton + p, kTextCancelDegas, CStr(), true);
    }
    ui::SDialogTemplate t = b.Get();
    t.buttonRow = false;
    for (ui::SControlTemplate& c : t.controls)
        if (c.id >= kFile && c.id < kFile + kPorts)
            c.widthChars = 54;
        else if (c.id >= kStatus && c.id < kStatus + kPorts)
            c.widthChars = 36;
    ui::RegisterDialogTemplate(t);
    ui::CTemplateBuilder temp(kTempTemplate, kTextSetTemperature);
    temp.Static(kTempLabel, kTextTempLabel).Edit(kTempValue).Unit(kTempUnit).Ok().Cancel().Register();
}

// The comma expression registers the template before the base class is given its number; a call in
// the body would come after the base constructor. Without a unit the fields are filled from a
// default SPortInfo.
CShowPrendaluxStatusDlg::CShowPrendaluxStatusDlg(CKVViewFrame* frame, CPrendalux* unit)
    : CKVFormView(frame, (RegisterTemplate(), kTemplate)), m_unit(unit)
{
    if (ui::IWindow* w = GetWnd()) {
        for (int p = 0; p < kPorts; ++p) {
            for (unsigned base : {kValveButton, kTemperatureButton, kSkipButton, kCancelButton}) {
                const unsigned id = base + static_cast<unsigned>(p);
                if (ui::IControl* c = w->FindControl(id)) {
                    m_listeners.push_back(std::make_unique<CButtonListener>(*this, id));
                    c->SetListener(m_listeners.back().get());
                }
            }
        }
    }
    for (int p = 0; p < kPorts; ++p) {
        const CPrendalux::SPortInfo info = unit ? unit->GetPortInfo(p) : CPrendalux::SPortInfo{};
        SetSampleName(p, info.sample);
        SetStatusText(p, info.statusText);
        SetTemperature(p, info.temperature);
        SetSetTemperature(p, info.setTemperature);
        SetValve(p, info.valve != 0);
    }
}

// The controls must drop their listener pointers before m_listeners is destroyed. LetGoOfUnit does
// nothing if the unit was already forgotten.
CShowPrendaluxStatusDlg::~CShowPrendaluxStatusDlg()
{
    if (ui::IWindow* w = GetWnd())
        for (ui::IControl* c : w->GetControls())
            c->SetListener(nullptr);
    LetGoOfUnit();
}

void CShowPrendaluxStatusDlg::LetGoOfUnit()
{
    // m_unit is cleared before the call, so anything the unit triggers in this window finds it
    // already detached, and a second call does nothing.
    if (CPrendalux* unit = m_unit) {
        m_unit = nullptr;
        unit->OnStatusWindowClosed(this);
    }
}

CStr CShowPrendaluxStatusDlg::GetTitle() const
{
    CFormat title = FormatFromResource(unittext::kStatusTitle);
    title % (m_unit ? m_unit->GetLinkNumber() : 0) % (m_unit ? m_unit->GetIdentity() : CStr());
    return title.Str();
}

void CShowPrendaluxStatusDlg::SetText(unsigned id, const CStr& text)
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(id))
            c->SetText(text);
}

CStr CShowPrendaluxStatusDlg::GetControlText(unsigned id) const
{
    ui::IWindow* w = GetWnd();
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    return c ? c->GetText() : CStr();
}

bool CShowPrendaluxStatusDlg::IsControlEnabled(unsigned id) const
{
    ui::IWindow* w = GetWnd();
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    return c && c->IsEnabled();
}

// The name doubles as the sign of a running degas: an empty one disables both buttons, so it has
// to be set when the degas ends.
void CShowPrendaluxStatusDlg::SetSampleName(int port, const CStr& name)
{
    if (port < 0 || port >= kPorts)
        return;
    SetText(kFile + static_cast<unsigned>(port), ShortPath(name));
    // Skip and cancel act on a running degas only.
    if (ui::IWindow* w = GetWnd())
        for (unsigned base : {kSkipButton, kCancelButton})
            if (ui::IControl* c = w->FindControl(base + static_cast<unsigned>(port)))
                c->Enable(!name.IsEmpty());
}

void CShowPrendaluxStatusDlg::SetStatusText(int port, const CStr& text)
{
    if (port >= 0 && port < kPorts)
        SetText(kStatus + static_cast<unsigned>(port), text);
}

// Expects a checked port, as it indexes m_temperature directly. The formatted text is trimmed so
// that a single space stands before the unit.
void CShowPrendaluxStatusDlg::ShowTemperature(int port)
{
    const auto& f = DJQTempTarget::GetStaticFormatter();
    CStr text = f.FormatDisplay(m_temperature[P(port)]);
    text.Trim();
    SetText(kTemperature + static_cast<unsigned>(port), CStr(text.Str() + u" " + f.GetUnitsText().Str()));
}

void CShowPrendaluxStatusDlg::SetTemperature(int port, std::uint16_t value)
{
    if (port < 0 || port >= kPorts)
        return;
    m_temperature[P(port)] = value;
    ShowTemperature(port);
}

// Not shown in the view; PressButton offers it as the start value of the temperature dialog.
void CShowPrendaluxStatusDlg::SetSetTemperature(int port, std::uint16_t value)
{
    if (port >= 0 && port < kPorts)
        m_setTemperature[P(port)] = value;
}

void CShowPrendaluxStatusDlg::SetValve(int port, bool open)
{
    if (port < 0 || port >= kPorts)
        return;
    // This stored state, not the button's caption, decides in PressButton whether a press opens or
    // closes.
    m_valve[P(port)] = open ? 1 : 0;
    SetText(kValveState + static_cast<unsigned>(port), CStr(open ? unittext::kValveOpen : unittext::kValveClosed));
    SetText(kValveButton + static_cast<unsigned>(port), CStr(open ? unittext::kOpenValve : unittext::kCloseValve));
}

// The unit isn't called back: with m_unit null, the destructor's LetGoOfUnit has nothing to do.
// m_close comes last, and no member is touched after it.
void CShowPrendaluxStatusDlg::ForgetUnitAndClose()
{
    m_unit = nullptr;
    if (m_close)
        m_close();
}

// Categories are compared by address, so the caller must pass the shared objects themselves; a
// change of another category leaves the texts alone.
void CShowPrendaluxStatusDlg::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    if (&category != &units::AbsTemp && &category != &units::AbsTempInternalC)
        return;
    for (int p = 0; p < kPorts; ++p)
        ShowTemperature(p);
}

void CShowPrendaluxStatusDlg::OnUnitsReset()
{
    for (int p = 0; p < kPorts; ++p)
        ShowTemperature(p);
}

bool CShowPrendaluxStatusDlg::Ask(const CStr& question)
{
    if (m_ask)
        return m_ask(question);
    CUserMessage message;
    message.AskYesNo(question, nullptr);
    return message.IsYes();
}

void CShowPrendaluxStatusDlg::PressButton(unsigned id)
{
    if (!m_unit)
        return;
    // id - base is the zero-based port; the questions and the log show it plus one, so kSkipButton
    // + 2 acts on port 2 and asks about 3.
    auto portOf = [id](unsigned base) { return static_cast<int>(id - base); };
    if (id >= kCancelButton && id < kCancelButton + kPorts) {
        const int p = portOf(kCancelButton);
        if (Ask((FormatFromResource(unittext::kCancelQuestion) % (p + 1)).Str()))
            m_unit->SendCancel(p);
    } else if (id >= kSkipButton && id < kSkipButton + kPorts) {
        const int p = portOf(kSkipButton);
        if (Ask((FormatFromResource(unittext::kSkipQuestion) % (p + 1)).Str()))
            m_unit->SendSkip(p);
    } else if (id >= kValveButton && id < kValveButton + kPorts) {
        const int p = portOf(kValveButton);
        if (m_valve[P(p)] != 0) {
            // Closing is logged whether or not the command could be queued.
            m_unit->SetValve(p, false);
            m_unit->AddLogText(p, (FormatFromResource(unittext::kLogValveClosed) % (p + 1)).Str());
        } else if (m_unit->SetValve(p, true)) {
            m_unit->AddLogText(p, (FormatFromResource(unittext::kLogValveOpened) % (p + 1)).Str());
        }
    } else if (id >= kTemperatureButton && id < kTemperatureButton + kPorts) {
        const int p = portOf(kTemperatureButton);
        double value = 0.0;
        // Messages go on being handled while the modal dialog runs, so the unit may have been
        // forgotten by the time it returns; hence the second test of m_unit.
        if (!RunPrendaluxTempDialog(p, m_setTemperature[P(p)], value) || !m_unit)
            return;
        // Cut, not rounded: 120.9 is sent as 120, and the log text is made from the cut value too.
        const int whole = static_cast<int>(value);
        m_unit->SetTemperature(p, whole);
        const auto& f = DJQTempTarget::GetStaticFormatter();
        CStr shown = f.FormatDisplay(whole);
        shown.Trim();
        m_unit->AddLogText(p, (FormatFromResource(unittext::kLogTemperatureSet) % CStr(shown.Str() + u" " + f.GetUnitsText().Str()) % (p + 1)).Str());
    }
}
