// The default-style dialog: styles edited in memory, saved with the curve
// defaults, or read back from the file on Close.

#include <gtest/gtest.h>

#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "reports/viewer/CurveDefaults.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/CRptDefStyleDialog.h"
#include "reports/viewer_ui/CRptFontDialog.h"
#include "support/QtTestApp.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/DataRoot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Edits are followed from memory to file and back: one dialog changes style 1, the fill and the
// line width and saves them, then a second dialog changes the style again and is closed without
// saving. The style size tells the stages apart: 20 is the saved value, 33 the one that must be
// dropped.
TEST(DefaultStyleDialog, SaveWritesStylesAndCurveDefaultsCloseDropsUnsavedChanges)
{
    test::EnsureQtApp();
    ResetReportStyles();
    // The fill check further down needs fresh defaults, whose hatch code 0 is shown at index 5.
    SetCurveDefaults(SCurveDefaults{});
    auto* dialog = new CRptDefStyleDialog(nullptr);
    // Modify calls this hook in place of opening the font dialog; returning true keeps the edited
    // style.
    dialog->editStyle = [](SReportStyle& style) {
        style.size = 20;
        style.flags |= CReportFont::kItalic;
        return true;
    };
    std::vector<int> errors;
    dialog->showError = [&errors](int text) { errors.push_back(text); };
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    // Nine named styles under their heading, the first marked; the fill
    // combo shows the stored hatch (code 0: index 5).
    ASSERT_NE(w->FindControl(CRptDefStyleDialog::kList + 1000), nullptr);
    EXPECT_EQ(w->FindControl(CRptDefStyleDialog::kList + 1000)->GetText(), CStr(u"Report style"));
    EXPECT_EQ(dialog->GetMarkedStyle(), 1);
    EXPECT_EQ(w->FindControl(CRptDefStyleDialog::kFill)->GetCurSel(), 5);
    static_cast<QWidget*>(w->GetNativeHandle())
        ->grab()
        .save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/default-style-dialog.png"));
    // The click goes through the button to editStyle, and style 1 changes in memory at once,
    // before any Save.
    w->FindControl(CRptDefStyleDialog::kModify)->Click();
    EXPECT_EQ(GetReportStyle(1).size, 20);
    // Solid fill (index 0) is stored as -1.
    w->FindControl(CRptDefStyleDialog::kFill)->SetCurSel(0);
    // The width is typed as a user would do it, between gaining and losing focus. Losing focus
    // does not yet change the curve defaults; Save takes the width over.
    w->FindControl(CRptDefStyleDialog::kLineWidth)->SendFocus(true);
    w->FindControl(CRptDefStyleDialog::kLineWidth)->ReplaceTextAsUser(u"4");
    w->FindControl(CRptDefStyleDialog::kLineWidth)->SendFocus(false);
    ASSERT_TRUE(dialog->Save());
    EXPECT_TRUE(errors.empty());
    // Both sets are put back in memory before loading, so the 20, the 4 and the solid fill checked
    // below can only have come from the files.
    ResetReportStyles();
    SetCurveDefaults(SCurveDefaults{});
    ASSERT_TRUE(LoadReportFonts());
    ASSERT_TRUE(LoadCurveDefaults());
    EXPECT_EQ(GetReportStyle(1).size, 20);
    EXPECT_EQ(GetCurveDefaults().lineWidth, 4);
    EXPECT_EQ(GetCurveDefaults().fillHatch, SCurveDefaults::kSolidFill);
    ui::ProcessEvents();

    // A modification closed without saving goes back to the file's styles.
    auto* again = new CRptDefStyleDialog(nullptr);
    again->editStyle = [](SReportStyle& style) {
        style.size = 33;
        return true;
    };
    ASSERT_TRUE(again->CreateModeless(nullptr));
    again->Modify();
    EXPECT_EQ(GetReportStyle(1).size, 33);
    // Nothing was saved here, so reading the file again replaces 33 with the 20 the first dialog
    // wrote.
    again->CloseAndReload();
    EXPECT_EQ(GetReportStyle(1).size, 20);
    ui::ProcessEvents();
    ResetReportStyles();
}

// A save that fails names what was not saved (2767 the styles, 2768 the
// curve defaults, 2769 both) and leaves the dialog open.
TEST(DefaultStyleDialog, AFailedSaveNamesTheFileThatWasNotWrittenAndStaysOpen)
{
    test::EnsureQtApp();
    const std::string root = os::GetDataRoot();
    // The root is part of paths that are deleted recursively below; with an empty one they would
    // become "/font.dta" and "/curve.dta".
    ASSERT_FALSE(root.empty());
    const std::filesystem::path fonts = root + "/font.dta", curves = root + "/curve.dta";
    std::error_code ec;
    // Files left by an earlier save would stand in the way of creating folders under the same
    // names. With ec passed, a file system error is reported through it instead of being thrown.
    std::filesystem::remove_all(fonts, ec);
    std::filesystem::remove_all(curves, ec);
    // A folder where a file is to be written: the write cannot replace it.
    const struct {
        bool fontsBlocked, curvesBlocked;
        int message;
    } cases[] = {{true, false, 2767}, {false, true, 2768}, {true, true, 2769}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The inner "held" folder keeps the blocking folder from being empty, so a plain remove
        // cannot clear it out of the way either.
        if (c.fontsBlocked)
            std::filesystem::create_directories(fonts / "held");
        if (c.curvesBlocked)
            std::filesystem::create_directories(curves / "held");
        auto* dialog = new CRptDefStyleDialog(nullptr);
        std::vector<int> errors;
        dialog->showError = [&errors](int text) { errors.push_back(text); };
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        EXPECT_FALSE(dialog->Save());
        // Exactly one message is expected per save: with both files blocked that is 2769 alone,
        // not 2767 followed by 2768.
        EXPECT_EQ(errors, std::vector<int>{c.message});
        ASSERT_NE(dialog->GetWnd(), nullptr) << "the dialog stays open";
        EXPECT_TRUE(dialog->GetWnd()->IsVisible());
        // The failed save left the window open, so it has to be closed here before the next case
        // opens its own.
        dialog->CloseAndReload();
        ui::ProcessEvents();
        // The blocks go after each case. If the folder from the first case stayed at "font.dta",
        // the second would have both files blocked and report 2769 instead of 2768.
        std::filesystem::remove_all(fonts, ec);
        std::filesystem::remove_all(curves, ec);
    }
    ResetReportStyles();
}

// Escape ends the dialog as the framework's Cancel: nothing is saved and
// nothing is read back, so a style modified in memory stays as modified
// until Close or the next start reads the file.
TEST(DefaultStyleDialog, EscapeEndsWithoutSavingOrReadingTheFileAgain)
{
    test::EnsureQtApp();
    ResetReportStyles();
    SetCurveDefaults(SCurveDefaults{});
    // The first dialog puts a known size, 20, into the file, so that a later 33 can only be the
    // unsaved edit in memory.
    auto* first = new CRptDefStyleDialog(nullptr);
    first->editStyle = [](SReportStyle& style) {
        style.size = 20;
        return true;
    };
    ASSERT_TRUE(first->CreateModeless(nullptr));
    first->Modify();
    ASSERT_TRUE(first->Save());
    ui::ProcessEvents();
    const std::int16_t savedWidth = GetCurveDefaults().lineWidth;

    auto* dialog = new CRptDefStyleDialog(nullptr);
    dialog->editStyle = [](SReportStyle& style) {
        style.size = 33;
        return true;
    };
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    dialog->Modify();
    w->FindControl(CRptDefStyleDialog::kLineWidth)->SendFocus(true);
    // The typed width must differ from the saved one, or the check that it was not taken would
    // prove nothing: a saved 7 gets 6, anything else gets 7.
    w->FindControl(CRptDefStyleDialog::kLineWidth)->ReplaceTextAsUser(savedWidth == 7 ? u"6" : u"7");
    w->FindControl(CRptDefStyleDialog::kLineWidth)->SendFocus(false);
    // Ending the dialog may destroy its widget. QPointer then becomes null, where a raw pointer
    // would dangle in the visibility check after the events have run.
    QPointer<QWidget> native = static_cast<QWidget*>(w->GetNativeHandle());
    ASSERT_TRUE(native && native->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(native, &escape);
    ui::ProcessEvents();
    EXPECT_TRUE(!native || !native->isVisible()) << "Escape ends the dialog";
    // Memory is checked before the files are loaded, because loading overwrites it: 33 here shows
    // that Escape read nothing back, and 20 after the load shows that it wrote nothing.
    EXPECT_EQ(GetReportStyle(1).size, 33) << "not read back from the file";
    EXPECT_EQ(GetCurveDefaults().lineWidth, savedWidth) << "the typed width not taken";
    ASSERT_TRUE(LoadReportFonts());
    ASSERT_TRUE(LoadCurveDefaults());
    EXPECT_EQ(GetReportStyle(1).size, 20) << "not saved";
    EXPECT_EQ(GetCurveDefaults().lineWidth, savedWidth) << "not saved";
    ResetReportStyles();
}

// Line and frame widths are 1 to 9: a width typed outside never reaches
// "curve.dta".
TEST(DefaultStyleDialog, WidthsOutsideOneToNineAreNotSaved)
{
    test::EnsureQtApp();
    SetCurveDefaults(SCurveDefaults{});
    const SCurveDefaults before = GetCurveDefaults();
    auto* dialog = new CRptDefStyleDialog(nullptr);
    std::vector<int> errors;
    dialog->showError = [&errors](int text) { errors.push_back(text); };
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    const std::pair<unsigned, const char16_t*> typed[] = {{CRptDefStyleDialog::kLineWidth, u"12"},
                                                          {CRptDefStyleDialog::kFrameWidth, u"0"}};
    for (const auto& [id, text] : typed) {
        ui::IControl* edit = w->FindControl(id);
        ASSERT_NE(edit, nullptr);
        edit->SendFocus(true);
        edit->ReplaceTextAsUser(text);
        edit->SendFocus(false);
    }
    // The result is not checked, since the rule under test concerns only what "curve.dta" holds
    // afterwards.
    dialog->Save();
    ASSERT_TRUE(LoadCurveDefaults());
    const SCurveDefaults saved = GetCurveDefaults();
    EXPECT_GE(saved.lineWidth, 1);
    EXPECT_LE(saved.lineWidth, 9);
    EXPECT_GE(saved.frameWidth, 1);
    EXPECT_LE(saved.frameWidth, 9);
    // The range checks alone would accept 12 pulled down to 9; these ask for the widths from
    // before the typing.
    EXPECT_EQ(saved.lineWidth, before.lineWidth);
    EXPECT_EQ(saved.frameWidth, before.frameWidth);
    // The window may or may not have outlived Save, so it is closed only if it is still there.
    if (dialog->GetWnd())
        dialog->CloseAndReload();
    ui::ProcessEvents();
    SetCurveDefaults(SCurveDefaults{});
}

// No editStyle hook is set here, so Modify opens the real font dialog and a queued callback plays
// the user in it.
TEST(DefaultStyleDialog, ModifyEditsAStylesFontAndColourInTheFontDialog)
{
    test::EnsureQtApp();
    ResetReportStyles();
    EnsureReportFontsLoaded();
    const std::int32_t sizeBefore = GetReportStyle(1).size;
    auto* dialog = new CRptDefStyleDialog(nullptr);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    // The style's orientation, 30 degrees, is where the dialog starts; 45
    // chosen there is the style's afterwards.
    SReportStyle tilted = GetReportStyle(1);
    // Orientation is stored in tenths of a degree: 300 is shown as 30.0, and the 45.0 chosen below
    // comes back as 450.
    tilted.orientation = 300;
    SetReportStyle(1, tilted);
    bool boxHidden = false;
    // No real orientation here is -1, so the value survives only if the callback never saw a
    // visible orientation box.
    double orientationShown = -1.0;
    // The callback must be queued before Modify, which returns only once the font dialog has
    // ended; it runs from that dialog's event loop. The captured locals outlive it for the same
    // reason.
    QTimer::singleShot(0, [&boxHidden, &orientationShown] {
        // Modify hands out no pointer to the dialog it opens, so it is looked up among the
        // application's top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CRptFontDialog*>(w); d && d->isVisible()) {
                boxHidden = d->GetUseStyleBox()->isHidden();
                ASSERT_NE(d->GetColourButton(), nullptr);
                d->SetColour(MakeReportColor(0, 128, 0));
                ASSERT_NE(d->GetOrientationBox(), nullptr);
                if (d->GetOrientationBox()->isVisible())
                    orientationShown = d->GetOrientationBox()->value();
                d->GetOrientationBox()->setValue(45.0);
                d->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/style-font-dialog.png"));
                d->accept();
                return;
            }
    });
    dialog->Modify();
    EXPECT_TRUE(boxHidden) << "a style has no style to go back to";
    EXPECT_DOUBLE_EQ(orientationShown, 30.0) << "the orientation box is hidden or starts elsewhere";
    const SReportStyle style = GetReportStyle(1);
    EXPECT_EQ(style.orientation, 450);
    EXPECT_EQ(MakeReportColor(style.red, style.green, style.blue), MakeReportColor(0, 128, 0));
    EXPECT_EQ(style.flags & CReportFont::kAutoColor, 0) << "a chosen colour shows";
    // The size left alone draws as it did (a size kept as its negative
    // would reach the rich text as a negative height).
    EXPECT_GT(style.size, 0);
    // The stored size may change form, so the drawn heights at 96 dpi are compared instead of the
    // numbers. With useStyle at 0 the font's own size counts, and the two fonts differ in nothing
    // else.
    SReportFont was;
    was.useStyle = 0;
    was.size = sizeBefore;
    SReportFont now = was;
    now.size = style.size;
    EXPECT_EQ(ToDeviceFont(now, 96).height, ToDeviceFont(was, 96).height);
    dialog->CloseAndReload();
    ui::ProcessEvents();
    ResetReportStyles();
}
