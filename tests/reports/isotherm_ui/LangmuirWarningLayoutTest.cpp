// The Langmuir results of the demonstration unit's nearly linear isotherm,
// printed as a user gets them: the warning under Qm (far above every point
// fitted) is on the page, whole in its cell, and the page is kept as a PNG
// beside the test's output. (The rest of the page's layout is the general
// layout check's.)

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "reports/viewer_ui/ViewerUiFixture.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

// A sample whose report options hold the Langmuir report the data set fits with.
class DemonstrationSample : public IReportSample {
public:
    explicit DemonstrationSample(const CReportListBase& prototypes) : options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/000-000.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"000-000"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    mutable CGasAdsReportOpt options;
};

} // namespace

TEST(LangmuirWarningLayout, TheWarningUnderQmPrintsWhole)
{
    test::EnsureQtApp();
    viewerui_test::CInstalledReportViewer installed; // the program's drawing of the items
    InstallIsothermReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    DemonstrationSample sample(prototypes);

    // The demonstration unit's points: 0.05 to 0.30 of 760 mmHg.
    const std::vector<std::pair<double, double>> points = {{38.0, 3.7483},   {76.0, 7.4930},   {114.0, 11.2340},
                                                           {152.0, 14.9709}, {190.0, 18.7035}, {228.0, 22.4317}};
    CReportPointTable table;
    for (const auto& [p, q] : points) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p / 760.0;
        row.values[SReportPoint::kCorrected] = p;
        row.values[SReportPoint::kAdsorbed] = q;
        table.AddRow(row);
    }
    table.SetAdsorptionCount(static_cast<std::uint16_t>(points.size()));
    GAD set(&sample);
    set.CopyPoints(table);
    set.FindCycles(table);
    set.SetCounts(static_cast<std::uint16_t>(points.size()), 0);
    set.SetCrossSectionalArea(0.162);
    GADList list(false);
    list.Add(&set);

    CLangmuirReportType type;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_TRUE(type.CheckMonolayerCapacity(nullptr));
    CReportModel document;
    CReportTypeData* report = document.AddReportTypeData(type.GetName());
    CReportDataItemBase* previous = nullptr;
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        previous = type.DoReport(k, document, *report, list, previous);

    std::vector<SDrawnText> texts;
    SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t); });
    CReportOutputRun run(document);
    const std::string pdf = std::string(POROSA_BUILD_DIR) + "/langmuir_demonstration.PDF";
    std::filesystem::remove(pdf);
    const bool written = ExportOutputRunToPdf(run, pdf, MakeQtPdfBackend());
    SetDrawnTextProbe({});
    ASSERT_TRUE(written);

    const QString warning = QString::fromStdString(CStr(8037).ToUtf8());
    int warnings = 0;
    for (const SDrawnText& t : texts) {
        if (t.text.trimmed() != warning)
            continue;
        ++warnings;
        // One pixel of rounding between measuring and drawing is allowed.
        EXPECT_FALSE(!t.box.isNull() && t.drawn.width() > t.box.width() + 1) << "wider than its cell";
        EXPECT_FALSE(t.cutWord) << "a word cut to fit";
    }
    EXPECT_EQ(warnings, 1) << "the page does not warn under Qm";
    const std::string pages = std::string(POROSA_BUILD_DIR) + "/langmuir_demonstration";
    if (std::system("command -v pdftoppm > /dev/null") == 0) {
        EXPECT_EQ(std::system(("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + pages + "'").c_str()), 0);
    }
}
