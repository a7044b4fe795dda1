// The analyzer's degas positions the way a lab analyst uses them, on a fresh
// data root with the demonstration unit, started as main starts the
// program: a sample file copied in from another folder is degassed from
// Unit 1 > Start Degas; a file that holds data is refused in a box over the
// start dialog that names it; the sample's frame is opened while it
// degasses; the degas is cut short with the status window's Cancel and
// started again to its end. The status window shows all twelve rows and
// names each state the analyzer reports by what the position is doing.

#include "ProgramUnitSupport.h"

#include "app/CDocFrame.h"
#include "app/CErrorLogFrame.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "degas/CDegasSample.h"
#include "degas/CDegasSystem.h"
#include "degas_ui/CDegasStatusView.h"
#include "degas_ui/DegasComponents.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "link/CCommOperation.h"
#include "link/CCommOperationNotify.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleLog.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int kStartDegas = CDegasSystem::kCmdStartDegas;
constexpr int kDegasStatus = CDegasSystem::kCmdDegasStatus;

// Every state the analyzer reports for a position, with the text the
// status window shows for it (the last text of each state).
class CStateTexts : public CCommOperationNotify {
public:
    CStateTexts(CCommOperation* channel, int position) : CCommOperationNotify(channel), m_position(position)
    {
        Attach();
    }
    ~CStateTexts() override { Detach(); }
    void OnDegasPortStatus(int position, std::uint8_t code, const CStr& text) override
    {
        if (position == m_position)
            texts[code] = text.ToUtf8();
    }
    std::map<int, std::string> texts;

private:
    int m_position;
};

CDegasStatusView* FindStatusView(CInstrumentSystem5130& system)
{
    for (const auto& controller : system.GetControllers())
        if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
            if (auto* view = dynamic_cast<CDegasStatusView*>(frame->GetMainView()))
                return view;
    return nullptr;
}

QAbstractButton* ButtonTexted(QDialog& d, const char* text)
{
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
        if (b->text().remove('&') == text)
            return b;
    return nullptr;
}

std::string LabelsOf(QDialog& d)
{
    std::string text;
    for (const QLabel* label : d.findChildren<QLabel*>())
        text += label->text().toStdString();
    return text;
}

// The sample log's entries of a file, as it stands on the disk.
std::vector<std::string> LogOf(const std::string& path)
{
    std::vector<std::string> entries;
    auto sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(path)), accessvalue::kRead);
    if (auto* log = sample ? dynamic_cast<CSampleLog*>(sample->GetSampleLog().get()) : nullptr)
        for (const SSampleLogEntry& e : log->GetEntries())
            entries.push_back(e.text.ToUtf8());
    return entries;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(ProgramDegasJourney, ACopiedInSampleDegassesCutShortWithCancelIsToldStoppedAndStartsAgainToItsEnd)
{
    test::TempDir fresh("porosa-degas-journey");
    test::TempDir elsewhere("porosa-degas-elsewhere");
    progtest::CDialogAnswers answers;
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(fresh.Path());
    progtest::PrepareDemoUnitRoot();
    EXPECT_TRUE(CUserMessage::OpenLog());

    std::string samplePath, measuredPath;
    std::vector<std::string> refusals;
    std::map<int, std::string> firstRun, secondRun;
    std::vector<std::string> stoppedLog, completeLog;
    bool stoppedNotice = false, completeNotice = false, completeNoticeAfterCancel = false;
    bool frameOpenWhileDegassing = false, frameKeptOpen = false;
    int startDialogs = 0;
    int lastRowBottom = -1, viewBottom = 0;

    // The start dialog: Browse, first to the file with data (refused), then
    // to the copied-in sample; OK on the preselected position. Run from the
    // dialog's own loop, so that the file dialog and the box come in turn.
    answers.handler = [&](QDialog& d) {
        if (d.windowTitle().toStdString().rfind("Start degas", 0) == 0) {
            ++startDialogs;
            QDialog* start = &d;
            QTimer::singleShot(0, start, [start, &answers, &samplePath, &measuredPath, &refusals]() {
                QAbstractButton* browse = ButtonTexted(*start, "Browse...");
                if (!browse) {
                    start->reject();
                    return;
                }
                answers.boxes.clear();
                answers.paths.push_back(measuredPath);
                browse->click();
                refusals = answers.boxes;
                answers.boxes.clear();
                answers.paths.push_back(samplePath);
                browse->click();
                if (QAbstractButton* ok = ButtonTexted(*start, "OK"); ok && ok->isEnabled())
                    ok->click();
                else
                    start->reject();
            });
            return true;
        }
        // The status window's Cancel asks first.
        if (Contains(LabelsOf(d), "Cancel the degas"))
            if (QAbstractButton* yes = ButtonTexted(d, "Yes")) {
                yes->click();
                return true;
            }
        return false;
    };

    test::CProgramTestLoop loop;
    SPorosaRunOptions options;
    options.windowedJob = [&](os::IEventLoop&) -> int {
        CInstrumentSystem5130* system = progtest::WaitForUnitOne(loop);
        if (!system)
            return PROGTEST_STOP("unit 1 did not start");
        progtest::Settle(loop, 10);
        if (ui::IMainWindow* main = ui::GetMainWindow())
            main->SetGeometry(ui::SRect{0, 0, 1400, 950});

        // A sample made in another folder and copied into the samples
        // folder, and a measured sample copied in the same way.
        const std::string samples = GetFileSubsystem()->GetSelectorInfo(1).GetFolder().ToUtf8();
        const CFileSpec made(CStr::FromUtf8(elsewhere.Path() + "/FROMLAB.SMP"));
        {
            std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAdsSample::kTypeCode, made,
                                                                           accessvalue::kEdit, 0);
            auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
            EXPECT_NE(sample, nullptr);
            if (!sample)
                return PROGTEST_STOP("where !sample");
            EXPECT_TRUE(sample->SaveAs(CFileSpec()));
        }
        samplePath = samples + "FROMLAB.SMP";
        measuredPath = samples + "MEASURED.SMP";
        std::filesystem::copy_file(made.GetFullPath().ToUtf8(), samplePath);
        std::filesystem::copy_file(progtest::SourceFile("tests/program/data/fixtures/DEMONSTRATION.SMP"), measuredPath);

        const unsigned base = static_cast<unsigned>(system->GetConfig()->GetCommandBase());
        CMainFrameBase* main = GetMainFrameBase();
        main->OnCommand(base + kDegasStatus, 0);
        progtest::Settle(loop);
        CDegasStatusView* view = FindStatusView(*system);
        CDegasSystem* degas = FindDegasSystem(*system);
        EXPECT_NE(view, nullptr) << "Unit 1 > Degas Status opens the status window";
        if (!view || !degas)
            return PROGTEST_STOP("where !view || !degas");
        // Every position's row shows whole, the last one's Cancel too.
        if (ui::IWindow* w = view->GetWnd()) {
            const ui::IControl* last = w->FindControl(CDegasStatusRows::kCancelBase + 11);
            lastRowBottom = last ? last->GetRect().bottom : -1;
            viewBottom = w->GetClientRect().bottom;
        }
        auto running = [&] { return degas->GetSamples().GetSample(0) != nullptr; };
        auto isFree = [&] { return !running() && !system->GetModelConfig()->IsPortBusy(0); };
        auto stepUntil = [&](const std::function<bool()>& done, int steps) {
            for (int i = 0; i < steps && !done(); ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            return done();
        };
        const auto notice = [&](int endText) {
            CFormat end = FormatFromResource(endText);
            end % u"FROMLAB.SMP"_s;
            CFormat text = FormatFromResource(30249);
            text % system->GetModelConfig()->GetTitle() % 1 % end.Str();
            CLogUIPresenter* presenter = GetLogUIPresenter();
            return presenter && presenter->IsNoticeShowing(text.Str());
        };

        // Unit 1 > Start Degas, cut short with Cancel while the sample's
        // frame is open.
        {
            CStateTexts states(system->GetInstrument()->GetOperation(), 0);
            main->OnCommand(base + kStartDegas, 0);
            EXPECT_TRUE(stepUntil(running, 100)) << "the copied-in sample degasses on position 1";
            EXPECT_TRUE(stepUntil([&] { return states.texts.count(9) != 0; }, 100));
            CDocFrame* frame = progtest::OpenByFileOpen(answers, loop, samplePath);
            frameOpenWhileDegassing = frame != nullptr;
            view->PressButton(CDegasStatusRows::kCancelBase + 0);
            EXPECT_TRUE(stepUntil(isFree, 600)) << "the cancelled position comes free";
            firstRun = states.texts;
            frameKeptOpen = main->FindContainerByFile(CFileSpec(CStr::FromUtf8(samplePath))) == frame;
            stoppedNotice = notice(30277);
            completeNoticeAfterCancel = notice(30278);
        }
        // Started again (the frame closed, as the start asks) to its end.
        main->OnCommand(CMainFrameBase::kCmdCloseAll, 0);
        progtest::Settle(loop);
        stoppedLog = LogOf(samplePath);
        {
            CStateTexts states(system->GetInstrument()->GetOperation(), 0);
            main->OnCommand(base + kStartDegas, 0);
            EXPECT_TRUE(stepUntil(running, 100)) << "the second start degasses the sample again";
            EXPECT_TRUE(stepUntil(isFree, 3000)) << "the second degas ends";
            secondRun = states.texts;
        }
        completeLog = LogOf(samplePath);
        completeNotice = notice(30278);
        return main->OnClose() ? 0 : 1;
    };
    EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
    progtest::ResetUnitsAfterProgram();
    os::SetDataRootOverride(previousRoot);
    os::GetSettingsFile().Reload();

    EXPECT_EQ(startDialogs, 2);
    EXPECT_GT(lastRowBottom, 0);
    EXPECT_LE(lastRowBottom, viewBottom) << "the status window shows the row of position 12 whole";
    // The file with data: one box, over the start dialog, naming the file.
    EXPECT_EQ(refusals.size(), 1u) << answers.ShownBoxes();
    for (const std::string& refusal : refusals) {
        EXPECT_TRUE(Contains(refusal, "MEASURED.SMP")) << refusal;
        EXPECT_TRUE(Contains(refusal, "holds data")) << refusal;
    }

    EXPECT_TRUE(frameOpenWhileDegassing) << "File > Open opens the degassing sample";
    EXPECT_TRUE(frameKeptOpen);
    // The cancelled run: logged and told as stopped, not as complete.
    ASSERT_EQ(stoppedLog.size(), 2u);
    EXPECT_TRUE(Contains(stoppedLog[1], "was stopped")) << stoppedLog[1];
    EXPECT_TRUE(stoppedNotice) << "the free position's notice says the degas was stopped";
    EXPECT_FALSE(completeNoticeAfterCancel);
    // The second run ends as complete.
    ASSERT_EQ(completeLog.size(), 4u);
    EXPECT_TRUE(Contains(completeLog[3], "has ended")) << completeLog[3];
    EXPECT_TRUE(completeNotice);

    // The status window names what the position does in each state the
    // analyzer reported.
    const std::map<int, std::string> expected{
        {9, "Evacuating"}, {12, "Heating"}, {14, "Cooling"}, {2, "Complete"}, {0, "Idle"}};
    for (const auto& [code, text] : expected) {
        SCOPED_TRACE(code);
        ASSERT_EQ(secondRun.count(code), 1u) << "state " << code << " was reported";
        EXPECT_EQ(secondRun.at(code), text);
    }
    EXPECT_EQ(firstRun.count(12), 0u) << "the cancel came while the position evacuated";
    for (const std::string& b : answers.boxes)
        ADD_FAILURE() << "unexpected box: " << b;
}

// The notice a degas posts when its position comes free names the sample,
// whose name may be long: on a 1024x768 screen it opens wholly on the screen
// that holds the main window (it opened centred for an empty text and grew
// past the right edge when the text came).
TEST(ProgramDegasJourney, TheNoticeOfAFreePositionOpensWhollyOnTheScreen)
{
    test::TempDir fresh("porosa-degas-notice");
    progtest::CDialogAnswers answers;
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(fresh.Path());
    progtest::PrepareDemoUnitRoot();
    EXPECT_TRUE(CUserMessage::OpenLog());

    std::string samplePath;
    std::vector<std::string> notices, outside;
    answers.handler = [&](QDialog& d) {
        if (d.windowTitle().toStdString().rfind("Start degas", 0) != 0)
            return false;
        QDialog* start = &d;
        QTimer::singleShot(0, start, [start, &answers, &samplePath]() {
            answers.paths.push_back(samplePath);
            if (QAbstractButton* browse = ButtonTexted(*start, "Browse..."))
                browse->click();
            if (QAbstractButton* ok = ButtonTexted(*start, "OK"); ok && ok->isEnabled())
                ok->click();
            else
                start->reject();
        });
        return true;
    };

    test::CProgramTestLoop loop;
    SPorosaRunOptions options;
    options.windowedJob = [&](os::IEventLoop&) -> int {
        CInstrumentSystem5130* system = progtest::WaitForUnitOne(loop);
        if (!system)
            return PROGTEST_STOP("unit 1 did not start");
        progtest::Settle(loop, 10);
        ui::IMainWindow* mainWindow = ui::GetMainWindow();
        if (mainWindow)
            mainWindow->SetGeometry(ui::SRect{0, 0, 1024, 768});
        const std::string samples = GetFileSubsystem()->GetSelectorInfo(1).GetFolder().ToUtf8();
        samplePath = samples + "Mesoporous-silica-SBA-15-calcined-550C-batch-2026-11-B.SMP";
        {
            std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(
                CGasAdsSample::kTypeCode, CFileSpec(CStr::FromUtf8(samplePath)), accessvalue::kEdit, 0);
            auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
            EXPECT_NE(sample, nullptr);
            if (!sample || !sample->SaveAs(CFileSpec()))
                return PROGTEST_STOP("where !sample || !sample->SaveAs(CFileSpec())");
        }
        CDegasSystem* degas = FindDegasSystem(*system);
        if (!degas)
            return PROGTEST_STOP("where !degas");
        CMainFrameBase* main = GetMainFrameBase();
        const unsigned base = static_cast<unsigned>(system->GetConfig()->GetCommandBase());
        auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter());
        EXPECT_NE(presenter, nullptr);
        if (!presenter)
            return PROGTEST_STOP("where !presenter");
        // Unit 1 > Start Degas, to the degas's end.
        main->OnCommand(base + kStartDegas, 0);
        const auto stepUntil = [&](const std::function<bool()>& done, int steps) {
            for (int i = 0; i < steps && !done(); ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            return done();
        };
        EXPECT_TRUE(stepUntil([&] { return degas->GetSamples().GetSample(0) != nullptr; }, 100));
        EXPECT_TRUE(stepUntil([&] { return !presenter->GetNotices().empty(); }, 3000)) << "no notice came";
        progtest::Settle(loop);
        auto* mainWidget = ui::NativeWidget(mainWindow);
        const QRect screen = mainWidget && mainWidget->screen() ? mainWidget->screen()->availableGeometry() : QRect();
        for (CMessagePost* post : presenter->GetNotices()) {
            auto* window = static_cast<QWidget*>(post->GetWnd()->GetNativeHandle());
            notices.push_back(post->GetText().ToUtf8());
            const QRect r = window->frameGeometry();
            if (!window->isVisible() || !screen.contains(r))
                outside.push_back(post->GetText().ToUtf8() + " at " + std::to_string(r.left()) + ".." +
                                  std::to_string(r.right()) + ", " + std::to_string(r.top()) + ".." +
                                  std::to_string(r.bottom()) + " on a screen of " + std::to_string(screen.width()) +
                                  "x" + std::to_string(screen.height()));
            post->GetWnd()->SaveImage(progtest::OutputFile("program_degas_notice.png"));
        }
        if (mainWindow)
            mainWindow->SaveImage(progtest::OutputFile("program_degas_notice_main.png"));
        return main->OnClose() ? 0 : 1;
    };
    EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
    progtest::ResetUnitsAfterProgram();
    os::SetDataRootOverride(previousRoot);
    os::GetSettingsFile().Reload();

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(Contains(notices.front(), "Mesoporous-silica-SBA-15-calcined-550C-batch-2026-11-B.SMP"))
        << notices.front();
    EXPECT_EQ(outside, std::vector<std::string>());
}

} // namespace
