// The unit-selection dialog: a button choice changes the unit at once and
// tells every unit observer in registration order; Cancel puts back exactly
// the units it started with; OK stores the choices in the settings file.

#include "support/QtTestApp.h"
#include "forms/CUnitSelDlg.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "foundation/UnitCategories.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the unit-selection dialog through its buttons and checks what reaches the unit
// categories, their observers and the settings file. The recorders write into one shared log, so
// the order of its lines is the order in which the observers were told. The categories outlive a
// test, so the fixture saves their active units beforehand and puts them back afterwards. Dialogs
// are made with new and delete themselves after closing, which needs a pass of the event loop.
struct CRecorder : CUnitSelectionChangeNotify {
    CRecorder(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void OnUnitChanged(const CUnitCategory& category, std::int16_t code) override
    {
        m_log.push_back(m_name + ":" + category.GetName().ToUtf8() + "=" + std::to_string(code));
    }
    void OnUnitsReset() override { m_log.push_back(m_name + ":reset"); }
    std::vector<std::string>& m_log;
    std::string m_name;
};

class UnitSelDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        // The layout outlives a test, so the standard entries go in only while it is empty;
        // LayoutAndButtonIds counts on exactly seven groups.
        if (GetUnitDialogLayout().empty()) {
            const auto entries = GetStandardUnitDialogEntries();
            AddUnitDialogEntries(entries.size(), entries.data());
        }
        RegisterUnitDialogTemplate();
        // Runs parallel to the layout: saved[i] belongs to the category of layout[i], and TearDown
        // restores by that index.
        saved.clear();
        for (const auto& e : GetUnitDialogLayout())
            saved.push_back(e.category->GetActiveUnit());
    }
    void TearDown() override
    {
        const auto& layout = GetUnitDialogLayout();
        for (std::size_t i = 0; i < layout.size(); ++i)
            layout[i].category->SetActiveUnit(saved[i]);
        // Lets a closed dialog delete itself before the next test starts.
        ui::ProcessEvents();
    }
    std::vector<std::int16_t> saved;
};

TEST_F(UnitSelDlgTest, LayoutAndButtonIds)
{
    const auto& layout = GetUnitDialogLayout();
    ASSERT_EQ(layout.size(), 7u);
    // The last group numbers its buttons from 661, not 660, so 662 is its second button and 660
    // must not exist.
    EXPECT_EQ(layout[6].firstId, 661);
    EXPECT_EQ(layout[6].category, &units::AbsAnlTemp);
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(GetUnitDialogTemplateId());
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->Find(662), nullptr);
    EXPECT_EQ(t->Find(660), nullptr);
}

TEST_F(UnitSelDlgTest, ChoicesApplyAtOnceAndCancelRestoresTheStartingUnits)
{
    units::GasPressure.SetActiveUnit(35);  // a unit without a button
    units::Length.SetActiveUnit(0);
    const std::int16_t adsorbed = units::GasAdsorbed.GetActiveUnit();

    // Declared before the recorders, which hold a reference to it, and therefore destroyed after
    // them.
    std::vector<std::string> log;
    CRecorder first(log, "first");
    CRecorder second(log, "second");

    auto* dlg = new CUnitSelDlg(nullptr);
    ASSERT_NE(dlg->GetWnd(), nullptr);
    // Index 3 is the gas pressure group. The index shown is 0 although the active unit is 35, so
    // it does not tell which unit is really set.
    EXPECT_EQ(dlg->GetStates()[3].chosenIndex, 0) << "pressure 35 opens on the first button";
    EXPECT_EQ(units::GasPressure.GetActiveUnit(), 35) << "opening changes nothing";

    dlg->GetWnd()->FindControl(611)->Click();
    EXPECT_EQ(units::Length.GetActiveUnit(), 1);
    // Two observers with at least one change line and one reset line each give four lines, which
    // also keeps the indexing below in range.
    ASSERT_GE(log.size(), 4u);
    // Every observer is told, in registration order, and the reset comes last.
    EXPECT_EQ(log[0].rfind("first:", 0), 0u);
    EXPECT_EQ(log[1].rfind("second:", 0), 0u);
    EXPECT_EQ(log[log.size() - 2], "first:reset");
    EXPECT_EQ(log.back(), "second:reset");

    dlg->GetWnd()->FindControl(602)->Click();
    EXPECT_EQ(units::GasAdsorbed.GetActiveUnit(), 28);

    // Drops the lines from the two clicks, so what follows comes from Cancel alone.
    log.clear();
    dlg->OnCancel();
    EXPECT_EQ(units::Length.GetActiveUnit(), 0);
    EXPECT_EQ(units::GasAdsorbed.GetActiveUnit(), adsorbed);
    EXPECT_EQ(units::GasPressure.GetActiveUnit(), 35) << "the unit without a button comes back too";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[log.size() - 2], "first:reset");
    EXPECT_EQ(log.back(), "second:reset");
    ui::ProcessEvents();  // the modeless dialog deletes itself
}

TEST_F(UnitSelDlgTest, AcceptStoresTheChoicesAndLeavesUnofferedUnits)
{
    units::GasPressure.SetActiveUnit(35);
    auto* dlg = new CUnitSelDlg(nullptr);
    ASSERT_NE(dlg->GetWnd(), nullptr);
    dlg->GetWnd()->FindControl(641)->Click();
    dlg->OnOK();
    EXPECT_EQ(units::GasPressure.GetActiveUnit(), 35) << "untouched group keeps its unit";
    EXPECT_EQ(units::GasPressureSym.GetActiveUnit(), 39);
    // The choice is stored under the category's name and as the unit's name, not as the number 39.
    const std::string stored = os::GetSettingsFile().GetString("private", units::GasPressureSym.GetName().ToUtf8());
    EXPECT_EQ(stored, units::GasPressureSym.GetUnitName(39, false).ToUtf8());
    ui::ProcessEvents();
}

TEST_F(UnitSelDlgTest, MenuCommandOpensTheDialogAndItRenders)
{
    CEventServer menu;
    InstallUnitsMenuCommand(menu, GetUnitDialogTemplateId(), 0, nullptr, nullptr);
    EXPECT_EQ(GetUnitDialogLayout().size(), 7u);
    menu.FireEvent(nullptr, evCommand, kUnitsMenuCommand);

    auto* dlg = new CUnitSelDlg(nullptr);
    ASSERT_NE(dlg->GetWnd(), nullptr);
    const std::string png = std::string(POROSA_BUILD_DIR) + "/unit_selection_dialog.png";
    EXPECT_TRUE(dlg->GetWnd()->SaveImage(png));
    dlg->OnCancel();
    ui::ProcessEvents();
}

} // namespace
