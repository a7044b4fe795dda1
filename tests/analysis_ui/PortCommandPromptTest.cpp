// The running analysis's stop prompt, a real dialog offscreen over the
// simulated analyzer: the seal prompt's Cancel opens it as a question
// about the unit's analysis; its OK stops the port (message 13), which
// finishes with the points it has and the action in its sample log.

#include "support/QtTestApp.h"
#include "analysis/AnalysisTestSupport.h"

#include "analysis/CAnalysisWizard.h"
#include "analysis_ui/CPortCommandPromptWindow.h"
#include "forms/CWizardHeader.h"
#include "foundation/CAnalysisPortList.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleLog.h"

#include <gtest/gtest.h>

namespace {

using analysistest::AnalysisFixture;
using analysistest::kTargets;
using analysistest::PointsOnDisk;

TEST_F(AnalysisFixture, TheStopPromptAsksAboutTheUnitsAnalysisAndItsOkStopsThePort)
{
    test::EnsureQtApp();
    SetPortCommandPromptFactory(&CPortCommandPromptWindow::Make);
    const CFileSpec path = MakeSample("PROMPTED.SMP", kTargets);
    CAnalysisWizard wizard(0, 5, instrument.get(), nullptr);
    wizard.Start();
    ASSERT_TRUE(wizard.ChoosePort(2));
    ASSERT_TRUE(wizard.AssignFile(2, path.GetFullPath()));
    wizard.OnButton1();
    ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);
    ASSERT_TRUE(StepUntil([&] { return PointsOnDisk(path) >= 2; }));

    wizard.GetAnalysisState()->OnSealPromptDeclined();
    auto* window = dynamic_cast<CPortCommandPromptWindow*>(wizard.GetPortCommandPrompt());
    ASSERT_NE(window, nullptr);
    CAnalysisStatePromptBase* prompt = window->GetPrompt();
    ASSERT_TRUE(prompt && prompt->GetWnd());
    // One sample on port 3: a question about it, not a row of check boxes.
    EXPECT_FALSE(prompt->IsPortChoice());
    EXPECT_EQ(window->GetPorts()->GetSelectedPort(), 2);
    EXPECT_EQ(window->GetPorts()->GetPortValue(2), CAnalysisState::kRunning);
    EXPECT_EQ(prompt->GetWnd()->FindControl(CAnalysisStatePromptBase::kTextId)->GetText(),
              (FormatFromResource(2178) % config->GetTitle()).Str());
    ui::ProcessEvents();
    prompt->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/analysis_stop_prompt.png");

    prompt->OnOK();
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
    EXPECT_EQ(wizard.GetPortCommandPrompt(), nullptr) << "the running state's end closes it";
    EXPECT_LT(PointsOnDisk(path), 6) << "the port stopped before its last target";
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(300, path, accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(doc.get());
    ASSERT_NE(sample, nullptr);
    const CStr stopped = (FormatFromResource(2635) % path.GetFullPath() % 3).Str();
    bool logged = false;
    CGasAdsSmpInfo* info = sample->GetInfo();
    if (auto* log = info ? dynamic_cast<CSampleLog*>(info->GetSampleLog().get()) : nullptr)
        for (const SSampleLogEntry& entry : log->GetEntries())
            logged = logged || entry.text == stopped;
    EXPECT_TRUE(logged) << "the stop is in the port's sample log";
    wizard.OnButton3();
    SetPortCommandPromptFactory({});
}

} // namespace
