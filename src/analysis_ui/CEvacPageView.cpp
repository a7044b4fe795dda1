#include "analysis_ui/CEvacPageView.h"

#include "analysis/CAnalysisEvacController.h"
#include "foundation/CEventServer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/DialogTemplate.h"

#include <algorithm>
#include <memory>

namespace {
enum : int {
    kEvacEvacTitle = 30172,
    kEvacEvacPort = 39500,
    kEvacChoose = 39530,
    kEvacRunning = 30179,
    kEvacStartCaption = 2030,
    kEvacStopCaption = 39513,
    kEvacCloseCaption = 2028,
    kEvacSuspend = 2176,
    kEvacResume = 2177,
    kEvacCancelCaption = 2175,
    kEvacHeldMessage = 8225,
    kEvacFast = 6666,
    kEvacRateLabel = 30210,
    kEvacVacuumSetLabel = 47603,
    kEvacGasLabel = 53660,
    kEvacPressureLabel = 53661,
};

constexpr int kUnaskedPollMs = 50;

// The window goes once the event that ended the evacuation has been
// handled, and not while the question the evacuation ended under is still
// on its way out (its modal run returns through the window's button).
void ReleaseWhenUnasked(CAnalysisEvacPortController* owner)
{
    os::IEventLoop* loop = os::GetEventLoop();
    if (!loop)
        return;
    loop->Post([owner, loop]() {
        if (!owner->GetWizard().IsConfirming()) {
            owner->Release();
            return;
        }
        auto timer = std::make_shared<int>(0);
        *timer = loop->StartRepeating(kUnaskedPollMs, [owner, loop, timer]() {
            if (owner->GetWizard().IsConfirming())
                return;
            loop->StopRepeating(*timer);
            owner->Release();
        });
    });
}

} // namespace

void CEvacPageView::RegisterTemplate()
{
    using K = ui::EControlKind;
    ui::CTemplateBuilder b(kTemplate, kEvacEvacTitle);
    // Wide enough for its longest prompt whatever the button rows take.
    b.Static(kState, kEvacChoose).Width(52);
    b.Static(kStatus, 0).Width(52);
    for (unsigned p = 0; p < 6; ++p)
        b.Add(K::RadioButton, kPortBase + p, 0, (FormatFromResource(kEvacEvacPort) % (p + 1)).Str(), p % 3 != 0);
    b.Static(kGasLabel, kEvacGasLabel).Add(K::ComboBox, kGas, 0, CStr(), true);
    b.Check(kPreparation, kEvacFast);
    b.Static(kRateLabel, kEvacRateLabel).Edit(kRate).Unit(kRateUnit);
    b.Static(kPressureLabel, kEvacPressureLabel).Edit(kPressure).Unit(kPressureUnit);
    b.Static(kVacuumSetLabel, kEvacVacuumSetLabel).Edit(kVacuumSet).Unit(kVacuumSetUnit);
    b.Button(kStart, kEvacStartCaption);
    b.Add(K::PushButton, kHold, kEvacSuspend, CStr(), true);
    b.Add(K::PushButton, kStop, kEvacStopCaption, CStr(), true);
    b.Add(K::PushButton, kCancelEvacuation, kEvacCancelCaption, CStr(), true);
    b.Add(K::PushButton, kClose, kEvacCloseCaption, CStr(), true);
    b.Register();
}

CEvacPageView::CEvacPageView(CKVViewFrame* frame, CAnalysisEvacPortController& controller)
    : CKVFormView(frame, kTemplate), CCommOperationNotify(controller.GetWizard().GetChannel()),
      CPortNotify(controller.GetWizard().GetConfig()), m_controller(controller), m_wizard(controller.GetWizard())
{
    for (unsigned p = 0; p < 6; ++p) {
        m_port[p] = new CKVButtonField(kPortBase + p);
        AddField(m_port[p]);
        m_port[p]->AddHandler(evClicked, this, &CEvacPageView::OnPort);
    }
    m_state = new CKVStaticField(kState);
    m_status = new CKVStaticField(kStatus);
    AddField(m_status);
    m_start = new CKVButtonField(kStart);
    m_stop = new CKVButtonField(kStop);
    m_hold = new CKVButtonField(kHold);
    m_cancel = new CKVButtonField(kCancelEvacuation);
    m_close = new CKVButtonField(kClose);
    // The values the evacuation sends, over the wizard's stored ones (kept in
    // their stored units, shown in the user's).
    m_gas = new CKVComboBoxField(kGas);
    AddField(m_gas);
    m_preparation = new CKVCheckField(kPreparation, &m_wizard.preparation);
    AddField(m_preparation);
    auto* rate = new CKVNumericEditField<double>(kRate, &m_wizard.rate, kRateLabel, kRateUnit);
    auto* pressure = new CKVNumericEditField<double>(kPressure, &m_wizard.pressure, kPressureLabel, kPressureUnit);
    auto* vacuumSet = new CKVNumericEditField<double>(kVacuumSet, &m_wizard.vacuumSet, kVacuumSetLabel, kVacuumSetUnit);
    m_values = {rate, pressure, vacuumSet};
    for (CKVField* f : m_values)
        AddField(f);
    // Fast evacuation sets its own rate and pressure.
    m_preparation->EnableWhenUnchecked(rate);
    m_preparation->EnableWhenUnchecked(pressure);
    for (CKVField* f :
         {static_cast<CKVField*>(m_state), static_cast<CKVField*>(m_start), static_cast<CKVField*>(m_stop),
          static_cast<CKVField*>(m_hold), static_cast<CKVField*>(m_cancel), static_cast<CKVField*>(m_close)})
        AddField(f);
    m_start->AddHandler(evClicked, this, &CEvacPageView::OnStart);
    m_stop->AddHandler(evClicked, this, &CEvacPageView::OnStop);
    m_hold->AddHandler(evClicked, this, &CEvacPageView::OnHold);
    m_cancel->AddHandler(evClicked, this, &CEvacPageView::OnCancelEvacuation);
    m_close->AddHandler(evClicked, this, &CEvacPageView::OnClose);
    m_gas->AddHandler(evSelChanged, this, &CEvacPageView::OnGasChosen);
    m_hasGas = FillGasList();
    // The analyzer's end of the evacuation closes the wizard; the window
    // goes with it once the current status has been handled, and the next
    // Unit > Evacuation sets up afresh (a page left with every button grey
    // helped nobody).
    CAnalysisEvacPortController* owner = &m_controller;
    m_wizard.SetEndedHandler([owner]() { ReleaseWhenUnasked(owner); });
    Refresh();
    CCommOperationNotify::Attach();
    AttachPortFlags();
}

CEvacPageView::~CEvacPageView()
{
    m_wizard.SetEndedHandler({});
    DetachPortFlags();
    CCommOperationNotify::Detach();
}

bool CEvacPageView::FillGasList()
{
    const auto config = m_wizard.GetConfig();
    std::vector<CStr> names;
    bool listed = false;
    for (int inlet = 0; config && inlet < CInstConfig5130::kGasInlets; ++inlet) {
        const CStr& name = config->GetGasPortName(inlet);
        const auto same = [&name](const CStr& n) { return n.CompareNoCase(name) == 0; };
        if (name.IsEmpty() || std::any_of(names.begin(), names.end(), same))
            continue;
        names.push_back(name);
        listed = listed || name.CompareNoCase(m_wizard.backfillGas) == 0;
    }
    m_gas->ResetContent();
    if (names.empty())
        return false;
    // A running evacuation keeps the gas it was sent with.
    if (!listed && m_wizard.GetState() == CAnalysisEvacWizard::kSetUp)
        m_wizard.backfillGas = names.front();
    // The box shows the gas Start sends. The item is marked as it is added:
    // the page's controls may not exist yet, and a list that is not yet
    // shown keeps only the marks of its items.
    bool marked = false;
    for (const CStr& name : names) {
        const bool chosen = !marked && name.CompareNoCase(m_wizard.backfillGas) == 0;
        m_gas->AddItem(name, CKVListBoxBase::kNoData, chosen);
        marked = marked || chosen;
    }
    return true;
}

std::vector<CStr> CEvacPageView::GetGasItems()
{
    std::vector<CStr> items;
    items.reserve(static_cast<std::size_t>(m_gas->GetItemCount()));
    for (int i = 0; i < m_gas->GetItemCount(); ++i)
        items.push_back(m_gas->GetItemText(i));
    return items;
}

int CEvacPageView::OnGasChosen(zEvent*)
{
    const int chosen = m_gas->GetSelection();
    if (chosen >= 0 && m_wizard.GetState() == CAnalysisEvacWizard::kSetUp)
        m_wizard.backfillGas = m_gas->GetItemText(chosen);
    return 1;
}

void CEvacPageView::OnPortChanged(int)
{
    Refresh();
}

CStr CEvacPageView::GetStateText() const
{
    if (m_wizard.GetState() == CAnalysisEvacWizard::kEvacuating)
        return (FormatFromResource(kEvacRunning) % (m_wizard.GetPort() + 1)).Str();
    return CStr(kEvacChoose);
}

CStr CEvacPageView::GetStatusText() const
{
    // The analyzer's own words on the port; marked while held, so that a
    // message that stands still is not taken for a run going on.
    const CStr& text = m_wizard.GetStatusText();
    if (m_wizard.GetState() != CAnalysisEvacWizard::kEvacuating || text.IsEmpty())
        return CStr();
    return m_wizard.IsHeld() ? (FormatFromResource(kEvacHeldMessage) % text).Str() : text;
}

void CEvacPageView::Refresh()
{
    const bool setUp = m_wizard.GetState() == CAnalysisEvacWizard::kSetUp;
    const bool running = m_wizard.GetState() == CAnalysisEvacWizard::kEvacuating;
    const auto config = m_wizard.GetConfig();
    for (int p = 0; p < 6; ++p) {
        CKVButtonField* port = m_port[static_cast<std::size_t>(p)];
        const bool exists = config && p < config->GetNumPorts();
        port->Show(exists);
        // The chosen port is marked in use by this evacuation: its own
        // button stays checked and enabled; another port in use waits.
        const bool chosen = p == m_wizard.GetPort();
        port->Enable(setUp && exists && (chosen || !config->IsPortInUse(p)));
        if (ui::IControl* c = GetWnd() ? GetWnd()->FindControl(kPortBase + static_cast<unsigned>(p)) : nullptr)
            c->SetCheck(chosen ? 1 : 0);
    }
    m_state->SetText(GetStateText());
    m_status->SetText(GetStatusText());
    // The values are those sent: fixed once the evacuation runs.
    m_gas->Enable(setUp && m_hasGas);
    m_preparation->Enable(setUp);
    const bool free = setUp && m_wizard.preparation == 0;
    m_values[0]->Enable(free);
    m_values[1]->Enable(free);
    m_values[2]->Enable(setUp);
    // Without a named inlet there is no gas to backfill with.
    m_start->Enable(setUp && m_hasGas);
    m_controller.ShowPortTitle();
    m_hold->SetText(CStr(m_wizard.IsHeld() ? kEvacResume : kEvacSuspend));
    m_hold->Enable(running);
    m_stop->Enable(running);
    m_cancel->Enable(running);
    m_close->Enable(!running);
}

int CEvacPageView::OnStart(zEvent*)
{
    // What is typed counts, as shown; a value the field cannot take keeps
    // the evacuation from starting.
    for (CKVField* f : {static_cast<CKVField*>(m_preparation), m_values[0], m_values[1], m_values[2]})
        if (f->IsEnabled() && !f->CommitChange())
            return 1;
    if (!m_hasGas)
        return 1;
    m_wizard.StartEvacuation();
    Refresh();
    return 1;
}

// Each asks first; the answer sends the command. The page may be gone once
// the question returns (the evacuation ended under it): nothing of it is
// touched after.
int CEvacPageView::OnStop(zEvent*)
{
    m_wizard.AskCommand(CAnalysisEvacWizard::kStop);
    return 1;
}

int CEvacPageView::OnHold(zEvent*)
{
    m_wizard.AskCommand(m_wizard.IsHeld() ? CAnalysisEvacWizard::kContinue : CAnalysisEvacWizard::kHold);
    return 1;
}

// Cancel ends the evacuation on the analyzer as cancelled (message 10),
// where Stop aborts it.
int CEvacPageView::OnCancelEvacuation(zEvent*)
{
    m_wizard.AskCommand(CAnalysisEvacWizard::kCancel);
    return 1;
}

int CEvacPageView::OnClose(zEvent*)
{
    m_wizard.Close();
    // The window goes once this click has returned.
    CAnalysisEvacPortController* controller = &m_controller;
    if (os::IEventLoop* loop = os::GetEventLoop())
        loop->Post([controller]() { controller->Release(); });
    return 1;
}

int CEvacPageView::OnPort(zEvent* event)
{
    const int p = event ? static_cast<int>(event->id) - static_cast<int>(kPortBase) : -1;
    m_wizard.ChoosePort(p);
    Refresh();
    return 1;
}
