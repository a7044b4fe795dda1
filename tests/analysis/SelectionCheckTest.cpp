// The krypton analysis's selection check: adsorptive codes across the
// ports and the walk of the target table.

#include "AnalysisTestSupport.h"

#include "analysis/CAnalysisWizard.h"

#include <gtest/gtest.h>

namespace {

using analysistest::AnalysisFixture;

TEST_F(AnalysisFixture, KryptonSelectionCheckCodesAndTargetWalk)
{
    struct SCase {
        std::vector<double> targets;
        int text;
        int count;
    };
    for (const SCase& c : {SCase{{0.05, 0.1, 0.08}, 6594, 1}, SCase{{0.05, 0.6}, 6595, 1}, SCase{{0.7}, 6595, 0}}) {
        SCOPED_TRACE(c.targets.size());
        const std::string name = "KR" + std::to_string(c.targets.size()) + ".SMP";
        const CFileSpec path = MakeSample(name.c_str(), c.targets);
        CAnalysisWizard wizard(2, 7, instrument.get(), nullptr);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
        CStr errors, warnings;
        wizard.ValidateSelection(errors, warnings);
        const std::u16string text = CStr(c.text).Str();
        int n = 0;
        for (std::size_t at = warnings.Str().find(text); at != std::u16string::npos; at = warnings.Str().find(text, at + 1))
            ++n;
        EXPECT_EQ(n, c.count) << warnings.ToUtf8();
        wizard.Close();
    }

    // Codes 0 then 1: the second differs (30439) and code 1 sits on the last port (30440).
    const CFileSpec first = MakeSample("KRA.SMP", {0.05, 0.1});
    const CFileSpec second = MakeSample("KRB.SMP", {0.05, 0.1});
    CAnalysisWizard wizard(2, 7, instrument.get(), nullptr);
    wizard.Start();
    ASSERT_TRUE(wizard.AssignFile(0, first.GetFullPath()));
    ASSERT_TRUE(wizard.AssignFile(1, second.GetFullPath()));
    // The second sample's adsorptive has code 1 (as loaded for the check).
    auto loaded = wizard.GetSamplesData()->GetGasSample(1);
    ASSERT_NE(loaded, nullptr);
    dynamic_cast<CGasAdsAnalysisCond*>(loaded->GetAnalysisConditions())->analysisAdsorptive.GetData().dosingMode = 1;
    CStr errors, warnings;
    EXPECT_FALSE(wizard.ValidateSelection(errors, warnings));
    EXPECT_NE(errors.Str().find(CStr(30439).Str()), std::u16string::npos) << errors.ToUtf8();
    EXPECT_NE(errors.Str().find(CStr(30440).Str()), std::u16string::npos) << errors.ToUtf8();
    wizard.Close();
}

} // namespace
