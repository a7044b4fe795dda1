/*
 * Builds the degas schematic from a layout and keeps its elements in step with the status the
 * channel reports. The constructor clones elements from prototypes, names them, applies the
 * manual-control state and attaches to the channel last. Each status handler looks up its element
 * through Find or FindText, changes it and queues it in the graph; OnManualComplete then hands the
 * queued rectangles to the window in one go. Unit changes go through ReplayAll, which has the
 * channel report its status again so that the texts are written in the new unit.
 */
#include "manualcontrol/CManualControlDegas.h"

#include <cmath>

#include "foundation/CLogger.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstConfig5130.h"
#include "link/CCommManual.h"
#include "link/WireBytes.h"
#include "manualcontrol/CMCCtrlBorderText.h"
#include "manualcontrol/CMCCtrlDegasHeater.h"
#include "manualcontrol/CMCCtrlStdServoValve.h"
#include "manualcontrol/CMCCtrlValve.h"
#include "manualcontrol/SchematicLayouts.h"

namespace {
constexpr int kTextCaptionLeft = 30003, kTextCaptionRight = 30004;

// T decides which quantity the number stands for and so how it is written. The text is trimmed so
// that WithUnit leaves exactly one blank before the unit.
template <typename T>
CStr DegasReading(double value)
{
    CStr text = T(value).GetDisplayText();
    text.Trim();
    return text;
}

// A pressure with its unit, as the analyzer's schematic shows it.
template <typename T>
CStr DegasReadingWithUnit(double value)
{
    return CManualControlGraph::WithUnit(DegasReading<T>(value), T(value).GetUnitsText());
}
} // namespace

std::uint16_t CManualControlDegas::RoundReading(double value)
{
    // 36.5 gives 37 and 36.49 gives 36; 70000 gives 65535.
    const double r = std::floor(value + 0.5);
    // Written as a negated test so that NaN, which fails every comparison, also ends as 0 and
    // never reaches the cast.
    if (!(r > 0.0))
        return 0;
    return r >= 65535.0 ? 65535 : static_cast<std::uint16_t>(r);
}

CManualControlDegas::CManualControlDegas(IMCViewHost* host, CCommManual* channel,
                                         std::shared_ptr<CInstConfig5130> config)
    : CManualControlGraph(host), CInstConfigNotify(config)
{
    using BT = CMCCtrlBorderText;
    m_valves = std::make_unique<CMCCtrlValve51>(channel, true, 'M', true);
    m_textB = std::make_unique<BT>(SMCSize{96, 24}, 0, 2, 2, kMCAlignRight, 'B', kMCTextSingleLine);
    m_heaters = std::make_unique<CMCCtrlDegasHeater>(channel, 'F');
    m_textO = std::make_unique<BT>(SMCSize{96, 24}, 0, 0, 0, kMCAlignRight, 'O', kMCTextSingleLine);
    m_servo = std::make_unique<CMCCtrlServoValve51>(channel, 'J', 2, 1, true);

    std::string problem;
    // A layout problem does not stop construction: it is logged, and the returned lines are used.
    const std::vector<std::string> layout = mclayout::LoadLayout(mclayout::kDegasLayout, &problem);
    if (!problem.empty())
        CLogger::Instance().WriteLine(CStr::FromUtf8("Manual control: " + problem + "; the built-in layout is used."));
    auto plain = MakePlainPrototypes(true);
    std::vector<CMCControl*> prototypes;
    // The list only borrows these pointers. The plain prototypes come first, so they win over the
    // five members below if two share a key character.
    for (auto& p : plain)
        prototypes.push_back(p.get());
    for (CMCControl* p : std::initializer_list<CMCControl*>{m_valves.get(), m_textB.get(), m_heaters.get(),
                                                            m_textO.get(), m_servo.get()})
        prototypes.push_back(p);
    BuildFromLayout(layout, prototypes);
    // The elements are clones, so the plain prototypes can go once the layout is scanned. The five
    // member prototypes must stay, because Find and FindText search from them.
    plain.clear();

    // The cast relies on every element under 'M' being a valve. An index the layout lacks is
    // skipped.
    for (int n = 0; n < manrec::kDegasValves; ++n)
        if (CMCCtrlBitmap* v = Find('M', n))
            static_cast<CMCCtrlValve*>(v)->SetName(ManualDegasValveLabel(n));
    SetBoxText('O', 1, CStr(kTextCaptionLeft));
    SetBoxText('O', 2, CStr(kTextCaptionRight));
    m_serviceMode = IsOptionKeySet(kServiceModeOptionKey);
    // Without a configuration, manual control counts as disabled.
    ApplyManualControl(config && config->IsManualControlEnabled());
    if (host)
        host->InvalidateAll();
    m_pending.clear();
    // Attached last: the handlers look up elements, which must be in place before any status
    // arrives.
    Attach(channel);
}

CManualControlDegas::~CManualControlDegas()
{
    // Must happen in the destructor body: the prototypes the handlers use are destroyed right
    // after it, and from then on calls would no longer reach this class's overrides.
    Detach();
}

CMCCtrlBitmap* CManualControlDegas::Find(char key, int index) const
{
    CMCCtrlBitmap* prototype = nullptr;
    switch (key) {
    case 'M': prototype = m_valves.get(); break;
    case 'F': prototype = m_heaters.get(); break;
    case 'J': prototype = m_servo.get(); break;
    default: return FindText(key, index);
    }
    CMCCtrlBitmap* e = prototype->FindByIndex(index);
    // The search can end at the prototype itself, which is not part of the schematic, so that
    // counts as not found.
    return e == prototype ? nullptr : e;
}

CMCCtrlBorderText* CManualControlDegas::FindText(char key, int index) const
{
    CMCCtrlBorderText* prototype = key == 'B' ? m_textB.get() : (key == 'O' ? m_textO.get() : nullptr);
    if (!prototype)
        return nullptr;
    CMCCtrlBitmap* e = prototype->FindByIndex(index);
    return e == prototype ? nullptr : static_cast<CMCCtrlBorderText*>(e);
}

CMCCtrlDegasHeater* CManualControlDegas::FindHeater(int index) const
{
    return static_cast<CMCCtrlDegasHeater*>(Find('F', index));
}

// Queues the box only when SetText returns true; an index without a box is ignored.
void CManualControlDegas::SetBoxText(char key, int index, const CStr& text)
{
    if (CMCCtrlBorderText* box = FindText(key, index))
        if (box->SetText(text))
            Invalidate(box);
}

void CManualControlDegas::OnServoB(const std::uint8_t* servo)
{
    auto* j = static_cast<CMCCtrlServoValve51*>(Find('J', 1));
    if (!j || !servo)
        return;
    // Rounded half up before it is compared, so 449.6 and 450.2 both count as 450 and cause no
    // redraw between them.
    const double target = std::floor(wire::F64(servo, 0) + 0.5);
    const bool active = wire::U32(servo, 12) != 0;
    const std::uint16_t state = active ? 2 : 0;
    if (j->GetTarget() != target || j->GetState() != state) {
        j->SetTarget(target);
        j->SetState(state);
        Invalidate(j);
    }
    // Set on every active report, changed or not; an inactive one leaves the mode as it was.
    if (active)
        j->SetMode(1);
}

void CManualControlDegas::ShowVacuumLevel()
{
    // Outside service mode both limits must hold, and both are exclusive: level 760 with manifold
    // 1.5 is shown, while manifold 2.0 or level 950 blanks the box.
    const bool shown = m_serviceMode || (m_vacuumLevel < kVacuumShownBelow && m_manifold < kManifoldQuietBelow);
    SetBoxText('B', 1, shown ? DegasReadingWithUnit<DMCVacLevel>(m_vacuumLevel) : CStr());
}

void CManualControlDegas::OnReadingPair(float level, float manifold)
{
    // Both values are kept so that a change of service mode can decide again without a new
    // reading.
    m_vacuumLevel = level;
    m_manifold = manifold;
    ShowVacuumLevel();
}

void CManualControlDegas::OnReadingSingle(float value)
{
    SetBoxText('B', 2, DegasReadingWithUnit<DMC1000Torr>(value));
}

void CManualControlDegas::OnDegasValve(int index, bool open)
{
    CMCCtrlBitmap* v = Find('M', index);
    if (!v)
        return;
    const std::uint16_t state = open ? 1 : 0;
    if (v->GetState() != state) {
        v->SetState(state);
        Invalidate(v);
    }
}

void CManualControlDegas::OnDegasHeater(int number, bool on, double target, double ramp, double current)
{
    CMCCtrlDegasHeater* h = FindHeater(number);
    if (!h)
        return;   // heater 13 and the like: not in the layout
    // Target and current are compared in their rounded form, so 80.1 moving to 80.3 draws nothing.
    // The ramp is compared unrounded, so any change in it counts.
    const std::uint16_t state = on ? 1 : 0;
    const std::uint16_t shownTarget = RoundReading(target);
    const std::uint16_t shownCurrent = RoundReading(current);
    // Twelve heaters report in every status batch: only one whose state or
    // readings moved is drawn again (a replay after a unit change redraws
    // them all, since their texts follow the temperature unit).
    const bool changed = h->GetState() != state || h->GetTargetTemp() != shownTarget || h->GetRampRate() != ramp ||
                         h->GetCurrentTemp() != shownCurrent;
    if (!changed && !m_replaying)
        return;
    h->SetState(state);
    h->SetReadings(shownTarget, ramp, shownCurrent);
    Invalidate(h);
}

void CManualControlDegas::OnManualComplete()
{
    FlushRedraw();
}

void CManualControlDegas::OnOptionKeyChanged(int number, bool state)
{
    if (number != kServiceModeOptionKey)
        return;
    m_serviceMode = state;
    ShowVacuumLevel();
    // Flushed here because this change does not come with a status batch whose end would do it.
    FlushRedraw();
}

void CManualControlDegas::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    // Categories are told apart by address, so the shared objects in units must be compared, not
    // copies. Other categories leave the schematic alone.
    if (&category == &units::GasPressure || &category == &units::AbsTemp)
        ReplayAll();
}

void CManualControlDegas::OnUnitsReset()
{
    ReplayAll();
}

void CManualControlDegas::ReplayAll()
{
    // The servo's label is written from its target pressure as it is drawn,
    // and the replayed status brings the same target and state: nothing else
    // would draw the label again, and it kept the old unit's number.
    if (CMCCtrlBitmap* servo = Find('J', 1))
        Invalidate(servo);
    // Makes OnDegasHeater redraw even unchanged heaters. It covers only the reports made inside
    // Replay(), so it is reset straight afterwards.
    m_replaying = true;
    Replay();
    m_replaying = false;
    FlushRedraw();
}

void CManualControlDegas::ApplyManualControl(bool on)
{
    ShowFocus(on);
    EnableControl(on);
    if (on && m_focusIndex < 0)
        FocusFirst();
}

void CManualControlDegas::OnManualControlChanged(bool enabled)
{
    ApplyManualControl(enabled);
    if (m_host)
        m_host->InvalidateAll();
}
