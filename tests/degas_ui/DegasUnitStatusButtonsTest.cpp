// The external degas unit's status window buttons over a unit on a fake
// line with a sample degassing on port 3: the valve button closes or opens
// the port's valve and writes it into the sample's log, and the
// temperature button sends the new set temperature and logs it.

#include "support/FakeDegasUnits.h"
#include "support/QtTestApp.h"

#include "degas/CPrendalux.h"
#include "degas/CPrendaluxChain.h"
#include "degas/CPrendaluxWindows.h"
#include "degas/CSimpleComRS232.h"
#include "degas/PrendaluxStart.h"
#include "degas/UnitTexts.h"
#include "degas_ui/CShowPrendaluxStatusDlg.h"
#include "degas_ui/CShowPrendaluxStatusFrame.h"
#include "forms/CInstrumentSystemFrame.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "instrument_ui/ModalWatch.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/ui/Windows.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSample.h"
#include "sample/CPrendaluxSampleGas.h"
#include "sample/CSampleLog.h"
#include "sample/SampleFixture.h"

#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <string>

namespace {

// Answers for the user without opening a window: the start dialog is accepted at once, with the
// sample in file chosen for the third port. A test sets file before it calls StartDegas.
class CPortThreeWindows : public CPrendaluxWindows {
public:
    CFileSpec file;
    // With no view opened from here, the tests build the status view or its frame themselves.
    IPrendaluxStatusView* OpenStatusWindow(CPrendalux&) override { return nullptr; }
    bool RunStartDialog(CPrendalux&, const CStr&, PrendaluxStartEntries& entries, std::array<bool, 6>& chosen) override
    {
        // Entries count ports from 0, so index 2 is port 3.
        auto& e = entries[2];
        // The order matters: the sample is attached only to a port that is free and has a link. If
        // attaching fails, the port stays unchosen although the dialog still returns true, so the
        // tests check GetLink(2) after StartDegas.
        if (!e.busy && e.link && e.link->AttachSample(file)) {
            e.conditions->LoadFrom(file, accessvalue::kRead);
            chosen[2] = true;
        }
        return true;
    }
    void ShowInfo(CPrendalux&) override {}
};

// Gives each test a temporary data root, the sample factories and a fake serial line. The data
// root, the factories and the windows pointer are shared by the whole process, so TearDown has to
// put them back.
class DegasUnitStatusButtons : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        test::EnsureQtApp();
        RegisterGasAdsSubsetFactories(false);
        // Read before the override below replaces it, since TearDown needs the old root.
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_dir.Path());
        os::CreateDirectories(m_dir.Path() + "/Hardware");
        // The program keeps a bare pointer to this fixture's member; TearDown clears it before the
        // member is destroyed.
        SetPrendaluxWindows(&windows);
    }
    void TearDown() override
    {
        SetPrendaluxWindows(nullptr);
        os::SetDataRootOverride(m_previousRoot);
        ClearSubsetFactories();
        SampleFixture::TearDown();
    }
    // Opens the sample file anew, so it shows what has reached the file and not what the unit
    // holds in memory. A sample that can't be opened or has no log gives an empty list; a log of
    // another type makes the reference cast throw.
    std::vector<CStr> LogOf(const CFileSpec& file)
    {
        std::vector<CStr> texts;
        auto sample = NewGasAdsSample(file, accessvalue::kRead);
        if (sample && sample->GetSampleLog())
            for (const auto& e : dynamic_cast<CSampleLog&>(*sample->GetSampleLog()).GetEntries())
                texts.push_back(e.text);
        return texts;
    }

    // A serial chain of one unit on the fake line, once the unit is accepted.
    std::unique_ptr<CGasAdsPrendaluxChain> AcceptedChain()
    {
        auto chain = std::make_unique<CGasAdsPrendaluxChain>(CPrendaluxChain::EKind::kSerial,
                                                             CPrendaluxChain::kSerialCommandBase, std::string());
        // Serial port 3 with one unit; the factory below opens the same number on the fake device.
        chain->SetSerial(3, 1);
        const std::string device = fake.GetDevice();
        // The device name is copied into the factory, which outlives this method's locals. It has
        // to be set before Start, as the chain opens its line through it.
        chain->SetLineFactory([device] { return std::make_unique<CSimpleComRS232>(3, device); });
        chain->Start();
        // The reference is to an object inside the chain, which stays where it is when the
        // unique_ptr is returned.
        CPrendalux& unit = *chain->GetUnits()[0];
        // A unit that doesn't identify itself in time gives null and the chain is destroyed, so
        // callers must check before they use it.
        if (!loop.RunUntil([&] { return unit.GetConnection() == 1; }, 20000))
            return nullptr;
        return chain;
    }

    // The loop below is built on this clock, so the clock has to be declared first.
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    test::CFakeDegasLine fake;
    CPortThreeWindows windows;
    std::string m_previousRoot;
};

TEST_F(DegasUnitStatusButtons, ValveAndTemperatureButtonsSendAndLogIntoThePortsSample)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    // Used for its side effect: indexing puts unit 0 on the fake line before the chain looks for
    // it.
    fake.units[0];
    {
        // The inner block closes the sample before the start dialog attaches the same file to the
        // port.
        auto sample = NewSample("port3.SMP");
        sample->SetStatus(8);
        // An empty file spec saves under the sample's own path, the one handed to the windows
        // next.
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    windows.file = Path("port3.SMP");
    auto chain = AcceptedChain();
    ASSERT_NE(chain, nullptr);
    CPrendalux& unit = *chain->GetUnits()[0];
    // Runs RunStartDialog of the windows above, which chooses port 3; the link checked next shows
    // that the sample was taken.
    unit.StartDegas();
    ASSERT_NE(unit.GetLink(2), nullptr);

    auto frame = std::make_unique<CInstrumentSystemFrame>(u"Unit"_s, 900, 700);
    auto view = std::make_unique<CShowPrendaluxStatusDlg>(frame.get(), &unit);
    // Control ids are a base plus the port from 0, so + 2 is port 3 throughout.
    const unsigned valve = CShowPrendaluxStatusDlg::kValveButton + 2;

    // An open valve: the button closes it and the close is logged.
    view->SetValve(2, true);
    EXPECT_EQ(view->GetControlText(valve), CStr(unittext::kOpenValve));
    // Earlier traffic is dropped so that it can't be taken for the button's command.
    fake.written.clear();
    view->PressButton(valve);
    // Pressing the button only queues the command; the loop has to run before it reaches the line.
    // VAL2C is the valve command, the port from 0 and C for close.
    ASSERT_TRUE(loop.RunUntil([&] { return fake.written.find("VAL2C") != std::string::npos; }, 5000));
    // A closed valve: the button opens it, logged once the command is queued.
    view->SetValve(2, false);
    view->PressButton(valve);
    // No clearing is needed in between, because VAL2O can't match the VAL2C already written.
    ASSERT_TRUE(loop.RunUntil([&] { return fake.written.find("VAL2O") != std::string::npos; }, 5000));

    // The temperature dialog starts from the port's set temperature, held
    // to the target's limits; the value typed (in the user's unit) goes to
    // the unit in whole degrees and into the log.
    const auto& f = DJQTempTarget::GetStaticFormatter();
    // Above the upper limit on purpose, so that the dialog has to start from 450.
    view->SetSetTemperature(2, 500);
    std::string started;
    // Must be in place before the button is pressed, since the dialog holds up the call until it
    // is closed. A dialog without the expected field is rejected so that it can't block the test.
    insttest::CModalWatch modal([&](QDialog& d) {
        // Qt finds the child by its object name, here the control's id as text.
        if (auto* edit = d.findChild<QLineEdit*>(QStringLiteral("200"))) {
            started = edit->text().toStdString();
            // The formatter writes the number in the user's unit, so the dialog reads back 215.7
            // whichever unit is active.
            edit->setText(QString::fromStdString(f.FormatEdit(215.7).ToUtf8()));
            d.accept();
        } else {
            d.reject();
        }
    });
    view->PressButton(CShowPrendaluxStatusDlg::kTemperatureButton + 2);
    // TMP2215 is the command, port 2 and 215 degrees: 215.7 is cut to 215, not rounded to 216.
    ASSERT_TRUE(loop.RunUntil([&] { return fake.written.find("TMP2215") != std::string::npos; }, 5000));
    EXPECT_EQ(started, f.FormatEdit(450.0).ToUtf8()) << "500 held to the target's limit";

    const std::vector<CStr> log = LogOf(Path("port3.SMP"));
    auto logged = [&](const CStr& text) { return std::find(log.begin(), log.end(), text) != log.end(); };
    // The log counts ports from 1 and the line from 0, so the port of VAL2C is written as 3.
    EXPECT_TRUE(logged((FormatFromResource(unittext::kLogValveClosed) % 3).Str()));
    EXPECT_TRUE(logged((FormatFromResource(unittext::kLogValveOpened) % 3).Str()));
    // Expected from 215.0 and not from the 215.7 typed. Trim removes the padding of the display
    // format before the unit is added.
    CStr whole = f.FormatDisplay(215.0);
    whole.Trim();
    EXPECT_TRUE(logged(
        (FormatFromResource(unittext::kLogTemperatureSet) % CStr(whole.Str() + u" " + f.GetUnitsText().Str()) % 3)
            .Str()))
        << "the whole degrees sent are logged";
    // The view holds a pointer to the unit, so it goes before the chain that owns the unit.
    view.reset();
    frame.reset();
    chain.reset();
    ui::ProcessEvents();
}

// Skip and cancel ask first (texts 8369 and 8370 with the port from 1) and
// send only on Yes; the valve statics read Open or Closed; temperatures
// follow the user's unit; and once the unit has lost its channel, a valve
// close is still written into the sample's log while a refused open is not.
TEST_F(DegasUnitStatusButtons, SkipAndCancelAskFirstAndALostChannelStillLogsTheValveClose)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    fake.units[0];
    {
        auto sample = NewSample("port3.SMP");
        sample->SetStatus(8);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    windows.file = Path("port3.SMP");
    auto chain = AcceptedChain();
    ASSERT_NE(chain, nullptr);
    CPrendalux& unit = *chain->GetUnits()[0];
    unit.StartDegas();
    ASSERT_NE(unit.GetLink(2), nullptr);

    auto frame = std::make_unique<CInstrumentSystemFrame>(u"Unit"_s, 900, 700);
    auto view = std::make_unique<CShowPrendaluxStatusDlg>(frame.get(), &unit);
    struct SCase {
        unsigned button;
        int question;
        const char* command;
    };
    // No is tried before Yes, so the degas is still there to be skipped or cancelled when Yes is
    // given.
    for (const SCase& c : {SCase{CShowPrendaluxStatusDlg::kSkipButton + 2, unittext::kSkipQuestion, "SKP2"},
                           SCase{CShowPrendaluxStatusDlg::kCancelButton + 2, unittext::kCancelQuestion, "CAN2"}}) {
        SCOPED_TRACE(c.command);
        for (const bool yes : {false, true}) {
            std::vector<CStr> asked;
            // Replaces the question box, so no dialog opens. Both variables are captured by
            // reference, and the handler is set again in each round.
            view->SetQuestionHandler([&](const CStr& q) {
                asked.push_back(q);
                return yes;
            });
            fake.written.clear();
            view->PressButton(c.button);
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0], (FormatFromResource(c.question) % 3).Str());
            // For No the wait has to run out to show that nothing was sent; for Yes it ends as
            // soon as the command is seen.
            const bool sent = loop.RunUntil([&] { return fake.written.find(c.command) != std::string::npos; },
                                            yes ? 5000 : 1500);
            EXPECT_EQ(sent, yes) << (yes ? "Yes sends" : "No sends nothing");
        }
    }

    view->SetValve(2, true);
    EXPECT_EQ(view->GetControlText(CShowPrendaluxStatusDlg::kValveState + 2), CStr(unittext::kValveOpen));
    view->SetValve(2, false);
    EXPECT_EQ(view->GetControlText(CShowPrendaluxStatusDlg::kValveState + 2), CStr(unittext::kValveClosed));

    const auto& f = DJQTempTarget::GetStaticFormatter();
    // Formats in the unit active at the moment of the call, so an expected text has to be made
    // before the unit is switched again.
    auto shown = [&](double v) {
        CStr text = f.FormatDisplay(v);
        text.Trim();
        return CStr(text.Str() + u" " + f.GetUnitsText().Str());
    };
    // The active unit is shared by the whole process. It is put back before the texts are
    // compared, so a mismatch can't leave kelvin behind.
    const std::int16_t previous = units::AbsTemp.GetActiveUnit();
    ASSERT_TRUE(units::AbsTemp.SetActiveUnit(53)); // Celsius
    view->SetTemperature(2, 200);
    const CStr celsius = view->GetControlText(CShowPrendaluxStatusDlg::kTemperature + 2);
    const CStr expectedCelsius = shown(200);
    units::AbsTemp.SetActiveUnit(54); // kelvin
    // SetTemperature isn't called again: the view has to rewrite its text when the unit changes.
    const CStr kelvin = view->GetControlText(CShowPrendaluxStatusDlg::kTemperature + 2);
    const CStr expectedKelvin = shown(200);
    units::AbsTemp.SetActiveUnit(previous);
    EXPECT_EQ(celsius, expectedCelsius);
    EXPECT_EQ(kelvin, expectedKelvin) << "shown again in the new unit";
    EXPECT_NE(kelvin, celsius);
    // 200 degrees Celsius are 473.15 kelvin.
    EXPECT_NE(kelvin.Str().find(u"473"), std::u16string::npos) << kelvin.ToUtf8();

    unit.DetachChannel();
    view->SetValve(2, true);
    // The view was told that the valve is open, so this press is a close; the press after
    // SetValve(2, false) is an open.
    view->PressButton(CShowPrendaluxStatusDlg::kValveButton + 2);
    view->SetValve(2, false);
    view->PressButton(CShowPrendaluxStatusDlg::kValveButton + 2);
    // No valve button was pressed earlier in this test, so a valve entry can come only from the
    // two presses after the channel was lost.
    const std::vector<CStr> log = LogOf(Path("port3.SMP"));
    auto logged = [&](const CStr& text) { return std::find(log.begin(), log.end(), text) != log.end(); };
    EXPECT_TRUE(logged((FormatFromResource(unittext::kLogValveClosed) % 3).Str())) << "the close is logged anyway";
    EXPECT_FALSE(logged((FormatFromResource(unittext::kLogValveOpened) % 3).Str())) << "a refused open is not";
    view.reset();
    frame.reset();
    chain.reset();
    ui::ProcessEvents();
}

// The status window's frame never gives its view less than the default
// size (763 x 595): a small frame scrolls over it, a large one grows it.
TEST_F(DegasUnitStatusButtons, TheStatusWindowsViewKeepsAtLeastItsDefaultSize)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    fake.units[0];
    auto chain = AcceptedChain();
    ASSERT_NE(chain, nullptr);
    // The frame is a plain pointer that isn't deleted here; closing its window at the end disposes
    // of it, before the chain and its unit go.
    CShowPrendaluxStatusFrame* frame = CShowPrendaluxStatusFrame::CreateForUnit(*chain->GetUnits()[0]);
    ASSERT_NE(frame, nullptr);
    ui::IWindow* view = frame->GetView() ? frame->GetView()->GetWnd() : nullptr;
    ASSERT_NE(view, nullptr);
    for (const auto& [width, height] : {std::pair{400, 300}, std::pair{1100, 900}}) {
        frame->GetWindow()->Resize(width, height);
        // The resize has to be processed first, or the layout would be worked out from the old
        // client area.
        ui::ProcessEvents();
        frame->RecalcLayout();
        // The frame's real client area is compared, not the size asked for, because borders and
        // bars may take part of it.
        const ui::SRect client = frame->GetWindow()->GetClientRect();
        const ui::SRect r = view->GetClientRect();
        // A client width below 763 gives a view of 763; a wider one gives the client's own width.
        // The height follows the same rule with 595.
        EXPECT_EQ(r.Width(), std::max(client.Width(), 763)) << width << " x " << height;
        EXPECT_EQ(r.Height(), std::max(client.Height(), 595)) << width << " x " << height;
        // Fixed numbers besides the calculated ones, so the test also fails if the client area
        // didn't follow the resize.
        if (width < 763) {
            EXPECT_EQ(r.Width(), 763);
            EXPECT_EQ(r.Height(), 595);
        } else {
            EXPECT_GT(r.Width(), 763) << "a large frame grows its view";
        }
    }
    frame->GetWindow()->Close();
    ui::ProcessEvents();
    chain.reset();
    ui::ProcessEvents();
}

} // namespace
