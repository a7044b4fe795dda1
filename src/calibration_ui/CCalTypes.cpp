/*
 * Builds the zero, match, servo and degas calibration runs of the wizard windows: whether each is
 * available and may start, its options and monitor pages, and the payload it sends. An options
 * page writes clicks straight into the run's choice members, and the payload, the saved options
 * and the monitor page are all made from those same members. The monitor page hides its fields,
 * shows those the run uses and only then attaches to the manual channel, because readings arrive
 * during the attach. Reserve and Release mark the analysis or degas side in the shared config as
 * taken and free again.
 */
#include "calibration_ui/CCalTypes.h"

#include "app/CMainFrameBase.h"
#include "forms/CKVFormView.h"
#include "forms/CWizzardButtonView.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "foundation/QuantityTypes.h"
#include "instrument/CInstConfig5130.h"
#include "link/CCommManual.h"
#include "link/CManualSnk.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

constexpr int kIcon = 4071;
constexpr int kTemplateBasePage = 30070;
constexpr int kTemplateZeroPage = 30071;
constexpr int kTemplateMatchPage = 30072;
constexpr int kTemplateDegasPage = 30073;
constexpr int kTemplateMonitor = 30074;
constexpr int kTextNoNitrogen = 30009;
constexpr int kTextLow01 = 30078;
constexpr int kTextLow01Reading = 30087;
constexpr int kTextSampleGroup = 47600;
constexpr int kTextPoGroup = 47601;

const SInstrumentWindowDesc kZeroDesc{45, 0, "CalAnalZeroWindow", 30070, kIcon, 30071};
const SInstrumentWindowDesc kMatchDesc{49, 0, "CalAnalMatchWindow", 30072, kIcon, 30073};
const SInstrumentWindowDesc kServoDesc{50, 0, "CalAnalServoWindow", 30074, kIcon, 30075};
const SInstrumentWindowDesc kDegasZeroDesc{62, 0, "CalDegZeroWindow", 8423, kIcon, 8424};
const SInstrumentWindowDesc kDegasServoDesc{64, 0, "CalDegServoWindow", 8425, kIcon, 8426};

// The port count is held to 0..6 because the choice arrays have six places each: a config
// reporting 8 ports gives 6. Without a config all six count as present.
int Ports(const SCalTypeContext& c)
{
    return c.config ? std::clamp(c.config->GetNumPorts(), 0, 6) : 6;
}

// The analysis-side runs need full file access and a free instrument, while the degas check below
// asks only that all ports are free. Without a config neither is available.
bool AnalysisAvailable(const SCalTypeContext& c)
{
    return HasFullFileAccess() && c.config && c.config->IsInstrumentFree();
}

bool DegasAvailable(const SCalTypeContext& c)
{
    return c.config && c.config->AreAllPortsFree();
}

// Unlike the availability checks, this one speaks to the user: it shows the error itself, so
// CanStart only has to pass the result on.
bool NitrogenReady(const SCalTypeContext& c)
{
    if (c.config && CCalSystem::FindNitrogenInlet(*c.config) >= 0)
        return true;
    CUserMessage::ShowErrorId(kTextNoNitrogen);
    return false;
}

// The payload needs an unsigned byte, so "not found" (-1) becomes 0. Since 0 is also a valid inlet
// index, a missing inlet cannot be told from the result; NitrogenReady catches that case when the
// run is started.
std::uint8_t NitrogenInlet(const SCalTypeContext& c)
{
    const int inlet = c.config ? CCalSystem::FindNitrogenInlet(*c.config) : -1;
    return static_cast<std::uint8_t>(inlet < 0 ? 0 : inlet);
}

// An options page: one check box per option, each written into its flag as
// the user clicks it (the wizard view makes the page anew at every refresh).
class CCalOptionsPage : public CKVFormView {
public:
    // The flag points into the run object's own members, so that object must outlive the page and
    // stay at its address.
    struct SBox {
        unsigned id;
        bool* flag;
        bool shown;
    };
    CCalOptionsPage(CKVViewFrame* frame, int templateId, std::vector<SBox> boxes)
        : CKVFormView(frame, templateId), m_boxes(std::move(boxes))
    {
        m_listeners.reserve(m_boxes.size());
        ui::IWindow* w = GetWnd();
        for (const SBox& box : m_boxes) {
            ui::IControl* control = w ? w->FindControl(box.id) : nullptr;
            // A box the template lacks is passed over before its flag is touched, so that flag
            // keeps its value.
            if (!control)
                continue;
            // A box that does not apply also loses its choice, so a loaded option cannot stay set
            // unseen. With 3 ports, Sample 4 (p = 3, id 213) is hidden and its flag cleared.
            if (!box.shown)
                *box.flag = false;
            control->Show(box.shown);
            control->SetCheck(*box.flag ? 1 : 0);
            m_listeners.push_back(SListener{control, box.flag});
        }
        // Listener addresses are handed out only once the vector is complete; a later push_back
        // could move the elements and leave the controls with dead pointers.
        for (SListener& l : m_listeners)
            l.control->SetListener(&l);
    }
    ~CCalOptionsPage() override
    {
        // The controls hold pointers into m_listeners, so they must let go before that vector is
        // destroyed.
        for (SListener& l : m_listeners)
            l.control->SetListener(nullptr);
    }

private:
    struct SListener : ui::IControlListener {
        SListener(ui::IControl* c, bool* f) : control(c), flag(f) {}
        ui::IControl* control;
        bool* flag;
        // The state is read back from the control instead of flipping the flag, so box and flag
        // cannot drift apart.
        void OnControlClicked() override { *flag = control->GetCheck() != 0; }
    };
    std::vector<SBox> m_boxes;
    std::vector<SListener> m_listeners;
};

// A reading in the user's pressure unit with that unit's text; the quantity
// type gives the display decimals of the transducer's range.
template <typename Q>
CStr Pressure(float value)
{
    return Q(static_cast<double>(value)).GetTextWithLabel(0);
}

// The monitor page: the chosen transducers' live readings, each in the
// user's pressure unit with the display decimals of its range.
class CCalMonitor : public CKVFormView, public CManualSnk {
public:
    // All value, label and caption fields in 201..246 start hidden, and the code that creates the
    // page shows the ones its run uses. The heading, 200, lies outside the range and stays
    // visible.
    CCalMonitor(CKVViewFrame* frame, CCommManual* manual, bool analysisSide)
        : CKVFormView(frame, kTemplateMonitor), m_analysis(analysisSide)
    {
        if (ui::IWindow* w = GetWnd())
            for (unsigned id = 201; id <= 246; ++id)
                if (ui::IControl* c = w->FindControl(id))
                    c->Show(false);
        m_manual = manual;
    }
    // Readings arrive as virtual calls on this object, so they have to stop before its own part is
    // destroyed.
    ~CCalMonitor() override { Detach(); }
    void Show(unsigned valueId, unsigned labelId)
    {
        if (ui::IWindow* w = GetWnd())
            for (unsigned id : {valueId, labelId})
                if (ui::IControl* c = w->FindControl(id))
                    c->Show(true);
    }
    // Sample p at 210 + p and Po p at 230 + p for each chosen transducer,
    // and the group captions above them when any of the group is chosen.
    void ShowPorts(const std::array<bool, 6>& sample, const std::array<bool, 6>& po)
    {
        // A label's id is ten above its value's: for p = 2, Sample 3 is value 212 with label 222,
        // and Po 3 is value 232 with label 242.
        for (unsigned p = 0; p < 6; ++p) {
            if (sample[p])
                Show(210 + p, 220 + p);
            if (po[p])
                Show(230 + p, 240 + p);
        }
        // A caption has no separate value field, so its one id fills both arguments.
        if (std::find(sample.begin(), sample.end(), true) != sample.end())
            Show(kSampleCaption, kSampleCaption);
        if (std::find(po.begin(), po.end(), true) != po.end())
            Show(kPoCaption, kPoCaption);
    }
    void SetLabel(unsigned id, const CStr& text)
    {
        if (ui::IWindow* w = GetWnd())
            if (ui::IControl* c = w->FindControl(id))
                c->SetText(text);
    }
    // Attaching delivers every current reading at once.
    void Start() { Attach(m_manual); }
    // Must be set before Start, or the readings delivered during the attach are formatted for the
    // wrong range.
    void SetLowRange01(bool on) { m_low01 = on; }

    void OnPortReadingA(int port, float value, float) override
    {
        Put(210 + static_cast<unsigned>(port), Pressure<DMC1000Torr>(value));
    }
    void OnPortReadingB(int port, float value, float) override
    {
        Put(230 + static_cast<unsigned>(port), Pressure<DMC1000Torr>(value));
    }
    void OnReading3(float value, float) override
    {
        // This callback and OnReadingSingle both write field 201, and m_analysis lets just one of
        // them through: this one on an analysis-side page, the other on a degas page.
        if (m_analysis)
            Put(201, Pressure<DMC1000Torr>(value));
    }
    void OnReadingSingle(float value) override
    {
        if (!m_analysis)
            Put(201, Pressure<DMC1000Torr>(value));
    }
    void OnReading4(bool flag1, bool flag2, float value, float) override
    {
        // The value counts only when both flags are set; otherwise the field is emptied, so that
        // no old reading stays on view.
        Put(203, flag1 && flag2 ? Pressure<DMC10Torr>(value) : CStr());
    }
    void OnReading5(bool flag1, bool flag2, float value, float) override
    {
        if (!(flag1 && flag2))
            Put(205, CStr());
        else
            Put(205, m_low01 ? Pressure<DMC100mTorr>(value) : Pressure<DMC1Torr>(value));
    }

    static constexpr unsigned kSampleCaption = 207, kPoCaption = 208;

private:
    void Put(unsigned id, const CStr& text)
    {
        // Readings of transducers that were not chosen come through here too; their text goes into
        // a control that stays hidden. The check keeps writes within the ids the constructor hid.
        if (id < 201 || id > 246)
            return;
        SetLabel(id, text);
    }
    CCommManual* m_manual = nullptr;
    bool m_analysis;
    bool m_low01 = false;
};

CCalOptionsPage* PlainPage(CWizzardView* view, int templateId)
{
    return new CCalOptionsPage(view->GetFrame(), templateId, {});
}

} // namespace

// The ids are shared with the page code above. A check box on the zero and match pages has the
// same id as that transducer's value field on the monitor page: 201, 203, 205, 210 + p and 230 +
// p. The page code counts p from 0, whereas the loops here run from 1 for the captions and
// subtract 1 for the ids.
void RegisterCalibrationPageTemplates()
{
    ui::CTemplateBuilder(kTemplateBasePage).Static(100, 39747).Register();
    ui::CTemplateBuilder(kTemplateDegasPage).Static(100, 39747).Register();
    ui::CTemplateBuilder zero(kTemplateZeroPage);
    zero.Static(100, 39746).Check(201, 39740).Check(203, 39741).Check(205, 39742);
    for (unsigned p = 1; p <= 6; ++p)
        zero.Add(ui::EControlKind::CheckBox, 210 + p - 1, 0, (FormatFromResource(39743) % static_cast<int>(p)).Str())
            .Add(ui::EControlKind::CheckBox, 230 + p - 1, 0, (FormatFromResource(39744) % static_cast<int>(p)).Str(),
                 true);
    zero.Register();
    ui::CTemplateBuilder match(kTemplateMatchPage);
    match.Static(100, 39747);
    for (unsigned p = 1; p <= 6; ++p)
        match.Add(ui::EControlKind::CheckBox, 210 + p - 1, 0, (FormatFromResource(39743) % static_cast<int>(p)).Str())
            .Add(ui::EControlKind::CheckBox, 230 + p - 1, 0, (FormatFromResource(39744) % static_cast<int>(p)).Str(),
                 true);
    match.Register();
    ui::CTemplateBuilder monitor(kTemplateMonitor);
    monitor.Static(200, 39748);
    monitor.Static(202, 39740).Add(ui::EControlKind::Static, 201, 0, CStr(), true);
    monitor.Static(204, 39741).Add(ui::EControlKind::Static, 203, 0, CStr(), true);
    monitor.Static(206, 39742).Add(ui::EControlKind::Static, 205, 0, CStr(), true);
    // The group captions; 209 only keeps the Po caption in the Po column.
    monitor.Static(CCalMonitor::kSampleCaption, kTextSampleGroup)
        .Add(ui::EControlKind::Static, 209, 0, CStr(), true)
        .Add(ui::EControlKind::Static, CCalMonitor::kPoCaption, kTextPoGroup, CStr(), true);
    for (unsigned p = 1; p <= 6; ++p) {
        monitor.Add(ui::EControlKind::Static, 220 + p - 1, 0, (FormatFromResource(39743) % static_cast<int>(p)).Str())
            .Add(ui::EControlKind::Static, 210 + p - 1, 0, CStr(), true);
        monitor.Add(ui::EControlKind::Static, 240 + p - 1, 0, (FormatFromResource(39744) % static_cast<int>(p)).Str(),
                    true)
            .Add(ui::EControlKind::Static, 230 + p - 1, 0, CStr(), true);
    }
    monitor.Register();
}

// ---------------------------------------------------------------- zero

CCalTypeAnalZero::CCalTypeAnalZero(SCalTypeContext context, bool optionB, bool optionC)
    : CWizConfMonType(std::move(context), kZeroDesc, 1351), m_lowMode(optionB ? 1 : (optionC ? 2 : 0))
{
    // m_lowMode is already set at this point, and SetDefaults depends on it: 0 means no low range,
    // 1 option B, 2 option C. If both options are given, B wins.
    SetDefaults();
}

// Chooses everything the unit has. With 3 ports, Sample and Po 1..3 are on and 4..6 off;
// Manifold(10) is on only when a config reports option A.
void CCalTypeAnalZero::SetDefaults()
{
    const int ports = Ports(m_context);
    m_choice = calpayload::SZeroChoice{};
    m_choice.portCount = ports;
    m_choice.manifold1000 = true;
    m_choice.manifold10 = m_context.config && m_context.config->HasOptionA();
    m_choice.lowRange = m_lowMode != 0;
    for (int p = 0; p < 6; ++p) {
        m_choice.sample[static_cast<std::size_t>(p)] = p < ports;
        m_choice.po[static_cast<std::size_t>(p)] = p < ports;
    }
}

std::vector<std::uint8_t> CCalTypeAnalZero::GetPayload() const
{
    // Works on a copy whose port count is read afresh from the config, because m_choice still
    // holds the count from the last SetDefaults.
    calpayload::SZeroChoice c = m_choice;
    c.portCount = Ports(m_context);
    return calpayload::ZeroRecord(c);
}

bool CCalTypeAnalZero::IsAvailable() const { return AnalysisAvailable(m_context); }
void CCalTypeAnalZero::Reserve()
{
    if (m_context.config)
        m_context.config->SetAnalysisSideReserved();
}
void CCalTypeAnalZero::Release()
{
    if (m_context.config)
        m_context.config->ClearAnalysisSideReserved();
}

std::vector<std::uint8_t> CCalTypeAnalZero::SaveOptions() const
{
    // The layout is three transducer bytes, then six for Sample and six for Po, 15 in all.
    // LoadOptions depends on this order and length, so a change to it must keep older saved
    // options readable through LoadOptionsOfVersion.
    std::vector<std::uint8_t> o{m_choice.manifold1000, m_choice.manifold10, m_choice.lowRange};
    for (bool b : m_choice.sample)
        o.push_back(b);
    for (bool b : m_choice.po)
        o.push_back(b);
    return o;
}

void CCalTypeAnalZero::LoadOptions(const std::vector<std::uint8_t>& o)
{
    // Options of another length are ignored as a whole and the present choice stays. Ports the
    // unit lacks are not filtered here; their flags are cleared when the options page is made.
    if (o.size() != 15)
        return;
    m_choice.manifold1000 = o[0] != 0;
    m_choice.manifold10 = o[1] != 0;
    m_choice.lowRange = o[2] != 0;
    for (std::size_t p = 0; p < 6; ++p) {
        m_choice.sample[p] = o[3 + p] != 0;
        m_choice.po[p] = o[9 + p] != 0;
    }
}

bool CCalTypeAnalZero::LoadOptionsOfVersion(std::uint8_t version, const std::vector<std::uint8_t>& options)
{
    // Version 1 had no low-range byte. Inserting 0 at index 2 turns its 14 bytes into the present
    // 15: Sample 1 moves from index 2 to 3 and Po 1 from 8 to 9, where LoadOptions expects them,
    // and the low range is off.
    if (version == 1 && options.size() == 14) {
        std::vector<std::uint8_t> withLow = options;
        withLow.insert(withLow.begin() + 2, std::uint8_t{0});
        LoadOptions(withLow);
        return true;
    }
    return CWizConfMonType::LoadOptionsOfVersion(version, options);
}

CKVFrameInterface* CCalTypeAnalZero::CreateOptionsPage(CWizzardView* view)
{
    const int ports = Ports(m_context);
    std::vector<CCalOptionsPage::SBox> boxes{
        {201, &m_choice.manifold1000, true},
        {203, &m_choice.manifold10, m_context.config && m_context.config->HasOptionA()},
        {205, &m_choice.lowRange, m_lowMode != 0},
    };
    for (int p = 0; p < 6; ++p) {
        boxes.push_back({210 + static_cast<unsigned>(p), &m_choice.sample[static_cast<std::size_t>(p)], p < ports});
        boxes.push_back({230 + static_cast<unsigned>(p), &m_choice.po[static_cast<std::size_t>(p)], p < ports});
    }
    auto* page = new CCalOptionsPage(view->GetFrame(), kTemplateZeroPage, boxes);
    // Both low-range modes share one template, so mode 2 replaces the caption of box 205 on the
    // finished page. Without a window or that box, nothing is changed.
    if (m_lowMode == 2)
        if (ui::IControl* c = page->GetWnd() ? page->GetWnd()->FindControl(205) : nullptr)
            c->SetText(CStr(kTextLow01));
    return page;
}

// The fields are picked from m_choice once, as the page is made, so a choice changed afterwards
// shows only on a new page.
CKVFrameInterface* CCalTypeAnalZero::CreateMonitorPage(CWizzardView* view)
{
    auto* page = new CCalMonitor(view->GetFrame(), m_context.manual, true);
    if (m_choice.manifold1000)
        page->Show(201, 202);
    if (m_choice.manifold10)
        page->Show(203, 204);
    if (m_choice.lowRange) {
        page->SetLowRange01(m_lowMode == 2);
        if (m_lowMode == 2)
            page->SetLabel(206, CStr(kTextLow01Reading));
        page->Show(205, 206);
    }
    page->ShowPorts(m_choice.sample, m_choice.po);
    page->Start();
    return page;
}

// ---------------------------------------------------------------- match

CCalTypeAnalMatch::CCalTypeAnalMatch(SCalTypeContext context) : CWizConfMonType(std::move(context), kMatchDesc, 1353)
{
    SetDefaults();
}

void CCalTypeAnalMatch::SetDefaults()
{
    const int ports = Ports(m_context);
    for (int p = 0; p < 6; ++p) {
        m_sample[static_cast<std::size_t>(p)] = p < ports;
        m_po[static_cast<std::size_t>(p)] = p < ports;
    }
}

std::vector<std::uint8_t> CCalTypeAnalMatch::GetPayload() const
{
    // The inlet and the port count are taken from the config at the time of the call, not from
    // values stored when the run object was made.
    return calpayload::MatchRecord(NitrogenInlet(m_context), m_sample, m_po, Ports(m_context));
}

bool CCalTypeAnalMatch::IsAvailable() const { return AnalysisAvailable(m_context); }
bool CCalTypeAnalMatch::CanStart() { return NitrogenReady(m_context); }
void CCalTypeAnalMatch::Reserve()
{
    if (m_context.config)
        m_context.config->SetAnalysisSideReserved();
}
void CCalTypeAnalMatch::Release()
{
    if (m_context.config)
        m_context.config->ClearAnalysisSideReserved();
}

std::vector<std::uint8_t> CCalTypeAnalMatch::SaveOptions() const
{
    // Twelve bytes, Sample 1..6 and then Po 1..6, so Po 1 is byte 6. There are no leading
    // transducer bytes as in the zero run, because this run offers no such choice.
    std::vector<std::uint8_t> o;
    for (bool b : m_sample)
        o.push_back(b);
    for (bool b : m_po)
        o.push_back(b);
    return o;
}

void CCalTypeAnalMatch::LoadOptions(const std::vector<std::uint8_t>& o)
{
    if (o.size() != 12)
        return;
    for (std::size_t p = 0; p < 6; ++p) {
        m_sample[p] = o[p] != 0;
        m_po[p] = o[6 + p] != 0;
    }
}

CKVFrameInterface* CCalTypeAnalMatch::CreateOptionsPage(CWizzardView* view)
{
    const int ports = Ports(m_context);
    std::vector<CCalOptionsPage::SBox> boxes;
    for (int p = 0; p < 6; ++p) {
        boxes.push_back({210 + static_cast<unsigned>(p), &m_sample[static_cast<std::size_t>(p)], p < ports});
        boxes.push_back({230 + static_cast<unsigned>(p), &m_po[static_cast<std::size_t>(p)], p < ports});
    }
    return new CCalOptionsPage(view->GetFrame(), kTemplateMatchPage, boxes);
}

CKVFrameInterface* CCalTypeAnalMatch::CreateMonitorPage(CWizzardView* view)
{
    auto* page = new CCalMonitor(view->GetFrame(), m_context.manual, true);
    // This field depends on a check box in the zero run; here it is not a choice, so it is shown
    // every time.
    page->Show(201, 202);
    page->ShowPorts(m_sample, m_po);
    page->Start();
    return page;
}

// ---------------------------------------------------------------- servo and degas

CCalTypeSimple::CCalTypeSimple(SCalTypeContext context, EKind kind)
    : CWizConfMonType(std::move(context),
                      kind == kAnalServo ? kServoDesc : (kind == kDegasZero ? kDegasZeroDesc : kDegasServoDesc),
                      kind == kAnalServo ? 1354 : (kind == kDegasZero ? 1352 : 1355)),
      m_kind(kind)
{
}

// One class serves three runs, told apart by m_kind alone. In the conditionals here, a kind that
// is neither kAnalServo nor kDegasZero takes the last branch, so a new kind would pass for the
// degas servo run until each of them is extended.
std::uint32_t CCalTypeSimple::GetOpcode() const
{
    return m_kind == kAnalServo ? 22u : (m_kind == kDegasZero ? 20u : 23u);
}

std::vector<std::uint8_t> CCalTypeSimple::GetPayload() const
{
    // Only the analysis servo run carries data, namely the nitrogen inlet; the degas runs have an
    // empty payload.
    if (m_kind == kAnalServo)
        return calpayload::ServoRecord(NitrogenInlet(m_context));
    return {};
}

bool CCalTypeSimple::IsAvailable() const
{
    return m_kind == kAnalServo ? AnalysisAvailable(m_context) : DegasAvailable(m_context);
}

int CCalTypeSimple::GetCancelLogText() const
{
    return m_kind == kAnalServo ? 30014 : (m_kind == kDegasZero ? 30013 : 30012);
}

bool CCalTypeSimple::CanStart()
{
    // The degas runs pass without the nitrogen check, and so without its error message.
    return m_kind != kAnalServo || NitrogenReady(m_context);
}

// Release picks the side by the same test, and m_kind must not change in between, so that a run
// frees the side it took. Without a config both do nothing.
void CCalTypeSimple::Reserve()
{
    if (!m_context.config)
        return;
    if (m_kind == kAnalServo)
        m_context.config->SetAnalysisSideReserved();
    else
        m_context.config->SetDegasSideReserved();
}

void CCalTypeSimple::Release()
{
    if (!m_context.config)
        return;
    if (m_kind == kAnalServo)
        m_context.config->ClearAnalysisSideReserved();
    else
        m_context.config->ClearDegasSideReserved();
}

void CCalTypeSimple::OnScriptFinished()
{
    if (m_kind == kAnalServo)
        Finish(30033, 30050);
    else if (m_kind == kDegasZero)
        Finish(8429, 8427);
    else
        Finish(8430, 8428);
}

CKVFrameInterface* CCalTypeSimple::CreateOptionsPage(CWizzardView* view)
{
    // No boxes are passed, so the page has only its fixed text and writes no flags.
    return PlainPage(view, m_kind == kDegasZero ? kTemplateDegasPage : kTemplateBasePage);
}

CKVFrameInterface* CCalTypeSimple::CreateMonitorPage(CWizzardView* view)
{
    // The last argument decides which callback feeds field 201: OnReading3 for the analysis servo
    // run, OnReadingSingle for the degas runs, whose label is then replaced to match.
    auto* page = new CCalMonitor(view->GetFrame(), m_context.manual, m_kind == kAnalServo);
    page->Show(201, 202);
    if (m_kind != kAnalServo)
        page->SetLabel(202, CStr(39745));
    page->Start();
    return page;
}
