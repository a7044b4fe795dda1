// Units of measure: conversions, composite texts, followers, observers and
// the unit choices in the settings file.
#include "foundation/CCompositeUnit.h"
#include "foundation/CUnitCategory.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/UnitCategories.h"
#include "platform/os/CIniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetUnitDefaults(); }
    void TearDown() override { ResetUnitDefaults(); }
};

// Records every notice with the observer's name, into a shared log.
struct SRecorder : CUnitSelectionChangeNotify {
    SRecorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void OnUnitChanged(const CUnitCategory& category, std::int16_t code) override
    {
        log.push_back(name + ":" + category.GetName().ToUtf8() + "=" + std::to_string(code));
    }
    void OnUnitsReset() override { log.push_back(name + ":reset"); }
    std::vector<std::string>& log;
    std::string name;
};

TEST_F(UnitsTest, ConvertsToAndFromUnitCodes)
{
    struct SCase {
        const CUnitCategory* category;
        std::int16_t code;
        double base;
        double unit;
    };
    const SCase cases[] = {
        {&units::AbsTemp, 53, 0.0, -273.149993896484375},         // K to degrees Celsius
        {&units::AbsTempInternalC, 54, 0.0, 273.149993896484375}, // Celsius base to K
        {&units::GasPressure, 32, 760.0, 101.325},                // mmHg to kPa: the standard atmosphere
        {&units::GasPressure, 32, 228.0, 30.3975},                // no rounded factor's tail
        {&units::GasPressure, 33, 760.0, 1013.25},                // mbar
        {&units::GasPressure, 36, 760.0, 1.01325},                // bar
        {&units::VacuumPressure, 32, 7600.0, 1013.25},            // micrometres of mercury to Pa
        {&units::GasPressure, 35, 760.0, 1.0},                    // mmHg to atm
        {&units::Length, 0, 10.0, 1.0},                           // angstrom to nm
        {&units::GasAdsorbed, 26, 22.4141, 22.4141 * 0.04461477373617499},
        {&units::GasPressure, 99, 5.0, 5.0},                          // unknown code: unchanged
        {&units::Mass, 1234, 3.0, 3.0},                               // single-unit: its only row
        {&units::GasPressure_Ln, 32, 0.0, std::log(101.325 / 760.0)}, // logarithm: offset added
        {&units::GasPressure_Sqrt, 32, 2.0, 2.0 * std::sqrt(101.325 / 760.0)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.category->GetName().ToUtf8() + " code " + std::to_string(c.code));
        const double u = c.category->ToUnit(c.base, c.code);
        EXPECT_DOUBLE_EQ(u, c.unit);
        EXPECT_NEAR(c.category->FromUnit(u, c.code), c.base, 1e-12 * (1.0 + std::fabs(c.base)));
    }
    // 0 K in Celsius is exactly the single-precision offset, and back exactly 0.
    EXPECT_EQ(units::AbsTemp.ToUnit(0.0, 53), -273.149993896484375);
    EXPECT_EQ(units::AbsTemp.FromUnit(-273.149993896484375, 53), 0.0);
}

TEST_F(UnitsTest, DefaultsAndFollowersTakeTheMastersChoice)
{
    EXPECT_EQ(units::Length.GetActiveUnit(), 0);
    EXPECT_EQ(units::GasPressure.GetActiveUnit(), 34);
    EXPECT_EQ(units::Mass.GetActiveUnit(), kNeutralUnitCode);
    EXPECT_EQ(units::DifferentialVolume.GetActiveUnit(), 0);   // follows Length

    units::GasPressure.SetActiveUnit(32);
    for (const CUnitCategory* follower : {&units::VacuumPressure, &units::GasPressureRate, &units::GasPressureRate_B,
                                          &units::GasOutgasRate, &units::GasPressure_Log, &units::GasPressure_Inv})
        EXPECT_EQ(follower->GetActiveUnit(), 32);
    EXPECT_EQ(units::Pressure.GetActiveUnit(), 12);   // another family is untouched

    // A category that has a record of its own is not made a follower again.
    const std::size_t before = GetActiveUnitList().size();
    units::VacuumPressure.FollowCategory(units::Length);
    EXPECT_EQ(GetActiveUnitList().size(), before);
    EXPECT_EQ(units::VacuumPressure.GetActiveUnit(), 32);
}

TEST_F(UnitsTest, VacuumAndOutgasRatesConvertForEveryGasPressureChoice)
{
    struct SCase {
        std::int16_t code;
        double factor;
        const char* label;
    };
    const SCase cases[] = {
        {35, 1.0 / 760.0 / 1000.0, "atm"},
        {36, 1.01325 / 760.0 / 1000.0, "bar"},
        {37, 0.01933684210526316 / 1000.0, "psi"},
    };
    for (const SCase& c : cases) {
        units::GasPressure.SetActiveUnit(c.code);
        EXPECT_NEAR(units::VacuumPressure.ToDisplay(1000.0), 1000.0 * c.factor, 1e-15);
        EXPECT_EQ(units::VacuumPressure.GetUnitText(), CStr::FromUtf8(c.label));
        EXPECT_NEAR(units::GasOutgasRate.ToDisplay(1000.0), 1000.0 * c.factor, 1e-15);
        EXPECT_FALSE(units::GasOutgasRate.GetUnitText().IsEmpty());
    }
}

TEST_F(UnitsTest, CompositeTextsAndFactors)
{
    // A label that begins with "/" is joined without the middle dot.
    const CCompositeUnit perLength = CCompositeUnit::FromPair(units::GasAdsorbed, units::Length_Inv);
    EXPECT_EQ(perLength.GetText(), u"cm³/g STP/nm"_s);
    EXPECT_EQ(CCompositeUnit::FromPair(units::GasPressure, units::GasAdsorbed_Inv).GetText(), u"mmHg·g/cm³ STP"_s);

    // BJHPoreDim is not shown, but it converts.
    const CCompositeUnit poreSize = CCompositeUnit::FromPair(units::Length, units::BJHPoreDim);
    units::BJHPoreDim.SetActiveUnit(30);
    EXPECT_EQ(poreSize.GetText(), u"nm"_s);
    EXPECT_DOUBLE_EQ(poreSize.ToDisplay(100.0), 5.0);
    EXPECT_DOUBLE_EQ(poreSize.FromDisplay(5.0), 100.0);
    EXPECT_DOUBLE_EQ(poreSize.GetFactor(), 0.05);

    // A single category gives its text whatever its shown flag; the empty
    // unit gives nothing and converts nothing.
    EXPECT_EQ(CCompositeUnit::FromCategory(units::BJHPoreDim).GetText(), u"Radius"_s);
    EXPECT_TRUE(CCompositeUnit().GetText().IsEmpty());
    EXPECT_EQ(CCompositeUnit().ToDisplay(7.0), 7.0);

    EXPECT_EQ(CCompositeUnit::FromPair(units::Length, units::Length).GetCategories().size(), 1u);
    EXPECT_TRUE(CCompositeUnit::FromCategory(units::Length).SameAs(poreSize));
    EXPECT_FALSE(poreSize.SameAs(CCompositeUnit::FromCategory(units::Length)));
    EXPECT_TRUE(CCompositeUnit().SameAs(poreSize));
}

TEST_F(UnitsTest, RegisteringTheSameTableGivesTheExistingCategory)
{
    const std::uint32_t count = CUnitCategory::GetRegisteredCount();
    CUnitCategory again;
    again.Register(units::GasPressure.GetTable(), u"Other"_s, false, true);
    EXPECT_EQ(again, units::GasPressure);
    EXPECT_EQ(again.GetName(), u"GasPressure"_s);
    EXPECT_FALSE(again.IsSingle());
    EXPECT_EQ(CUnitCategory::GetRegisteredCount(), count);
    EXPECT_EQ(count, 84u);
}

TEST_F(UnitsTest, ObserversAreToldInRegistrationOrder)
{
    std::vector<std::string> log;
    SRecorder a(log, "A");
    {
        SRecorder b(log, "B");
        SRecorder c(log, "C");
        units::AbsTemp.SetActiveUnit(53);   // followers are not told apart
        NotifyUnitsReset();
    }
    units::Length.SetActiveUnit(1);         // B and C are gone
    const std::vector<std::string> expected = {"A:AbsTemp=53", "B:AbsTemp=53", "C:AbsTemp=53", "A:reset",
                                               "B:reset",      "C:reset",      "A:Length=1"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(units::RelTemp.GetActiveUnit(), 53);
}

TEST_F(UnitsTest, AnObserverMayLeaveWhileBeingTold)
{
    std::vector<std::string> log;
    struct SLeaver : CUnitSelectionChangeNotify {
        std::unique_ptr<SRecorder>* other = nullptr;
        void OnUnitsReset() override { other->reset(); }
    };
    SLeaver leaver;
    auto later = std::make_unique<SRecorder>(log, "later");
    leaver.other = &later;
    NotifyUnitsReset();
    EXPECT_TRUE(log.empty());
}

TEST_F(UnitsTest, ForEachActiveUnitCopiesToFollowersOnRequest)
{
    ForEachActiveUnit([](const CStr& name, std::int16_t, const SUnitRow*, const CUnitCategory&) {
        return name == u"GasPressure"_s;
    });
    // Nothing changed the master's code, so the copy keeps everything equal...
    EXPECT_EQ(units::GasOutgasRate.GetActiveUnit(), 34);
    // ...but a follower set apart is brought back to its master.
    units::GasOutgasRate.SetActiveUnit(32);
    ForEachActiveUnit([](const CStr& name, std::int16_t, const SUnitRow*, const CUnitCategory&) {
        return name == u"GasPressure"_s;
    });
    EXPECT_EQ(units::GasOutgasRate.GetActiveUnit(), 34);
}

class UnitChoicesFileTest : public UnitsTest {
protected:
    test::TempDir dir{"units"};
    std::string Path() const { return dir.Path() + "/choices.INI"; }
};

TEST_F(UnitChoicesFileTest, ChoicesAreSavedAndRestored)
{
    units::GasPressure.SetActiveUnit(32);
    units::AbsTemp.SetActiveUnit(53);
    units::GasAdsorbed.SetActiveUnit(26);
    {
        os::CIniFile file(Path());
        SaveUnitChoices(file);
        EXPECT_EQ(file.GetString("private", "GasPressure"), "kPa");
        EXPECT_EQ(file.GetString("private", "AbsTemp"), "Celsius");
        // The two pressure-rate categories keep apart keys.
        EXPECT_TRUE(file.HasKey("private", "GasPressureRate"));
        EXPECT_TRUE(file.HasKey("private", "GasPressureRate_B"));
        // Unnamed categories are not stored.
        EXPECT_FALSE(file.HasKey("private", "VacuumPressure"));
    }
    ResetUnitDefaults();
    EXPECT_EQ(units::GasPressure.GetActiveUnit(), 34);

    LoadUnitChoices(Path());
    EXPECT_EQ(units::GasPressure.GetActiveUnit(), 32);
    EXPECT_EQ(units::VacuumPressure.GetActiveUnit(), 32);
    EXPECT_EQ(units::AbsTemp.GetActiveUnit(), 53);
    EXPECT_EQ(units::AbsTempInternalC.GetActiveUnit(), 53);
    EXPECT_EQ(units::GasAdsorbed.GetActiveUnit(), 26);
    EXPECT_EQ(units::Length.GetActiveUnit(), 0);
}

// The two pressure-rate categories are stored under keys of their own and
// come back apart; a settings file from before the second key gives that
// category the gas-pressure choice it follows.
TEST_F(UnitChoicesFileTest, EachPressureRateCategoryKeepsItsOwnChoice)
{
    units::GasPressure.SetActiveUnit(32);
    units::GasPressureRate.SetActiveUnit(33);
    units::GasPressureRate_B.SetActiveUnit(35);
    {
        os::CIniFile file(Path());
        SaveUnitChoices(file);
        EXPECT_NE(file.GetString("private", "GasPressureRate"), file.GetString("private", "GasPressureRate_B"));
    }
    ResetUnitDefaults();
    LoadUnitChoices(Path());
    EXPECT_EQ(units::GasPressureRate.GetActiveUnit(), 33);
    EXPECT_EQ(units::GasPressureRate_B.GetActiveUnit(), 35);

    {
        os::CIniFile older(Path());
        older.DeleteKey("private", "GasPressureRate_B");
    }
    ResetUnitDefaults();
    LoadUnitChoices(Path());
    EXPECT_EQ(units::GasPressureRate.GetActiveUnit(), 33);
    EXPECT_EQ(units::GasPressureRate_B.GetActiveUnit(), 32);
}

TEST_F(UnitChoicesFileTest, LoadingSetsEveryNamedCategoryOnce)
{
    {
        os::CIniFile file(Path());
        file.WriteString("private", "GasPressure", "kPa");
        file.WriteString("private", "Length", "no such unit");
    }
    units::Length.SetActiveUnit(18);

    std::vector<std::string> log;
    SRecorder rec(log, "R");
    LoadUnitChoices(Path());

    EXPECT_EQ(units::GasPressure.GetActiveUnit(), 32);
    EXPECT_EQ(units::GasPressure_Ln.GetActiveUnit(), 32);
    EXPECT_EQ(units::Length.GetActiveUnit(), 0);   // unknown name: the default stays
    // One notice per named category whose unit has a name, none for the unknown text.
    int gasPressure = 0;
    int length = 0;
    for (const std::string& line : log) {
        gasPressure += line.rfind("R:GasPressure=", 0) == 0;
        length += line.rfind("R:Length=", 0) == 0;
    }
    EXPECT_EQ(gasPressure, 1);
    EXPECT_EQ(length, 0);
    EXPECT_GE(log.size(), 20u);
}

TEST_F(UnitChoicesFileTest, ANamedFollowerKeepsItsOwnChoiceUntilTheMasterChanges)
{
    {
        os::CIniFile file(Path());
        file.WriteString("private", "GasPressure", "kPa");
        file.WriteString("private", "GasOutgasRate", "µmHg/min");
    }
    LoadUnitChoices(Path());
    EXPECT_EQ(units::GasPressure.GetActiveUnit(), 32);
    EXPECT_EQ(units::GasOutgasRate.GetActiveUnit(), 34);
    units::GasPressure.SetActiveUnit(33);
    EXPECT_EQ(units::GasOutgasRate.GetActiveUnit(), 33);
}

TEST_F(UnitChoicesFileTest, TheProgramSettingsFileIsUsedThroughItsSharedObject)
{
    os::CIniFile& settings = os::GetSettingsFile();
    units::Length.SetActiveUnit(18);
    SaveUnitChoices(settings.Path());
    // The shared object saw the write, so a later save of other settings keeps it.
    EXPECT_EQ(settings.GetString("private", "Length"), "Micrometers");
    ResetUnitDefaults();
    LoadUnitChoices(settings.Path());
    EXPECT_EQ(units::Length.GetActiveUnit(), 18);
    EXPECT_EQ(units::Length_Sq.GetActiveUnit(), 18);
}

} // namespace
