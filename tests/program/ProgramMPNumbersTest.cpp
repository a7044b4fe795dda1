// The MP-method page's numbers read back against a hand computation: the
// synthetic sample opened with File > Open, the isotherm and MP reports
// ticked on its Report Options page, then File > Report in the default
// units (nm). The surface area of the first slope is the steepest line from
// the origin of the t-plot (Harkins-Jura thickness in Å of the isotherm
// page's own points) times the density factor and 10^4; each interval's
// volume is its area times its mean hydraulic radius (10^-4 cm³/g per m²/g
// and Å), the cumulative volume their running sum and dV/dr the volume over
// the interval's width (0.2 Å but for the first), all from the numbers the page prints.

#include "ProgramSampleSupport.h"

#include "app/CMainFrameBase.h"
#include "forms/CKVCheckListBoxField.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Named: the program suite builds several test files as one unit.
namespace mpnumbers {

struct SPage {
    std::string name;
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::pair<std::string, std::vector<std::string>>> columns; // of the wider tables

    std::string ValueOf(const std::string& label) const
    {
        for (const auto& [l, v] : rows)
            if (l.rfind(label, 0) == 0)
                return v;
        return std::string();
    }
    std::vector<std::string> Cells(const std::string& heading) const
    {
        for (const auto& [h, cells] : columns)
            if (h.rfind(heading, 0) == 0)
                return cells;
        return {};
    }
    std::vector<double> Numbers(const std::string& heading) const
    {
        std::vector<double> values;
        for (const std::string& cell : Cells(heading)) {
            std::string digits;
            for (char c : cell)
                if (c != ',')
                    digits += c;
            values.push_back(std::strtod(digits.c_str(), nullptr));
        }
        return values;
    }
};

std::vector<SPage> ReadDocument(CReportModel& document)
{
    std::vector<SPage> pages;
    for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
        CReportTypeData* report = document.GetReportAt(r);
        SPage page;
        page.name = report->GetName().ToUtf8();
        for (const auto& node : report->GetItemList().Nodes()) {
            auto* table = dynamic_cast<CReportTableData*>(node.element);
            if (!table)
                continue;
            std::vector<std::pair<std::string, std::vector<std::string>>> columns;
            for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
                STableColumnInfo* column = table->GetColumn(c);
                columns.emplace_back(column->heading.ToUtf8(), std::vector<std::string>());
                for (std::size_t row = 0; row < column->GetRowCount(); ++row)
                    columns.back().second.push_back(column->GetCellText(row).ToUtf8());
            }
            if (columns.size() == 2)
                for (std::size_t row = 0; row < columns[0].second.size() && row < columns[1].second.size(); ++row)
                    page.rows.emplace_back(columns[0].second[row], columns[1].second[row]);
            else
                page.columns.insert(page.columns.end(), columns.begin(), columns.end());
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// The default Harkins-Jura thickness, Å.
double HarkinsJuraThickness(double relativePressure)
{
    return std::sqrt(13.99 / (0.034 - std::log10(relativePressure)));
}

} // namespace mpnumbers

TEST(ProgramMPNumbers, TheMPPagePrintsTheSlopesOfItsIsothermsTPlot)
{
    using mpnumbers::SPage;
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(progtest::TickReports(*page, {102, 110}));
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);

        const std::size_t open = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "File > Report opened no report frame";
        const std::vector<SPage> pages = mpnumbers::ReadDocument(*GetOpenReportFrames().back()->GetDocument());

        const SPage* isotherm = nullptr;
        const SPage* mp = nullptr;
        std::string names;
        for (const SPage& p : pages) {
            names += "\n  " + p.name;
            if (p.name == "MP-Method Report Tabular Report")
                mp = &p;
            else if (!isotherm && p.name.rfind("Isotherm", 0) == 0 && !p.Cells("Relative Pressure").empty())
                isotherm = &p;
        }
        ASSERT_NE(mp, nullptr) << names;
        ASSERT_NE(isotherm, nullptr) << names;

        // The steepest line from the origin of the t-plot of the printed points.
        const std::vector<double> x = isotherm->Numbers("Relative Pressure");
        const std::vector<double> q = isotherm->Numbers("Quantity Adsorbed");
        ASSERT_EQ(x.size(), q.size());
        ASSERT_GE(x.size(), 3u);
        double steepest = 0.0, firstThickness = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double t = mpnumbers::HarkinsJuraThickness(x[i]);
            if (x[i] > 0.0 && x[i] < 1.0 && q[i] / t > steepest) {
                steepest = q[i] / t;
                firstThickness = t;
            }
        }
        const double density = std::strtod(mp->ValueOf(CStr(6001).ToUtf8()).c_str(), nullptr);
        EXPECT_NEAR(density, 0.0015468, 5e-8) << "nitrogen's liquid-density factor";
        const double area = std::strtod(mp->ValueOf(CStr(6002).ToUtf8()).c_str(), nullptr);
        EXPECT_NEAR(area, density * 1e4 * steepest, std::max(1e-4, area * 3e-4));

        // The intervals: nm by default, 0.2 Å wide after the first.
        const std::vector<std::string> ranges = mp->Cells("Hydraulic Radius Range");
        ASSERT_GE(ranges.size(), 3u);
        EXPECT_NEAR(std::strtod(ranges[0].c_str() + ranges[0].find('-') + 1, nullptr), firstThickness / 10.0, 1e-4)
            << ranges[0];
        const std::vector<double> mean = mp->Numbers("Mean Hydraulic Radius");
        const std::vector<double> incVolume = mp->Numbers("Incremental Pore Volume");
        const std::vector<double> cumVolume = mp->Numbers("Cumulative Pore Volume");
        const std::vector<double> dVdr = mp->Numbers("dV/dr Pore Volume");
        const std::vector<double> incArea = mp->Numbers("Incremental Pore Area");
        ASSERT_EQ(mean.size(), ranges.size());
        ASSERT_EQ(incVolume.size(), ranges.size());
        ASSERT_EQ(cumVolume.size(), ranges.size());
        ASSERT_EQ(dVdr.size(), ranges.size());
        ASSERT_EQ(incArea.size(), ranges.size());
        double running = 0.0, areaSeen = 0.0;
        for (std::size_t j = 1; j < ranges.size(); ++j) {
            // An area printed to 0.001 m²/g times a radius of a few Å: the
            // volume's hand value carries 0.0005 x r x 1e-4.
            const double byHand = incArea[j] * 1e-4 * mean[j] * 10.0;
            EXPECT_NEAR(incVolume[j], byHand, 1e-6 + 0.0006 * 1e-4 * mean[j] * 10.0) << "row " << j;
            running += incVolume[j];
            EXPECT_NEAR(cumVolume[j], running, 1e-6 * static_cast<double>(j + 1)) << "row " << j;
            // The interval's width as printed ("low - high", nm): 0.02 but
            // for the first, which ends at the first whole 0.2 Å.
            const double low = std::strtod(ranges[j].c_str(), nullptr);
            const double high = std::strtod(ranges[j].c_str() + ranges[j].find(" - ") + 3, nullptr);
            const double width = high - low;
            EXPECT_NEAR(width, j == 1 ? width : 0.02, 1e-4) << ranges[j];
            EXPECT_NEAR(dVdr[j], incVolume[j] / width,
                        std::max(std::fabs(dVdr[j]) * 1e-3, 0.5e-6 / width) + std::fabs(dVdr[j]) * 1e-4 / width)
                << "row " << j << ": per nm of width";
            areaSeen += incArea[j];
        }
        EXPECT_GT(areaSeen, 0.0) << "the sample's t-plot bends: some interval holds area";
    });
    EXPECT_EQ(code, 0);
}
