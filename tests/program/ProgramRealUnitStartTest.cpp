// A unit on the network started by the windowed program as the user starts
// it: a fresh data root whose unit 1 is an analyzer at 127.0.0.1. The
// analyzer here is the simulated analyzer's channels behind a TCP listener
// on loopback, so the program runs its real TCP layer, probe and start-up
// against it: the unit comes up in its windows with no box left waiting
// for an answer; a part of the unit that asks something at its build holds
// the start open however long the user takes; a connection that is refused
// ends the scripted analysis at once.

#include "ProgramUnitSupport.h"

#include "app/CErrorLogFrame.h"
#include "app/model/ModelStartSteps.h"
#include "foundation/CLogUI.h"
#include "instrument/CInstInit5130.h"
#include "instrument/CInstrument.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CCommTransport.h"
#include "link/CDemoPhysical5130.h"
#include "link/CSimulateStartupArm.h"
#include "platform/os/Sockets.h"
#include "platform/ui/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using FrameBytes = std::vector<std::uint8_t>;

// The analyzer on 127.0.0.1: a TCP listener whose connection carries the
// link's frames (each after a 16-bit length that counts itself) to and from
// the simulated analyzer's end of its in-process link. The frames pass as
// they are: the simulated analyzer speaks the link the program speaks to a
// network analyzer. UDP probes are taken and dropped.
// Made before the handler that takes it, gone after it.
struct SSimulatedAnalyzer {
    std::unique_ptr<CDemoPhysical5130> m_demo = std::make_unique<CDemoPhysical5130>(1);
};

class CLoopbackAnalyzer : private SSimulatedAnalyzer, public CCommPhysicalEvH {
public:
    static constexpr const char* kSerial = "A1234";

    // Made once the program's loop runs: the simulated analyzer's timers run
    // on it.
    CLoopbackAnalyzer() : CCommPhysicalEvH(*m_demo)
    {
        Attach();
        // As a network analyzer, it reports its serial number.
        m_demo->Startup().SetSerial(kSerial);
        EXPECT_EQ(m_probes.Bind("127.0.0.1", 0, false), 0);
        m_probes.SetReadableHandler([this] {
            FrameBytes datagram;
            while (m_probes.ReadDatagram(datagram))
                ++probes;
        });
        EXPECT_TRUE(m_server.Listen("127.0.0.1", 0));
        m_server.SetAcceptHandler([this](std::unique_ptr<os::CTcpSocket> socket) { Accept(std::move(socket)); });
        CCommPhysicalTCP::SetProbeEndpoints("127.0.0.1", m_probes.LocalPort(), 0);
        CInstrumentSystem5130::SetAnalyzerPort(m_server.Port());
        // The channels' own streams find nobody at their ports and stay on
        // the link.
        os::CTcpServer free;
        EXPECT_TRUE(free.Listen("127.0.0.1", 0));
        CCommTransport::SetStreamBasePort(free.Port());
    }
    ~CLoopbackAnalyzer() override
    {
        m_socket.reset();
        CCommPhysicalTCP::SetProbeEndpoints("", CCommPhysicalTCP::kProbeTargetPort, CCommPhysicalTCP::kProbeLocalPort);
        CInstrumentSystem5130::SetAnalyzerPort(CCommPhysicalTCP::kDefaultPort);
        CCommTransport::SetStreamBasePort(CCommTransport::kDefaultStreamBasePort);
    }
    // No analyzer listens any more: a connection is refused.
    void StopListening() { m_server.Close(); }

    int probes = 0;
    int connections = 0;

    // CCommPhysicalEvH: what the simulated analyzer sends goes out on the
    // connection.
    void OnFrameReceived() override
    {
        while (m_demo->HasFrame()) {
            const unsigned length = m_demo->FrontLength();
            if (m_socket) {
                FrameBytes wire{static_cast<std::uint8_t>((length + 2) & 0xFF),
                                static_cast<std::uint8_t>((length + 2) >> 8)};
                wire.insert(wire.end(), m_demo->FrontFrame(), m_demo->FrontFrame() + length);
                m_socket->Write(wire.data(), static_cast<std::int64_t>(wire.size()));
            }
            m_demo->PopFrame();
        }
    }
    void OnFrameSent() override
    {
        m_toAnalyzer.pop_front();
        m_sending = false;
        SendNext();
    }
    void OnConnected() override {}
    void OnDisconnected() override {}

private:
    void Accept(std::unique_ptr<os::CTcpSocket> socket)
    {
        ++connections;
        m_socket = std::move(socket);
        m_in.clear();
        os::CTcpSocket::SHandlers handlers;
        handlers.onReadable = [this] { Read(); };
        handlers.onClosed = [this](int) { m_socket.reset(); };
        m_socket->SetHandlers(std::move(handlers));
        Read();
    }
    void Read()
    {
        std::uint8_t buffer[4096];
        std::int64_t n = 0;
        while (m_socket && (n = m_socket->Read(buffer, sizeof buffer)) > 0)
            m_in.insert(m_in.end(), buffer, buffer + n);
        while (m_in.size() >= 2) {
            const unsigned length = static_cast<unsigned>(m_in[0] | (m_in[1] << 8));
            if (length < 2 || m_in.size() < length)
                break;
            m_toAnalyzer.emplace_back(m_in.begin() + 2, m_in.begin() + length);
            m_in.erase(m_in.begin(), m_in.begin() + length);
        }
        SendNext();
    }
    // One frame at a time to the simulated analyzer's end.
    void SendNext()
    {
        if (m_sending || m_toAnalyzer.empty())
            return;
        m_sending = true;
        const FrameBytes& frame = m_toAnalyzer.front();
        m_demo->SendFrame(frame.data(), static_cast<unsigned>(frame.size()), nullptr, 0, nullptr, 0);
    }

    os::CUdpSocket m_probes;
    os::CTcpServer m_server;
    std::unique_ptr<os::CTcpSocket> m_socket;
    FrameBytes m_in;
    std::deque<FrameBytes> m_toAnalyzer;
    bool m_sending = false;
};

// Unit 1 of the fresh data root is the analyzer at 127.0.0.1, with the
// firmware image the simulated analyzer loads.
void PrepareNetworkUnitRoot()
{
    progtest::PrepareDemoUnitRoot();
    os::GetSettingsFile().WriteString("Unit 1", "Serial", CLoopbackAnalyzer::kSerial);
    os::GetSettingsFile().WriteString("Unit 1", "TCPAddr", "127.0.0.1");
}

// Steps the program (100 ms of its time a step) until unit 1 runs; null
// when it does not within maxSteps.
CInstrumentSystem5130* StepUntilUnitOneRuns(os::CTestEventLoop& loop, int maxSteps)
{
    for (int step = 0; step < maxSteps; ++step) {
        if (auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0)))
            return system;
        loop.Advance(100);
        ui::ProcessEvents();
    }
    return dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
}

std::string NoticeLines(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    return all;
}

std::vector<std::string> ShownNotices()
{
    std::vector<std::string> texts;
    if (auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter()))
        for (CMessagePost* post : presenter->GetNotices())
            texts.push_back(post->GetText().ToUtf8());
    return texts;
}

// A fresh data root has no calibration file for the unit yet: the start
// makes it from the analyzer's calibration without asking anybody. A file
// that is there and cannot be read is told in a notice. Before, both showed
// a box over the start, and in a scripted run (no one to answer it) the
// unit never came up.
TEST(ProgramRealUnitStart, AnAnalyzerOnTheNetworkComesUpInItsWindowsWithNoBoxToAnswer)
{
    struct SCase {
        const char* name;
        const char* calibrationFile; // null: none
        bool told;
    };
    const SCase cases[] = {{"a fresh data root", nullptr, false},
                           {"a calibration file that cannot be read", "not a calibration record", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CLoopbackAnalyzer> analyzer;
        progtest::CDialogAnswers answers;
        std::vector<std::string> notices;
        bool calibrationFile = false;
        const int code = progtest::RunProgram(
            [&](os::CTestEventLoop& loop) {
                analyzer = std::make_unique<CLoopbackAnalyzer>();
                ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
                // The probe wait and the start-up exchange take a few seconds.
                CInstrumentSystem5130* system = StepUntilUnitOneRuns(loop, 300);
                ASSERT_NE(system, nullptr) << "unit 1 did not come up; boxes: " << answers.ShownBoxes()
                                           << " notices: " << NoticeLines(ShownNotices());
                EXPECT_FALSE(system->GetModelConfig()->IsDemoSerial());
                ASSERT_NE(system->GetInstrument(), nullptr);
                EXPECT_TRUE(system->GetInstrument()->IsHeartbeatRunning());
                EXPECT_GE(analyzer->connections, 1);
                EXPECT_GE(analyzer->probes, 1);
                // Its windows are open.
                bool framed = false;
                for (const auto& controller : system->GetControllers())
                    framed = framed || controller->GetFrame() != nullptr;
                EXPECT_TRUE(framed) << "the unit's windows";
                loop.Advance(2000);
                ui::ProcessEvents();
                calibrationFile = os::FileExists(system->GetModelConfig()->GetCalibrationFileSpec());
                notices = ShownNotices();
                if (c.told)
                    if (auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter()))
                        for (CMessagePost* post : presenter->GetNotices())
                            if (post->GetText().ToUtf8().find("calibration file") != std::string::npos)
                                static_cast<QWidget*>(post->GetWnd()->GetNativeHandle())
                                    ->grab()
                                    .save(QString::fromStdString(
                                        progtest::OutputFile("program_real_unit_calibration_notice.png")));
                answers.AnswerNoFromNowOn();
            },
            [&](const std::string&) {
                PrepareNetworkUnitRoot();
                if (c.calibrationFile) {
                    CInstConfig5130 unit(1);
                    os::CreateDirectories(unit.GetHardwareFolder());
                    test::WriteFileBytes(unit.GetCalibrationFileSpec(), c.calibrationFile);
                }
            });
        analyzer.reset();
        progtest::ResetUnitsAfterProgram();
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        EXPECT_TRUE(calibrationFile) << "the analyzer's calibration is kept in the unit's calibration file";
        const std::string all = NoticeLines(notices);
        EXPECT_EQ(all.find("calibration file /") != std::string::npos, c.told) << all;
        EXPECT_EQ(all.find("could not be read") != std::string::npos, c.told) << all;
        EXPECT_EQ(all.find("did not answer in time"), std::string::npos) << all;
        EXPECT_EQ(all.find("could not be started"), std::string::npos) << all;
    }
}

// A unit whose calibration file cannot be read starts with two calibration
// notices: the file could not be read, then the unit has no complete
// calibration. Both show at once, in the order they came: the second
// below the first and under it, none hiding another, and the main window
// takes no input until they are closed, while the program runs on and a
// later notice opens and closes on its own. Before, each new notice stood
// over the one before it (the user read the second first) and the main
// window went on taking clicks under them.
TEST(ProgramRealUnitStart, ItsCalibrationNoticesShowInTheirOrderAndHoldTheMainWindow)
{
    std::unique_ptr<CLoopbackAnalyzer> analyzer;
    progtest::CDialogAnswers answers;
    const std::string unreadable = "could not be read";
    const std::string incomplete = "has no complete calibration";
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            analyzer = std::make_unique<CLoopbackAnalyzer>();
            ASSERT_NE(progtest::ShowMainFrame(loop, 1024, 738), nullptr);
            ASSERT_NE(StepUntilUnitOneRuns(loop, 300), nullptr)
                << "boxes: " << answers.ShownBoxes() << " notices: " << NoticeLines(ShownNotices());
            loop.Advance(2000);
            ui::ProcessEvents();
            auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter());
            ASSERT_NE(presenter, nullptr);
            QWidget* mainWindow = presenter->GetMainWindow();
            ASSERT_NE(mainWindow, nullptr);
            // A plain notice comes after them: it opens, not held up by them.
            CUserMessage::PostNotice(CStr(u"A plain notice after the unit's start."));
            ui::ProcessEvents();
            const std::vector<CMessagePost*> notices = presenter->GetNotices();
            ASSERT_EQ(notices.size(), 3u) << NoticeLines(ShownNotices());
            EXPECT_NE(notices[0]->GetText().ToUtf8().find(unreadable), std::string::npos)
                << NoticeLines(ShownNotices());
            EXPECT_NE(notices[1]->GetText().ToUtf8().find(incomplete), std::string::npos)
                << NoticeLines(ShownNotices());
            std::vector<QWidget*> tops;
            for (CMessagePost* post : notices) {
                tops.push_back(post->GetTopWidget());
                ASSERT_NE(tops.back(), nullptr);
                EXPECT_TRUE(tops.back()->isVisible());
            }
            QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            screen.save(QString::fromStdString(progtest::OutputFile("program_real_unit_calibration_notices.png")));
            // Each later notice opens below or beside the earlier ones, none
            // covering another, all on the screen.
            const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
            for (std::size_t i = 0; i < tops.size(); ++i) {
                const QRect at = tops[i]->frameGeometry();
                EXPECT_TRUE(room.contains(at)) << i;
                for (std::size_t j = 0; j < i; ++j) {
                    const QRect earlier = tops[j]->frameGeometry();
                    EXPECT_FALSE(at.intersects(earlier)) << j << " and " << i;
                    EXPECT_TRUE(at.top() > earlier.bottom() || at.left() > earlier.right()) << j << " before " << i;
                }
            }
            // The first holds the main window: window-modal to it, so the
            // main window takes no input; the others are windows of their
            // own, which that modality leaves free.
            EXPECT_EQ(QApplication::activeModalWidget(), tops[0]);
            EXPECT_EQ(tops[0]->windowModality(), Qt::WindowModal);
            EXPECT_EQ(tops[0]->parentWidget(), mainWindow);
            for (std::size_t i = 1; i < tops.size(); ++i) {
                EXPECT_EQ(tops[i]->parentWidget(), nullptr) << i;
                EXPECT_EQ(tops[i]->windowModality(), Qt::NonModal) << i;
            }
            // The program runs on under them.
            const std::int64_t from = loop.Clock().NowMs();
            loop.Advance(1000);
            ui::ProcessEvents();
            EXPECT_GE(loop.Clock().NowMs() - from, 1000);
            // The plain one closes on its own; the first closed, the second
            // holds the main window; both closed, nothing does.
            notices[2]->GetWnd()->FindControl(ui::kIdOk)->Click();
            ui::ProcessEvents();
            EXPECT_EQ(QApplication::activeModalWidget(), tops[0]);
            notices[0]->GetWnd()->FindControl(ui::kIdOk)->Click();
            ui::ProcessEvents();
            ui::ProcessEvents();
            ASSERT_EQ(presenter->GetNotices().size(), 1u) << NoticeLines(ShownNotices());
            QWidget* second = presenter->GetNotices().front()->GetTopWidget();
            ASSERT_NE(second, nullptr);
            EXPECT_TRUE(second->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), second);
            EXPECT_EQ(second->parentWidget(), mainWindow);
            presenter->GetNotices().front()->GetWnd()->FindControl(ui::kIdOk)->Click();
            ui::ProcessEvents();
            ui::ProcessEvents();
            EXPECT_TRUE(presenter->GetNotices().empty());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            answers.AnswerNoFromNowOn();
        },
        [&](const std::string&) {
            PrepareNetworkUnitRoot();
            CInstConfig5130 unit(1);
            os::CreateDirectories(unit.GetHardwareFolder());
            test::WriteFileBytes(unit.GetCalibrationFileSpec(), "not a calibration record");
        });
    analyzer.reset();
    progtest::ResetUnitsAfterProgram();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
}

// A part of the unit that asks the user something while the unit is built
// (its box runs a loop of its own while the analyzer goes on sending): the
// start waits for the answer however long it takes, and the unit comes up
// after it. Before, the start-up's 90 s time-out ended the unit under the
// box, and the build went on with the deleted unit (a crash).
TEST(ProgramRealUnitStart, ABoxOpenWhileTheUnitIsBuiltHoldsTheStartUntilItIsAnswered)
{
    static bool ask = false;
    static bool installed = false;
    if (!installed) {
        installed = true;
        CInstrumentSystem5130::AddComponentBuilder([](CInstrumentSystem5130&) {
            if (ask)
                CUserMessage::ShowError(CStr(u"A part of the unit asks before it is built."));
        });
    }
    std::unique_ptr<CLoopbackAnalyzer> analyzer;
    progtest::CDialogAnswers answers;
    os::CTestEventLoop* programLoop = nullptr;
    std::int64_t heldMs = 0;
    answers.handler = [&](QDialog&) {
        // The user takes two minutes to answer; the program runs on meanwhile.
        const std::int64_t from = programLoop->Clock().NowMs();
        for (int step = 0; step < 1200; ++step) {
            programLoop->Advance(100);
            ui::ProcessEvents();
        }
        heldMs = programLoop->Clock().NowMs() - from;
        EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr) << "the unit is handed over after the answer";
        EXPECT_EQ(CInstInit5130::CountLive(), 1) << "the unit's start is still there";
        return false; // closed by the answers
    };
    ask = true;
    std::vector<std::string> notices;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            programLoop = &loop;
            analyzer = std::make_unique<CLoopbackAnalyzer>();
            ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
            CInstrumentSystem5130* system = StepUntilUnitOneRuns(loop, 300);
            ask = false;
            ASSERT_NE(system, nullptr) << "unit 1 did not come up; boxes: " << answers.ShownBoxes()
                                       << " notices: " << NoticeLines(ShownNotices());
            ASSERT_NE(system->GetInstrument(), nullptr);
            EXPECT_TRUE(system->GetInstrument()->IsHeartbeatRunning());
            notices = ShownNotices();
            answers.handler = {};
            answers.AnswerNoFromNowOn();
        },
        [](const std::string&) { PrepareNetworkUnitRoot(); });
    ask = false;
    analyzer.reset();
    progtest::ResetUnitsAfterProgram();
    EXPECT_EQ(code, 0);
    EXPECT_GE(heldMs, 120000);
    ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
    EXPECT_NE(answers.boxes.front().find("A part of the unit asks"), std::string::npos) << answers.ShownBoxes();
    const std::string all = NoticeLines(notices);
    EXPECT_EQ(all.find("did not answer in time"), std::string::npos) << all;
}

// An analyzer that cannot be reached: its notices (not reached, not
// started) open centred on the main window, wherever that stands, the
// second below the first, each wholly on the screen and narrower than it.
// Before, the first took the screen's whole width, so it and the one
// below it stood at the screen's left edge.
TEST(ProgramRealUnitStart, TheNoticesOfAnUnreachableAnalyzerOpenCentredOnTheMainWindow)
{
    std::unique_ptr<CLoopbackAnalyzer> analyzer;
    progtest::CDialogAnswers answers;
    std::vector<QRect> boxes;
    QRect mainAt;
    QRect room;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            analyzer = std::make_unique<CLoopbackAnalyzer>();
            analyzer->StopListening();
            room = QGuiApplication::primaryScreen()->availableGeometry();
            ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
            // The main window right of the screen's middle.
            const int left = room.width() * 3 / 8;
            ui::GetMainWindow()->SetGeometry(
                ui::SRect{left, room.height() / 8, left + room.width() / 2, room.height() * 7 / 8});
            ui::ProcessEvents();
            auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter());
            ASSERT_NE(presenter, nullptr);
            mainAt = presenter->GetMainWindow()->frameGeometry();
            const int sockets = loop.StartRepeating(50, [] { ui::ProcessEvents(); });
            for (int step = 0; step < 300 && presenter->GetNotices().size() < 2; ++step) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            loop.StopRepeating(sockets);
            ui::ProcessEvents();
            for (CMessagePost* post : presenter->GetNotices())
                if (QWidget* top = post->GetTopWidget(); top && top->isVisible())
                    boxes.push_back(top->frameGeometry());
            QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            screen.save(QString::fromStdString(progtest::OutputFile("program_unreachable_analyzer_notices.png")));
            answers.AnswerNoFromNowOn();
        },
        [](const std::string&) { PrepareNetworkUnitRoot(); });
    analyzer.reset();
    progtest::ResetUnitsAfterProgram();
    EXPECT_EQ(code, 0);
    ASSERT_EQ(boxes.size(), 2u) << NoticeLines(ShownNotices());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << i << ": " << boxes[i].x() << "," << boxes[i].y() << " " << boxes[i].width()
                                          << "x" << boxes[i].height() << " main " << mainAt.x() << "," << mainAt.y()
                                          << " " << mainAt.width() << "x" << mainAt.height());
        EXPECT_TRUE(room.contains(boxes[i]));
        EXPECT_LT(boxes[i].width(), room.width());
        EXPECT_LE(std::abs(boxes[i].center().x() - mainAt.center().x()), 1);
    }
    EXPECT_LE(std::abs(boxes[0].center().y() - mainAt.center().y()), 1);
    EXPECT_GT(boxes[1].top(), boxes[0].bottom());
    // The long text wraps at two thirds of the screen, not in a narrow
    // column; the short one keeps its own width.
    EXPECT_GE(boxes[0].width(), room.width() * 2 / 3);
    EXPECT_LT(boxes[1].width(), boxes[0].width() * 2 / 3);
}

// Nothing listens at the analyzer's address: the connection is refused, the
// notices say so at once, and the scripted analysis ends with the start
// instead of waiting its 150 s for a unit that is not started again.
TEST(ProgramRealUnitStart, ARefusedConnectionEndsTheScriptedAnalysisWithTheFailedStart)
{
    std::unique_ptr<CLoopbackAnalyzer> analyzer;
    progtest::CDialogAnswers answers;
    std::string why;
    bool ran = true;
    std::int64_t tookMs = 0;
    std::vector<std::string> notices;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            analyzer = std::make_unique<CLoopbackAnalyzer>();
            analyzer->StopListening();
            ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
            const std::int64_t from = loop.Clock().NowMs();
            // The sockets run on the window system's events, which the
            // program's own loop serves.
            const int sockets = loop.StartRepeating(50, [] { ui::ProcessEvents(); });
            // The step "analyse" (no sample: the unit comes first).
            ran = RunStandardAnalysisStep("", true, loop, why);
            loop.StopRepeating(sockets);
            tookMs = loop.Clock().NowMs() - from;
            notices = ShownNotices();
        },
        [](const std::string&) { PrepareNetworkUnitRoot(); });
    analyzer.reset();
    progtest::ResetUnitsAfterProgram();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(why, "unit 1 could not be started");
    EXPECT_LT(tookMs, 20000) << "the step ends with the start, not after 150 s";
    const std::string all = NoticeLines(notices);
    EXPECT_NE(all.find("could not be reached over the network at 127.0.0.1"), std::string::npos) << all;
    EXPECT_NE(all.find("could not be started"), std::string::npos) << all;
    // The cause in this system's words, with no socket number of another
    // operating system ("Error 10061: ...").
    EXPECT_NE(all.find("(the connection was refused by the peer)"), std::string::npos) << all;
    EXPECT_EQ(all.find("Error 100"), std::string::npos) << all;
}

} // namespace
