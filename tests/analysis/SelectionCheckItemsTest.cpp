// The selection check's per-sample findings: each fault of a sample's
// conditions or adsorptive that the analyzer cannot run (an error, which
// keeps the wizard on the selection page) or that the user should know of
// before starting (a warning), for the analysis kind where it applies.

#include "AnalysisTestSupport.h"

#include "analysis/CAnalysisWizard.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "foundation/CFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using analysistest::AnalysisFixture;

TEST_F(AnalysisFixture, EachFaultOfASamplesConditionsIsFoundAsAnErrorOrAWarning)
{
    using Change = std::function<void(CGasAdsAnalysisCond&, CInstConfig5130&)>;
    struct SCase {
        const char* name;
        std::uint16_t kind;
        Change change;
        int text;
        int argument; // the text's argument: none, the sample file's header or the helium inlet's name
        bool error;
    };
    enum : int { kNone, kHeader, kHelium };
    const SCase cases[] = {
        {"a kind-3 switch in a standard analysis", 0,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) { c.pressureOptions.rangeDosing = 1; }, 30147, kNone, false},
        {"a kind-3 analysis without its switch", 3, [](CGasAdsAnalysisCond&, CInstConfig5130&) {}, 30148, kNone, false},
        {"no target rows", 0, [](CGasAdsAnalysisCond& c, CInstConfig5130&) { c.targetTable.Clear(); }, 2637, kHeader,
         true},
        {"dosing without entries", 1,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) {
             c.collectionType = CGasAdsAnalysisCond::kByDosing;
             c.dosingOptions.ClearEntries();
         },
         2638, kHeader, true},
        {"dosing in a krypton analysis", 2,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) { c.collectionType = CGasAdsAnalysisCond::kByDosing; }, 30437,
         kNone, true},
        {"a backfill gas on no inlet", 0,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) {
             c.backfill.backfill = 1;
             c.backfill.gasName = u"Xe"_s;
         },
         6592, kNone, true},
        {"a measured free space without helium", 0,
         [](CGasAdsAnalysisCond& c, CInstConfig5130& config) {
             c.freeSpace.type = FreeSpaceMeasured;
             config.SetGasPortName(1, u"H2"_s);
         },
         6593, kHelium, true},
        {"an adsorptive code of another kind", 1,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) { c.analysisAdsorptive.GetData().dosingMode = 2; }, 30153, kNone,
         true},
        {"an adsorptive code no krypton analysis takes", 2,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) { c.analysisAdsorptive.GetData().dosingMode = 2; }, 30154, kNone,
         true},
        {"an analysis gas on no inlet", 0,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) { c.analysisAdsorptive.SetAdsorptiveName(u"Xe"_s); }, 6590, kNone,
         true},
        {"a saturation-pressure gas on no inlet", 0,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) {
             c.poAndT.PoType = PoCalculateFromPsat;
             c.poAndT.temperatureType = TempCalculatedFromPo;
             c.poAndT.psatGasName = u"Xe"_s;
         },
         6591, kNone, true},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "CHECK" + std::to_string(++n) + ".SMP";
        const CFileSpec path = MakeSample(name.c_str(), {0.05, 0.1, 0.2});
        config->SetGasPortName(1, u"He"_s);
        const int slot = c.kind == 0 ? 0 : 5 + c.kind;
        CAnalysisWizard wizard(c.kind, slot, instrument.get(), nullptr);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
        auto sample = wizard.GetSamplesData()->GetGasSample(0);
        auto* conditions = sample ? dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions()) : nullptr;
        ASSERT_NE(conditions, nullptr);
        c.change(*conditions, *config);
        CStr errors, warnings;
        const bool passed = wizard.ValidateSelection(errors, warnings);
        const CStr header = (FormatFromResource(2633) % path.GetCompactPath(54)).Str();
        const CStr text = c.argument == kHeader   ? (FormatFromResource(c.text) % header).Str()
                          : c.argument == kHelium ? (FormatFromResource(c.text) % u"He"_s).Str()
                                                  : CStr(c.text);
        const CStr& found = c.error ? errors : warnings;
        const CStr& other = c.error ? warnings : errors;
        EXPECT_NE(found.Str().find(text.Str() + u"\r\n"), std::u16string::npos) << found.ToUtf8();
        EXPECT_EQ(other.Str().find(text.Str()), std::u16string::npos) << other.ToUtf8();
        EXPECT_EQ(passed, !c.error) << errors.ToUtf8();
        wizard.Close();
    }
}

} // namespace
