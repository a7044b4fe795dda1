/*
 * Shows the report items of a service test's sample in one or two displays, one above the other,
 * with the wizard's buttons and the run commands below. The constructor lists the items of all
 * reports; a selection goes through ShowItem, which creates the views, fills their series lists
 * and draws the first series. Layout does all the placing from the client size, m_bodyPos and
 * m_displayCount, and a splitter drag changes m_bodyPos. The views read the sample's data through
 * m_live, so CloseDisplays drops them when the run announces that the sample is closing.
 */
#include "servicetests_ui/CServiceTestResultView.h"

#include "forms/CKVButtonField.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "sample/CScrSample.h"
#include "scriptreports/CScrLiveRecords.h"
#include "scriptreports/CScrRpt.h"
#include "scriptreports/CScrRptItem.h"
#include "scriptreports/ScrSampleReportRun.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests/CServiceTestSamplesData.h"
#include "servicetests/ResultPageLayout.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace {

enum : int { kResultTitle = 39811, kResultItem = 39812, kResultRunning = 39813, kResultFinished = 39814, kResultNoItems = 39815 };

// The page lays itself out: the item row in the top 35 pixels, the display
// frames from (15, 35) over the client height less 60, the state and the
// buttons in the strip left under the frames.
constexpr int kResultFooter = 60;
constexpr int kItemRow = 35;
constexpr int kMargin = 15;
constexpr int kGap = 6;
constexpr int kSeriesLabelText = 41300, kSecondSeriesLabelText = 41301;

} // namespace

void CServiceTestResultView::RegisterTemplate()
{
    using K = ui::EControlKind;
    ui::CTemplateBuilder b(kTemplate, kResultTitle);
    b.Static(kItemLabel, kResultItem);
    // Room for "report: item" (a summary's sub-report names both).
    b.Add(K::ComboBox, kItemList, 0, CStr(), true).Width(36);
    b.Add(K::Static, kState, 0, CStr(), true);
    b.Add(K::PushButton, kStopButton, servicetest::kTextStopCaption, CStr(), true);
    b.Add(K::PushButton, kSuspendButton, servicetest::kTextSuspendCaption, CStr(), true);
    b.Add(K::PushButton, kResumeButton, servicetest::kTextResumeCaption, CStr(), true);
    b.Button(kFirstButton + 0, 39796);
    // These three have no caption here; Refresh sets the text, visibility and state of all four
    // from the wizard.
    for (unsigned n = 1; n < 4; ++n)
        b.Add(K::PushButton, kFirstButton + n, 0, CStr(), true);
    // The series lists go on the item row (PlaceControls), the state and
    // the buttons under the frames.
    b.Add(K::Static, kSeriesLabel1, kSeriesLabelText, CStr(), true);
    b.Add(K::ComboBox, kSeriesList1, 0, CStr(), true);
    b.Add(K::Static, kSeriesLabel2, kSecondSeriesLabelText, CStr(), true);
    b.Add(K::ComboBox, kSeriesList2, 0, CStr(), true);
    b.Register();
}

// Watches the page's own mouse events (the gap between the two frames
// belongs to the page) for the splitter.
class CServiceTestResultView::CSplitterFilter : public QObject {
public:
    explicit CSplitterFilter(CServiceTestResultView& view) : m_view(view) {}
    // Returning true swallows the event, false lets the page handle it. The filter sits on the
    // page itself, so y is already in the coordinates SplitterBand uses.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int y = static_cast<int>(mouse->position().y());
        // Must come before the button test: Qt reports no button for a move, so the test below
        // would drop every one.
        if (type == QEvent::MouseMove)
            return m_view.OnMouseMove(y);
        if (mouse->button() != Qt::LeftButton)
            return false;
        return type == QEvent::MouseButtonPress ? m_view.OnMousePress(y) : m_view.OnMouseRelease(y);
    }

private:
    // Stays valid because the view owns the filter and takes it off the page in its destructor.
    CServiceTestResultView& m_view;
};

CServiceTestResultView::CServiceTestResultView(CKVViewFrame* frame, CServiceTestController& controller)
    : CKVFormView(frame, kTemplate),
      m_controller(controller),
      m_controllerAlive(controller.GetAliveToken()),
      m_bodyPos(resultpage::ReadBodyPos())
{
    // The position in m_buttons is the wizard's button number; OnWizardButton gets it back by
    // subtracting kFirstButton from the id.
    for (unsigned n = 0; n < 4; ++n) {
        m_buttons[n] = new CKVButtonField(kFirstButton + n);
        AddField(m_buttons[n]);
        m_buttons[n]->AddHandler(evClicked, this, &CServiceTestResultView::OnWizardButton);
    }
    // Takes the three command ids as consecutive from kStopButton, in the order Stop, Suspend,
    // Resume. Refresh indexes m_commands in the same order.
    for (unsigned c = 0; c < 3; ++c) {
        m_commands[c] = new CKVButtonField(kStopButton + c);
        AddField(m_commands[c]);
        m_commands[c]->AddHandler(evClicked, this, &CServiceTestResultView::OnCommandButton);
    }
    ui::IWindow* w = GetWnd();
    auto* page = w ? static_cast<QWidget*>(w->GetNativeHandle()) : nullptr;
    if (page) {
        // Both frames are children of the page, so Qt deletes them with it and the destructor here
        // leaves them alone.
        m_display = new QWidget(page);
        m_display->setObjectName(QStringLiteral("ServiceTestDisplay1"));
        m_display->setAutoFillBackground(true);
        QPalette white = m_display->palette();
        white.setColor(QPalette::Window, Qt::white);
        m_display->setPalette(white);
        m_display->show();
        m_display2 = new QWidget(page);
        m_display2->setObjectName(QStringLiteral("ServiceTestDisplay2"));
        m_display2->setAutoFillBackground(true);
        m_display2->setPalette(white);
        m_display2->hide();
        m_page = page;
        // The frames, the band between them and the drag are reckoned in
        // the page's own coordinates, so the page places its controls
        // itself (PlaceControls) around them.
        if (page->layout())
            page->layout()->setEnabled(false);
        m_filter = std::make_unique<CSplitterFilter>(*this);
        // Without tracking, Qt sends moves only while a button is down, and the cursor would not
        // change over the splitter.
        page->setMouseTracking(true);
        page->installEventFilter(m_filter.get());
    }
    // With no view yet, this hides and disables both series lists and their labels, so the first
    // Layout leaves no room for them.
    for (int which = 1; which <= 2; ++which)
        PrepareSeriesList(which, nullptr);
    // The displayable items of the sample's reports.
    CServiceTestAnalysisState* run = controller.GetWizard().GetRunState();
    std::shared_ptr<CScrSample> sample = run ? run->GetSample() : nullptr;
    ui::IControl* list = w ? w->FindControl(kItemList) : nullptr;
    if (sample && list) {
        m_live = std::make_unique<CScrLiveRecords>(*sample->GetScrCollectedData());
        m_live->GetRun().SetLive(true);
        m_reports = ReadScrSampleReports(*sample);
        for (std::size_t r = 0; r < m_reports.size(); ++r) {
            // This view has no window and serves only to name the report's items; ShowItem creates
            // the one that is displayed.
            CScrRptView view(*m_reports[r], nullptr, sample->GetConditions()->GetScript().GetRecordSet(),
                             m_live->GetRun(), nullptr);
            std::vector<CStr> names;
            view.FillItemList(names);
            for (std::size_t i = 0; i < names.size(); ++i) {
                // Entry and list line are added together, so a list index is also an index into
                // m_entries. With reports of 2 and 3 items, index 3 is report 1, item 1 (both from
                // 0).
                m_entries.push_back({static_cast<int>(r), static_cast<int>(i)});
                list->AddItem(m_reports[r]->GetTitle() + u": "_s + names[i]);
            }
        }
        list->SetListener(this);
        // The displays go before the sample does.
        run->SetSampleClosing([this]() { CloseDisplays(); });
        m_closingSet = true;
    }
    // Gives the first frame its size before ShowItem creates a view in it.
    Layout();
    if (!m_entries.empty()) {
        list->SetCurSel(0);
        ShowItem(0);
    } else if (list) {
        // The list says why it offers nothing, where the items would be; the
        // state beside it keeps to the run's state, which fits its column.
        list->AddItem(CStr(kResultNoItems));
        list->SetCurSel(0);
        list->Enable(false);
    }
    Refresh();
}

CServiceTestResultView::~CServiceTestResultView()
{
    // m_controller is a plain reference and may be used only while this token is held and true;
    // the controller can be gone before the page.
    const auto alive = m_controllerAlive.lock();
    if (alive && *alive && m_closingSet)
        if (CServiceTestAnalysisState* run = m_controller.GetWizard().GetRunState())
            run->SetSampleClosing(nullptr);
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* list = w->FindControl(kItemList); list && list->GetListener() == this)
            list->SetListener(nullptr);
    if (ui::IWindow* w = GetWnd())
        for (unsigned id : {kSeriesList1, kSeriesList2})
            if (ui::IControl* list = w->FindControl(id);
                list && (list->GetListener() == &m_series1 || list->GetListener() == &m_series2))
                list->SetListener(nullptr);
    if (m_page && m_filter)
        m_page->removeEventFilter(m_filter.get());
    // A page destroyed in the middle of a drag must give back the mouse it may have grabbed.
    if (m_dragging && m_page)
        m_page->releaseMouse();
    CloseDisplays();
}

// Runs when the sample closes and again from the destructor, where a second pass finds nothing
// left to drop. The views go before m_live because they were created on its run. The entries go
// before the list is emptied, so ShowItem turns down any index that still arrives.
void CServiceTestResultView::CloseDisplays()
{
    m_closingSet = false; // the state calls it once, then forgets it
    m_view2.reset();
    m_view.reset();
    m_displayCount = 0;
    m_lastHeight = 0;
    m_live.reset();
    m_entries.clear();
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* list = w->FindControl(kItemList))
            list->ClearItems();
}

void CServiceTestResultView::ShowItem(int entry)
{
    // Turns down a missing selection (negative), the "no items" line of an empty list, and
    // anything after CloseDisplays has dropped m_live.
    if (entry < 0 || entry >= static_cast<int>(m_entries.size()) || !m_live)
        return;
    CServiceTestAnalysisState* run = m_controller.GetWizard().GetRunState();
    std::shared_ptr<CScrSample> sample = run ? run->GetSample() : nullptr;
    if (!sample)
        return;
    const SEntry& e = m_entries[static_cast<std::size_t>(entry)];
    // The old views go first, and the zeroed count and height switch the splitter off until
    // ShowSeries records a height again.
    m_view2.reset();
    m_view.reset();
    m_displayCount = 0;
    m_lastHeight = 0;
    CScrRpt& report = *m_reports[static_cast<std::size_t>(e.report)];
    const CScrRecordSetPool& tables = sample->GetConditions()->GetScript().GetRecordSet();
    m_view = report.CreateView(m_display, tables, m_live->GetRun(), sample->GetSampleLog());
    if (m_view)
        m_view->ShowItem(e.item);
    if (m_view && m_view->GetItemView())
        m_displayCount = 1;
    // The first display says how many displays the item wants.
    if (PrepareSeriesList(1, m_view.get()) >= 2 && m_display2) {
        m_view2 = report.CreateView(m_display2, tables, m_live->GetRun(), sample->GetSampleLog());
        if (m_view2)
            m_view2->ShowItem(e.item);
        // A second view without an item display is dropped again, so the count stays below 2 and
        // Layout hides the second frame.
        if (m_view2 && m_view2->GetItemView())
            m_displayCount = 2;
        else
            m_view2.reset();
    }
    PrepareSeriesList(2, m_view2.get());
    // The series lists have just been shown or hidden, so the item row and the frames are placed
    // anew before anything is drawn.
    Layout();
    ShowSeries1();
    ShowSeries2();
}

// Fills or hides the series list of display 1 or 2 and returns how many displays the item wants: 0
// without an item display, 1 for one that offers no series, otherwise what FillSeriesList reports.
// ShowItem uses the result for the first display only.
int CServiceTestResultView::PrepareSeriesList(int which, CScrRptView* view)
{
    ui::IWindow* w = GetWnd();
    ui::IControl* list = w ? w->FindControl(which == 1 ? kSeriesList1 : kSeriesList2) : nullptr;
    ui::IControl* label = w ? w->FindControl(which == 1 ? kSeriesLabel1 : kSeriesLabel2) : nullptr;
    CScrRptItemView* display = view ? view->GetItemView() : nullptr;
    const bool offers = display && display->OffersSeries();
    int count = display ? 1 : 0;
    if (list) {
        list->ClearItems();
        if (offers) {
            std::vector<CStr> names;
            count = display->FillSeriesList(names);
            for (const CStr& name : names)
                list->AddItem(name);
            if (!names.empty())
                list->SetCurSel(0);
        }
        list->SetListener(which == 1 ? &m_series1 : &m_series2);
        list->Enable(offers);
        list->Show(offers);
    }
    if (label) {
        label->Enable(offers);
        label->Show(offers);
    }
    return count;
}

void CServiceTestResultView::ShowSeries1()
{
    ShowSeries(1);
}

void CServiceTestResultView::ShowSeries2()
{
    ShowSeries(2);
}

void CServiceTestResultView::ShowSeries(int which)
{
    CScrRptView* view = which == 1 ? m_view.get() : m_view2.get();
    CScrRptItemView* display = view ? view->GetItemView() : nullptr;
    QWidget* frame = which == 1 ? m_display : m_display2;
    ui::IWindow* w = GetWnd();
    if (!display || !display->OffersSeries() || !frame || !w)
        return;
    ui::IControl* list = w->FindControl(which == 1 ? kSeriesList1 : kSeriesList2);
    const int index = list ? list->GetCurSel() : 0;
    const ui::SRect client = w->GetClientRect();
    // A height other than 0 is what makes SplitterBand active, so the splitter works only once a
    // series has been shown.
    m_lastHeight = client.bottom - client.top;
    // Must precede the drawing, which takes its size from the frame as it is now.
    Layout();
    display->ShowSeries(index < 0 ? 0 : index, SScrSeriesFrame{0, 0, frame->width(), frame->height()});
}

// Gives the rows where the splitter can be gripped, a band inside the gap LayoutDisplays leaves
// between the frames. At height 474 and position 0.5, s is 404 * 0.5 = 202 and the band is 237 to
// 246; the first frame ends at 35 + 200 = 235 and the second starts at 250.
bool CServiceTestResultView::SplitterBand(int& top, int& bottom) const
{
    if (m_lastHeight == 0 || m_displayCount < 2)
        return false;
    const int s = static_cast<int>((m_lastHeight - 70) * m_bodyPos);
    top = s + 35;
    bottom = s + 44;
    return true;
}

bool CServiceTestResultView::OnMouseMove(int y)
{
    if (!m_page)
        return false;
    int top = 0, bottom = 0;
    // During a drag the cursor keeps its shape even outside the band. Only the cursor changes
    // here; the frames stay put until the button is released.
    m_overSplitter = m_dragging || (SplitterBand(top, bottom) && y >= top && y <= bottom);
    m_page->setCursor(m_overSplitter ? Qt::SizeVerCursor : Qt::ArrowCursor);
    // Moves are swallowed during a drag and otherwise passed on to the page.
    return m_dragging;
}

bool CServiceTestResultView::OnMousePress(int y)
{
    int top = 0, bottom = 0;
    if (!m_page || !SplitterBand(top, bottom) || y < top || y > bottom)
        return false;
    m_dragging = true;
    m_dragOrigin = y;
    m_page->setCursor(Qt::SizeVerCursor);
    // Qt lets only a visible widget grab the mouse. The grab brings the release to the page even
    // when the pointer has left it.
    if (m_page->isVisible())
        m_page->grabMouse();
    return true;
}

bool CServiceTestResultView::OnMouseRelease(int y)
{
    if (!m_dragging || !m_page)
        return false;
    m_dragging = false;
    // The press grabs nothing on a hidden page, so the grab is released only if the page really
    // holds it.
    if (QWidget::mouseGrabber() == m_page)
        m_page->releaseMouse();
    ui::IWindow* w = GetWnd();
    if (w) {
        const ui::SRect client = w->GetClientRect();
        // Needs the old position as well, because the frames on screen were sized with it. At
        // height 474 and position 0.5, a drop at y = 285 gives (285 - 35) / 414, about 0.604.
        m_bodyPos = resultpage::BodyPosFromDrag(y, client.bottom - client.top, m_bodyPos);
        Layout();
        // Stored once per drag, after the clamp; the next page reads it in its constructor.
        resultpage::WriteBodyPos(m_bodyPos);
    }
    m_overSplitter = false;
    m_page->setCursor(Qt::ArrowCursor);
    return true;
}

void CServiceTestResultView::OnControlSelChanged(int index)
{
    ShowItem(index);
}

void CServiceTestResultView::PlaceControls(int width, int height)
{
    if (!m_page)
        return;
    // Finds a control by its Qt object name, which has to be the decimal id; one that is not found
    // is skipped.
    auto find = [this](unsigned id) { return m_page->findChild<QWidget*>(QString::number(id)); };
    // The item row: the item list, then the series lists the item offers.
    int x = kMargin;
    for (unsigned id : {unsigned(kItemLabel), unsigned(kItemList), unsigned(kSeriesLabel1), unsigned(kSeriesList1),
                        unsigned(kSeriesLabel2), unsigned(kSeriesList2)}) {
        QWidget* c = find(id);
        // isHidden is true only for a control hidden on purpose. isVisible would also be false for
        // all of them while the page is not yet on screen, as it may be when the constructor lays
        // out.
        if (!c || c->isHidden())
            continue;
        const QSize hint = c->sizeHint();
        const int cx = std::max(hint.width(), c->minimumWidth());
        c->setGeometry(x, std::max(0, (kItemRow - hint.height()) / 2), cx, hint.height());
        x += cx + kGap;
    }
    // The strip under the frames (the client height less 25 down): the
    // buttons at the right, the run's state in the room left of them.
    const int strip = height - (kResultFooter - kItemRow);
    int right = width - kMargin;
    // Placed from the right edge inwards, so from left to right they read Stop, Suspend, Resume,
    // then wizard buttons 0 to 3. Hidden ones leave no hole.
    std::vector<unsigned> buttons{kFirstButton + 3, kFirstButton + 2, kFirstButton + 1, kFirstButton + 0,
                                  kResumeButton,    kSuspendButton,   kStopButton};
    for (unsigned id : buttons) {
        QWidget* b = find(id);
        if (!b || b->isHidden())
            continue;
        const QSize hint = b->sizeHint();
        right -= hint.width();
        // Centred in the 25-pixel strip, but never past the bottom edge. At height 474 a button 31
        // high would be centred at 446 and end at 477; the minimum puts it at 443.
        b->setGeometry(right, std::min(strip + (height - strip - hint.height()) / 2, height - hint.height()),
                       hint.width(), hint.height());
        right -= kGap;
    }
    if (QWidget* state = find(kState)) {
        const int cy = state->sizeHint().height();
        // Here right already lies a gap left of the leftmost button. In a narrow window the width
        // stops at 0 instead of going negative.
        state->setGeometry(kMargin, strip + (height - strip - cy) / 2, std::max(0, right - kMargin), cy);
    }
}

void CServiceTestResultView::Layout()
{
    ui::IWindow* w = GetWnd();
    if (!w || !m_display)
        return;
    const ui::SRect client = w->GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    PlaceControls(width, height);
    // Even with no item the first display counts as shown, so its white frame stays on the page.
    const resultpage::SLayout layout = resultpage::LayoutDisplays(width, height - kResultFooter, m_bodyPos,
                                                                  m_displayCount < 2 ? 1 : 2);
    m_display->setGeometry(layout.first.x, layout.first.y, layout.first.width, layout.first.height);
    if (m_display2) {
        m_display2->setGeometry(layout.second.x, layout.second.y, layout.second.width, layout.second.height);
        m_display2->setVisible(layout.second.shown);
    }
    // The item views come last, when their frames have the new size.
    if (m_view)
        m_view->LayoutItemView();
    if (m_view2)
        m_view2->LayoutItemView();
}

void CServiceTestResultView::OnFormSize(int, int, int)
{
    // A second display showing a series keeps the splitter over the new
    // height.
    CScrRptItemView* second = m_view2 ? m_view2->GetItemView() : nullptr;
    if (second && second->OffersSeries())
        if (ui::IWindow* w = GetWnd()) {
            const ui::SRect client = w->GetClientRect();
            m_lastHeight = client.bottom - client.top;
        }
    Layout();
}

// Brings buttons, commands and state text up to date with the wizard and its run. It works without
// a run too: the commands are then disabled and the state shows the running text with an empty
// name.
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
    // A window's header offers the run commands; the page keeps its own
    // only where it is shown without one, so they are never offered twice.
    const bool own = wizard.GetHeader() == nullptr;
    for (std::size_t c = 0; c < 3; ++c) {
        m_commands[c]->Show(own);
        m_commands[c]->Enable(own && run && run->IsCommandEnabled(commands[c]));
    }
    ui::IWindow* w = GetWnd();
    if (w)
        if (ui::IControl* state = w->FindControl(kState)) {
            const std::shared_ptr<CScrSample> sample = run ? run->GetSample() : nullptr;
            const CStr name = sample ? sample->GetFileSpec().GetFileName() : CStr();
            state->SetText(
                (FormatFromResource(run && run->IsFinished() ? kResultFinished : kResultRunning) % name).Str());
        }
    // The buttons shown may have changed.
    Layout();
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
    // The command may have changed which commands the run now offers, so the page is brought up to
    // date at once.
    Refresh();
    return 1;
}

int CServiceTestResultView::OnWizardButton(zEvent* event)
{
    // The id kFirstButton + 2 gives button 2; without an event the wizard is handed -1.
    const int n = event ? static_cast<int>(event->id) - static_cast<int>(kFirstButton) : -1;
    m_controller.GetWizard().OnButton(n);
    return 1;
}
