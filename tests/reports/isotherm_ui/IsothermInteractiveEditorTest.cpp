// The isotherm interactive editor on real widgets: the pick line of a
// summary item without a pressure, the absolute-pressure axis that hides
// the line and greys the item choice, and a drop that moves the summary's
// pressure (or, for the desorption item of a sample without a desorption
// branch, changes nothing); entered points pasted from the clipboard.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QDir>
#include <QRadioButton>

#include "collected/EnteredPoints.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/IsothermPickRules.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/isotherm_ui/CIsothermInteractiveEditor.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

// An adsorption branch from 0.05 to 0.9 (mmHg at a saturation of 760).
std::vector<std::pair<double, double>> IsothermPoints()
{
    std::vector<std::pair<double, double>> points;
    for (double x : {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9})
        points.emplace_back(x * 760.0, 40.0 + 60.0 * x);
    return points;
}

class IsothermInteractiveEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        data.Add(IsothermPoints());
        sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
    }
    CSummaryReportType& Summary() { return data.sample->Own<CSummaryReportType>(100); }
    CIsothermReportType& Isotherm() { return data.sample->Own<CIsothermReportType>(102); }

    surfacearea_test::DataSets data;
    std::shared_ptr<GADList> sets;
};

} // namespace

TEST_F(IsothermInteractiveEditorTest, PickLineFollowsTheSummaryItemAndTheAxisChoice)
{
    Summary().SetSinglePointPressure(CSummaryReportType::kSinglePointAdsorption, 0.0);
    CIsothermInteractiveEditor editor(&Isotherm(), &Summary(), sets);
    editor.resize(1250, 820);
    editor.show();
    QApplication::processEvents();
    EXPECT_FALSE(editor.IsModified()) << "opening the editor changed the options";

    // No pressure of its own: 2/pi of the first measured relative pressure.
    EXPECT_NEAR(editor.GetDefaultPressure(), 0.05 * 0.6366197730950255, 1e-9);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(editor.GetPointWindow(i)->GetPointCount(), 1);
        EXPECT_NEAR(editor.GetPointWindow(i)->GetPoint(0), editor.GetDefaultPressure(), 1e-9);
    }
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_isotherm_ui";
    QDir().mkpath(QString::fromStdString(dir));
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(dir + "/isotherm_interactive.png")));

    // Dropped at 0.45 on the linear graph: the summary's pressure follows.
    editor.GetPointWindow(0)->DragTo(0, 0.45, false);
    editor.GetPointWindow(0)->DragTo(0, 0.45, true);
    EXPECT_NEAR(Summary().GetTotalPoreVolumePressureSetting(0), 0.45, 1e-9);
    EXPECT_NEAR(editor.GetPointWindow(1)->GetPoint(0), 0.45, 1e-9);
    EXPECT_TRUE(editor.IsModified());

    // The desorption item looks the point up on the desorption branch; this
    // sample has none, so a drop changes nothing.
    editor.SetSummaryItem(1);
    const double desorption = Summary().GetTotalPoreVolumePressureSetting(1);
    editor.GetPointWindow(0)->DragTo(0, 0.3, false);
    EXPECT_DOUBLE_EQ(Summary().GetTotalPoreVolumePressureSetting(1), desorption);

    // Absolute pressures: no pick line, the item choice greyed.
    editor.GetRadio(12201)->click();
    EXPECT_EQ(editor.GetPressureAxis(), 1);
    EXPECT_EQ(editor.GetPointWindow(0)->GetPointCount(), 0);
    EXPECT_EQ(editor.GetPointWindow(1)->GetPointCount(), 0);
    EXPECT_FALSE(editor.GetRadio(12202)->isEnabled());
    EXPECT_NEAR(Summary().GetTotalPoreVolumePressureSetting(0), 0.45, 1e-9);
    EXPECT_TRUE(editor.grab().save(QString::fromStdString(dir + "/isotherm_interactive_absolute.png")));
    editor.GetRadio(12200)->click();
    EXPECT_TRUE(editor.GetRadio(12202)->isEnabled());
    EXPECT_EQ(editor.GetPointWindow(0)->GetPointCount(), 1);
}

TEST_F(IsothermInteractiveEditorTest, ClipboardPointsGoThroughTheEnteredPointImportOnlyForEnteredSamples)
{
    CIsothermInteractiveEditor editor(&Isotherm(), &Summary(), sets);
    // A measured sample: no paste button.
    EXPECT_TRUE(editor.GetPasteButton()->isHidden());

    int rebuilt = 0;
    std::size_t lastRead = 0;
    editor.EnableEnteredPoints(
        [&lastRead](std::istream& is) -> std::uint16_t {
            SEnteredPairs pairs;
            lastRead = ReadEnteredPairs(is, pairs) ? pairs.pressures.size() : 0;
            return static_cast<std::uint16_t>(lastRead);
        },
        [&rebuilt] { ++rebuilt; });
    EXPECT_FALSE(editor.GetPasteButton()->isHidden());

    struct Case {
        const char* text;
        std::size_t points;
    } cases[] = {
        {"Relative Pressure   Quantity mmol/g\n0.05 1.2\nsome words here\n0.10,1.5\n", 2},
        {"mmHg kPa cm3/g\n100 1.2\n", 0},              // two pressure units
        {"Relative Absolute cm3/g\n0.1 1.2\n", 0},      // relative and absolute
        {"0.05 1.2\n0.10 1.5\n", 0},                     // no header
    };
    for (const Case& c : cases) {
        QApplication::clipboard()->setText(QString::fromLatin1(c.text));
        const int before = rebuilt;
        const bool modifiedBefore = editor.IsModified();
        EXPECT_EQ(editor.PasteEnteredPoints(), c.points > 0) << c.text;
        EXPECT_EQ(lastRead, c.points) << c.text;
        EXPECT_EQ(rebuilt - before, c.points > 0 ? 1 : 0) << c.text;
        if (c.points == 0)
            EXPECT_EQ(editor.IsModified(), modifiedBefore) << c.text;
        else
            EXPECT_TRUE(editor.IsModified()) << c.text;
    }
}
