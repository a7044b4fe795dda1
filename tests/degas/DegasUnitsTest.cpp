// Degas units and their chains: registry settings, command ids and files,
// the degas program sent, the watchdog, and a degas program run to its end
// on two fake units sharing a pseudo-terminal.

#include "degas/CPrendaluxChain.h"
#include "degas/CPrendaluxSampleArray.h"
#include "degas/CPrendaluxWindows.h"
#include "degas/CSimpleComRS232.h"
#include "degas/PrendaluxStart.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "foundation/UserLocale.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "sample/CSampleLog.h"
#include "sample/CPrendaluxSampleGas.h"
#include "sample/SampleFixture.h"
#include "sample/SampleStandIns.h"
#include "support/FakeDegasUnits.h"
#include "support/FakeMessagePresenter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The start dialog as a user fills it: the given files on the given ports.
class CScriptedWindows : public CPrendaluxWindows {
public:
    std::map<int, CFileSpec> files;
    int statusWindows = 0;
    IPrendaluxStatusView* OpenStatusWindow(CPrendalux&) override
    {
        ++statusWindows;
        return nullptr;
    }
    bool RunStartDialog(CPrendalux&, const CStr&, PrendaluxStartEntries& entries, std::array<bool, 6>& chosen) override
    {
        for (const auto& [port, file] : files) {
            auto& e = entries[static_cast<std::size_t>(port)];
            // As the dialog does: the port takes the file and shows the
            // file's own degas conditions.
            if (!e.busy && e.link && e.link->AttachSample(file)) {
                e.conditions->LoadFrom(file, accessvalue::kRead);
                chosen[static_cast<std::size_t>(port)] = true;
            }
        }
        return true;
    }
    void ShowInfo(CPrendalux&) override {}
};

class DegasUnits : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        RegisterGasAdsSubsetFactories(false);
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_dir.Path());
        os::CreateDirectories(m_dir.Path() + "/Hardware");
        SetPrendaluxWindows(&windows);
    }
    void TearDown() override
    {
        SetPrendaluxWindows(nullptr);
        os::SetDataRootOverride(m_previousRoot);
        ClearSubsetFactories();
        SampleFixture::TearDown();
    }
    std::vector<CStr> Shown()
    {
        std::vector<CStr> texts;
        for (const auto& m : test::TakeMessages())
            texts.push_back(m.text);
        return texts;
    }
    // A serial chain on the fake line's pseudo-terminal.
    std::unique_ptr<CGasAdsPrendaluxChain> SerialChain(int units)
    {
        auto chain = std::make_unique<CGasAdsPrendaluxChain>(CPrendaluxChain::EKind::kSerial,
                                                             CPrendaluxChain::kSerialCommandBase, std::string());
        chain->SetSerial(3, units);
        const std::string device = fake.GetDevice();
        chain->SetLineFactory([device] { return std::make_unique<CSimpleComRS232>(3, device); });
        chain->Start();
        return chain;
    }
    CFileSpec MakeSampleFile(const char* name, std::vector<std::array<double, 3>> steps)
    {
        auto sample = NewSample(name);
        sample->SetStatus(8);
        CDegasCond* c = sample->GetDegasConditions();
        c->GetTable().Clear();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            CDegasTableEntry step;
            step.SoakTemp = steps[i][0];
            step.StandardRamp = step.FineRamp = step.MantleRamp = step.PrepRamp = steps[i][1];
            step.SoakTime = static_cast<std::uint16_t>(steps[i][2]);
            c->GetTable().Insert(step, static_cast<std::uint16_t>(i));
        }
        EXPECT_TRUE(sample->SaveAs(CFileSpec()));
        return Path(name);
    }

    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    test::CFakeDegasLine fake;
    CScriptedWindows windows;
    std::string m_previousRoot;
};

TEST_F(DegasUnits, RegistrySettingsGiveTheLinkNumberAndTheUnits)
{
    // Counts past the units' command range (500 units from 1500 reach the
    // analyzers' commands at 4000) are held to it, and the user is told.
    struct SCase {
        const char* port;
        const char* devices;
        int link;
        int units;
        bool told;
    };
    for (const SCase& c :
         {SCase{"COM12", "2", 12, 2, false}, SCase{"COM", "2", 0, 0, false}, SCase{"COMx", "2", 0, 0, false},
          SCase{"COM3", "0", 3, 0, false}, SCase{"COM3", "11", 3, 11, false}, SCase{"COM3", "500", 3, 500, false},
          SCase{"COM3", "501", 3, 500, true}, SCase{"COM3", "99999999999999999999", 3, 500, true},
          SCase{"COM3", "-4", 3, 0, false}}) {
        SCOPED_TRACE(std::string(c.port) + " " + c.devices);
        test::CFakeMessagePresenter messages;
        os::CIniFile& registry = os::GetRegistryFile();
        registry.WriteString("Dorvaquenthal\\5135\\Prendalux", "Port", c.port);
        registry.WriteString("Dorvaquenthal\\5135\\Prendalux", "Devices", c.devices);
        CGasAdsPrendaluxChain chain(CPrendaluxChain::EKind::kSerial, 1500, std::string());
        chain.ReadRegistrySettings(u"5135"_s);
        EXPECT_EQ(chain.GetLinkNumber(), c.link);
        EXPECT_EQ(chain.GetUnitCount(), c.units);
        EXPECT_EQ(messages.boxes.size(), c.told ? 1u : 0u);
        if (c.told && !messages.boxes.empty()) {
            EXPECT_NE(messages.boxes[0].text.Find(CStr::FromUtf8(c.devices)), -1) << messages.boxes[0].text.ToUtf8();
        }
    }
    // The older key, read only when the first one holds nothing.
    {
        os::CIniFile& registry = os::GetRegistryFile();
        registry.WriteString("Dorvaquenthal\\5135\\Prendalux", "Port", "");
        registry.WriteString("Dorvaquenthal\\5135\\Prendalux", "Devices", "");
        registry.WriteString("Dorvaquenthal\\WIN5135\\Prendalux", "Port", "COM7");
        registry.WriteString("Dorvaquenthal\\WIN5135\\Prendalux", "Devices", "4");
        CGasAdsPrendaluxChain chain(CPrendaluxChain::EKind::kSerial, 1500, std::string());
        chain.ReadRegistrySettings(u"5135"_s);
        EXPECT_EQ(chain.GetLinkNumber(), 7);
        EXPECT_EQ(chain.GetUnitCount(), 4);
        registry.WriteString("Dorvaquenthal\\5135\\Prendalux", "Port", "COM2");
        registry.WriteString("Dorvaquenthal\\5135\\Prendalux", "Devices", "1");
        chain.ReadRegistrySettings(u"5135"_s);
        EXPECT_EQ(chain.GetLinkNumber(), 2);
        EXPECT_EQ(chain.GetUnitCount(), 1);
        registry.WriteString("Dorvaquenthal\\WIN5135\\Prendalux", "Port", "");
        registry.WriteString("Dorvaquenthal\\WIN5135\\Prendalux", "Devices", "");
    }
    EXPECT_LT(CPrendaluxChain::kSerialCommandBase +
                  CPrendaluxChain::kCommandsPerUnit * (CPrendaluxChain::kMaxChainUnits - 1) + 2,
              CInstConfigBase::kMenuCommandBase)
        << "the last unit's commands stay below the analyzers'";
    // Eleven units: all in the menu, none with a line.
    CGasAdsPrendaluxChain chain(CPrendaluxChain::EKind::kSerial, 1500, std::string());
    chain.SetSerial(3, 11);
    chain.SetLineFactory([] { return std::unique_ptr<CSimpleCom>(); });
    chain.Start();
    EXPECT_EQ(chain.GetLine(), nullptr);
    ASSERT_EQ(chain.GetUnits().size(), 11u);
    EXPECT_EQ(chain.GetUnits()[9]->GetCommandBase(), 1545);
    EXPECT_FALSE(chain.GetUnits()[0]->HasChannel());
    EXPECT_FALSE(chain.GetUnits()[0]->IsCommandEnabled(0));
}

TEST_F(DegasUnits, EachUnitOfAChainHasFilesOfItsOwn)
{
    EXPECT_EQ(CPrendalux::DescriptionFileName(2, 0), "PrendaluxUnit3.JW");
    EXPECT_EQ(CPrendalux::DescriptionFileName(3, 1), "PrendaluxUnit4-2.JW");
    EXPECT_EQ(CPrendalux::PortConditionsFileName(0, 0), "1.DEG");
    EXPECT_EQ(CPrendalux::PortConditionsFileName(1, 5), "2-6.DEG");
    // The TCP chain of the analyzer with unit number 2.
    CGasAdsPrendaluxChain chain(CPrendaluxChain::EKind::kTcp, CPrendaluxChain::kTcpCommandBase + 100, std::string());
    chain.SetTcp(2, "127.0.0.1", 52000);
    chain.SetLineFactory([] { return std::unique_ptr<CSimpleCom>(); });
    chain.Start();
    ASSERT_EQ(chain.GetUnits().size(), 1u);
    EXPECT_EQ(chain.GetUnits()[0]->GetCommandBase(), 4116);
    EXPECT_EQ(chain.GetUnits()[0]->GetDescriptionPath().GetFileName(), u"PrendaluxUnit3.JW"_s);
}

TEST_F(DegasUnits, TwoUnitsOnOneLineRunADegasProgramToIdle)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    fake.units[0];
    fake.units[1].serial = "777";
    const CFileSpec a = MakeSampleFile("unit1.SMP", {{120, 10, 30}, {200, 5, 60}});
    const CFileSpec b = MakeSampleFile("unit2.SMP", {{150, 8, 10}});
    auto chain = SerialChain(2);
    CPrendalux& u0 = *chain->GetUnits()[0];
    CPrendalux& u1 = *chain->GetUnits()[1];
    ASSERT_TRUE(loop.RunUntil([&] { return u0.GetConnection() == 1 && u1.GetConnection() == 1; }, 20000));
    EXPECT_EQ(u1.GetIdentity(), u"777"_s);
    EXPECT_TRUE(u0.IsCommandEnabled(1));
    EXPECT_TRUE(chain->IsWatchdogRunning());

    windows.files = {{2, a}};
    u0.StartDegas();
    windows.files = {{0, b}};
    u1.StartDegas();
    ASSERT_NE(u0.GetLink(2), nullptr);
    ASSERT_NE(u1.GetLink(0), nullptr);
    ASSERT_TRUE(loop.RunUntil([&] { return fake.units[0].received.size() > 0 &&
                                          fake.written.find(";0DEG22120 10 30 200 5 60 ;") != std::string::npos &&
                                          fake.written.find(";1DEG01150 8 10 ;") != std::string::npos; },
                              10000));
    // Each unit ramps and soaks through its steps, then reports the port
    // idle with message F; the program clears it and the sample is done.
    ASSERT_TRUE(loop.RunUntil([&] { return !u0.GetLink(2) && !u1.GetLink(0); }, 120000));
    loop.Advance(2000);
    EXPECT_NE(fake.written.find(";0CLR2;"), std::string::npos);
    EXPECT_NE(fake.written.find(";1CLR0;"), std::string::npos);
    EXPECT_EQ(fake.written.find("CAN"), std::string::npos) << "no unit cancels another unit's degas";
    auto done = NewGasAdsSample(a, accessvalue::kRead);
    EXPECT_EQ(done->GetStatus(), CPrendaluxSampleGas::kStatusDegassed);
    const auto& log = dynamic_cast<CSampleLog&>(*done->GetSampleLog()).GetEntries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text, CStr(8382)) << "the finished message is logged";
    EXPECT_EQ(u0.GetPort(2).activity, CPrendalux::kIdle);
    // The description files were saved without the ports.
    const CFileSpec description = u1.GetDescriptionPath();
    chain.reset();
    CPrendaluxSampleArray reread(GetDocumentFileManager(), description);
    EXPECT_TRUE(reread.IsAttached());
    EXPECT_FALSE(reread.HasAnyLink());
}

TEST_F(DegasUnits, TheProgramSendsFiveStepsWithRampsHeldToTheUnitsRange)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    fake.units[0];
    std::vector<std::array<double, 3>> seven;
    for (int i = 0; i < 5; ++i)
        seven.push_back({100.0 + i, i == 1 || i == 3 ? 25.0 : 10.0, 5});
    const CFileSpec file = MakeSampleFile("seven.SMP", seven);
    {
        // The table holds five steps at most; the program sends five.
        auto sample = NewGasAdsSample(file, accessvalue::kRead);
        EXPECT_EQ(sample->GetDegasConditions()->GetTable().GetCount(), 5);
    }
    auto chain = SerialChain(1);
    CPrendalux& u = *chain->GetUnits()[0];
    ASSERT_TRUE(loop.RunUntil([&] { return u.GetConnection() == 1; }, 20000));
    Shown();
    windows.files = {{4, file}};
    u.StartDegas();
    ASSERT_TRUE(loop.RunUntil([&] { return fake.written.find(";0DEG45") != std::string::npos; }, 10000));
    const std::size_t at = fake.written.find(";0DEG45");
    EXPECT_EQ(fake.written.substr(at, fake.written.find(';', at + 1) - at + 1),
              ";0DEG45100 10 5 101 20 5 102 10 5 103 20 5 104 10 5 ;");
    int notices = 0;
    for (const CStr& t : Shown())
        notices += t.Str().find(u"25.0") != std::u16string::npos ? 1 : 0;
    EXPECT_EQ(notices, 1) << "one notice for the program, however many steps were held";
}

// A user who writes a decimal comma reads the held ramp rate that way.
TEST_F(DegasUnits, TheHeldRampRateIsToldAsTheUserWritesNumbers)
{
    struct SDotAgain {
        ~SDotAgain() { SetUserNumberSeparators(u',', u'.'); }
    } dotAgain;
    SetUserNumberSeparators(u'.', u',');
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    fake.units[0];
    const CFileSpec file = MakeSampleFile("comma.SMP", {{100.0, 25.0, 5}});
    auto chain = SerialChain(1);
    CPrendalux& u = *chain->GetUnits()[0];
    ASSERT_TRUE(loop.RunUntil([&] { return u.GetConnection() == 1; }, 20000));
    Shown();
    windows.files = {{4, file}};
    u.StartDegas();
    ASSERT_TRUE(loop.RunUntil([&] { return fake.written.find(";0DEG41") != std::string::npos; }, 10000));
    int notices = 0;
    for (const CStr& t : Shown()) {
        EXPECT_EQ(t.Str().find(u"25.0"), std::u16string::npos) << t.ToUtf8();
        notices += t.Str().find(u"25,0") != std::u16string::npos ? 1 : 0;
    }
    EXPECT_EQ(notices, 1);
}

// A program the unit does not take up (the port stays idle) keeps the
// port's sample and is sent again at the 21st status reply; once the port
// runs, a step message is logged once however often the unit repeats it,
// and every reply that carries it is answered with "CLR".
TEST_F(DegasUnits, APendingProgramIsSentAgainAndARepeatedMessageIsLoggedOnceButClearedEachTime)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    const std::string idleRest = "20 0CIM0:20 0CIM0:20 0CIM0:20 0CIM0:20 0CIM0:";
    fake.units[0].replies["STT"] = "20 0CIM0:" + idleRest;
    const CFileSpec file = MakeSampleFile("pending.SMP", {{120, 10, 30}});
    auto chain = SerialChain(1);
    CPrendalux& u = *chain->GetUnits()[0];
    ASSERT_TRUE(loop.RunUntil([&] { return u.GetConnection() == 1; }, 20000));
    windows.files = {{0, file}};
    u.StartDegas();
    auto programsSent = [&] {
        int n = 0;
        for (std::size_t at = fake.written.find(";0DEG0"); at != std::string::npos;
             at = fake.written.find(";0DEG0", at + 1))
            ++n;
        return n;
    };
    auto statusReplies = [&] {
        return std::count(fake.units[0].received.begin(), fake.units[0].received.end(), std::string("STT"));
    };
    ASSERT_TRUE(loop.RunUntil([&] { return programsSent() == 1; }, 10000));
    const auto before = statusReplies();
    ASSERT_TRUE(loop.RunUntil([&] { return statusReplies() >= before + 15; }, 60000));
    EXPECT_NE(u.GetLink(0), nullptr) << "idle while the program is pending: the sample stays";
    EXPECT_EQ(programsSent(), 1);
    ASSERT_TRUE(loop.RunUntil([&] { return programsSent() == 2; }, 60000)) << "sent again";

    // The port runs and repeats the same step message.
    fake.units[0].replies["STT"] = "120 0CD0RMS0 3:" + idleRest;
    fake.written.clear();
    const auto running = statusReplies();
    ASSERT_TRUE(loop.RunUntil([&] { return statusReplies() >= running + 4; }, 60000));
    loop.Advance(1000);
    int clears = 0;
    for (std::size_t at = fake.written.find(";0CLR0;"); at != std::string::npos;
         at = fake.written.find(";0CLR0;", at + 1))
        ++clears;
    EXPECT_GE(clears, 3) << fake.written;
    chain.reset();
    auto sample = NewGasAdsSample(file, accessvalue::kRead);
    int stepEntries = 0;
    const CStr stepText = (FormatFromResource(8381) % 1).Str();
    for (const auto& e : dynamic_cast<CSampleLog&>(*sample->GetSampleLog()).GetEntries())
        stepEntries += e.text.Str().rfind(stepText.Str().substr(0, 6), 0) == 0 ? 1 : 0;
    EXPECT_EQ(stepEntries, 1);
}

// A unit on a serial line that answers with no model code or another one
// is refused with the text for what it answered, naming its identity when
// it gave one, and its commands stay greyed.
TEST_F(DegasUnits, ARefusedUnitIsToldWithWhatItAnswered)
{
    struct SCase {
        const char* what;
        std::string serial;
        std::string query;
        int text;
        std::u16string identity;
    } cases[] = {
        {"no model", "12345", "=PX1:=:", 8360, u"12345"},
        {"another model", "12345", "=PX1:=999-6:", 8361, u"12345"},
        {"another model, an identity that is no number", "12a", "=PX1:=999-6:", 8361, u"---"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::CFakeDegasLine line;
        ASSERT_TRUE(line.OpenPseudoTerminal());
        line.units[0].serial = c.serial;
        line.units[0].query = c.query;
        auto chain = std::make_unique<CGasAdsPrendaluxChain>(CPrendaluxChain::EKind::kSerial,
                                                             CPrendaluxChain::kSerialCommandBase, std::string());
        chain->SetSerial(3, 1);
        const std::string device = line.GetDevice();
        chain->SetLineFactory([device] { return std::make_unique<CSimpleComRS232>(3, device); });
        Shown();
        chain->Start();
        CPrendalux& u = *chain->GetUnits()[0];
        ASSERT_TRUE(loop.RunUntil([&] { return u.GetConnection() == CPrendalux::kRefused; }, 30000));
        CFormat expected = FormatFromResource(c.text);
        expected % u.GetLinkNumber() % CStr(c.identity);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], expected.Str());
        EXPECT_FALSE(u.IsCommandEnabled(1));
        chain.reset();
    }
}

// A unit switched off when the program starts never answers its
// identification: after the third time-out (about 30 s) its refusal names it
// once, with no identity, and it stays refused.
// A serial line that cannot be opened, and one that opens but takes no line
// settings (not a terminal), are each told with their own text when the
// chain starts; the units stay without a line.
TEST_F(DegasUnits, ASerialLineThatCannotBeOpenedOrSetUpIsToldWithItsOwnText)
{
    struct SCase {
        std::string device;
        int state;
        int text;
    };
    for (const SCase& c : {SCase{m_dir.Path() + "/no-such-device", CSimpleCom::kOpenFailed, 8357},
                           SCase{"/dev/null", CSimpleCom::kSetupFailed, 8359}}) {
        SCOPED_TRACE(c.device);
        {
            CSimpleComRS232 line(3, c.device);
            EXPECT_EQ(line.GetState(), c.state);
            EXPECT_EQ(line.GetName(), (FormatFromResource(8406) % 3).Str());
        }
        os::GetSettingsFile().WriteString("DegasUnits", "Device3", c.device);
        Shown();
        CGasAdsPrendaluxChain chain(CPrendaluxChain::EKind::kSerial, CPrendaluxChain::kSerialCommandBase,
                                    std::string());
        chain.SetSerial(3, 1);
        chain.Start();
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], FormatFromResource(c.text).Str());
        ASSERT_EQ(chain.GetUnits().size(), 1u);
        EXPECT_FALSE(chain.GetUnits()[0]->IsCommandEnabled(0));
    }
    os::GetSettingsFile().WriteString("DegasUnits", "Device3", "");
}

TEST_F(DegasUnits, AUnitSilentFromTheStartIsReportedOnceAfterItsIdentificationGivesUp)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    fake.units[0].silent = true;
    Shown();
    auto chain = SerialChain(1);
    CPrendalux& u = *chain->GetUnits()[0];
    ASSERT_TRUE(loop.RunUntil([&] { return u.GetConnection() == CPrendalux::kRefused; }, 45000));
    loop.Advance(60000);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (FormatFromResource(8360) % u.GetLinkNumber() % u"---"_s).Str());
    EXPECT_FALSE(u.IsCommandEnabled(0));
    EXPECT_FALSE(chain->IsWatchdogRunning());
}

// The unit works in whole degrees Celsius; a user who chose kelvin reads its
// temperatures in kelvin.
TEST_F(DegasUnits, ATemperatureFaultIsReportedInTheUsersTemperatureUnit)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    fake.units[0];
    auto chain = SerialChain(1);
    CPrendalux& u = *chain->GetUnits()[0];
    ASSERT_TRUE(loop.RunUntil([&] { return u.GetConnection() == CPrendalux::kAccepted; }, 20000));
    Shown();
    const std::int16_t previous = units::AbsTemp.GetActiveUnit();
    ASSERT_TRUE(units::AbsTemp.SetActiveUnit(54)); // kelvin
    u.OnMessageT(1, 5, 300, 250);
    units::AbsTemp.SetActiveUnit(previous);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (FormatFromResource(8387) % u.GetLinkNumber() % 2 % u"573 K"_s % u"523 K"_s).Str());
}

TEST_F(DegasUnits, TheWatchdogReopensThreeTimesAndThenGivesUp)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    fake.units[0];
    fake.units[1].serial = "777";
    auto chain = SerialChain(2);
    CPrendalux& u = *chain->GetUnits()[0];
    CPrendalux& u1 = *chain->GetUnits()[1];
    ASSERT_TRUE(loop.RunUntil([&] { return u.GetConnection() == 1 && u1.GetConnection() == 1; }, 20000));
    loop.Advance(2000);
    fake.units[0].silent = true;
    fake.units[1].silent = true;
    Shown();
    // The unit stops answering: each 40 s of silence re-opens the line.
    ASSERT_TRUE(loop.RunUntil([&] { return chain->GetExpiryCount() == 1; }, 45000));
    EXPECT_NE(chain->GetLine(), nullptr);
    EXPECT_FALSE(chain->IsGivenUp());
    ASSERT_TRUE(loop.RunUntil([&] { return chain->GetExpiryCount() == 3; }, 85000));
    EXPECT_FALSE(chain->IsGivenUp());
    EXPECT_TRUE(Shown().empty());
    ASSERT_TRUE(loop.RunUntil([&] { return chain->IsGivenUp(); }, 45000));
    EXPECT_EQ(chain->GetExpiryCount(), 4);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Str().find(u"stopped answering"), std::u16string::npos);
    // Both units on line 3 timed out: each is named by its line.
    EXPECT_NE(shown[0].Str().find(u"line 3, 3 "), std::u16string::npos) << shown[0].ToUtf8();
}

// A unit that still identifies but whose status replies never read is as
// useless as a silent one: its acceptance at each re-opening does not start
// the count again, so the chain gives up and names it.
TEST_F(DegasUnits, AUnitWhoseStatusNeverReadsIsGivenUpAndNamed)
{
    ASSERT_TRUE(fake.OpenPseudoTerminal());
    fake.units[0];
    auto chain = SerialChain(1);
    CPrendalux& u = *chain->GetUnits()[0];
    ASSERT_TRUE(loop.RunUntil([&] { return u.GetConnection() == 1; }, 20000));
    loop.Advance(2000);
    fake.units[0].replies["STT"] = "x?";
    Shown();
    ASSERT_TRUE(loop.RunUntil([&] { return chain->IsGivenUp(); }, 200000)) << "re-opened without end";
    EXPECT_EQ(chain->GetExpiryCount(), 4);
    EXPECT_EQ(u.GetConnection(), 1) << "the unit still identified at each re-opening";
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Str().find(u"line 3 "), std::u16string::npos) << shown[0].ToUtf8();
}

} // namespace

namespace {

TEST_F(DegasUnits, TheStartDialogsBrowseGivesOneFileToEachPortFromTheClickedOne)
{
    std::vector<CFileSpec> files;
    for (const char* name : {"f1.SMP", "f2.SMP", "f3.SMP", "f4.SMP", "f5.SMP", "f6.SMP", "f7.SMP"})
        files.push_back(MakeSampleFile(name, {{120, 10, 30}}));
    auto entriesWithBusy = [&](int busyPort) {
        PrendaluxStartEntries entries;
        for (int p = 0; p < 6; ++p) {
            auto& e = entries[static_cast<std::size_t>(p)];
            e.link = std::make_shared<CPrendaluxSampleGas>();
            e.busy = p == busyPort;
        }
        return entries;
    };
    // Seven files for five free ports: notice 8403 with 5, nothing taken.
    PrendaluxStartEntries entries = entriesWithBusy(3);
    std::array<bool, 6> chosen{};
    Shown();
    EXPECT_FALSE(AssignStartFiles(entries, chosen, 0, files));
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Str().find(u"at most 5"), std::u16string::npos);
    EXPECT_EQ(chosen, (std::array<bool, 6>{}));
    // Three files on the first port with the second port busy.
    PrendaluxStartEntries second = entriesWithBusy(1);
    chosen = {};
    EXPECT_TRUE(AssignStartFiles(second, chosen, 0, {files[0], files[1], files[2]}));
    EXPECT_EQ(chosen, (std::array<bool, 6>{true, false, true, false, false, false}));
    CFileSpec third;
    second[2].link->GetPath(third);
    EXPECT_EQ(third.GetFullPath(), files[2].GetFullPath());
}

} // namespace
