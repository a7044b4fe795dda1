// The two Dubinin tables printed as a user gets them: the Radushkevich
// table's measured columns are texts and the Astakhov table's numbers, and
// every cell of both stays whole in its column (no text wider than its
// cell, no word cut to fit). The first page is kept as a PNG beside the
// test's output.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "reports/framework/CReportModel.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "reports/viewer_ui/ViewerUiFixture.h"
#include "support/QtTestApp.h"
#include "support/ReportTestSupport.h"
#include "support/TestPaths.h"

TEST(DubininTablesLayout, BothTablesPrintEveryCellWhole)
{
    test::EnsureQtApp();
    viewerui_test::CInstalledReportViewer installed; // the program's drawing of the items
    // A Dubinin-Radushkevich isotherm of nitrogen at 77 K, E0 18 kJ/mol.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 20; ++i) {
        const double x = 1e-5 * std::pow(1e4, i / 19.0);
        const double a = 0.01914808623 * 77.35 * std::log10(1.0 / x);
        points.emplace_back(x, 150.0 * std::exp(-std::pow(a / (0.33 * 18.0), 2.0)));
    }
    GADList list;
    std::unique_ptr<GAD> set = MakeBranchSet(points, false, u"N2", 0.0015468);
    set->SetCrossSectionalArea(0.162);
    set->SetAnalysisTemperature(77.35);
    list.Add(std::move(set));
    CDubininReportType type;
    type.methodSwitches = {1, 1, 1};
    type.reportSwitches = {1, 0, 0, 0};
    for (unsigned slot = 0; slot < 6; ++slot)
        type.columns.SetColumn(slot, static_cast<int>(slot + 1));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemCount(), 2u);

    CReportModel document;
    CReportTypeData* report = document.AddReportTypeData(type.GetName());
    CReportDataItemBase* previous = nullptr;
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        previous = type.DoReport(k, document, *report, list, previous);

    std::vector<SDrawnText> texts;
    SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t); });
    CReportOutputRun run(document);
    const std::string pdf = std::string(POROSA_BUILD_DIR) + "/dubinin_tables.PDF";
    std::filesystem::remove(pdf);
    const bool written = ExportOutputRunToPdf(run, pdf, MakeQtPdfBackend());
    SetDrawnTextProbe({});
    ASSERT_TRUE(written);

    int cells = 0;
    for (const SDrawnText& t : texts) {
        if (t.text.trimmed().isEmpty())
            continue;
        ++cells;
        // One pixel of rounding between measuring and drawing is allowed.
        EXPECT_FALSE(!t.box.isNull() && t.drawn.width() > t.box.width() + 1)
            << "wider than its cell: " << t.text.toStdString();
        EXPECT_FALSE(t.cutWord) << "a word cut to fit: " << t.text.toStdString();
    }
    EXPECT_GT(cells, 2 * 20 * 5) << "both tables' rows were drawn";
    const std::string pages = std::string(POROSA_BUILD_DIR) + "/dubinin_tables";
    if (std::system("command -v pdftoppm > /dev/null") == 0) {
        EXPECT_EQ(std::system(("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + pages + "'").c_str()), 0);
    }
}
