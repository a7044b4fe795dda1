// The report font dialog: the use-style box shows the record's flag,
// disables the font controls while checked, and OK puts the record back on
// its style (with the style's colour) or gives it the chosen font; Cancel
// leaves the record whatever the box showed.

#include <gtest/gtest.h>

#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"
#include "reports/viewer_ui/CRptFontDialog.h"
#include "support/QtTestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace {

bool AllEnabled(const CRptFontDialog& dialog, bool enabled)
{
    const auto& controls = dialog.GetFontControls();
    return !controls.empty() &&
           std::all_of(controls.begin(), controls.end(), [enabled](QWidget* w) { return w->isEnabled() == enabled; });
}

// Runs `act` on the report font dialog once it runs modally.
void WhenTheDialogRuns(std::function<void(CRptFontDialog&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)]() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<CRptFontDialog*>(w); d && d->isVisible()) {
                act(*d);
                return;
            }
    });
}

} // namespace

TEST(ReportFontDialog, TheUseStyleBoxPutsAnItemBackOnItsStyleOrGivesItTheChosenFont)
{
    test::EnsureQtApp();
    ResetReportStyles();
    // Loaded now, so a later first use does not read "font.dta" over the
    // style set here.
    EnsureReportFontsLoaded();
    SReportStyle style = GetReportStyle(3);
    style.red = 10;
    style.green = 120;
    style.blue = 200;
    SetReportStyle(3, style);

    // An item with a font of its own: the box is clear and the controls
    // enabled; checking it disables them, and OK gives the style back with
    // the style's colour.
    CReportFont own = CReportFont::Styled(3);
    own.useStyle = 0;
    own.face = u"DejaVu Sans"_s;
    own.size = 20;
    own.SetColor(0x000000FFu);
    {
        CRptFontDialog dialog(own, nullptr);
        ASSERT_NE(dialog.GetUseStyleBox(), nullptr);
        EXPECT_EQ(dialog.GetUseStyleBox()->objectName().toStdString(), "1533");
        EXPECT_FALSE(dialog.GetUseStyleBox()->isChecked());
        EXPECT_TRUE(AllEnabled(dialog, true));
        dialog.GetUseStyleBox()->click();
        EXPECT_TRUE(AllEnabled(dialog, false)) << "the style gives the font: its controls are disabled";
        dialog.show();
        QApplication::processEvents();
        EXPECT_TRUE(
            dialog.grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/report_font_dialog.png")));
        const CReportFont back = dialog.GetResult();
        EXPECT_EQ(back.useStyle, 1);
        EXPECT_EQ(back.styleIndex, 3);
        EXPECT_EQ(back.red, 10);
        EXPECT_EQ(back.green, 120);
        EXPECT_EQ(back.blue, 200);
    }

    // An item on its style: the box is checked; clearing it and choosing a
    // bold italic font makes that the item's own font.
    const CReportFont styled = CReportFont::Styled(3);
    {
        CRptFontDialog dialog(styled, nullptr);
        EXPECT_TRUE(dialog.GetUseStyleBox()->isChecked());
        EXPECT_TRUE(AllEnabled(dialog, false));
        dialog.GetUseStyleBox()->click();
        EXPECT_TRUE(AllEnabled(dialog, true));
        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPointSizeF(18.0);
        chosen.setBold(true);
        chosen.setItalic(true);
        dialog.setCurrentFont(chosen);
        const CReportFont mine = dialog.GetResult();
        EXPECT_EQ(mine.useStyle, 0);
        EXPECT_EQ(mine.face.ToUtf8(), dialog.currentFont().family().toStdString());
        EXPECT_EQ(mine.size, 25) << "18 points are 25 hundredths of an inch";
        EXPECT_EQ(mine.style & (CReportFont::kBold | CReportFont::kItalic), CReportFont::kBold | CReportFont::kItalic);
    }

    // Through EditReportFont, as the item windows run it: Cancel keeps the
    // record though the box was clicked; OK takes the box. An item's record
    // keeps its own orientation: the dialog does not offer one.
    CReportFont record = own;
    record.escapement = 900;
    own.escapement = 900;
    WhenTheDialogRuns([](CRptFontDialog& d) {
        d.GetUseStyleBox()->click();
        d.reject();
    });
    EXPECT_FALSE(EditReportFont(record));
    EXPECT_EQ(record, own);
    bool orientationOffered = true;
    WhenTheDialogRuns([&orientationOffered](CRptFontDialog& d) {
        orientationOffered = d.GetOrientationBox()->isVisible();
        d.GetOrientationBox()->setValue(12.0);
        d.GetUseStyleBox()->click();
        d.accept();
    });
    EXPECT_TRUE(EditReportFont(record));
    EXPECT_FALSE(orientationOffered);
    EXPECT_EQ(record.escapement, 900);
    EXPECT_EQ(record.useStyle, 1);
    EXPECT_EQ(record.blue, 200);
    ResetReportStyles();
}

TEST(ReportFontDialog, TheColourButtonGivesAnOwnFontItsColourWhereTheOptionsOfferIt)
{
    test::EnsureQtApp();
    ResetReportStyles();
    EnsureReportFontsLoaded();
    CReportFont own = CReportFont::Styled(3);
    own.useStyle = 0;
    own.face = u"DejaVu Sans"_s;
    own.size = 20;
    own.SetColor(MakeReportColor(10, 20, 30));
    ASSERT_NE(own.style & CReportFont::kAutoColor, 0);

    struct SCase {
        const char* name;
        std::uint32_t options;
        bool offered;
        ReportColor pick;
        ReportColor colour; // of the result
        bool automatic;     // the automatic-colour bit kept
    };
    const ReportColor red = MakeReportColor(200, 0, 0);
    const SCase cases[] = {
        {"default options: a new colour is the font's own", 0, true, red, red, false},
        {"default options: the same colour keeps automatic colour", 0, true, MakeReportColor(10, 20, 30),
         MakeReportColor(10, 20, 30), true},
        {"without effects: no colour choice", CRptFontDialog::kWithoutEffects, false, red, MakeReportColor(10, 20, 30),
         true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRptFontDialog dialog(own, nullptr, c.options);
        ASSERT_EQ(dialog.GetColourButton() != nullptr, c.offered);
        if (c.offered) {
            EXPECT_EQ(dialog.GetColourButton()->objectName().toStdString(), "1139");
            EXPECT_EQ(dialog.GetColour(), MakeReportColor(10, 20, 30)) << "it starts on the record's colour";
            dialog.SetColour(c.pick);
        }
        const CReportFont back = dialog.GetResult();
        EXPECT_EQ(MakeReportColor(back.red, back.green, back.blue), c.colour);
        EXPECT_EQ((back.style & CReportFont::kAutoColor) != 0, c.automatic);
    }

    // On its style the colour button goes with the other font controls, and
    // the style's colour wins.
    CRptFontDialog styled(CReportFont::Styled(3), nullptr);
    ASSERT_NE(styled.GetColourButton(), nullptr);
    EXPECT_FALSE(styled.GetColourButton()->isEnabled());
    styled.SetColour(red);
    const CReportFont back = styled.GetResult();
    const SReportStyle style = GetReportStyle(3);
    EXPECT_EQ(MakeReportColor(back.red, back.green, back.blue), MakeReportColor(style.red, style.green, style.blue));
    ResetReportStyles();
}

TEST(ReportFontDialog, AChosenSizeDrawsAtTheHeightChosenAndAnUntouchedOneStays)
{
    // The screen draws a point size at its rounded pixel height (8 points
    // are 10.67 pixels: 11); the size kept must give that height back, or
    // the item is drawn a pixel smaller than the font the user picked.
    test::EnsureQtApp();
    CReportFont own = CReportFont::Styled(1);
    own.useStyle = 0;
    own.face = u"DejaVu Sans"_s;
    own.size = 20;
    for (int points : {6, 8, 9, 10, 11, 12, 14, 18, 24, 36}) {
        SCOPED_TRACE("points " + std::to_string(points));
        CRptFontDialog dialog(own, nullptr);
        dialog.GetUseStyleBox()->setChecked(false);
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSize(points);
        dialog.setCurrentFont(chosen);
        const CReportFont mine = dialog.GetResult();
        const int pixels = (points * 96 * 2 + 72) / (72 * 2); // rounded
        EXPECT_EQ(-ToDeviceFont(mine, 96).height, pixels);
        // And the smallest such size, so the size itself is not inflated.
        CReportFont smaller = mine;
        smaller.size = mine.size - 1;
        EXPECT_LT(-ToDeviceFont(smaller, 96).height, pixels);
    }
    // OK on an item's own font without touching the size keeps the size's
    // height (each size 9 to 40 hundredths).
    for (std::int32_t size = 9; size <= 40; ++size) {
        own.size = size;
        CRptFontDialog dialog(own, nullptr);
        EXPECT_EQ(ToDeviceFont(dialog.GetResult(), 96).height, ToDeviceFont(own, 96).height) << "size " << size;
    }
}
