#include "servicetests_ui/CServiceTestResultView.h"

#include "forms/CKVButtonField.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "sample/CScrSample.h"
#include "scriptreports/CScrLiveRecords.h"
#include "scriptreports/CScrRpt.h"
#include "scriptreports/ScrSampleReportRun.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests/CServiceTestSamplesData.h"
#include "servicetests/ResultPageLayout.h"

#include <QWidget>

namespace {

enum : int { kResultTitle = 39811, kResultItem = 39812, kResultRunning = 39813, kResultFinished = 39814, kResultNoItems = 39815 };

// The page's controls sit in its upper rows; the display frame takes the
// rest, laid out by the page itself.
constexpr int kResultFooter = 60;

} // namespace

void CServiceTestResultView::RegisterTemplate()
{
    using K = ui::EControlKind;
    ui::CTemplateBuilder b(kTemplate, kResultTitle);
    b.Static(kItemLabel, kResultItem);
    b.Add(K::ComboBox, kItemList, 0, CStr(), true);
    b.Add(K::Static, kState, 0, CStr(), true);
    b.Add(K::PushButton, kStopButton, servicetest::kTextStopCaption, CStr(), true);
    b.Add(K::PushButton, kSuspendButton, servicetest::kTextSuspendCaption, CStr(), true);
    b.Add(K::PushButton, kResumeButton, servicetest::kTextResumeCaption, CStr(), true);
    b.Button(kFirstButton + 0, 39796);
    for (unsigned n = 1; n < 4; ++n)
        b.Add(K::PushButton, kFirstButton + n, 0, CStr(), true);
    b.Register();
}

CServiceTestResultView::CServiceTestResultView(CKVViewFrame* frame, CServiceTestController& controller)
    : CKVFormView(frame, kTemplate),
      m_controller(controller),
      m_controllerAlive(controller.GetAliveToken()),
      m_bodyPos(resultpage::ReadBodyPos())
{
    for (unsigned n = 0; n < 4; ++n) {
        m_buttons[n] = new CKVButtonField(kFirstButton + n);
        AddField(m_buttons[n]);
        m_buttons[n]->AddHandler(evClicked, this, &CServiceTestResultView::OnWizardButton);
    }
    for (unsigned c = 0; c < 3; ++c) {
        m_commands[c] = new CKVButtonField(kStopButton + c);
        AddField(m_commands[c]);
        m_commands[c]->AddHandler(evClicked, this, &CServiceTestResultView::OnCommandButton);
    }
    ui::IWindow* w = GetWnd();
    auto* page = w ? static_cast<QWidget*>(w->GetNativeHandle()) : nullptr;
    if (page) {
        m_display = new QWidget(page);
        m_display->setObjectName(QStringLiteral("ServiceTestDisplay1"));
        m_display->setAutoFillBackground(true);
        QPalette white = m_display->palette();
        white.setColor(QPalette::Window, Qt::white);
        m_display->setPalette(white);
        m_display->show();
    }
    // The displayable items of the sample's reports.
    CServiceTestAnalysisState* run = controller.GetWizard().GetRunState();
    std::shared_ptr<CScrSample> sample = run ? run->GetSample() : nullptr;
    ui::IControl* list = w ? w->FindControl(kItemList) : nullptr;
    if (sample && list) {
        m_live = std::make_unique<CScrLiveRecords>(*sample->GetScrCollectedData());
        m_live->GetRun().SetLive(true);
        m_reports = ReadScrSampleReports(*sample);
        for (std::size_t r = 0; r < m_reports.size(); ++r) {
            CScrRptView view(*m_reports[r], nullptr, sample->GetConditions()->GetScript().GetRecordSet(),
                             m_live->GetRun(), nullptr);
            std::vector<CStr> names;
            view.FillItemList(names);
            for (std::size_t i = 0; i < names.size(); ++i) {
                m_entries.push_back({static_cast<int>(r), static_cast<int>(i)});
                list->AddItem(m_reports[r]->GetTitle() + u": "_s + names[i]);
            }
        }
        list->SetListener(this);
        // The displays go before the sample does.
        run->SetSampleClosing([this]() { CloseDisplays(); });
        m_closingSet = true;
    }
    Layout();
    if (!m_entries.empty()) {
        list->SetCurSel(0);
        ShowItem(0);
    }
    Refresh();
}

CServiceTestResultView::~CServiceTestResultView()
{
    const auto alive = m_controllerAlive.lock();
    if (alive && *alive && m_closingSet)
        if (CServiceTestAnalysisState* run = m_controller.GetWizard().GetRunState())
            run->SetSampleClosing(nullptr);
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* list = w->FindControl(kItemList); list && list->GetListener() == this)
            list->SetListener(nullptr);
    CloseDisplays();
}

void CServiceTestResultView::CloseDisplays()
{
    m_closingSet = false; // the state calls it once, then forgets it
    m_view.reset();
    m_live.reset();
    m_entries.clear();
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* list = w->FindControl(kItemList))
            list->ClearItems();
}

void CServiceTestResultView::ShowItem(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(m_entries.size()) || !m_live)
        return;
    CServiceTestAnalysisState* run = m_controller.GetWizard().GetRunState();
    std::shared_ptr<CScrSample> sample = run ? run->GetSample() : nullptr;
    if (!sample)
        return;
    const SEntry& e = m_entries[static_cast<std::size_t>(entry)];
    m_view.reset();
    m_view = m_reports[static_cast<std::size_t>(e.report)]->CreateView(
        m_display, sample->GetConditions()->GetScript().GetRecordSet(), m_live->GetRun(), sample->GetSampleLog());
    if (m_view)
        m_view->ShowItem(e.item);
    Layout();
}

void CServiceTestResultView::OnControlSelChanged(int index)
{
    ShowItem(index);
}

void CServiceTestResultView::Layout()
{
    ui::IWindow* w = GetWnd();
    if (!w || !m_display)
        return;
    const ui::SRect client = w->GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // Under the item row, over the buttons.
    const resultpage::SLayout layout = resultpage::LayoutDisplays(width, height - kResultFooter - 35, m_bodyPos, 1);
    m_display->setGeometry(layout.first.x, layout.first.y + 35, layout.first.width, layout.first.height);
    if (m_view)
        m_view->LayoutItemView();
}

void CServiceTestResultView::OnFormSize(int, int, int)
{
    Layout();
}

void CServiceTestResultView::Refresh()
{
    CServiceTestWizard& wizard = m_controller.GetWizard();
    for (int n = 0; n < 4; ++n) {
        CKVButtonField* b = m_buttons[static_cast<std::size_t>(n)];
        b->SetText(wizard.GetButtonText(n));
        b->Show(wizard.IsButtonVisible(n));
        b->Enable(wizard.IsButtonEnabled(n));
    }
    CServiceTestAnalysisState* run = wizard.GetRunState();
    using ECommand = CServiceTestAnalysisState::ERunCommand;
    const ECommand commands[] = {ECommand::Stop, ECommand::Suspend, ECommand::Resume};
    for (std::size_t c = 0; c < 3; ++c)
        m_commands[c]->Enable(run && run->IsCommandEnabled(commands[c]));
    ui::IWindow* w = GetWnd();
    if (w)
        if (ui::IControl* state = w->FindControl(kState)) {
            const std::shared_ptr<CScrSample> sample = run ? run->GetSample() : nullptr;
            const CStr name = sample ? sample->GetFileSpec().GetFileName() : CStr();
            CStr text = (FormatFromResource(run && run->IsFinished() ? kResultFinished : kResultRunning) % name).Str();
            if (m_entries.empty())
                text += u"  "_s + CStr(kResultNoItems);
            state->SetText(text);
        }
}

int CServiceTestResultView::OnCommandButton(zEvent* event)
{
    CServiceTestAnalysisState* run = m_controller.GetWizard().GetRunState();
    if (!run || !event)
        return 1;
    using ECommand = CServiceTestAnalysisState::ERunCommand;
    switch (event->id) {
    case kStopButton: run->RunCommand(ECommand::Stop); break;
    case kSuspendButton: run->RunCommand(ECommand::Suspend); break;
    case kResumeButton: run->RunCommand(ECommand::Resume); break;
    default: break;
    }
    Refresh();
    return 1;
}

int CServiceTestResultView::OnWizardButton(zEvent* event)
{
    const int n = event ? static_cast<int>(event->id) - static_cast<int>(kFirstButton) : -1;
    m_controller.GetWizard().OnButton(n);
    return 1;
}
