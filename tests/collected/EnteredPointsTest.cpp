// Entered isotherm points from text: the header rules, the branch split and
// the doses that reduce back to the entered quantities.
#include "collected/CGasAdsCollectedData.h"
#include "collected/EnteredPoints.h"
#include "collected/IsothermReduction.h"
#include "conditions/CAdsorptiveDataSubset.h"

#include "CollectedFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Takes isotherm points typed as text through the whole import: finding the header, splitting the
// branches, storing the rows and reducing them again. The two parsing helpers are tested on their
// own, with plain values and no record. The fixture tests then read text into a collected-data
// record and recalculate it, expecting the entered quantity back in column 4. Flags, Po and free
// space have to be in place before the text is read, since the stored pressures and doses are
// derived from them.
class EnteredPointsTest : public test::CollectedFixture {};

} // namespace

TEST(EnteredPoints, HeaderRules)
{
    // pressure and quantity are the unit codes expected from the header; they are compared only
    // when found is true.
    struct Case {
        const char* text;
        bool found;
        std::uint16_t pressure, quantity;
    };
    // The accepted texts show that Absolute may stand a line above its unit word and that the
    // quantity unit matches in either letter case. The rejected ones each break one rule, so a
    // loosened rule shows up as a single failing text.
    const Case cases[] = {
        {"Absolute  kPa  cm\xC2\xB3/g (the superscript three in UTF-8)\n", true, 32, 27},
        {"Relative Pressure\tQuantity (cm3/g STP)\n0.1 10\n", true, kRelativePressureCode, 27},
        {"Absolute\nPressure (mmHg)  Quantity (mmol/g)\n1 2\n", true, 34, 26},
        {"Absolute  kPa  cm\xB3/g\n", true, 32, 27},
        {"Absolute pressure in mbar, CM3/G\n", true, 33, 27},
        {"# mmHg or kPa\nAbsolute mmHg cm3/g\n", false, 0, 0}, // two pressure words
        {"relative pressure  cm3/g\n", false, 0, 0},           // lower-case first letter
        {"Quantity cm3/g\nRelative\n", false, 0, 0},           // quantity word a line early
        {"Absolute\nRelative cm3/g\n", false, 0, 0},           // a unit word is needed with Absolute
        {"mmHg cm3/g\n", false, 0, 0},                         // a unit word needs Absolute
        {"Relative cm3/g mmol/g\n", false, 0, 0},              // two quantity words
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::uint16_t p = 0, q = 0;
        EXPECT_EQ(FindEnteredPointsHeader(in, p, q), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(p, c.pressure) << c.text;
            EXPECT_EQ(q, c.quantity) << c.text;
        }
    }
}

TEST(EnteredPoints, BranchTurningPoints)
{
    // Largest value 0.9: a fall of up to 0.018 does not end the branch.
    const std::vector<double> v = {0.1, 0.3, 0.5, 0.49, 0.8, 0.9, 0.6, 0.4, 0.2, 0.5};
    // 99 lies outside the ten values, so an index the search never wrote cannot pass for a result.
    std::size_t top = 99, bottom = 99;
    // The allowance is 2 % of 0.9, or 0.018. The step from 0.5 to 0.49 falls only 0.01, so the
    // rise goes on to index 5; the fall then ends at index 8, before the rise to 0.5.
    FindBranchTurningPoints(v, 0, true, top, bottom);
    EXPECT_EQ(top, 5u);
    EXPECT_EQ(bottom, 8u);
    // Starting on the top itself with the rising flag off must give the same two turning points.
    FindBranchTurningPoints(v, 5, false, top, bottom);
    EXPECT_EQ(top, 5u);
    EXPECT_EQ(bottom, 8u);
    // An empty list, or a start index equal to the size, must leave the outputs as they were.
    top = bottom = 99;
    FindBranchTurningPoints({}, 0, true, top, bottom);
    FindBranchTurningPoints(v, 10, true, top, bottom);
    EXPECT_EQ(top, 99u);
}

TEST_F(EnteredPointsTest, ImportedPointsReduceBackToTheEnteredIsotherm)
{
    owner.UseFlags({1051});
    CGasAdsCollectedData data(&owner);
    test::UseEnteredSources(data);
    // Relative pressures rising to 0.95 and falling again: five adsorption
    // points (the small dip at the fourth is within 2 %).
    const char* text = "Sample X\nRelative Pressure, Quantity Adsorbed (cm3/g)\n"
                       "0.05 100\n0.10, 110\n0.30\t130\n0.295 131\nnote: no numbers here\n0.95 200\n"
                       "0.60 180\n0.30 150\n";
    std::istringstream in(text);
    // Space, comma and tab all separate a pair. The note line counts neither as read nor as
    // rejected, which leaves seven points.
    const SEnteredPointsResult r = data.ReadEnteredPoints(in, CStr(u"x.txt"));
    EXPECT_TRUE(r.headerFound);
    EXPECT_EQ(r.read, 7);
    EXPECT_EQ(r.stored, 7);
    EXPECT_EQ(r.rejected, 0);
    EXPECT_TRUE(r.message.IsEmpty());
    ASSERT_EQ(data.GetPointCount(), 7u);
    EXPECT_EQ(data.GetAdsorptionPointCount(), 5);
    // Column 0 holds absolute pressure, so the relative 0.30 is stored as 0.30 x 760 = 228 mmHg.
    EXPECT_DOUBLE_EQ(data.GetPressureTable().GetAt(2).ValueAtConst(0), 0.30 * 760.0);

    // In text order, desorption points included, since rows keep the order in which they were
    // read.
    const double entered[] = {100, 110, 130, 131, 200, 180, 150};
    EXPECT_EQ(data.RecalculateWithStatus(), kReduceOk);
    for (std::uint16_t i = 0; i < 7; ++i)
        EXPECT_NEAR(data.GetPressureTable().GetAt(i).ValueAtConst(4), entered[i], 1e-9) << i;
}

// Whatever rule the sample's reduction follows, the doses stored for entered
// points reduce back to the quantities the user entered.
TEST_F(EnteredPointsTest, EveryReductionRuleGivesBackTheEnteredQuantities)
{
    // rule is the reduction the flags, free-space type and adsorbed-phase setting together should
    // select.
    struct Case {
        const char* what;
        std::initializer_list<int> flags;
        std::uint16_t freeSpaceType;
        bool adsorbedPhase;
        EAdsorptionRule rule;
    };
    const Case cases[] = {
        {"classic, the adsorptive's non-ideality",
         {kFlagClassicFreeSpace, 1051},
         FreeSpaceEntered,
         false,
         EAdsorptionRule::Classic},
        {"compressibility with the adsorbed phase", {1051}, FreeSpaceEntered, true, EAdsorptionRule::Compressibility},
        {"quasi-Halvard reference point", {1051}, kQuasiHalvardFreeSpace, false, EAdsorptionRule::QuasiHalvard},
        {"non-ideality correction",
         {kFlagNonIdealityCorrection, 1051},
         FreeSpaceEntered,
         false,
         EAdsorptionRule::NonIdealityCorrection},
    };
    // Declared outside the loop because the four records share it in turn, each detaching it at
    // the end of its pass.
    CAdsorptiveDataSubset adsorptive(320);
    adsorptive.GetData().nonIdealityFactor = 6.6e-5;
    adsorptive.GetData().densityConversionFactor = 0.0015468;
    adsorptive.SetUsesNonIdealityFactor(true);
    const double entered[] = {40.0, 55.0, 70.0, 95.0, 160.0};
    for (const Case& c : cases) {
        owner.UseFlags(c.flags);
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        data.AttachAdsorptive(&adsorptive);
        CGasCollFreespace& fs = data.GetFreeSpaceData();
        fs.type = c.freeSpaceType;
        fs.correction = 1;
        // Replaces the zero set by the shared set-up, so that there is a non-ideality term to
        // undo.
        fs.nonIdeality.SetValue(4.0e-5);
        // One reference point, 5 cm3 at 76 mmHg, is enough: the lookup returns the last point for
        // any later minute.
        fs.quasiHalvardPoints.Append({5.0, 76.0, 0});
        data.SetNonIdealityCorrection(0.2);
        data.GetCompressibilityContainer().SetAdsorbedPhaseCorrection(c.adsorbedPhase ? 1 : 0);
        // Checked before the import, because a case that fell into another rule could still
        // round-trip and would prove nothing about its own.
        ASSERT_EQ(CIsothermReduction(data, data.GetReductionInputs(false)).Rule(), c.rule) << c.what;

        // Read only after every setting above is final: the doses are worked out during the import
        // and must match the rule the recalculation applies.
        std::istringstream in("Relative cm3/g\n0.05 40\n0.1 55\n0.3 70\n0.6 95\n0.9 160\n");
        ASSERT_EQ(data.ReadEnteredPoints(in, CStr(u"x.txt")).stored, 5) << c.what;
        EXPECT_EQ(data.RecalculateWithStatus(), kReduceOk) << c.what;
        for (std::uint16_t i = 0; i < 5; ++i)
            EXPECT_NEAR(data.GetPressureTable().GetAt(i).ValueAtConst(4), entered[i], 1e-9) << c.what << " " << i;
        data.AttachAdsorptive(nullptr);
    }
}

TEST_F(EnteredPointsTest, UnitsAndWhatIsShown)
{
    owner.UseFlags({1051});
    // In each case read equals stored plus rejected.
    struct Case {
        const char* what;
        const char* text;
        bool poSource;
        std::uint16_t read, stored, rejected;
        int messageText; // 0: no message
    };
    const Case cases[] = {
        {"kPa and mmol/g", "Absolute\nP (kPa)  Q (mmol/g)\n101.325 1\n", true, 1, 1, 0, 0},
        {"no header", "1 2\n3 4\n", true, 0, 0, 0, 8132},
        {"header, no pairs", "Relative cm3/g\n", true, 0, 0, 0, 8146},
        {"no Po source: old rows kept, nothing counted as stored", "Relative cm3/g\n0.1 1\n0.2 2\n", false, 2, 0,
         2, 8147},
    };
    for (const Case& c : cases) {
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        // An existing row, so that the case without a Po source can show that a failed import
        // leaves old points in place.
        data.SetPoint(0, 5.0, 1.0, 1, true);
        if (!c.poSource)
            data.GetPoAndT().PoType = 99;
        std::istringstream in(c.text);
        const SEnteredPointsResult r = data.ReadEnteredPoints(in, CStr(u"x.txt"));
        EXPECT_EQ(r.read, c.read) << c.what;
        EXPECT_EQ(r.stored, c.stored) << c.what;
        EXPECT_EQ(r.rejected, c.rejected) << c.what;
        if (c.messageText == 0) {
            EXPECT_TRUE(r.message.IsEmpty()) << c.what;
        } else {
            // Searches for the text instead of comparing it whole, as the message may hold more
            // than that text.
            EXPECT_NE(r.message.ToUtf8().find(CStr(c.messageText).ToUtf8()), std::string::npos) << c.what;
        }
        if (!c.poSource) {
            EXPECT_EQ(data.GetPointCount(), 1u) << c.what;
        }
    }
    // The unit case: 101.325 kPa is 760 mmHg; 1 mmol/g is 22.4141 cm3/g STP
    // (the unit table's factor).
    CGasAdsCollectedData data(&owner);
    // Po is 760 mmHg, so the converted pressure must also give a relative pressure of 1 in column
    // 1.
    test::UseEnteredSources(data);
    std::istringstream in(cases[0].text);
    data.ReadEnteredPoints(in, CStr());
    const CPressureData& row = data.GetPressureTable().GetAt(0);
    EXPECT_NEAR(row.ValueAtConst(0), 760.0, 1e-3);
    EXPECT_NEAR(row.ValueAtConst(1), 1.0, 1e-6);
    EXPECT_NEAR(row.ValueAtConst(4), 1.0 / 0.04461477373617499, 1e-9);
}
