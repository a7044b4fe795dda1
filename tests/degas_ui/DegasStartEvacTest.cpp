// The evacuation dialog of the degas positions, a real dialog offscreen:
// its starting values, the busy positions' boxes, and OK refused while no
// position is ticked.

#include "support/QtTestApp.h"

#include "degas_ui/CDegasStartEvac.h"
#include "foundation/CLogger.h"
#include "foundation/UnitCategories.h"
#include "foundation/UserLocale.h"
#include "instrument/CInstConfig5130.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DegasStartEvac, StartsFromTheDefaultsFollowsBusyPositionsAndWantsATick)
{
    test::EnsureQtApp();
    CDegasStartEvac::RegisterTemplate();
    auto config = std::make_shared<CInstConfig5130>(1);
    config->SetPortBusy(2);
    degasmsg::SEvacuation defaults;
    defaults.rate = 5.0;
    defaults.unrestrictedLimit = 40.0;   // above the limit: shown as 30
    defaults.setPoint = 0.01 * 1000.0;
    auto* dialog = new CDegasStartEvac(nullptr, config, defaults);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FindControl(104)->GetText(), u"10"_s) << "the vacuum level 0.01 as the set point";
    EXPECT_EQ(w->FindControl(101)->GetText(), u"30.0"_s);
    EXPECT_FALSE(w->FindControl(CDegasStartEvac::kFirstBox + 2)->IsEnabled());
    EXPECT_TRUE(w->FindControl(CDegasStartEvac::kFirstBox + 3)->IsEnabled());

    // Nothing ticked: OK is refused with 30204.
    CLogger::Instance().Shutdown();
    EXPECT_FALSE(dialog->CanAccept());
    const auto queued = CLogger::Instance().GetQueue();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].text, CStr(30204));
    CLogger::Instance().Shutdown();

    // A position that becomes busy while the dialog is open loses its box.
    config->SetPortBusy(5);
    EXPECT_FALSE(w->FindControl(CDegasStartEvac::kFirstBox + 5)->IsEnabled());
    w->FindControl(CDegasStartEvac::kFirstBox + 3)->SetCheck(1);
    w->FindControl(CDegasStartEvac::kFirstBox + 7)->SetCheck(1);
    ui::ProcessEvents();
    w->SaveImage(std::string(POROSA_BUILD_DIR) + "/degas_start_evac.png");
    EXPECT_TRUE(dialog->CanAccept());
    const degasmsg::SEvacuation accepted = dialog->GetAccepted();
    EXPECT_EQ(accepted.ticked[3], 1);
    EXPECT_EQ(accepted.ticked[7], 1);
    EXPECT_EQ(accepted.ticked[0], 0);
    EXPECT_DOUBLE_EQ(accepted.unrestrictedLimit, 30.0);
    dialog->DestroyWindow();
    ui::ProcessEvents();
}

// Options > Units in kPa: the three values are shown, labelled and read in
// kPa (the rate per second, the set point in the vacuum unit that follows
// it), and kept in their base units.
TEST(DegasStartEvac, ShowsAndReadsItsPressuresInTheUnitPicked)
{
    test::EnsureQtApp();
    const std::int16_t before = units::GasPressure.GetActiveUnit();
    units::GasPressure.SetActiveUnit(32); // kPa
    CDegasStartEvac::RegisterTemplate();
    degasmsg::SEvacuation defaults;
    defaults.rate = 7.5;
    defaults.unrestrictedLimit = 15.0;
    defaults.setPoint = 10.0;
    auto* dialog = new CDegasStartEvac(nullptr, std::make_shared<CInstConfig5130>(1), defaults);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    ASSERT_NE(w, nullptr);
    for (unsigned unit : {108u, 102u, 105u})
        EXPECT_EQ(w->FindControl(unit)->GetText().ToUtf8().find("mmHg"), std::string::npos)
            << w->FindControl(unit)->GetText().ToUtf8();
    EXPECT_EQ(w->FindControl(102)->GetText(), u"kPa"_s);
    EXPECT_NEAR(std::stod(w->FindControl(101)->GetText().ToUtf8()), 2.0, 0.05) << "15 mmHg in kPa";
    ui::ProcessEvents();
    w->SaveImage(std::string(POROSA_BUILD_DIR) + "/degas_start_evac_kpa.png");
    w->FindControl(101)->SetText(u"2.0"_s);
    w->FindControl(CDegasStartEvac::kFirstBox)->SetCheck(1);
    EXPECT_TRUE(dialog->CanAccept());
    EXPECT_NEAR(dialog->GetAccepted().unrestrictedLimit, 2.0 * 7.50062, 1e-3) << "kept in mmHg";
    dialog->DestroyWindow();
    ui::ProcessEvents();
    units::GasPressure.SetActiveUnit(before);
}

// A user who writes numbers with a decimal comma and a dot for thousands
// sees the three values that way and has them read that way: a rate typed
// "12,5" is 12.5, not 12 (nor the default kept).
TEST(DegasStartEvac, ShowsAndReadsItsValuesInTheUsersNumberLocale)
{
    test::EnsureQtApp();
    struct SDotAgain {
        ~SDotAgain() { SetUserNumberSeparators(u',', u'.'); }
    } dotAgain;
    SetUserNumberSeparators(u'.', u',');
    CDegasStartEvac::RegisterTemplate();
    degasmsg::SEvacuation defaults;
    defaults.rate = 7.5;
    defaults.unrestrictedLimit = 2.5;
    defaults.setPoint = 10.0;
    auto* dialog = new CDegasStartEvac(nullptr, std::make_shared<CInstConfig5130>(1), defaults);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FindControl(107)->GetText(), u"7,5"_s);
    EXPECT_EQ(w->FindControl(101)->GetText(), u"2,5"_s);

    const struct {
        unsigned edit;
        const char16_t* typed;
        double expected;
        double degasmsg::SEvacuation::*value;
    } cases[] = {
        {107, u"12,5", 12.5, &degasmsg::SEvacuation::rate},
        {101, u"0,75", 0.75, &degasmsg::SEvacuation::unrestrictedLimit},
        {104, u"250,5", 250.5, &degasmsg::SEvacuation::setPoint},
    };
    for (const auto& c : cases)
        w->FindControl(c.edit)->SetText(CStr(c.typed));
    w->FindControl(CDegasStartEvac::kFirstBox)->SetCheck(1);
    ASSERT_TRUE(dialog->CanAccept());
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(dialog->GetAccepted().*c.value, c.expected) << CStr(c.typed).ToUtf8();
    dialog->DestroyWindow();
    ui::ProcessEvents();
}

} // namespace
