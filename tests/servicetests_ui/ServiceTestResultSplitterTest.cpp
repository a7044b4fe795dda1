// The result page's series lists, its second display and the splitter
// between the two, in real windows: an item whose display offers two
// series gets both lists and both frames; dragging the band between the
// frames stores the first frame's share in the settings file and moves the
// second frame; an ordinary item keeps the lists hidden.

#include "support/QtTestApp.h"

#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "scriptreports/CScrRpt.h"
#include "scriptreports/CScrRptItem.h"
#include "scriptreports_ui/ScrReportWindows.h"
#include "servicetests/CServiceTestSamplesData.h"
#include "servicetests/ResultPageLayout.h"
#include "servicetests/ServiceTestFixture.h"
#include "servicetests_ui/CServiceTestResultView.h"
#include "servicetests_ui/CServiceTestTabsView.h"
#include "servicetests_ui/ServiceTestWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Which host showed which series.
std::vector<std::pair<void*, int>> g_shown;

// A display of two series (no item kind offers series yet).
class CTwoSeriesView : public CScrRptItemView {
public:
    explicit CTwoSeriesView(QWidget* host) : m_host(host)
    {
        m_label = new QLabel(host);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->show();
    }
    void Layout() override {}
    void Close() override {}
    bool OffersSeries() const override { return true; }
    int FillSeriesList(std::vector<CStr>& entries) override
    {
        entries = {u"Pressure"_s, u"Temperature"_s};
        return 2;
    }
    void ShowSeries(int index, const SScrSeriesFrame& frame) override
    {
        g_shown.emplace_back(m_host, index);
        m_label->setGeometry(frame.left, frame.top, frame.width, frame.height);
        m_label->setText(index == 0 ? QStringLiteral("Pressure series") : QStringLiteral("Temperature series"));
    }

private:
    QWidget* m_host;
    QLabel* m_label;
};

// The report windows, with the item views replaced by two-series views
// while offering is on.
class CSeriesWindows : public IScrItemWindowFactory {
public:
    explicit CSeriesWindows(IScrItemWindowFactory* real) : m_real(real) {}
    std::unique_ptr<CScrRptItemView> CreateView(CScrRptItem& item, QWidget* host, const ScrVariableList& variables,
                                                CScrTableRecords& records) override
    {
        if (offer)
            return std::make_unique<CTwoSeriesView>(host);
        return m_real->CreateView(item, host, variables, records);
    }
    bool Edit(CScrRptItem& item, ui::IWindow* parent, const ScrVariableList* variables,
              const CScrRecordSetPool* tables) override
    {
        return m_real->Edit(item, parent, variables, tables);
    }
    std::unique_ptr<CScrRptItemView> CreateLogView(CScrRptLog& report, QWidget* host,
                                                   const std::shared_ptr<CSampleLogBase>& log) override
    {
        return m_real->CreateLogView(report, host, log);
    }
    bool EditDataReport(CScrRptData& report, ui::IWindow* parent, const CScrRecordSetPool& tables) override
    {
        return m_real->EditDataReport(report, parent, tables);
    }
    bool offer = true;

private:
    IScrItemWindowFactory* m_real;
};

class ServiceTestResultSplitter : public svctest::ServiceTestFixture {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        ServiceTestFixture::SetUp();
        os::GetSettingsFile().WriteString("private", "BodyPos", "0.5");
        g_shown.clear();
        main = ui::CreateMainWindow(u"Porosa"_s);
        ASSERT_NE(main, nullptr);
        main->SetGeometry(ui::SRect{0, 0, 1100, 800});
        main->Show(true);
        InstallInstrumentFrames();
        InstallServiceTestWindows();
        InstallScrReportWindows();
        windows = std::make_unique<CSeriesWindows>(GetScrItemWindowFactory());
        SetScrItemWindowFactory(windows.get());
        SetOptionKey(svctest::kServiceModeSwitch);
    }
    void TearDown() override
    {
        unit.reset();
        ui::ProcessEvents();
        InstallScrReportWindows();
        CInstrumentSimpleController::SetFrameFactory({});
        SetServiceTestViewFactories({});
        main.reset();
        ui::ProcessEvents();
        os::GetSettingsFile().WriteString("private", "BodyPos", "0.5");
        ServiceTestFixture::TearDown();
    }
    // Starts a recording test and opens its window on the run page; a test
    // without reports lists no item.
    CServiceTestResultView* StartRun(bool withReports = true)
    {
        BuildUnit();
        const CFileSpec path = WriteTest(InFolder(servicetest::kServiceFolder, "SERIES.SVT"), 30);
        if (!withReports) {
            auto sample = CreateScrSample(0, GetDocumentFileManager(), path, accessvalue::kEdit);
            EXPECT_TRUE(sample && sample->IsComplete());
            sample->GetReportOptions()->GetReportList().SetBody(2, WriteScrReportList({}));
            EXPECT_TRUE(sample->SaveAs(CFileSpec()));
        }
        CServiceTestController* controller = Controller(EServiceTestKind::ServiceTest);
        CServiceTestWizard& wizard = controller->GetWizard();
        wizard.Start();
        EXPECT_TRUE(wizard.GetSamples()->LoadPortSample(path, true));
        wizard.OnButton(1);
        loop.RunPending();
        EXPECT_EQ(wizard.GetStateId(), CServiceTestWizard::kStateRun);
        controller->ShowWindow();
        ui::ProcessEvents();
        frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame());
        auto* tabs = frame ? dynamic_cast<CServiceTestTabsView*>(frame->GetMainView()) : nullptr;
        return tabs ? dynamic_cast<CServiceTestResultView*>(tabs->GetPage()) : nullptr;
    }
    static bool Shown(CServiceTestResultView* page, unsigned id)
    {
        ui::IControl* c = page->GetWnd()->FindControl(id);
        return c && c->IsVisible() && c->IsEnabled();
    }
    // The frames take (15, 35) down to the client height less 60 (two of
    // them split at the share with 14 pixels between their heights' sum and
    // that height); the item list lies in the row above them, the state
    // and the wizard buttons in the strip under them, and no control the
    // page shows covers a frame or leaves the page.
    static void ExpectPageGeometry(CServiceTestResultView* page)
    {
        auto* widget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
        QWidget* first = page->GetDisplayFrame();
        QWidget* second = page->GetSecondDisplayFrame();
        ASSERT_TRUE(widget && first && second);
        const int w = widget->width(), h = widget->height();
        const double pos = page->GetBodyPos();
        if (page->GetDisplayCount() < 2) {
            EXPECT_EQ(first->geometry(), QRect(15, 35, w - 30, h - 60));
            EXPECT_FALSE(second->isVisible());
        } else {
            const int e = static_cast<int>(pos * (h - 74));
            EXPECT_EQ(first->geometry(), QRect(15, 35, w - 30, e));
            EXPECT_EQ(second->geometry(), QRect(15, e + 50, w - 30, static_cast<int>((1.0 - pos) * (h - 74))));
        }
        const int framesBottom = (second->isVisible() ? second : first)->geometry().bottom();
        auto* list = widget->findChild<QWidget*>(QString::number(CServiceTestResultView::kItemList));
        ASSERT_NE(list, nullptr);
        EXPECT_LE(list->geometry().bottom(), 35) << "the item row is above the frames";
        for (unsigned id : {unsigned(CServiceTestResultView::kState), CServiceTestResultView::kFirstButton + 2u})
            if (auto* c = widget->findChild<QWidget*>(QString::number(id)))
                EXPECT_GT(c->geometry().top(), framesBottom) << id << " sits under the frames";
        for (QWidget* c : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!c->isVisible() || c == first || c == second)
                continue;
            EXPECT_TRUE(widget->rect().contains(c->geometry())) << c->objectName().toStdString();
            for (QWidget* f : {first, second})
                if (f->isVisible())
                    EXPECT_FALSE(c->geometry().intersects(f->geometry())) << c->objectName().toStdString();
        }
    }
    static void Mouse(QWidget* page, QEvent::Type type, int y)
    {
        const QPointF at(300, y);
        QMouseEvent event(type, at, page->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &event);
    }

    std::unique_ptr<ui::IMainWindow> main;
    std::unique_ptr<CSeriesWindows> windows;
    CInstrumentSimpleFrame* frame = nullptr;
};

TEST_F(ServiceTestResultSplitter, TwoSeriesGiveBothListsAndFramesAndEachListShowsInItsOwnDisplay)
{
    CServiceTestResultView* page = StartRun();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetItemCount(), 1);
    EXPECT_EQ(page->GetDisplayCount(), 2);
    for (unsigned id : {CServiceTestResultView::kSeriesList1, CServiceTestResultView::kSeriesLabel1,
                        CServiceTestResultView::kSeriesList2, CServiceTestResultView::kSeriesLabel2})
        EXPECT_TRUE(Shown(page, id)) << id;
    ui::IWindow* w = page->GetWnd();
    ui::IControl* list1 = w->FindControl(CServiceTestResultView::kSeriesList1);
    ui::IControl* list2 = w->FindControl(CServiceTestResultView::kSeriesList2);
    ASSERT_EQ(list1->GetItemCount(), 2);
    EXPECT_EQ(list1->GetItemText(1), u"Temperature"_s);
    EXPECT_EQ(list2->GetItemCount(), 2);
    QWidget* first = page->GetDisplayFrame();
    QWidget* second = page->GetSecondDisplayFrame();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_GT(second->y(), first->y() + first->height()) << "the second frame lies below the first";
    // Both displays showed their first series when the item was shown.
    EXPECT_EQ(g_shown, (std::vector<std::pair<void*, int>>{{first, 0}, {second, 0}}));
    EXPECT_GT(page->GetLastHeight(), 0);
    ExpectPageGeometry(page);

    // Choosing in the second list shows that series in the second display only.
    g_shown.clear();
    list2->SetCurSel(1);
    ASSERT_NE(list2->GetListener(), nullptr);
    list2->GetListener()->OnControlSelChanged(1);
    EXPECT_EQ(g_shown, (std::vector<std::pair<void*, int>>{{second, 1}}));
    g_shown.clear();
    list1->SetCurSel(1);
    list1->GetListener()->OnControlSelChanged(1);
    EXPECT_EQ(g_shown, (std::vector<std::pair<void*, int>>{{first, 1}}));

    if (frame && frame->GetWindow()) {
        ui::RepaintWindow(frame->GetWindow());
        ui::ProcessEvents();
        EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/service_test_two_displays.png"));
    }
}

TEST_F(ServiceTestResultSplitter, DraggingTheBandStoresTheClampedShareAndMovesTheSecondFrame)
{
    CServiceTestResultView* page = StartRun();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetDisplayCount(), 2);
    auto* widget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    QWidget* second = page->GetSecondDisplayFrame();
    // The band, the frames and the drop are reckoned in the page's
    // coordinates over its whole client height.
    const int area = widget->height();
    ASSERT_EQ(page->GetLastHeight(), area);
    auto band = [&] { return static_cast<int>((area - 70) * page->GetBodyPos()) + 35 + 4; };

    // Off the band: the arrow, and a press starts nothing.
    Mouse(widget, QEvent::MouseMove, band() - 20);
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    Mouse(widget, QEvent::MouseButtonPress, band() - 20);
    Mouse(widget, QEvent::MouseButtonRelease, 40);
    EXPECT_DOUBLE_EQ(page->GetBodyPos(), 0.5);

    struct SCase {
        int dropY; // in page coordinates
        const char* stored;
    };
    // c = area - 74; at 0.5 the span is c + 14 (c even), at 0.1 and 0.9 it
    // is the truncated shares plus the gap.
    const int c = area - 74;
    const int spanAtTop = static_cast<int>(c * 0.1) - static_cast<int>(-0.9 * c) + 14;
    char middle[32];
    std::snprintf(middle, sizeof middle, "%f", 150.0 / spanAtTop);
    for (const SCase& k : {SCase{0, "0.100000"}, SCase{35 + 150, middle}, SCase{widget->height(), "0.900000"}}) {
        const int from = band();
        Mouse(widget, QEvent::MouseMove, from);
        EXPECT_EQ(widget->cursor().shape(), Qt::SizeVerCursor) << k.dropY;
        Mouse(widget, QEvent::MouseButtonPress, from);
        Mouse(widget, QEvent::MouseMove, k.dropY);
        EXPECT_EQ(widget->cursor().shape(), Qt::SizeVerCursor) << "while dragging";
        Mouse(widget, QEvent::MouseButtonRelease, k.dropY);
        EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(os::GetSettingsFile().GetString("private", "BodyPos", ""), k.stored) << k.dropY;
        const int d = area - 60 - 14;
        const int e = static_cast<int>(page->GetBodyPos() * d);
        EXPECT_EQ(second->y(), e + 50) << k.dropY;
        EXPECT_EQ(second->height(), static_cast<int>((1.0 - page->GetBodyPos()) * d)) << k.dropY;
    }
}

TEST_F(ServiceTestResultSplitter, AnItemWithoutSeriesKeepsTheListsAndTheSecondFrameHidden)
{
    windows->offer = false;
    CServiceTestResultView* page = StartRun();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->GetReportView() && page->GetReportView()->GetItemView());
    EXPECT_EQ(page->GetDisplayCount(), 1);
    for (unsigned id : {CServiceTestResultView::kSeriesList1, CServiceTestResultView::kSeriesLabel1,
                        CServiceTestResultView::kSeriesList2, CServiceTestResultView::kSeriesLabel2})
        EXPECT_FALSE(Shown(page, id)) << id;
    EXPECT_FALSE(page->GetSecondDisplayFrame()->isVisible());
    EXPECT_EQ(page->GetLastHeight(), 0) << "no splitter";
    ExpectPageGeometry(page);
}

// A test whose sample's reports show no item says so in the item list, in
// the list's own width, and the run's state beside it stays whole, under
// no button of the page.
TEST_F(ServiceTestResultSplitter, ATestWithoutItemsSaysSoInTheListAndItsStateStaysWhole)
{
    CServiceTestResultView* page = StartRun(false);
    ASSERT_NE(page, nullptr);
    auto* widget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    ui::IControl* list = page->GetWnd()->FindControl(CServiceTestResultView::kItemList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetText(), CStr(39815));
    auto* combo = widget->findChild<QComboBox*>(QString::number(CServiceTestResultView::kItemList));
    auto* state = widget->findChild<QLabel*>(QString::number(CServiceTestResultView::kState));
    auto* stop = widget->findChild<QWidget*>(QString::number(CServiceTestResultView::kStopButton));
    ASSERT_TRUE(combo && state && stop);
    EXPECT_FALSE(state->text().isEmpty());
    EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->currentText()) + 24, combo->width()) << "the note is cut";
    EXPECT_LE(state->fontMetrics().horizontalAdvance(state->text()), state->width()) << state->text().toStdString();
    // The window's header holds the run commands; no button the page shows
    // covers the state.
    EXPECT_FALSE(stop->isVisible()) << "the page repeats the header's Stop";
    EXPECT_LE(state->geometry().right(), widget->width()) << state->text().toStdString();
    for (QPushButton* b : widget->findChildren<QPushButton*>())
        if (b->isVisible())
            EXPECT_FALSE(b->geometry().intersects(state->geometry()))
                << b->text().toStdString() << " over " << state->text().toStdString();
    ExpectPageGeometry(page);
    EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/service_test_no_items.png"));
}

} // namespace

namespace {

// The share kept in the settings file opens the page; a resize of the page
// keeps the band between the two frames over the new height.
TEST_F(ServiceTestResultSplitter, TheStoredShareOpensThePageAndAResizeMovesTheBand)
{
    os::GetSettingsFile().WriteString("private", "BodyPos", "0.25");
    CServiceTestResultView* page = StartRun();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetDisplayCount(), 2);
    EXPECT_DOUBLE_EQ(page->GetBodyPos(), 0.25);
    auto* widget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
    QWidget* first = page->GetDisplayFrame();
    QWidget* second = page->GetSecondDisplayFrame();
    ASSERT_TRUE(widget && first && second);
    const auto expectFrames = [&](const char* when) {
        const int area = widget->height();
        const int d = area - 60 - 14;
        EXPECT_EQ(first->height(), static_cast<int>(0.25 * d)) << when;
        EXPECT_EQ(second->y(), static_cast<int>(0.25 * d) + 50) << when;
        EXPECT_EQ(page->GetLastHeight(), area) << when;
    };
    expectFrames("opened");

    const int before = widget->height();
    ASSERT_NE(frame->GetWindow(), nullptr);
    const ui::SRect r = frame->GetWindow()->GetClientRect();
    frame->GetWindow()->Resize(r.Width(), r.Height() - 120);
    ui::ProcessEvents();
    ASSERT_LT(widget->height(), before) << "the page took the frame's new height";
    expectFrames("resized");
    ExpectPageGeometry(page);
    // The band follows: a press where it now lies starts a drag.
    const int band = static_cast<int>((page->GetLastHeight() - 70) * 0.25) + 35 + 4;
    Mouse(widget, QEvent::MouseMove, band);
    EXPECT_EQ(widget->cursor().shape(), Qt::SizeVerCursor);
}

} // namespace

namespace {

// The settings value is read as at most 32 characters: a number beyond
// them is not seen, and the default share stands.
TEST_F(ServiceTestResultSplitter, TheStoredShareIsReadFromItsFirst32Characters)
{
    struct SCase {
        std::string text;
        double pos;
    };
    for (const SCase& c : {SCase{"0.7", 0.7}, SCase{std::string(29, ' ') + "0.7", 0.7},
                           SCase{std::string(32, ' ') + "0.7", 0.5}, SCase{"2", 0.9}}) {
        os::GetSettingsFile().WriteString("private", "BodyPos", c.text);
        EXPECT_DOUBLE_EQ(resultpage::ReadBodyPos(), c.pos) << "'" << c.text << "'";
    }
}

} // namespace
