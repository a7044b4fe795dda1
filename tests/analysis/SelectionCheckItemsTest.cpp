// The selection check's per-sample findings: each fault of a sample's
// conditions or adsorptive that the analyzer cannot run (an error, which
// keeps the wizard on the selection page) or that the user should know of
// before starting (a warning), for the analysis kind where it applies.

#include "AnalysisTestSupport.h"

#include "analysis/CAnalysisWizard.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/PoAndTDC.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "instrument/CInstConfig5130.h"
#include "foundation/CFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using analysistest::AnalysisFixture;

// The adsorptive's gas-property table with the given numbers of pressures
// and temperatures.
void TableOfCounts(CGasAdsAnalysisCond& c, std::uint32_t pressures, std::uint32_t temperatures)
{
    c.analysisAdsorptive.SetUsesNonIdealityFactor(false);
    CGasCompressibilityTable& table = c.analysisAdsorptive.GetCompressibilityTable();
    table.pressures.Resize(pressures);
    table.temperatures.Resize(temperatures);
}

TEST_F(AnalysisFixture, EachFaultOfASamplesConditionsIsFoundAsAnErrorOrAWarning)
{
    using Change = std::function<void(CGasAdsAnalysisCond&, CInstConfig5130&)>;
    struct SCase {
        const char* name;
        std::uint16_t kind;
        Change change;
        int text;
        int argument; // the text's argument: none, the helium inlet's or the gas's name
        bool error;
    };
    enum : int { kNone, kHelium, kGasName, kPressureCount, kTemperatureCount };
    const SCase cases[] = {
        {"a kind-3 switch in a standard analysis", 0,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) { c.pressureOptions.rangeDosing = 1; }, 30147, kNone, false},
        {"a kind-3 analysis without its switch", 3, [](CGasAdsAnalysisCond&, CInstConfig5130&) {}, 30148, kNone, false},
        {"no target rows", 0, [](CGasAdsAnalysisCond& c, CInstConfig5130&) { c.targetTable.Clear(); }, 2637, kNone,
         true},
        {"dosing without entries", 1,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) {
             c.collectionType = CGasAdsAnalysisCond::kByDosing;
             c.dosingOptions.ClearEntries();
         },
         2638, kNone, true},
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
        {"an adsorptive without its gas-property table", 0,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) {
             c.analysisAdsorptive.SetUsesNonIdealityFactor(false);
             c.analysisAdsorptive.GetCompressibilityTable().Clear();
         },
         30436, kGasName, false},
        // The analyzer's request block holds at most 250 pressures and 150
        // temperatures of the table.
        {"a gas-property table of 251 pressures", 0,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) { TableOfCounts(c, 251, 2); }, 6617, kPressureCount, true},
        {"a gas-property table of 151 temperatures", 0,
         [](CGasAdsAnalysisCond& c, CInstConfig5130&) { TableOfCounts(c, 2, 151); }, 6630, kTemperatureCount, true},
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
        // A count above its maximum follows the adsorptive's name on a
        // line of its own.
        const CStr text = c.argument == kHelium          ? (FormatFromResource(c.text) % u"He"_s).Str()
                          : c.argument == kGasName       ? (FormatFromResource(c.text) % u"N2"_s).Str()
                          : c.argument == kPressureCount ? u"N2\r\n"_s + (FormatFromResource(c.text) % 251 % 250).Str()
                          : c.argument == kTemperatureCount
                              ? u"N2\r\n"_s + (FormatFromResource(c.text) % 151 % 150).Str()
                              : CStr(c.text);
        const CStr& found = c.error ? errors : warnings;
        const CStr& other = c.error ? warnings : errors;
        EXPECT_NE(found.Str().find(text.Str() + u"\r\n"), std::u16string::npos) << found.ToUtf8();
        EXPECT_EQ(other.Str().find(text.Str()), std::u16string::npos) << other.ToUtf8();
        EXPECT_EQ(passed, !c.error) << errors.ToUtf8();
        wizard.Close();
    }
}

// The gas check a selection runs for each sample: the first sample names
// the analysis gas, and a Po measured on the sample's gas or calculated
// from a saturation-pressure gas names the Po gas; a sample that differs
// from the gases of the analysis already running on the analyzer is refused
// (30155) and the names stay those of the running analysis.
TEST_F(AnalysisFixture, TheGasCheckNamesTheGasesOnceAndRefusesADifferentPoGas)
{
    struct SCase {
        const char* name;
        const char16_t* analysisGas; // as the running analysis left them
        const char16_t* poGas;
        std::uint16_t poType, temperatureType;
        const char16_t* psatGas;
        bool passes;
        const char16_t* poGasAfter;
    };
    const SCase cases[] = {
        {"entered Po names no Po gas", u"", u"", PoEntered, TempEntered, u"", true, u""},
        {"measured on the sample: its gas", u"N2", u"", PoMeasureSample, TempEntered, u"", true, u"N2"},
        {"measured each time, another Po gas running", u"N2", u"Ar", PoMeasureEach, TempEntered, u"", false, u"Ar"},
        {"measured and adjusted, the same Po gas", u"N2", u"n2", PoMeasureAndAdjust, TempEntered, u"", true, u"n2"},
        {"from a Psat gas: that gas", u"N2", u"", PoCalculateFromPsat, TempCalculatedFromPo, u"Ar", true, u"Ar"},
        {"from a Psat gas, another running", u"N2", u"N2", PoCalculateFromPsat, TempCalculatedFromPo, u"Ar", false,
         u"N2"},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "GASES" + std::to_string(++n) + ".SMP";
        const CFileSpec path = MakeSample(name.c_str(), {0.05, 0.1});
        CAnalysisWizard wizard(0, 0, instrument.get(), nullptr);
        wizard.Start();
        ASSERT_TRUE(wizard.AssignFile(0, path.GetFullPath()));
        auto sample = wizard.GetSamplesData()->GetGasSample(0);
        auto* conditions = sample ? dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions()) : nullptr;
        ASSERT_NE(conditions, nullptr);
        conditions->poAndT.PoType = c.poType;
        conditions->poAndT.temperatureType = c.temperatureType;
        conditions->poAndT.psatGasName = CStr(c.psatGas);
        config->SetAnalysisGas(CStr(c.analysisGas));
        config->SetSecondGas(CStr(c.poGas));
        CStr message;
        EXPECT_EQ(wizard.CheckSampleGases(*sample, message), c.passes) << message.ToUtf8();
        const CStr conflict = (FormatFromResource(30155) % PoSymbolText() % PoSymbolText()).Str();
        EXPECT_EQ(message.Str().find(conflict.Str()) != std::u16string::npos, !c.passes) << message.ToUtf8();
        EXPECT_EQ(config->GetAnalysisGas(), u"N2"_s) << "the sample's gas, or the running analysis's";
        EXPECT_EQ(config->GetSecondGas(), CStr(c.poGasAfter));
        wizard.Close();
        config->ClearAnalysisGas();
        config->ClearSecondGas();
    }
}

} // namespace
