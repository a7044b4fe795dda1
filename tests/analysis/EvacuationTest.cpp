// Evacuations on the simulated analyzer: the first free ports, the request,
// the end of the run and its closing entry.

#include "AnalysisTestSupport.h"

#include "analysis/CAnalysisEvacWizard.h"
#include "link/CCommOperation.h"
#include "link/CSimulateOperation.h"
#include "link/OperationRecord.h"
#include "link/WireBytes.h"

#include <gtest/gtest.h>

namespace {

using analysistest::AnalysisFixture;

class CLines : public CInstrumentEventLog {
public:
    void LogInstrumentEvent(const CTimeStamp&, const CStr& text) override { lines.push_back(text); }
    std::vector<CStr> lines;
};

TEST_F(AnalysisFixture, TwoEvacuationsTakeTheFirstTwoFreePortsAndEndWithTheirEntries)
{
    CLines log;
    config->SetPortInUse(0);   // an analysis runs there
    CAnalysisEvacWizard first(0, instrument.get(), &log);
    CAnalysisEvacWizard second(1, instrument.get(), &log);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    EXPECT_EQ(first.GetPort(), 1);
    EXPECT_EQ(second.GetPort(), 2);
    first.preparation = 7;
    const std::vector<std::uint8_t> request = first.BuildRequest();
    EXPECT_EQ(request[12], 1);
    EXPECT_EQ(request[13], 0) << "N2 is inlet 0";
    EXPECT_EQ(request[14], 1) << "any non-zero preparation switch sends 1";

    ASSERT_TRUE(first.StartEvacuation());
    ASSERT_TRUE(second.StartEvacuation());
    ASSERT_TRUE(StepUntil([&] { return physical->Operation().IsRunning(1) && physical->Operation().IsRunning(2); }, 5000));
    // The second is stopped by the user (run state 3); the first runs out.
    second.Command(CAnalysisEvacWizard::kStop);
    ASSERT_TRUE(StepUntil([&] { return first.GetState() == CAnalysisEvacWizard::kIdle &&
                                       second.GetState() == CAnalysisEvacWizard::kIdle; }));
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], (FormatFromResource(30176) % 2).Str());
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), (FormatFromResource(30177) % 3).Str()), log.lines.end());
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), (FormatFromResource(30178) % 2).Str()), log.lines.end());
    // The user reads the entries: the stopped port's says so.
    for (const CStr& line : log.lines)
        if (line.Find(u"Port 3"_s) >= 0)
            EXPECT_EQ(line.Find(u"complete"_s), -1) << line.ToUtf8();
    EXPECT_FALSE(config->IsPortInUse(1));
    EXPECT_FALSE(config->IsPortInUse(2));
    EXPECT_TRUE(config->IsPortInUse(0));
    EXPECT_FALSE(physical->Operation().IsRunning(1)) << "message 14 released the port";
}

TEST_F(AnalysisFixture, AnEvacuationRunningWhenTheProgramEndedGoesOnOnlyWhileTheAnalyzerHoldsItsPort)
{
    CLines log;
    CCommOperation& channel = *instrument->GetOperation();
    const auto runState = [&](int port) { return channel.GetStatusImage()[oprec::Counters(port) + oprec::kCRunState]; };
    // Two evacuations run when the program ends (port 0's held, so that it
    // outlasts the program): their wizards go without closing, and the
    // port marks go with the program.
    for (int slot : {0, 1}) {
        CAnalysisEvacWizard running(slot, instrument.get(), &log);
        ASSERT_TRUE(running.Start());
        ASSERT_TRUE(running.StartEvacuation());
        if (slot == 0)
            running.Command(CAnalysisEvacWizard::kHold);
    }
    ASSERT_TRUE(
        StepUntil([&] { return physical->Operation().IsRunning(0) && physical->Operation().IsRunning(1); }, 5000));
    // Meanwhile the analyzer lets port 1 go (its end acknowledged elsewhere).
    channel.SendAbortPort(1);
    ASSERT_TRUE(StepUntil([&] { return runState(1) == 3; }));
    channel.SendDataComplete(1);
    ASSERT_TRUE(StepUntil([&] { return runState(1) == 0; }));
    config->ClearPortInUse(0);
    config->ClearPortInUse(1);
    log.lines.clear();

    // The restarted program takes up port 0's evacuation: the port is busy
    // again and the wizard runs it on.
    CAnalysisEvacWizard resumed(0, instrument.get(), &log);
    CAnalysisEvacWizard gone(1, instrument.get(), &log);
    EXPECT_EQ(resumed.GetState(), CAnalysisEvacWizard::kEvacuating);
    EXPECT_EQ(resumed.GetPort(), 0);
    EXPECT_TRUE(config->IsPortInUse(0));
    // Port 1's evacuation is no longer the analyzer's: that wizard is idle.
    EXPECT_EQ(gone.GetState(), CAnalysisEvacWizard::kIdle);
    EXPECT_FALSE(config->IsPortInUse(1));
    // Neither writes an entry: how port 1's run ended is the analyzer's to
    // know, not this program's to guess.
    EXPECT_TRUE(log.lines.empty());
    // Continued, the evacuation runs out; its end is acknowledged (message
    // 14, which releases the port there) and logged.
    resumed.Command(CAnalysisEvacWizard::kContinue);
    ASSERT_TRUE(StepUntil([&] { return resumed.GetState() == CAnalysisEvacWizard::kIdle; }));
    ASSERT_TRUE(StepUntil([&] { return !physical->Operation().IsRunning(0); })) << "message 14 released the port";
    EXPECT_FALSE(config->IsPortInUse(0));
    EXPECT_EQ(log.lines.back(), (FormatFromResource(30178) % 1).Str());
    // Both sections say idle now: a further start takes nothing up.
    CAnalysisEvacWizard later(0, instrument.get(), &log);
    EXPECT_EQ(later.GetState(), CAnalysisEvacWizard::kIdle);
}

// The backfill gas is one of the unit's inlets: a default no inlet carries
// takes the first named one (kept for the next evacuation); without any
// named inlet the evacuation is refused.
TEST_F(AnalysisFixture, AnEvacuationBackfillsWithAGasTheUnitHas)
{
    struct SCase {
        std::vector<const char16_t*> inlets;
        const char16_t* gas;
        int inlet; // the request's byte 13; -1: the evacuation is refused
    };
    const std::vector<SCase> cases = {
        {{u"", u"", u""}, u"N2", -1},
        {{u"N2", u"He", u"Ar"}, u"N2", 0},
        {{u"", u"He", u"Ar"}, u"He", 1},
        {{u"", u"", u"", u"", u"", u"Kr"}, u"Kr", 5},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.gas).ToUtf8());
        for (int i = 0; i < 6; ++i)
            config->SetGasPortName(
                i, i < static_cast<int>(c.inlets.size()) ? CStr(c.inlets[static_cast<std::size_t>(i)]) : CStr());
        CAnalysisEvacWizard wizard(0, instrument.get(), nullptr);
        ASSERT_TRUE(wizard.Start());
        EXPECT_EQ(wizard.backfillGas, CStr(c.gas));
        if (c.inlet >= 0)
            EXPECT_EQ(wizard.BuildRequest()[13], c.inlet);
        EXPECT_EQ(wizard.StartEvacuation(), c.inlet >= 0);
        if (c.inlet >= 0)
            wizard.Command(CAnalysisEvacWizard::kStop);
        wizard.Close();
    }
}

// The request carries the default sample's preparation until the user's own
// values are stored; from then on the stored ones, whatever the default.
TEST_F(AnalysisFixture, AnEvacuationSendsTheDefaultPreparationUntilItsOwnValuesAreStored)
{
    auto* defaults = dynamic_cast<CGasAdsAnalysisCond*>(GetDefaultGasAdsSample()->GetAnalysisConditions());
    ASSERT_NE(defaults, nullptr);
    const auto setDefaults = [&](std::uint16_t fast, double rate, double pressure, double vacuum, const CStr& gas) {
        defaults->preparation.evacuationMode = fast;
        defaults->preparation.evacuationRate = rate;
        defaults->preparation.evacuationPressure = pressure;
        defaults->preparation.vacuumSetPoint.SetValue(vacuum);
        defaults->backfill.gasName = gas;
    };
    struct SSent {
        float rate, pressure, vacuum;
        std::uint8_t inlet, fast;
    };
    const auto sent = [](const std::vector<std::uint8_t>& b) {
        return SSent{wire::F32(b.data(), 0), wire::F32(b.data(), 4), wire::F32(b.data(), 8), b[13], b[14]};
    };
    setDefaults(1, 7.5, 12.0, 25.0, u"he"_s);
    {
        CAnalysisEvacWizard wizard(0, instrument.get(), nullptr);
        ASSERT_TRUE(wizard.Start());
        const SSent first = sent(wizard.BuildRequest());
        EXPECT_FLOAT_EQ(first.rate, 7.5f);
        EXPECT_FLOAT_EQ(first.pressure, 12.0f);
        EXPECT_FLOAT_EQ(first.vacuum, 25.0f) << "the set point in its stored unit";
        EXPECT_EQ(first.inlet, 1) << "the default's gas, found without regard to case";
        EXPECT_EQ(first.fast, 1);
        // The user's own values, sent and stored.
        wizard.preparation = 0;
        wizard.rate.SetValue(9.0);
        wizard.pressure.SetValue(3.0);
        wizard.vacuumSet.SetValue(40.0);
        wizard.backfillGas = u"Ar"_s;
        ASSERT_TRUE(wizard.StartEvacuation());
        wizard.Command(CAnalysisEvacWizard::kStop);
        wizard.Close();
    }
    setDefaults(1, 20.0, 20.0, 100.0, u"N2"_s);
    CAnalysisEvacWizard later(0, instrument.get(), nullptr);
    ASSERT_TRUE(later.Start());
    const SSent again = sent(later.BuildRequest());
    EXPECT_FLOAT_EQ(again.rate, 9.0f);
    EXPECT_FLOAT_EQ(again.pressure, 3.0f);
    EXPECT_FLOAT_EQ(again.vacuum, 40.0f);
    EXPECT_EQ(again.inlet, 2);
    EXPECT_EQ(again.fast, 0);
    later.Close();
}

TEST_F(AnalysisFixture, AnEvacuationWithNoFreePortIsRefused)
{
    for (int p = 0; p < 6; ++p)
        config->SetPortInUse(p);
    CAnalysisEvacWizard wizard(0, instrument.get(), nullptr);
    EXPECT_FALSE(wizard.Start());
    EXPECT_EQ(wizard.GetState(), CAnalysisEvacWizard::kIdle);
    EXPECT_EQ(wizard.GetPort(), -1);
}

} // namespace
