// The calibration dialogs and the report window on real widgets offscreen:
// readings taken or refused at the quantity's rounded limits, typed values
// refused past them, the Manifold(1000) block of a 4-port unit, the nominal
// command without a value, the manifold temperature sent in degrees Celsius, values shown and
// typed in the user's units, and the report.
#include "support/QtTestApp.h"

#include "calibration/CCalSystem.h"
#include "calibration_ui/CCalModalDlg.h"
#include "calibration_ui/CCalReportDlg.h"
#include "datafiles/CFileManager.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUnitCategory.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstConfig5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <filesystem>

namespace {

struct CalDialogs : ::testing::Test {
    test::CFakeMessagePresenter presenter;
    CFileManager manager{u"5135", true};
    test::TempDir root;
    std::string previousRoot;
    std::shared_ptr<CInstConfig5130> config;
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> sent;
    std::unique_ptr<CCalSystem> service;

    void SetUp() override
    {
        test::EnsureQtApp();
        CCalModalDlg::RegisterTemplates();
        CCalReportDlg::RegisterTemplate();
        previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(root.Path());
        os::GetSettingsFile().WriteString("Unit 1", "Serial", "5130-0042");
        config = std::make_shared<CInstConfig5130>(1);
        std::filesystem::create_directories(std::filesystem::path(config->GetCalibrationFileSpec()).parent_path());
        service = std::make_unique<CCalSystem>(&manager, config, nullptr);
        service->SetAnalyzerPort({[](const std::uint8_t*) {},
                                  [this](std::uint8_t id, const std::vector<std::uint8_t>& p) {
                                      sent.emplace_back(id, p);
                                  }});
    }
    void TearDown() override
    {
        service.reset();
        ui::ProcessEvents();
        os::SetDataRootOverride(previousRoot);
    }
    static float FloatAt(const std::vector<std::uint8_t>& p, std::size_t at)
    {
        float v = 0.0f;
        std::memcpy(&v, p.data() + at, 4);
        return v;
    }
};

TEST_F(CalDialogs, ReadingsAreRoundedAndTakenOnlyWithinTheRoundedLimits)
{
    struct Case {
        float reading;
        bool taken;
        double shown;
    } cases[] = {
        {759.996f, true, 760.0},
        {1000.004f, true, 1000.0},
        {1000.005f, false, 760.0}, // 1000.01 once rounded: above the scale
        {499.99f, false, 760.0},
    };
    for (const Case& c : cases) {
        presenter.notices.clear();
        auto* dialog = new CCalPressScale(nullptr, *service, nullptr, CCalPressScale::kScale1000);
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        EXPECT_EQ(dialog->TakeReading(c.reading), c.taken) << c.reading;
        EXPECT_EQ(dialog->GetWnd()->FindControl(102)->GetText(),
                  DCalPressure1000Scale::GetStaticFormatter().FormatEdit(c.shown))
            << c.reading;
        EXPECT_EQ(presenter.notices.size(), c.taken ? 0u : 1u) << c.reading;
        if (!c.taken && !presenter.notices.empty()) {
            EXPECT_EQ(presenter.notices[0].Left(11), CStr(30077).Left(11));
        }
        dialog->DestroyWindow();
        ui::ProcessEvents();
    }

    // In kPa the reading is rounded with the kPa decimals and checked against
    // the top of the scale as kPa shows it: a reading that mmHg decimals
    // would take or refuse the other way is judged by what the user sees.
    {
        const std::int16_t previous = units::GasPressure.GetActiveUnit();
        ASSERT_TRUE(units::GasPressure.SetActiveUnit(32));
        const TFormatter<double>& f = DCalPressure1000Scale::GetStaticFormatter();
        const double top = f.RoundedDisplayValue(1000.0);
        const double step = std::pow(10.0, -f.GetDisplayFormat().digits);
        // A kPa step below 0.01 mmHg: just over half a step above the top is
        // refused though mmHg's two decimals round it to 1000.00; a coarser
        // step: just under half a step above is taken though mmHg refuses it.
        const bool fine = f.FromDisplay(top + step) - 1000.0 < 0.01;
        const float reading = static_cast<float>(f.FromDisplay(top + (fine ? 0.6 : 0.4) * step));
        presenter.notices.clear();
        auto* dialog = new CCalPressScale(nullptr, *service, nullptr, CCalPressScale::kScale1000);
        if (dialog->CreateModeless(nullptr)) {
            EXPECT_EQ(dialog->TakeReading(reading), !fine) << reading;
            EXPECT_EQ(presenter.notices.size(), fine ? 1u : 0u);
            if (fine && !presenter.notices.empty())
                EXPECT_NE(presenter.notices[0].Find(f.FormatEdit(static_cast<double>(reading))), -1)
                    << "the refused reading as shown in kPa";
            dialog->DestroyWindow();
        }
        ui::ProcessEvents();
        units::GasPressure.SetActiveUnit(previous);
    }

    // The gauge's high point starts at 100: a reading of 50 is refused.
    presenter.notices.clear();
    auto* gauge = new CCalVacLevel(nullptr, *service, nullptr, true, false);
    ASSERT_TRUE(gauge->CreateModeless(nullptr));
    EXPECT_FALSE(gauge->TakeReading(50.0f));
    ASSERT_EQ(presenter.notices.size(), 1u);
    EXPECT_EQ(presenter.notices[0].Left(11), CStr(30076).Left(11));
    gauge->DestroyWindow();
    ui::ProcessEvents();
}

TEST_F(CalDialogs, AFourPortUnitSendsNoFlagsForPortsFiveAndSix)
{
    // A unit has fewer than 6 ports only with option switch 16.
    SetOptionKey(16);
    config->SetNumPorts(4);
    ClearOptionKey(16);
    auto* dialog = new CCalPressScale(nullptr, *service, nullptr, CCalPressScale::kScale1000);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    for (unsigned id : {114u, 115u, 124u, 125u})
        EXPECT_FALSE(w->FindControl(id)->IsVisible()) << id;
    EXPECT_TRUE(w->FindControl(113)->IsVisible());
    w->FindControl(102)->SetText(u"755.5"_s);
    ASSERT_TRUE(dialog->CanAccept());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 5);
    const std::vector<std::uint8_t>& p = sent[0].second;
    ASSERT_EQ(p.size(), 32u);
    for (std::size_t at : {0u, 1u, 2u, 3u, 8u, 9u, 10u, 11u})
        EXPECT_EQ(p[at], 1) << at;
    for (std::size_t at : {4u, 5u, 12u, 13u})
        EXPECT_EQ(p[at], 0) << at;
    EXPECT_FLOAT_EQ(FloatAt(p, 24), 755.5f);
    EXPECT_EQ(service->GetPending(), CCalSystem::kScale1000);
    dialog->DestroyWindow();
    ui::ProcessEvents();
}

// The analyzer calibrates against exactly the number typed: a text that is
// no number or lies past the limits (as the unit shown rounds them) is
// refused with the range in the user's unit, sends nothing and keeps the
// dialog open; a value that shows as a limit goes out as that limit.
TEST_F(CalDialogs, ATypedValuePastTheLimitsOrNoNumberIsRefusedAndSendsNothing)
{
    const TFormatter<double>& scale = DCalPressure1000Scale::GetStaticFormatter();
    const TFormatter<double>& gauge = CalVacuumScaleFormatter();
    const struct {
        const char* name;
        bool gaugeHigh;
        const char16_t* typed;
        bool taken;
        float sent;
    } cases[] = {
        {"above the scale", false, u"1100", false, 0.0f},   {"below the scale", false, u"400", false, 0.0f},
        {"no number", false, u"abc", false, 0.0f},          {"shows as the top", false, u"1000.004", true, 1000.0f},
        {"the bottom", false, u"500", true, 500.0f},        {"gauge high point below 100", true, u"50", false, 0.0f},
        {"gauge high point", true, u"2500", true, 2500.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        presenter.boxes.clear();
        CCalModalDlg* dialog = c.gaugeHigh ? static_cast<CCalModalDlg*>(
                                                 new CCalVacLevel(nullptr, *service, nullptr, true, false))
                                           : new CCalPressScale(nullptr, *service, nullptr, CCalPressScale::kScale1000);
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        dialog->GetWnd()->FindControl(c.gaugeHigh ? 100 : 102)->SetText(CStr(c.typed));
        EXPECT_EQ(dialog->CanAccept(), c.taken);
        if (c.taken) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(FloatAt(sent[0].second, c.gaugeHigh ? 0 : 24), c.sent);
            EXPECT_TRUE(presenter.boxes.empty());
        } else {
            EXPECT_TRUE(sent.empty());
            ASSERT_EQ(presenter.boxes.size(), 1u);
            const TFormatter<double>& f = c.gaugeHigh ? gauge : scale;
            const std::string text = presenter.boxes[0].text.ToUtf8();
            for (const CStr& part : {f.FormatEdit(c.gaugeHigh ? 100.0 : 500.0),
                                     f.FormatEdit(c.gaugeHigh ? 3000.0 : 1000.0), f.GetUnitsText()})
                EXPECT_NE(text.find(part.ToUtf8()), std::string::npos) << text;
        }
        dialog->DestroyWindow();
        ui::ProcessEvents();
    }
    EXPECT_EQ(service->GetPending(), CCalSystem::kGaugeHigh) << "the last one taken";
}

TEST_F(CalDialogs, TheNominalChoiceDisablesTheValueAndSendsNone)
{
    auto* dialog = new CCalPressScale(nullptr, *service, nullptr, CCalPressScale::kScale10);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    EXPECT_TRUE(w->FindControl(102)->IsEnabled());
    // The value does not count for the nominal command: a text that is no
    // number there stops nothing.
    w->FindControl(102)->SetText(u"abc"_s);
    w->FindControl(100)->Click();
    ui::ProcessEvents();
    EXPECT_FALSE(w->FindControl(102)->IsEnabled());
    ASSERT_TRUE(dialog->CanAccept());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 9);
    EXPECT_TRUE(sent[0].second.empty());
    EXPECT_EQ(service->GetPending(), CCalSystem::kNominal10);
    dialog->DestroyWindow();
    ui::ProcessEvents();
}

TEST_F(CalDialogs, TheDefaultManifoldTemperatureIsSentAsTwentyDegrees)
{
    auto* dialog = new CCalManifoldTempDlg(nullptr, *service);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    EXPECT_EQ(dialog->GetWnd()->FindControl(100)->GetText(), u"293.15"_s);
    ASSERT_TRUE(dialog->CanAccept());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 4);
    EXPECT_EQ(FloatAt(sent[0].second, 0), 20.0f);
    EXPECT_EQ(service->GetPending(), CCalSystem::kManifoldTemperature);
    dialog->DestroyWindow();
    ui::ProcessEvents();
}

// With other units chosen, the dialogs show the default and the unit in
// them, read a typed value in them, and send the value in base units (the
// manifold temperature then goes to the analyzer in degrees Celsius).
TEST_F(CalDialogs, ValuesAreShownAndTypedInTheUsersUnits)
{
    const auto otherUnit = [](const CUnitCategory& category) {
        const std::int16_t current = category.GetActiveUnit();
        for (const SUnitRow* row = category.GetTable(); row && row->code != kUnitTableEnd; ++row)
            if (row->code != current && (row->factor != 1.0 || row->offset != 0.0))
                return row->code;
        return current;
    };
    struct SCase {
        const char* name;
        const CUnitCategory& category;
        std::function<CCalModalDlg*()> make;
        unsigned edit, units;
        const TFormatter<double>& formatter;
        double defaultValue;
        std::uint8_t message;
        std::size_t at;
        double sentOffset; // the analyzer takes the temperature in degrees Celsius
    } cases[] = {
        {"Manifold(1000) scale", units::GasPressure,
         [this] { return new CCalPressScale(nullptr, *service, nullptr, CCalPressScale::kScale1000); }, 102, 104,
         DCalPressure1000Scale::GetStaticFormatter(), 760.0, 5, 24, 0.0},
        {"manifold temperature", units::AbsTemp, [this] { return new CCalManifoldTempDlg(nullptr, *service); }, 100,
         102, ManifoldTemperatureFormatter(), static_cast<double>(293.15f), 4, 0, -273.15},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        const std::int16_t previous = c.category.GetActiveUnit();
        const std::int16_t other = otherUnit(c.category);
        ASSERT_NE(other, previous);
        const CStr baseUnits = c.formatter.GetUnitsText();
        c.category.SetActiveUnit(other);
        CCalModalDlg* dialog = c.make();
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        ui::IWindow* w = dialog->GetWnd();
        EXPECT_EQ(w->FindControl(c.units)->GetText(), c.formatter.GetUnitsText());
        EXPECT_NE(w->FindControl(c.units)->GetText(), baseUnits);
        EXPECT_EQ(w->FindControl(c.edit)->GetText(), c.formatter.FormatEdit(c.defaultValue));
        // A value inside the limits, typed in the chosen unit.
        const double base = c.defaultValue * 1.01;
        const CStr typed = c.formatter.FormatEdit(base);
        w->FindControl(c.edit)->SetText(typed);
        EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/calibration_dialog_other_unit_" +
                                 std::to_string(&c - cases) + ".png"));
        double expected = 0.0;
        ASSERT_TRUE(c.formatter.ParseText(typed, expected));
        ASSERT_TRUE(dialog->CanAccept());
        c.category.SetActiveUnit(previous);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, c.message);
        EXPECT_NEAR(FloatAt(sent[0].second, c.at), expected + c.sentOffset, 1e-3);
        EXPECT_NEAR(expected, base, base * 1e-3) << "sent in base units";
        dialog->DestroyWindow();
        ui::ProcessEvents();
    }
}

TEST_F(CalDialogs, TheReportWindowShowsTheRecord)
{
    auto* dialog = new CCalReportDlg(nullptr, *service);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    const CStr text = w->FindControl(CCalReportDlg::kReportText)->GetText();
    // The edit shows the report's lines (it keeps line feeds only).
    std::string expected = service->BuildReport().ToUtf8();
    std::erase(expected, '\r');
    std::string shown = text.ToUtf8();
    std::erase(shown, '\r');
    EXPECT_EQ(shown, expected);
    EXPECT_NE(text.Find(u"Manifold Temperature:"_s), -1);
    EXPECT_NE(text.Find(u"    None"_s), -1);
    ui::ProcessEvents();
    EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/calibration_report.png"));
    dialog->DestroyWindow();
    ui::ProcessEvents();
}

} // namespace
