// The user options in the running program's Options menu: each shows its
// state as a check mark and is switched from there, the settings file
// taking the new value at once (the degas conditions, the shield warning,
// the cup properties and asphalt option with their option switches, the
// advanced user without restriction).

#include "ProgramTestSupport.h"

#include "app/CDefaults.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/CIniFile.h"
#include "reports/framework/ReportGridDefaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The item of the Options menu (the second pop-up) with the id, as the menu
// shows it when it opens; none when the menu has no such item.
std::optional<ui::SMenuNode> OptionsItem(const ui::SMenuNode& bar, unsigned id)
{
    if (bar.children.size() < 2)
        return std::nullopt;
    for (const ui::SMenuNode& item : bar.children[1].children)
        if (item.id == id)
            return item;
    return std::nullopt;
}

TEST(ProgramUserOptionsMenu, TheOptionsMenuShowsAndSwitchesEveryUserOption)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        auto stored = [](const char* key) { return os::GetSettingsFile().GetInt("private", key, -1); };

        struct SToggle {
            unsigned id;
            const char* key;
            bool (*state)(const CFileSubsystem&);
        };
        const SToggle toggles[] = {
            {CFileSubsystem::kCmdShowDegasConditions, "ShowDegasConditions",
             [](const CFileSubsystem& f) { return f.IsShowDegasConditions(); }},
            {CFileSubsystem::kCmdWarnIfNoShield, "WarnIfNoShield",
             [](const CFileSubsystem& f) { return f.IsWarnIfNoShield(); }},
            {CFileSubsystem::kCmdShowCupProperties, "ShowCupProperties",
             [](const CFileSubsystem& f) { return f.GetShowCupProperties().value_or(0) != 0; }},
            {CFileSubsystem::kCmdShowAsphaltOption, "ShowAsphaltOption",
             [](const CFileSubsystem& f) { return f.GetShowAsphaltOption().value_or(0) != 0; }},
        };
        for (const SToggle& t : toggles) {
            for (int round = 0; round < 2; ++round) {
                const bool before = t.state(*files);
                const std::optional<ui::SMenuNode> item = OptionsItem(frame->OnMenuOpening(1), t.id);
                ASSERT_TRUE(item) << "the Options menu has no item " << t.id;
                EXPECT_TRUE(item->enabled) << t.id;
                EXPECT_EQ(item->checked, before) << t.id;
                frame->OnCommand(t.id, 0);
                progtest::Settle(loop);
                EXPECT_EQ(t.state(*files), !before) << t.id;
                EXPECT_EQ(stored(t.key), before ? 0 : 1) << t.key;
                EXPECT_EQ(OptionsItem(frame->OnMenuOpening(1), t.id)->checked, !before) << t.id;
            }
        }
        // The cup properties and the asphalt option are option switches 27
        // and 28: set while their option is on.
        frame->OnCommand(CFileSubsystem::kCmdShowCupProperties, 0);
        EXPECT_TRUE(IsOptionKeySet(27));
        frame->OnCommand(CFileSubsystem::kCmdShowCupProperties, 0);
        EXPECT_FALSE(IsOptionKeySet(27));

        // Advanced user without restriction, from the standard user.
        frame->OnCommand(CFileSubsystem::kCmdStandardUser, 0);
        ASSERT_TRUE(OptionsItem(frame->OnMenuOpening(1), CFileSubsystem::kCmdAdvancedUser));
        EXPECT_FALSE(OptionsItem(frame->OnMenuOpening(1), CFileSubsystem::kCmdAdvancedUser)->checked);
        frame->OnCommand(CFileSubsystem::kCmdAdvancedUser, 0);
        progtest::Settle(loop);
        EXPECT_EQ(stored("UserType"), 1);
        EXPECT_FALSE(files->IsRestricted());
        EXPECT_TRUE(OptionsItem(frame->OnMenuOpening(1), CFileSubsystem::kCmdAdvancedUser)->checked);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// Options > Fill Histograms: a check mark that follows the setting, and the
// histograms made while it is on fill their bars solid.
TEST(ProgramUserOptionsMenu, FillHistogramsIsCheckedWhileHistogramsFillTheirBars)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(GetDefaults(), nullptr);
        for (const bool on : {true, false}) {
            const std::optional<ui::SMenuNode> item = OptionsItem(frame->OnMenuOpening(1),
                                                                  CDefaults::kCmdFillHistogram);
            ASSERT_TRUE(item) << "the Options menu has no Fill Histograms item";
            EXPECT_TRUE(item->enabled);
            EXPECT_EQ(item->checked, !on);
            frame->OnCommand(CDefaults::kCmdFillHistogram, 0);
            progtest::Settle(loop);
            EXPECT_EQ(GetDefaults()->GetFillHistogram() != 0, on);
            EXPECT_EQ(IsReportHistogramFill(), on) << "the histograms do not follow the setting";
            EXPECT_EQ(OptionsItem(frame->OnMenuOpening(1), CDefaults::kCmdFillHistogram)->checked, on);
        }
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace
