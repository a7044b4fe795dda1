// Options > Units across two starts of the program: the units accepted with
// OK are the units of the next start (with the categories that follow
// them), and a choice cancelled afterwards is neither kept live nor stored.
// Closing the program with the dialog still open is no OK: the units picked
// in it are not stored for the next start. OK that cannot store the units
// says so, naming the settings file, instead of closing as if stored.
// Options > Units while the dialog is open brings that dialog forward: a
// second one would undo the first one's choices with its own Cancel or
// store units other than those it shows with its OK.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <filesystem>
#include <string>

#include "ProgramTestSupport.h"
#include "app/CMainFrameBase.h"
#include "foundation/CUnitCategory.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/UiTypes.h"

namespace {

void ClickUnitButton(QDialog& dialog, const char* id)
{
    QAbstractButton* button = dialog.findChild<QAbstractButton*>(id);
    ASSERT_NE(button, nullptr) << "no unit button " << id;
    button->click();
}

bool IsUnitButtonChecked(QDialog& dialog, const char* id)
{
    const QAbstractButton* button = dialog.findChild<QAbstractButton*>(id);
    return button && button->isChecked();
}

} // namespace

TEST(ProgramUnitChoices, UnitsAcceptedWithOkAreTheUnitsOfTheNextStartAndACancelledChoiceIsNot)
{
    // Buttons: quantity 602 µmol/g; pressure 630 kPa, 631 mbar; temperature
    // 651 °C; bath 662 °C.
    std::string stored;
    progtest::CDialogAnswers answers;
    int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        QDialog* dialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(dialog, nullptr);
        for (const char* id : {"630", "651", "602", "662"})
            ClickUnitButton(*dialog, id);
        progtest::Settle(loop);
        progtest::ClickOk(*dialog);
        progtest::Settle(loop);

        // Opened again, mbar picked and cancelled: kPa is back at once.
        dialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(IsUnitButtonChecked(*dialog, "630")) << "the dialog opens on the unit accepted";
        ClickUnitButton(*dialog, "631");
        progtest::Settle(loop);
        EXPECT_EQ(units::GasPressure.GetActiveUnit(), 33) << "a choice takes effect while the dialog is open";
        QAbstractButton* cancel = dialog->findChild<QAbstractButton*>(QString::number(ui::kIdCancel));
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        progtest::Settle(loop);
        EXPECT_EQ(units::GasPressure.GetActiveUnit(), 32) << "Cancel kept the cancelled unit";
        // The window's close box is a Cancel too.
        dialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(dialog, nullptr);
        ClickUnitButton(*dialog, "631");
        progtest::Settle(loop);
        dialog->close();
        progtest::Settle(loop);
        EXPECT_EQ(units::GasPressure.GetActiveUnit(), 32) << "the close box kept the unit picked";
        stored = test::ReadFileBytes(os::GetSettingsFile().Path());
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(stored.find("GasPressure=" + units::GasPressure.GetUnitName(32, false).ToUtf8()), std::string::npos)
        << stored;

    // A fresh process would start from the defaults; only the settings file
    // carries the choices over.
    ResetUnitDefaults();
    ASSERT_EQ(units::GasPressure.GetActiveUnit(), 34);
    code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            CMainFrameBase* frame = progtest::ShowMainFrame(loop);
            ASSERT_NE(frame, nullptr);
            const struct {
                const CUnitCategory& category;
                std::int16_t code;
                const char* what;
            } expected[] = {
                {units::GasPressure, 32, "pressure in kPa"},
                {units::VacuumPressure, 32, "vacuum levels follow the pressure"},
                {units::GasPressureRate, 32, "pressure rates follow the pressure"},
                {units::AbsTemp, 53, "temperatures in °C"},
                {units::AbsTempRate, 53, "ramp rates follow the temperature"},
                {units::AbsAnlTemp, 56, "bath temperature in °C"},
                {units::GasAdsorbed, 28, "quantities in µmol"},
                {units::GasQuantity, 28, "quantities dosed follow the quantity adsorbed"},
                {units::Length, 0, "length left at its default"},
            };
            for (const auto& e : expected)
                EXPECT_EQ(e.category.GetActiveUnit(), e.code) << e.what;
            // 760 mmHg read as kPa to the format's three decimals, no more.
            EXPECT_EQ(DPressure2(760.0).GetDisplayText().ToUtf8(), " 101.325");

            QDialog* dialog = progtest::OpenUnitsDialog(*frame, loop);
            ASSERT_NE(dialog, nullptr);
            for (const char* id : {"630", "651", "602", "662"})
                EXPECT_TRUE(IsUnitButtonChecked(*dialog, id)) << "button " << id << " not chosen at the next start";
            progtest::ClickOk(*dialog);
            progtest::Settle(loop);
        },
        [&](const std::string&) { test::WriteFileBytes(os::GetSettingsFile().Path(), stored); });
    EXPECT_EQ(code, 0);
    ResetUnitDefaults();
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

TEST(ProgramUnitChoices, ClosingTheProgramWithTheDialogOpenStoresNoneOfItsChoices)
{
    std::string stored;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            CMainFrameBase* frame = progtest::ShowMainFrame(loop);
            ASSERT_NE(frame, nullptr);
            QDialog* dialog = progtest::OpenUnitsDialog(*frame, loop);
            ASSERT_NE(dialog, nullptr);
            ClickUnitButton(*dialog, "630"); // kPa, never accepted
            progtest::Settle(loop);
            ASSERT_EQ(units::GasPressure.GetActiveUnit(), 32);
            ASSERT_TRUE(frame->OnClose());
            progtest::Settle(loop);
            EXPECT_EQ(units::GasPressure.GetActiveUnit(), 34) << "the unit picked outlived the dialog";
        },
        {},
        [&](const std::string&) {
            // The close's writes reach the file in the exit's one save.
            stored = test::ReadFileBytes(os::GetSettingsFile().Path());
        });
    EXPECT_EQ(code, 0);
    EXPECT_NE(stored.find("GasPressure=" + units::GasPressure.GetUnitName(34, false).ToUtf8()), std::string::npos)
        << stored;
    EXPECT_EQ(stored.find("GasPressure=" + units::GasPressure.GetUnitName(32, false).ToUtf8()), std::string::npos)
        << "a unit never accepted is stored for the next start";
    ResetUnitDefaults();
}

TEST(ProgramUnitChoices, OkThatCannotStoreTheUnitsSaysSoAndNamesTheSettingsFile)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        QDialog* dialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(dialog, nullptr);
        ClickUnitButton(*dialog, "630");
        progtest::Settle(loop);
        // The settings file's folder is gone (a drive taken away) while the
        // dialog is open.
        const std::filesystem::path folder = std::filesystem::path(os::GetSettingsFile().Path()).parent_path();
        const std::filesystem::path away = folder.string() + "-away";
        std::filesystem::rename(folder, away);
        answers.boxes.clear();
        progtest::ClickOk(*dialog);
        progtest::Settle(loop);
        std::filesystem::rename(away, folder);
        ASSERT_EQ(answers.boxes.size(), 1u) << "OK failed to store the units and said nothing";
        EXPECT_NE(answers.boxes[0].find(os::GetSettingsFile().Path()), std::string::npos) << answers.boxes[0];
        EXPECT_EQ(units::GasPressure.GetActiveUnit(), 32) << "the units chosen stay in use for this run";
        answers.boxes.clear();
    });
    EXPECT_EQ(code, 0);
    ResetUnitDefaults();
}

TEST(ProgramUnitChoices, OptionsUnitsAgainBringsTheOpenDialogForwardInsteadOfASecondOne)
{
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        QDialog* first = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(first, nullptr);
        ClickUnitButton(*first, "630");
        progtest::Settle(loop);
        QDialog* again = progtest::OpenUnitsDialog(*frame, loop);
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QAbstractButton*>("611"))
                ++open;
        EXPECT_EQ(open, 1) << "a second unit dialog opened beside the first";
        EXPECT_EQ(again, first);
        ClickUnitButton(*first, "631");
        progtest::ClickOk(*first);
        progtest::Settle(loop);
        EXPECT_EQ(units::GasPressure.GetActiveUnit(), 33);
        const std::string stored = test::ReadFileBytes(os::GetSettingsFile().Path());
        EXPECT_NE(stored.find("GasPressure=" + units::GasPressure.GetUnitName(33, false).ToUtf8()), std::string::npos);
    });
    EXPECT_EQ(code, 0);
    ResetUnitDefaults();
}
