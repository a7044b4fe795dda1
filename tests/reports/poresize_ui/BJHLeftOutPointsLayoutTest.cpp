// The BJH error item that names the points a branch left out, printed as a
// user gets it: every row whole in its column (no text wider than its
// cell, no word cut to fit), the page kept as a PNG beside the test's
// output.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "reports/framework/CReportModel.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/ViewerUiFixture.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "support/QtTestApp.h"
#include "support/ReportTestSupport.h"
#include "support/TestPaths.h"

TEST(BJHLeftOutPointsLayout, TheRowsNamingLeftOutPointsPrintWhole)
{
    test::EnsureQtApp();
    viewerui_test::CInstalledReportViewer installed; // the program's drawing of the items
    // A nitrogen desorption branch of our own with a point at a lower
    // pressure before it (every point above that goes) and one point whose
    // quantity does not fall.
    auto q = [](double x) { return 100.0 + 300.0 * std::pow(x, 4); };
    std::vector<std::pair<double, double>> points{{0.6, q(0.6)}};
    for (double x = 0.95; x > 0.34; x -= 0.02)
        points.emplace_back(x, q(x));
    points[points.size() - 5].second = points[points.size() - 6].second;
    GADList list;
    list.Add(MakeBranchSet(points, true, u"N2", 0.0015468));
    CBJHDesReportType type;
    type.thicknessType = CThicknessFunction::kHalsey;
    type.correction = CBJHCalc::kStandard;
    type.itemSwitches[kBJHTabular] = 1;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemSlot(0), CBJHBaseReportType::kErrorSlot);

    CReportModel document;
    CReportTypeData* report = document.AddReportTypeData(type.GetName());
    CReportDataItemBase* previous = nullptr;
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        previous = type.DoReport(k, document, *report, list, previous);

    std::vector<SDrawnText> texts;
    SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t); });
    CReportOutputRun run(document);
    const std::string pdf = std::string(POROSA_BUILD_DIR) + "/bjh_left_out_points.PDF";
    std::filesystem::remove(pdf);
    const bool written = ExportOutputRunToPdf(run, pdf, MakeQtPdfBackend());
    SetDrawnTextProbe({});
    ASSERT_TRUE(written);

    int leftOutRows = 0;
    for (const SDrawnText& t : texts) {
        if (t.text.trimmed().startsWith(QStringLiteral("P/Po")) || t.text.contains(QStringLiteral("left out")) ||
            t.text.contains(QStringLiteral("must lie below")))
            ++leftOutRows;
        if (t.text.trimmed().isEmpty())
            continue;
        // One pixel of rounding between measuring and drawing is allowed.
        EXPECT_FALSE(!t.box.isNull() && t.drawn.width() > t.box.width() + 1)
            << "wider than its cell: " << t.text.toStdString();
        EXPECT_FALSE(t.cutWord) << "a word cut to fit: " << t.text.toStdString();
    }
    EXPECT_EQ(leftOutRows, 4) << "the two header rows and one row per reason";
    const std::string pages = std::string(POROSA_BUILD_DIR) + "/bjh_left_out_points";
    if (std::system("command -v pdftoppm > /dev/null") == 0) {
        EXPECT_EQ(std::system(("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + pages + "'").c_str()), 0);
    }
}
