// The stand-ins of the unit functions that are not in this version yet:
// each binds its function's command and answers it with its message; the
// analysis kinds the analyzer lacks the option of say which option they need.

#include "InstrumentTestSupport.h"

#include "foundation/zMenu.h"
#include "instrument/CStandInControllers.h"

#include <gtest/gtest.h>

namespace {

TEST(StandInControllers, EachTakesItsCommandAndSaysWhatIsMissing)
{
    insttest::SetUnit(2, "DEM002");
    struct SCase {
        bool optionA, optionB, degasScript;
        std::vector<std::pair<unsigned, int>> expected; // command id, message text
    };
    // Unit 2's command base is 4100.
    const SCase cases[] = {
        {false, false, false,
         {{4112, 2395}, {4107, 2395}, {4130, 2396}, {4132, 2396}, {4131, 2398}, {4133, 2399}, {4136, 2397}}},
        {true, true, true,
         {{4112, 2395}, {4107, 2395}, {4113, 2395}, {4130, 2396}, {4132, 2396}, {4131, 2396}, {4133, 2396},
          {4136, 2397}}},
    };
    for (const SCase& c : cases) {
        auto config = std::make_shared<CInstConfig5130>(2);
        config->SetOptionA(c.optionA);
        config->SetOptionB(c.optionB);
        insttest::CFakePresenter presenter;
        insttest::SPresenterScope scope(&presenter);
        {
            const auto standIns = MakeStandInControllers(config, c.degasScript);
            ASSERT_EQ(standIns.size(), c.expected.size()) << c.optionA;
            // Opening the menu greys exactly the analyses the analyzer has
            // no option for.
            GetProgramMenu().FireMenuOpening();
            for (const auto& [command, text] : c.expected)
                EXPECT_EQ(GetProgramMenu().IsItemEnabled(command), text != 2398 && text != 2399) << command;
            for (std::size_t i = 0; i < standIns.size(); ++i) {
                EXPECT_EQ(standIns[i]->GetCommandId(), c.expected[i].first) << i;
                EXPECT_EQ(standIns[i]->GetFrame(), nullptr);
                presenter.boxes.clear();
                GetProgramMenu().FireCommand(c.expected[i].first);
                ASSERT_EQ(presenter.boxes.size(), 1u) << c.expected[i].first;
                EXPECT_EQ(presenter.boxes[0], CStr(c.expected[i].second)) << c.expected[i].first;
                EXPECT_EQ(standIns[i]->GetFrame(), nullptr) << "no window opens";
            }
        }
        // Gone with their system, they leave the commands and the settings alone.
        presenter.boxes.clear();
        GetProgramMenu().FireCommand(4130);
        EXPECT_TRUE(presenter.boxes.empty());
        EXPECT_EQ(os::GetSettingsFile().GetString("Unit 2", "StandardAnalysisWindow", "none"), "none");
    }
}

} // namespace
