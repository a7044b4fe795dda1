// Evacuations on the simulated analyzer: the first free ports, the request,
// the end of the run and its closing entry.

#include "AnalysisTestSupport.h"

#include "analysis/CAnalysisEvacWizard.h"
#include "link/CSimulateOperation.h"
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
    EXPECT_FALSE(config->IsPortInUse(1));
    EXPECT_FALSE(config->IsPortInUse(2));
    EXPECT_TRUE(config->IsPortInUse(0));
    EXPECT_FALSE(physical->Operation().IsRunning(1)) << "message 14 released the port";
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
