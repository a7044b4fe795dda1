// The summary's pass/fail check dialog over real widgets (offscreen).

#include <string>

#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "reports/framework_ui/CSummaryPassFailEditor.h"
#include "support/QtTestApp.h"

namespace {

// Opens the pass/fail dialog on a check, works its controls from a zero-delay timer while RunModal
// blocks, and compares the caller's check afterwards. Edits collect in the dialog's own copy,
// which GetEdited shows during the run; the caller's check and the modified flag change only on
// OK. Choosing another value swaps the limits' format and resets them to its default. The second
// test reads the radio button labels, whose control ids are kFirstValue plus the value's number.
// The template must be registered before a dialog is built.
TEST(SummaryPassFailEditor, AnotherValueResetsTheLimitsAndOnlyOkGivesTheCheckBack)
{
    test::EnsureQtApp();
    RegisterSummaryPassFailTemplate();
    CSummaryPassFail stored;
    stored.enabled = 1;
    stored.value = 1; // BET surface area
    // The limits are reset for value 1 before the maximum is set; the other way round, the reset
    // would replace the 500.
    stored.ResetLimits(1);
    stored.maximumOn = 1;
    stored.maximum.SetValue(500.0);
    const double volumeDefault = CSummaryPassFail::GetLimitFormat(7).GetDefault();
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // Each pass edits a fresh copy, so the result of one pass cannot leak into the next.
        CSummaryPassFail check = stored;
        bool modified = false;
        CSummaryPassFailEditor dialog(nullptr, check, CSummaryPassFailEditor::kTemplate, 1, &modified);
        // Queued before RunModal, so it fires once the dialog's event loop is running and the
        // window and its controls exist.
        QTimer::singleShot(0, [&]() {
            ui::IWindow* w = dialog.GetWnd();
            ASSERT_NE(w, nullptr);
            // Opened with the stored limits; the minimum and the pressures off.
            EXPECT_DOUBLE_EQ(dialog.GetEdited().maximum.GetValue(), 500.0);
            EXPECT_TRUE(w->FindControl(CSummaryPassFailEditor::kMaximum)->IsEnabled());
            EXPECT_FALSE(w->FindControl(CSummaryPassFailEditor::kMinimum)->IsEnabled());
            EXPECT_FALSE(w->FindControl(CSummaryPassFailEditor::kAdsorptionPressure)->IsEnabled());
            // The pore widths name the pore dimension the user shows.
            EXPECT_EQ(w->FindControl(11536)->GetText().ToUtf8(), CStr(10107).ToUtf8());
            EXPECT_EQ(w->FindControl(11551)->GetText().ToUtf8(), CStr(10107).ToUtf8());
            // The adsorption total pore volume: its pressure field opens and
            // the limits take the pore-volume format's default.
            w->FindControl(CSummaryPassFailEditor::kFirstValue + 7)->Click();
            EXPECT_TRUE(w->FindControl(CSummaryPassFailEditor::kAdsorptionPressure)->IsEnabled());
            EXPECT_DOUBLE_EQ(dialog.GetEdited().maximum.GetValue(), volumeDefault);
            // Compares addresses: the limit must use the very format object that GetLimitFormat
            // returns for value 7, not an equal copy.
            EXPECT_EQ(&dialog.GetEdited().maximum.GetFormatter(), &CSummaryPassFail::GetLimitFormat(7));
            w->FindControl(CSummaryPassFailEditor::kMinimumOn)->Click();
            EXPECT_TRUE(w->FindControl(CSummaryPassFailEditor::kMinimum)->IsEnabled());
            w->FindControl(ok ? ui::kIdOk : ui::kIdCancel)->Click();
        });
        EXPECT_EQ(dialog.RunModal(), ok);
        EXPECT_EQ(check.value, ok ? 7 : 1);
        EXPECT_EQ(check.minimumOn, ok ? 1 : 0);
        // OK gives back the default of value 7's format in place of 500; Cancel leaves the 500 set
        // above.
        EXPECT_DOUBLE_EQ(check.maximum.GetValue(), ok ? volumeDefault : 500.0);
        EXPECT_EQ(modified, ok);
    }
    ui::ProcessEvents();
}

// The radio buttons name each value as a specialist reads it: the quantity
// first, then the method and the branch in parentheses.
TEST(SummaryPassFailEditor, RadioButtonsNameTheQuantityAndItsMethod)
{
    test::EnsureQtApp();
    RegisterSummaryPassFailTemplate();
    // A selection of values with the exact text expected on their buttons, in UTF-8; the order of
    // the rows does not matter.
    const struct {
        int value;
        const char* label;
    } rows[] = {
        {0, "Surface Area (BET, Single point)"},      {2, "Surface Area (Langmuir)"},
        {8, "Volume, Pore (BJH, Desorption, Total)"}, {17, "Volume, Pore (Dubinin-Astakhov, Micropore)"},
        {13, "Width, Pore (BJH, Adsorption, Mean)"},  {24, "Width, Pore (Horvath-Kawazoe, Median)"},
    };
    CSummaryPassFail check;
    check.value = 1;
    bool modified = false;
    CSummaryPassFailEditor dialog(nullptr, check, CSummaryPassFailEditor::kTemplate, 1, &modified);
    QTimer::singleShot(0, [&]() {
        ui::IWindow* w = dialog.GetWnd();
        ASSERT_NE(w, nullptr);
        for (const auto& row : rows) {
            const ui::IControl* radio = w->FindControl(CSummaryPassFailEditor::kFirstValue +
                                                       static_cast<unsigned>(row.value));
            // Stops the callback at a missing button, since the next line reads through the
            // pointer.
            ASSERT_NE(radio, nullptr) << row.value;
            EXPECT_EQ(radio->GetText().ToUtf8(), row.label) << row.value;
        }
        // The picture has to be taken before Cancel closes the window, and a failed save fails the
        // test, so the build directory must be writable.
        EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/summary_pass_fail_values.png"));
        w->FindControl(ui::kIdCancel)->Click();
    });
    // Only the labels matter here, so the dialog is cancelled and RunModal must return false.
    EXPECT_FALSE(dialog.RunModal());
    ui::ProcessEvents();
}

} // namespace
