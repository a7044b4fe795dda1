// The analyzer's degas positions end to end on the simulated analyzer: a
// single start to the end, a multi-position start, evacuation, the end
// notices and a restart in the middle of two runs.

#include "DegasPositionsFixture.h"

#include "degas/DegasMessages.h"
#include "degas/DegasTexts.h"
#include "datafiles/CSampleLogBase.h"
#include "link/CCommOperation.h"
#include "link/CScrLogHooks.h"
#include "link/CSimulateDegasHeater.h"
#include "link/WireBytes.h"
#include "sample/CDegasCond.h"
#include "sample/CSampleLog.h"
#include "sample/SampleStandIns.h"

#include <array>
#include <memory>

namespace degastest {
namespace {

bool Contains(const std::vector<CStr>& texts, const std::u16string& part)
{
    for (const CStr& t : texts)
        if (t.Str().find(part) != std::u16string::npos)
            return true;
    return false;
}

// The degas log monitor as the operation channel sees it: the sample log
// each position's script-log lines go to, and how often it was taken back.
class CLogTargets : public CScrLogHooks {
public:
    void SetTarget(int index, std::int32_t, const std::weak_ptr<CSampleLogBase>& owner) override
    {
        targets[static_cast<std::size_t>(index)] = std::move(owner);
    }
    void ClearTarget(int index) override
    {
        targets[static_cast<std::size_t>(index)].reset();
        ++cleared[static_cast<std::size_t>(index)];
    }
    std::array<std::weak_ptr<CSampleLogBase>, 12> targets;
    std::array<int, 12> cleared{};
};

// The simulated position, keeping the degas entry the host last sent it.
class CRecordingHeater : public CSimulateDegasHeater {
public:
    void Start(const std::uint8_t* entry) override
    {
        program.assign(entry, entry + degasmsg::kEntrySize);
        CSimulateDegasHeater::Start(entry);
    }
    float Ramp(std::size_t offset) const { return program.empty() ? -1.0f : wire::F32(program.data(), offset); }
    std::vector<std::uint8_t> program;
};

int CountContaining(const std::vector<CStr>& texts, const std::u16string& part)
{
    int n = 0;
    for (const CStr& t : texts)
        n += t.Str().find(part) != std::u16string::npos ? 1 : 0;
    return n;
}

TEST_F(DegasPositions, SingleStartRunsOnTheFirstFreePositionToItsEnd)
{
    const CFileSpec file = MakeSampleFile("one.SMP");
    CLogTargets logTargets;
    instrument->GetOperation()->SetDegasLogMonitor(&logTargets);
    struct SLeave {
        CCommOperation* operation;
        ~SLeave() { operation->SetDegasLogMonitor(nullptr); }
    } leave{instrument->GetOperation()};
    MakeSystem();
    config->SetPortBusy(0);
    config->SetPortBusy(1);
    host.singleFile = file;
    system->OnStartDegas();

    EXPECT_EQ(host.preselected, 2) << "positions 0 and 1 are busy";
    ASSERT_NE(system->GetSamples().GetSample(2), nullptr);
    EXPECT_TRUE(config->IsPortBusy(2));
    EXPECT_EQ(host.begun, 1);
    EXPECT_EQ(host.windows, 1);
    EXPECT_EQ(FileStatus(file), CPrendaluxSampleGas::kStatusDegassing);
    EXPECT_EQ(instrument->GetOperation()->GetDegasStatusText(2), CStr()) << "no status yet";
    EXPECT_EQ(logTargets.targets[2].lock(), system->GetSamples().GetSample(2)->GetSampleLog())
        << "the position's script-log lines go to its sample's log";

    // The heartbeat asks for the status every 500 ms; the simulated run
    // evacuates, heats, cools and ends; the host acknowledges the end.
    ASSERT_TRUE(loop.RunUntil([&] { return PositionState(2) == 9; }, 5000));
    ASSERT_TRUE(loop.RunUntil([&] { return !config->IsPortBusy(2); }, 600000));
    EXPECT_EQ(system->GetSamples().GetSample(2), nullptr);
    EXPECT_EQ(PositionState(2), 0);
    EXPECT_EQ(logTargets.cleared[2], 1) << "the ended run takes its log back";
    EXPECT_EQ(host.ended, 1);
    EXPECT_EQ(FileStatus(file), CPrendaluxSampleGas::kStatusDegassed);
    auto sample = NewGasAdsSample(file, accessvalue::kRead);
    const auto& log = dynamic_cast<CSampleLog&>(*sample->GetSampleLog()).GetEntries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].text.Str().find(u"started on degas position 3"), std::u16string::npos);
    EXPECT_NE(log[1].text.Str().find(u"has ended"), std::u16string::npos);
    EXPECT_TRUE(Contains(Notices(), u"degas position 3 is free"));
    EXPECT_TRUE(Contains(Notices(), u"is complete")) << "state 2 then 0";
    // The section no longer lists the position.
    system.reset();
    MakeSystem();
    EXPECT_EQ(system->GetSamples().GetSample(2), nullptr);
}

// A skip ends the run with state 1, a cancel with state 2 as a finished
// run ends: both are the user's stop, logged and told as stopped.
TEST_F(DegasPositions, ASkippedOrCancelledRunEndsWithTheStoppedNoticeAndLog)
{
    struct SCase {
        const char* file;
        void (CCommOperation::*send)(int);
    };
    for (const SCase& c :
         {SCase{"skip.SMP", &CCommOperation::SendDegasSkip}, SCase{"cancel.SMP", &CCommOperation::SendDegasCancel}}) {
        SCOPED_TRACE(c.file);
        const CFileSpec file = MakeSampleFile(c.file);
        MakeSystem();
        host.singleFile = file;
        system->OnStartDegas();
        ASSERT_TRUE(loop.RunUntil([&] { return PositionState(0) == 9; }, 5000));
        (instrument->GetOperation()->*c.send)(0);
        ASSERT_TRUE(loop.RunUntil([&] { return !config->IsPortBusy(0); }, 20000));
        EXPECT_TRUE(Contains(Notices(), u"stopped before its end"));
        EXPECT_FALSE(Contains(Notices(), u"is complete"));
        auto sample = NewGasAdsSample(file, accessvalue::kRead);
        const auto& log = dynamic_cast<CSampleLog&>(*sample->GetSampleLog()).GetEntries();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_NE(log[1].text.Str().find(u"was stopped"), std::u16string::npos) << log[1].text.ToUtf8();
        Collect();
        m_notices.clear();
        system.reset();
    }
    // The next start of the position is not taken for cancelled.
    const CFileSpec again = MakeSampleFile("again.SMP");
    MakeSystem();
    host.singleFile = again;
    system->OnStartDegas();
    ASSERT_TRUE(loop.RunUntil([&] { return !config->IsPortBusy(0); }, 600000));
    EXPECT_TRUE(Contains(Notices(), u"is complete"));
}

TEST_F(DegasPositions, ThePositionChosenIsCheckedAgainOnOk)
{
    const CFileSpec file = MakeSampleFile("late.SMP");
    MakeSystem();
    host.singleFile = file;
    // The preselected position becomes busy while the dialog is open.
    host.whileOpen = [&] { config->SetPortBusy(0); };
    system->OnStartDegas();
    EXPECT_EQ(system->GetSamples().GetSample(0), nullptr);
    EXPECT_EQ(host.begun, 0);
    EXPECT_EQ(FileStatus(file), 8) << "a refused start leaves the file as it was";
    EXPECT_TRUE(Contains(Errors(), u"No degas position is free"));
    loop.Advance(2000);
    EXPECT_EQ(PositionState(0), 0) << "nothing was sent";
}

TEST_F(DegasPositions, NoFreePositionRefusesBothStartsAndAllBusyRefusesEvacuation)
{
    MakeSystem();
    for (int p = 0; p < 12; ++p)
        config->SetPortBusy(p);
    system->OnStartDegas();
    system->OnStartDegasPositions();
    system->OnStartEvacuation();
    EXPECT_EQ(host.windows, 0);
    ASSERT_EQ(Errors().size(), 3u);
    EXPECT_EQ(Errors()[0], CStr(degastext::kNoFreePosition));
    EXPECT_EQ(Errors()[1], CStr(degastext::kNoFreePosition));
    EXPECT_EQ(Errors()[2], CStr(degastext::kAllBusy));
}

TEST_F(DegasPositions, MultiStartSendsEachSampleWithItsOwnConditionsAndOneNoticeForTheRamps)
{
    const CFileSpec a = MakeSampleFile("a.SMP", 8, 12.0);
    const CFileSpec b = MakeSampleFile("b.SMP", 64, 12.0);
    const CFileSpec used = MakeSampleFile("used.SMP", 2);
    MakeSystem();
    host.files = {{4, a}, {7, b}, {9, used}, {10, a}};
    system->OnStartDegasPositions();
    EXPECT_NE(system->GetSamples().GetSample(4), nullptr);
    EXPECT_NE(system->GetSamples().GetSample(7), nullptr);
    EXPECT_EQ(system->GetSamples().GetSample(9), nullptr) << "a file with data is refused";
    EXPECT_EQ(system->GetSamples().GetSample(10), nullptr) << "a file held by another position is refused";
    EXPECT_TRUE(Contains(Errors(), u"already chosen for another degas position"));
    EXPECT_EQ(FileStatus(used), 2) << "the refused file is not written";
    EXPECT_EQ(host.begun, 2);
    // One notice, the clamped ramp listed once.
    int rampNotices = 0;
    for (const CStr& n : Notices())
        if (n.Str().find(u"12.0") != std::u16string::npos) {
            ++rampNotices;
            EXPECT_EQ(n.Str().find(u"12.0"), n.Str().rfind(u"12.0"));
        }
    EXPECT_EQ(rampNotices, 1);
    ASSERT_TRUE(loop.RunUntil([&] { return PositionState(4) == 9 && PositionState(7) == 9; }, 5000));
}

TEST_F(DegasPositions, EvacuationListsTheTickedPositionsThatAreStillFree)
{
    MakeSystem();
    host.evacuation.ticked[1] = 1;
    host.evacuation.ticked[5] = 1;
    host.evacuation.ticked[3] = 1;
    host.evacuation.unrestrictedLimit = 100;   // 21 status steps of evacuation
    host.whileOpen = [&] { config->SetPortBusy(3); };
    system->OnStartEvacuation();
    EXPECT_TRUE(config->IsPortBusy(1));
    EXPECT_TRUE(config->IsPortBusy(5));
    EXPECT_EQ(host.begun, 2);
    ASSERT_TRUE(loop.RunUntil([&] { return PositionState(1) == 9; }, 5000));
    EXPECT_EQ(PositionState(3), 0) << "busy while the dialog was open: left out";
    // Evacuation ends in 2, is acknowledged, and the positions come free.
    ASSERT_TRUE(loop.RunUntil([&] { return !config->IsPortBusy(1) && !config->IsPortBusy(5); }, 20000));
    EXPECT_EQ(host.ended, 2);
}

TEST_F(DegasPositions, ARestartWhileTwoPositionsDegasTakesBothUp)
{
    const CFileSpec a = MakeSampleFile("r1.SMP");
    const CFileSpec b = MakeSampleFile("r2.SMP");
    MakeSystem();
    host.files = {{3, a}, {7, b}};
    system->OnStartDegasPositions();
    ASSERT_TRUE(loop.RunUntil([&] { return PositionState(3) == 9; }, 5000));

    // The program stops (the analyzer runs on) and starts again.
    system.reset();
    instrument.reset();
    config->ClearPortBusy(3);
    config->ClearPortBusy(7);
    CScriptedHost restarted;
    host.begun = 0;
    instrument = std::make_unique<CInstrument>(*dataLink, config);
    system = std::make_unique<CDegasSystem>(&m_manager, *instrument, nullptr, restarted);
    EXPECT_TRUE(config->IsPortBusy(3));
    EXPECT_TRUE(config->IsPortBusy(7));
    EXPECT_EQ(restarted.begun, 2);
    ASSERT_NE(system->GetSamples().GetSample(3), nullptr);
    EXPECT_TRUE(system->GetSamples().GetSample(3)->HasDocument());
    EXPECT_EQ(FileStatus(a), CPrendaluxSampleGas::kStatusDegassing);
    // The runs go on to their ends under the new program.
    ASSERT_TRUE(loop.RunUntil([&] { return !config->IsPortBusy(3) && !config->IsPortBusy(7); }, 600000));
    EXPECT_EQ(restarted.ended, 2);
    EXPECT_EQ(FileStatus(b), CPrendaluxSampleGas::kStatusDegassed);
}

// The ramps each start sends to the analyzer: the single start sends the
// main ramp rate of its conditions as stored, clamps the steps' rates and
// tells the first clamping only; the multi-position start clamps the main
// ramp rate too and tells every distinct clamping once, in one notice.
TEST_F(DegasPositions, EachStartSendsTheRampsThePositionsRunAndTellsTheClampingOnce)
{
    MakeSystem();
    std::array<CRecordingHeater*, 12> heaters{};
    for (int p : {0, 4, 7}) {
        auto heater = std::make_unique<CRecordingHeater>();
        heaters[static_cast<std::size_t>(p)] = heater.get();
        demo->Operation().SetDegasPort(p, std::move(heater));
    }
    const std::u16string sent12 = degasmsg::FormatRamp(12.0).Str();
    const std::u16string sentTiny = degasmsg::FormatRamp(0.04).Str();
    const std::u16string sent15 = degasmsg::FormatRamp(15.0).Str();

    host.singleFile = MakeSampleFile("single.SMP");
    host.editConditions = [](CDegasCond& c) {
        c.EvacRamp = 15.0;
        c.GetTable().Insert(c.GetTable().GetStep(0), 1);
        SetStoredRamp(c.GetTable().GetStep(0), 12.0);
        SetStoredRamp(c.GetTable().GetStep(1), 0.04);
    };
    system->OnStartDegas();
    ASSERT_TRUE(loop.RunUntil([&] { return !heaters[0]->program.empty(); }, 5000));
    EXPECT_FLOAT_EQ(heaters[0]->Ramp(degasmsg::kMainRamp), 15.0f) << "the single start sends it as stored";
    EXPECT_FLOAT_EQ(heaters[0]->Ramp(degasmsg::kStepRamps), 10.0f);
    EXPECT_FLOAT_EQ(heaters[0]->Ramp(degasmsg::kStepRamps + 4), 0.1f);
    EXPECT_EQ(CountContaining(Notices(), sent12), 1) << "the first clamped step is told";
    EXPECT_EQ(CountContaining(Notices(), sentTiny), 0) << "a later one is not";
    // The edited conditions are the next single start's defaults.
    CDegasCond defaults(&m_manager, CDegasSystem::DefaultConditionsPath(*config), accessvalue::kRead);
    EXPECT_DOUBLE_EQ(defaults.EvacRamp, 15.0);
    EXPECT_EQ(CountContaining(eventLog.texts, u"started on degas position 1"), 1) << "the unit's event log";
    Collect();
    m_notices.clear();

    host.files = {{4, MakeSampleFile("a.SMP", 8, 8.0, 15.0)}, {7, MakeSampleFile("b.SMP", 8, 8.0, 15.0)}};
    system->OnStartDegasPositions();
    ASSERT_TRUE(loop.RunUntil([&] { return !heaters[4]->program.empty() && !heaters[7]->program.empty(); }, 5000));
    for (int p : {4, 7})
        EXPECT_FLOAT_EQ(heaters[static_cast<std::size_t>(p)]->Ramp(degasmsg::kMainRamp), 10.0f) << p;
    int listing = 0;
    for (const CStr& n : Notices())
        if (n.Str().find(sent15) != std::u16string::npos) {
            ++listing;
            EXPECT_EQ(n.Str().find(sent15), n.Str().rfind(sent15)) << "listed once";
        }
    EXPECT_EQ(listing, 1);
    EXPECT_EQ(CountContaining(eventLog.texts, u"started on degas position 5"), 1);
    EXPECT_EQ(CountContaining(eventLog.texts, u"started on degas position 8"), 1);
}

// A single start is written to the unit's state file at once: a program
// that stops before the position reports anything takes it up again, with
// its busy mark, its restart entry and its sample log for the position's
// script-log lines.
TEST_F(DegasPositions, ASingleStartIsTakenUpAfterARestartWithItsSampleLog)
{
    const CFileSpec file = MakeSampleFile("kept.SMP");
    MakeSystem();
    host.singleFile = file;
    system->OnStartDegas();
    ASSERT_NE(system->GetSamples().GetSample(0), nullptr);

    system.reset();
    instrument.reset();
    config->ClearPortBusy(0);
    CScriptedHost restarted;
    instrument = std::make_unique<CInstrument>(*dataLink, config);
    CLogTargets logTargets;
    instrument->GetOperation()->SetDegasLogMonitor(&logTargets);
    system = std::make_unique<CDegasSystem>(&m_manager, *instrument, nullptr, restarted);
    instrument->GetOperation()->SetDegasLogMonitor(nullptr);
    const CDegasSample* sample = system->GetSamples().GetSample(0);
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->HasDocument());
    EXPECT_TRUE(config->IsPortBusy(0));
    EXPECT_EQ(restarted.begun, 1);
    EXPECT_EQ(logTargets.targets[0].lock(), sample->GetSampleLog());
}

// Each start command opens the degas status window once its dialog ends
// with OK and starts what was chosen; a cancelled dialog sends nothing,
// opens nothing and leaves the position and the chosen file as they were.
TEST_F(DegasPositions, AStartOpensTheStatusWindowAndACancelledOneChangesNothing)
{
    MakeSystem();
    enum class ECommand { Single, Positions, Evacuation };
    struct SCase {
        ECommand command;
        bool accept;
        int position;
    };
    for (const SCase& c : {SCase{ECommand::Single, false, 6}, SCase{ECommand::Positions, false, 8},
                           SCase{ECommand::Evacuation, false, 10}, SCase{ECommand::Single, true, 0},
                           SCase{ECommand::Positions, true, 2}, SCase{ECommand::Evacuation, true, 4}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.command) << (c.accept ? " accepted" : " cancelled"));
        const std::string name = "pos" + std::to_string(c.position) + ".SMP";
        const CFileSpec file = MakeSampleFile(name.c_str());
        host.accept = c.accept;
        host.windows = 0;
        host.singleFile = file;
        host.choosePosition = static_cast<std::uint16_t>(c.position);
        host.files = {{c.position, file}};
        host.evacuation = degasmsg::SEvacuation{};
        host.evacuation.ticked[static_cast<std::size_t>(c.position)] = 1;
        switch (c.command) {
        case ECommand::Single: system->OnStartDegas(); break;
        case ECommand::Positions: system->OnStartDegasPositions(); break;
        case ECommand::Evacuation: system->OnStartEvacuation(); break;
        }
        loop.Advance(1000);
        EXPECT_EQ(host.windows, c.accept ? 1 : 0);
        EXPECT_EQ(config->IsPortBusy(c.position), c.accept);
        EXPECT_EQ(PositionState(c.position) != 0, c.accept);
        const bool holdsFile = c.accept && c.command != ECommand::Evacuation;
        EXPECT_EQ(system->GetSamples().GetSample(c.position) != nullptr, holdsFile);
        EXPECT_EQ(FileStatus(file), holdsFile ? CPrendaluxSampleGas::kStatusDegassing : 8);
    }
}

} // namespace
} // namespace degastest
