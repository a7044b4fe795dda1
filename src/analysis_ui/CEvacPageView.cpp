#include "analysis_ui/CEvacPageView.h"

#include "analysis/CAnalysisEvacController.h"
#include "foundation/CEventServer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/DialogTemplate.h"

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
    kEvacAskStop = 30181,
    kEvacAskHold = 30183,
    kEvacAskContinue = 30184,
    kEvacCancelCaption = 2175,
    kEvacAskCancel = 30182,
    kEvacHeldMessage = 47010,
};
} // namespace

void CEvacPageView::RegisterTemplate()
{
    using K = ui::EControlKind;
    ui::CTemplateBuilder b(kTemplate, kEvacEvacTitle);
    // Wide enough for its longest prompt whatever the button rows take.
    b.Static(kState, kEvacChoose).Width(52);
    b.Static(kStatus, 0).Width(52);
    for (unsigned p = 0; p < 6; ++p)
        b.Add(K::PushButton, kPortBase + p, 0, (FormatFromResource(kEvacEvacPort) % (p + 1)).Str(), p % 3 != 0);
    b.Button(kStart, kEvacStartCaption);
    b.Add(K::PushButton, kHold, kEvacSuspend, CStr(), true);
    b.Add(K::PushButton, kStop, kEvacStopCaption, CStr(), true);
    b.Add(K::PushButton, kCancelEvacuation, kEvacCancelCaption, CStr(), true);
    b.Add(K::PushButton, kClose, kEvacCloseCaption, CStr(), true);
    b.Register();
}

CEvacPageView::CEvacPageView(CKVViewFrame* frame, CAnalysisEvacPortController& controller)
    : CKVFormView(frame, kTemplate),
      CCommOperationNotify(controller.GetWizard().GetChannel()),
      m_controller(controller),
      m_wizard(controller.GetWizard())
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
    for (CKVField* f :
         {static_cast<CKVField*>(m_state), static_cast<CKVField*>(m_start), static_cast<CKVField*>(m_stop),
          static_cast<CKVField*>(m_hold), static_cast<CKVField*>(m_cancel), static_cast<CKVField*>(m_close)})
        AddField(f);
    m_start->AddHandler(evClicked, this, &CEvacPageView::OnStart);
    m_stop->AddHandler(evClicked, this, &CEvacPageView::OnStop);
    m_hold->AddHandler(evClicked, this, &CEvacPageView::OnHold);
    m_cancel->AddHandler(evClicked, this, &CEvacPageView::OnCancelEvacuation);
    m_close->AddHandler(evClicked, this, &CEvacPageView::OnClose);
    // The analyzer's end of the evacuation closes the wizard; the window
    // goes with it once the current status has been handled, and the next
    // Unit > Evacuation sets up afresh (a page left with every button grey
    // helped nobody).
    CAnalysisEvacPortController* owner = &m_controller;
    m_wizard.SetEndedHandler([owner]() {
        if (os::IEventLoop* loop = os::GetEventLoop())
            loop->Post([owner]() { owner->Release(); });
    });
    Refresh();
    Attach();
}

CEvacPageView::~CEvacPageView()
{
    m_wizard.SetEndedHandler({});
    Detach();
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
    for (int p = 0; p < 6; ++p)
        m_port[static_cast<std::size_t>(p)]->Enable(setUp && p != m_wizard.GetPort());
    m_state->SetText(GetStateText());
    m_status->SetText(GetStatusText());
    m_start->Enable(setUp);
    m_hold->SetText(CStr(m_wizard.IsHeld() ? kEvacResume : kEvacSuspend));
    m_hold->Enable(running);
    m_stop->Enable(running);
    m_cancel->Enable(running);
    m_close->Enable(!running);
}

bool CEvacPageView::Confirm(int text) const
{
    CUserMessage ask;
    ask.AskOkCancel((FormatFromResource(text) % (m_wizard.GetPort() + 1)).Str());
    return !ask.IsCancel();
}

int CEvacPageView::OnStart(zEvent*)
{
    m_wizard.StartEvacuation();
    Refresh();
    return 1;
}

int CEvacPageView::OnStop(zEvent*)
{
    if (Confirm(kEvacAskStop))
        m_wizard.Command(CAnalysisEvacWizard::kStop);
    return 1;
}

int CEvacPageView::OnHold(zEvent*)
{
    const bool held = m_wizard.IsHeld();
    if (Confirm(held ? kEvacAskContinue : kEvacAskHold))
        m_wizard.Command(held ? CAnalysisEvacWizard::kContinue : CAnalysisEvacWizard::kHold);
    return 1;
}

// Cancel ends the evacuation on the analyzer as cancelled (message 10),
// where Stop aborts it.
int CEvacPageView::OnCancelEvacuation(zEvent*)
{
    if (Confirm(kEvacAskCancel))
        m_wizard.Command(CAnalysisEvacWizard::kCancel);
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
