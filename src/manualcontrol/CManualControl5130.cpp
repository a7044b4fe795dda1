/*
 * Builds the analyzer's schematic from a layout and keeps it in step with the channel's status.
 * The constructor makes one prototype per element key, clones them where the layout says, sets the
 * fixed texts and modes, and attaches to the channel last. After that each status handler finds
 * its element by key and index, stores the new state or text, and marks it for redraw only if
 * something changed; OnManualComplete then flushes the marks. Changes of option key, units or
 * manual control arrive through the other notification interfaces and reuse the same helpers.
 */
#include "manualcontrol/CManualControl5130.h"

#include "foundation/CLogger.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstConfig5130.h"
#include "link/CCommManual.h"
#include "link/WireBytes.h"
#include "manualcontrol/CMCCtrlBorderText.h"
#include "manualcontrol/CMCCtrlElevator.h"
#include "manualcontrol/CMCCtrlStdServoValve.h"
#include "manualcontrol/CMCCtrlValve.h"
#include "manualcontrol/SchematicLayouts.h"

namespace {
constexpr int kTextCaption = 30003;
constexpr int kTextPortsSix = 30082, kTextPortsFewerLow = 30081, kTextPortsFewer = 30080;

template <typename T>
CStr Reading(double value)
{
    // Padding is trimmed here so that the unit can follow the number directly in ReadingWithUnit.
    CStr text = T(value).GetDisplayText();
    text.Trim();
    return text;
}

// A pressure or a temperature with its unit ("450.00 mmHg", "298.75 K"): a
// bare number in a schematic box does not say which unit the user chose.
template <typename T>
CStr ReadingWithUnit(double value)
{
    return CManualControlGraph::WithUnit(Reading<T>(value), T(value).GetUnitsText());
}
} // namespace

CManualControl5130::CManualControl5130(IMCViewHost* host, CCommManual* channel, std::shared_ptr<CInstConfig5130> config)
    : CManualControlGraph(host), CInstConfigNotify(config), m_modelConfig(config)
{
    using BT = CMCCtrlBorderText;
    // These members are prototypes, not elements on the schematic: Find and FindText never return
    // them, only their clones. They must stay alive as long as the view, because each lookup
    // starts from them.
    m_valveV = std::make_unique<CMCCtrlValve51>(channel, true, 'V', false);
    m_valveH = std::make_unique<CMCCtrlValve51>(channel, false, 'H', false);
    m_elevators = std::make_unique<CMCCtrlElevator51>(channel, 'E');
    m_servo = std::make_unique<CMCCtrlServoValve51>(channel, 'D', 3, 1, false);
    m_textX = std::make_unique<BT>(SMCSize{96, 24}, 0, 2, 2, kMCAlignRight, 'X', kMCTextSingleLine);
    m_textY = std::make_unique<BT>(SMCSize{108, 24}, 0, 2, 2, kMCAlignRight, 'Y', kMCTextSingleLine);
    m_textA = std::make_unique<BT>(SMCSize{96, 24}, 0, 0, 0, kMCAlignRight, 'A', kMCTextSingleLine);
    m_textN = std::make_unique<BT>(SMCSize{600, 24}, 0, 0, 0, kMCAlignLeft, 'N', kMCTextSingleLine);
    m_textG = std::make_unique<BT>(SMCSize{64, 24}, 2, 0, 1, kMCAlignCentre, 'G', kMCTextSingleLine);
    m_textW = std::make_unique<BT>(SMCSize{56, 40}, 0, 2, 2, kMCAlignRight, 'W', kMCTextWordBreak);
    m_textZ = std::make_unique<BT>(SMCSize{56, 40}, 0, 2, 2, kMCAlignRight, 'Z', kMCTextWordBreak);

    // Without a configuration no layout is built, so lookups find nothing and the status handlers
    // have no element to update.
    if (config) {
        m_layoutName = mclayout::AnalyzerLayoutName(config->GetNumPorts(), config->HasOptionBOrC(), config->HasOptionA());
        std::string problem;
        const std::vector<std::string> layout =
            m_layoutName.empty() ? std::vector<std::string>() : mclayout::LoadLayout(m_layoutName, &problem);
        if (!problem.empty())
            CLogger::Instance().WriteLine(CStr::FromUtf8("Manual control: " + problem + "; the built-in layout is used."));
        // The prototype list holds plain pointers, so these objects must outlive BuildFromLayout;
        // they are released right after it.
        auto plain = MakePlainPrototypes(false);
        std::vector<CMCControl*> prototypes;
        for (auto& p : plain)
            prototypes.push_back(p.get());
        for (CMCControl* p : std::initializer_list<CMCControl*>{m_valveV.get(), m_valveH.get(), m_elevators.get(),
                                                                m_servo.get(), m_textA.get(), m_textN.get(),
                                                                m_textG.get(), m_textX.get(), m_textY.get(),
                                                                m_textW.get(), m_textZ.get()})
            prototypes.push_back(p);
        BuildFromLayout(layout, prototypes);
        // The plain prototypes go; their clones stay in the element list.
        plain.clear();

        // Valve n of either kind is labelled from the fixed table (1 to 19,
        // 21 to 26): H17 is valve 18 like V17 would be.
        for (int n = 0; n < manrec::kValves; ++n)
            for (const char key : {'V', 'H'})
                if (CMCCtrlBitmap* v = Find(key, n))
                    static_cast<CMCCtrlValve*>(v)->SetName(ManualValveLabel(n));

        // Captions: the fixed one, and the line that tells the ports and
        // transducers apart.
        SetBoxText('A', 1, CStr(kTextCaption));
        // The caption depends on both facts: six ports with all transducers leave the box empty,
        // six without them take kTextPortsSix, and any other port count chooses between the two
        // remaining texts.
        const bool allTransducers = config->HasOptionBOrC() && config->HasOptionD();
        if (config->GetNumPorts() == 6)
            SetBoxText('N', 1, allTransducers ? CStr() : CStr(kTextPortsSix));
        else
            SetBoxText('N', 1, CStr(allTransducers ? kTextPortsFewerLow : kTextPortsFewer));
        for (int g = 0; g < CInstConfig5130::kGasInlets; ++g)
            SetBoxText('G', g, config->GetGasPortName(g));

        // This needs the finished layout, since it looks up the service valve and the vacuum box.
        ApplyServiceMode(IsOptionKeySet(kServiceModeOptionKey));
        ApplyManualControl(config->IsManualControlEnabled());
    }
    if (host)
        host->InvalidateAll();
    m_pending.clear();
    // Attaching comes last because the channel delivers its status items at once; any earlier, the
    // handlers would find no elements to write to.
    Attach(channel);
}

CManualControl5130::~CManualControl5130()
{
    // Detaching comes first, while the elements still exist, so that no status item reaches a
    // half-destroyed view.
    Detach();
}

CMCCtrlBitmap* CManualControl5130::Find(char key, int index) const
{
    // Just the given key is searched: a horizontal valve is not found under 'V', which is why
    // OnValve tries both keys.
    CMCCtrlBitmap* prototype = nullptr;
    switch (key) {
    case 'V': prototype = m_valveV.get(); break;
    case 'H': prototype = m_valveH.get(); break;
    case 'E': prototype = m_elevators.get(); break;
    case 'D': prototype = m_servo.get(); break;
    default: return FindText(key, index);
    }
    CMCCtrlBitmap* e = prototype->FindByIndex(index);
    // The search can end at the prototype itself, which is not part of the schematic and therefore
    // counts as not found.
    return e == prototype ? nullptr : e;
}

CMCCtrlBorderText* CManualControl5130::FindText(char key, int index) const
{
    CMCCtrlBorderText* prototype = nullptr;
    switch (key) {
    case 'A': prototype = m_textA.get(); break;
    case 'N': prototype = m_textN.get(); break;
    case 'G': prototype = m_textG.get(); break;
    case 'X': prototype = m_textX.get(); break;
    case 'Y': prototype = m_textY.get(); break;
    case 'W': prototype = m_textW.get(); break;
    case 'Z': prototype = m_textZ.get(); break;
    default: return nullptr;
    }
    CMCCtrlBitmap* e = prototype->FindByIndex(index);
    return e == prototype ? nullptr : static_cast<CMCCtrlBorderText*>(e);
}

void CManualControl5130::SetBoxText(char key, int index, const CStr& text)
{
    // A box the layout lacks is skipped, and an unchanged text causes no redraw, so handlers may
    // call this for every status item.
    if (CMCCtrlBorderText* box = FindText(key, index))
        if (box->SetText(text))
            Invalidate(box);
}

void CManualControl5130::OnPortReadingB(int port, float value, float)
{
    SetBoxText('Z', port, ReadingWithUnit<DMC1000Torr>(value));
}

void CManualControl5130::OnPortReadingA(int port, float value, float)
{
    SetBoxText('W', port, ReadingWithUnit<DMC1000Torr>(value));
}

void CManualControl5130::ShowVacuumLevel()
{
    // Both comparisons are strict, so a level of exactly 950 or a manifold of exactly 2.0 hides
    // the value. A level of 10 with the manifold at 2.5 is hidden too, unless service mode is on.
    // Hiding means an empty text; the box itself stays.
    const bool shown = m_serviceMode || (m_vacuumLevel < kVacuumShownBelow && m_manifold < kManifoldQuietBelow);
    SetBoxText('X', 1, shown ? ReadingWithUnit<DMCVacLevel>(m_vacuumLevel) : CStr());
}

void CManualControl5130::OnReading2(float level, float, float manifold)
{
    // Both values are kept because ApplyServiceMode decides again later without a new reading.
    m_vacuumLevel = level;
    m_manifold = manifold;
    ShowVacuumLevel();
}

void CManualControl5130::OnReading1(float value, float)
{
    SetBoxText('X', 4, ReadingWithUnit<DMCManTemp>(value));
}

void CManualControl5130::OnPortText(int inlet, const CStr& name)
{
    SetBoxText('G', inlet, name);
}

void CManualControl5130::OnServoA(const std::uint8_t* servo)
{
    auto* d = static_cast<CMCCtrlServoValve51*>(Find('D', 1));
    if (!d || !servo)
        return;
    // The record holds the target as eight bytes at offset 0, the active flag at byte 12 and a
    // 16-bit mode at offset 14, so the caller must supply at least 16 bytes.
    const double target = wire::F64(servo, 0);
    const bool active = servo[12] != 0;
    const std::uint16_t mode = wire::U16(servo, 14);
    // An inactive servo is state 0 whatever its mode. An active one with mode 0 is state 1, and
    // with any other mode, say 3, state 2.
    const std::uint16_t state = !active ? 0 : (mode == 0 ? 1 : 2);
    if (d->GetTarget() != target || d->GetState() != state) {
        d->SetTarget(target);
        d->SetState(state);
        Invalidate(d);
    }
    // The mode is taken over only while the servo is active, so the last controlling mode remains
    // for the dialog and for the stop command.
    if (active)
        d->SetMode(mode != 0 ? 1 : 0);
}

void CManualControl5130::OnValve(int index, bool open)
{
    // The status names a valve by number alone, while the layout files it under one of two keys by
    // its orientation.
    CMCCtrlBitmap* v = Find('V', index);
    if (!v)
        v = Find('H', index);
    if (!v)
        return;   // a valve the layout does not have
    const std::uint16_t state = open ? 1 : 0;
    if (v->GetState() != state) {
        v->SetState(state);
        Invalidate(v);
    }
}

void CManualControl5130::OnElevator(int elevator, const std::uint16_t* flags)
{
    CMCCtrlBitmap* e = Find('E', elevator);
    if (!e || !flags)
        return;
    // The four flags are passed in the order raised, lowered, raising, lowering, so the array
    // needs at least four entries.
    const std::uint16_t state = CMCCtrlElevator::StateFromFlags(flags[0] != 0, flags[1] != 0, flags[2] != 0, flags[3] != 0);
    if (e->GetState() != state) {
        e->SetState(state);
        Invalidate(e);
    }
}

void CManualControl5130::OnReading3(float value, float)
{
    SetBoxText('X', 2, ReadingWithUnit<DMC1000Torr>(value));
}

void CManualControl5130::OnReading4(bool present, bool valid, float value, float)
{
    CMCCtrlBorderText* box = FindText('X', 3);
    // Once hidden, the box ignores all later items, even one that reports the gauge as present.
    if (!box || m_hide10)
        return;
    if (!present) {
        // Not fitted: hidden for the rest of the view's life.
        m_hide10 = true;
        box->SetVisible(false);
        Invalidate(box);
        return;
    }
    // An invalid reading blanks the box, except in service mode, where the raw value is still
    // shown.
    SetBoxText('X', 3, valid || m_serviceMode ? ReadingWithUnit<DMC10Torr>(value) : CStr());
}

void CManualControl5130::OnReading5(bool present, bool valid, float value, float)
{
    CMCCtrlBorderText* box = FindText('Y', 1);
    if (!box || m_hideLow)
        return;
    if (!present) {
        m_hideLow = true;
        box->SetVisible(false);
        Invalidate(box);
        return;
    }
    CStr text;
    if (valid || m_serviceMode) {
        // The options decide which display type formats the value. B is asked first, and with
        // neither B nor C the text stays empty even for a valid reading.
        if (m_modelConfig && m_modelConfig->HasOptionB())
            text = ReadingWithUnit<DMC1Torr>(value);
        else if (m_modelConfig && m_modelConfig->HasOptionC())
            text = ReadingWithUnit<DMC100mTorr>(value);
    }
    SetBoxText('Y', 1, text);
}

void CManualControl5130::OnManualComplete()
{
    // The handlers only mark what changed; drawing waits for the end of the batch, so an element
    // touched several times is not redrawn each time.
    FlushRedraw();
}

void CManualControl5130::ApplyServiceMode(bool on)
{
    m_serviceMode = on;
    if (CMCCtrlBitmap* valve = Find('V', kServiceValve)) {
        if (on) {
            valve->SetVisible(true);
        } else if (valve->IsVisible()) {
            // Noted before the valve is hidden, because the focus has to move on if it was here.
            const bool wasSelected = GetElement(m_focusIndex) == valve;
            // The label beside the valve goes too: three times its size.
            const SMCRect r = valve->GetRect();
            // A valve of 20 by 20 at (100, 100) repaints from (80, 80) to (140, 140), which is 60
            // by 60.
            const int w = r.right - r.left, h = r.bottom - r.top;
            if (m_host)
                m_host->InvalidateRect(SMCRect{r.left - w, r.top - h, r.right + w, r.bottom + h});
            valve->SetVisible(false);
            if (wasSelected) {
                valve->ClearFocused();
                // The index is reset before FocusFirst so that the hidden valve no longer counts
                // as the focused element.
                m_focusIndex = -1;
                FocusFirst();
            }
        }
        Invalidate(valve);
    }
    // The rule for showing the vacuum level depends on the mode just set, so the text is worked
    // out again from the stored readings.
    ShowVacuumLevel();
    FlushRedraw();
}

void CManualControl5130::ApplyManualControl(bool on)
{
    ShowFocus(on);
    EnableControl(on);
    // An element that already has the focus keeps it when control is switched on again; the first
    // one is chosen only if none is selected.
    if (on && m_focusIndex < 0)
        FocusFirst();
}

void CManualControl5130::OnOptionKeyChanged(int number, bool state)
{
    if (number == kServiceModeOptionKey)
        ApplyServiceMode(state);
}

void CManualControl5130::OnUnitChanged(const CUnitCategory& category, std::int16_t)
{
    // Categories are compared by address, as each is a single shared object; a change in any other
    // category is ignored.
    if (&category == &units::GasPressure || &category == &units::AbsTemp)
        ShowInNewUnits();
}

void CManualControl5130::OnUnitsReset()
{
    ShowInNewUnits();
}

void CManualControl5130::ShowInNewUnits()
{
    // The servo's label is written from its target pressure as it is drawn,
    // and the replayed status brings the same target and state: nothing else
    // would draw the label again, and it kept the old unit's number.
    if (CMCCtrlBitmap* servo = Find('D', 1))
        Invalidate(servo);
    // The stored status runs through the same handlers again, and SetBoxText marks the boxes whose
    // text differs in the new unit. The flush comes after it to draw them together with the servo.
    Replay();
    FlushRedraw();
}

void CManualControl5130::OnManualControlChanged(bool enabled)
{
    ApplyManualControl(enabled);
    // The focus mark and the enabled look can change across the schematic, so the whole view is
    // repainted.
    if (m_host)
        m_host->InvalidateAll();
}
