// The t-plot numbers of the synthetic sample as an analyst checks them
// before signing: File > Open, File > Report, and every result row of the
// t-plot's tabular report read against a computation by hand from the
// entered points (Harkins-Jura thickness, the default window of 3.5 to
// 5.0 angstroms, an unweighted straight line, nitrogen's density
// conversion factor).

#include "ProgramSampleSupport.h"

#include "foundation/CStr.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"

#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tplotnumbers {

struct SPrinted {
    std::vector<std::pair<std::string, std::string>> rows;                 // label, value
    std::vector<std::pair<std::string, std::vector<std::string>>> columns; // heading, cells
};

SPrinted ReadReport(CReportTypeData& report)
{
    SPrinted printed;
    for (const auto& node : report.GetItemList().Nodes()) {
        auto* table = dynamic_cast<CReportTableData*>(node.element);
        if (!table)
            continue;
        std::vector<std::vector<std::string>> cells;
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
            STableColumnInfo* column = table->GetColumn(c);
            cells.emplace_back();
            for (std::size_t r = 0; r < column->GetRowCount(); ++r)
                cells.back().push_back(column->GetCellText(r).ToUtf8());
            printed.columns.emplace_back(column->heading.ToUtf8(), cells.back());
        }
        if (cells.size() == 2)
            for (std::size_t r = 0; r < cells[0].size() && r < cells[1].size(); ++r)
                printed.rows.emplace_back(cells[0][r], cells[1][r]);
    }
    return printed;
}

std::string ValueOf(const SPrinted& printed, const std::string& label)
{
    for (const auto& [l, v] : printed.rows)
        if (l.rfind(label, 0) == 0)
            return v;
    return std::string();
}

// A printed number and half a unit of its last printed digit.
struct SNumber {
    double value = std::nan("");
    double halfDigit = 0.0;
};

SNumber Parse(const std::string& printed)
{
    // Thousands are grouped with commas ("2,103.6637").
    std::string text;
    for (char c : printed)
        if (c != ',')
            text += c;
    SNumber n;
    const char* begin = text.c_str();
    char* end = nullptr;
    n.value = std::strtod(begin, &end);
    if (end == begin)
        return SNumber{};
    const std::string digits(begin, static_cast<std::size_t>(end - begin));
    const std::size_t point = digits.find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : digits.size() - point - 1;
    n.halfDigit = 0.5 * std::pow(10.0, -static_cast<double>(decimals));
    return n;
}

// The hand computation: the points of the default relative-pressure range
// (0.05 to 0.7) whose Harkins-Jura thickness lies in the window.
struct SHandLine {
    int points = 0;
    double slope = 0.0;
    double intercept = 0.0;
    double correlation = 0.0;
};

SHandLine FitByHand()
{
    std::istringstream in(synth::IsothermText());
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    SHandLine hand;
    double x = 0.0, q = 0.0;
    while (in >> x >> q) {
        if (x < 0.05 || x > 0.7)
            continue;
        const double t = std::pow(13.99 / (0.034 - std::log10(x)), 0.5); // angstroms
        if (t < 3.5 || t > 5.0)
            continue;
        ++hand.points;
        sx += t;
        sy += q;
        sxx += t * t;
        sxy += t * q;
        syy += q * q;
    }
    const double n = hand.points;
    hand.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    hand.intercept = (sy - hand.slope * sx) / n;
    hand.correlation = (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    return hand;
}

} // namespace tplotnumbers

using namespace tplotnumbers;

TEST(ProgramTPlotNumbers, TheSyntheticSamplesTabularReportPrintsTheLineComputedByHand)
{
    constexpr double kNitrogenDensityConversion = 0.0015468; // cm3 liquid per cm3 STP
    const tplotnumbers::SHandLine hand = tplotnumbers::FitByHand();
    ASSERT_EQ(hand.points, 7) << "the window holds the points from 0.08 to 0.26";
    const double microporeVolume = kNitrogenDensityConversion * hand.intercept;       // cm3/g
    const double externalArea = kNitrogenDensityConversion * hand.slope * 1e10 / 1e6; // m2/g

    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        ASSERT_NE(progtest::OpenSyntheticSample(answers, loop, samplePath), nullptr);
        const std::size_t open = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "File > Report opened no report frame";
        CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
        CReportTypeData* tabular = nullptr;
        for (std::size_t r = 0; r < document.GetReportCount(); ++r)
            if (document.GetReportAt(r)->GetName().ToUtf8() == "t-Plot Report - Tabular Report")
                tabular = document.GetReportAt(r);
        ASSERT_NE(tabular, nullptr) << "no t-plot tabular report";
        const SPrinted printed = ReadReport(*tabular);

        const struct {
            const char* label;
            double expected;
            const char* unit;
        } results[] = {
            {"Micropore Volume:", microporeVolume, "cm\xc2\xb3/g"},
            {"External Surface Area:", externalArea, "m\xc2\xb2/g"},
            // Per nanometre, the program's default length unit: ten times
            // the slope per angstrom.
            {"Slope:", hand.slope * 10.0, "cm\xc2\xb3/g\xc2\xb7nm STP"},
            {"Y-Intercept:", hand.intercept, "cm\xc2\xb3/g STP"},
            {"Correlation Coefficient:", hand.correlation, ""},
            {"Density Conversion Factor:", kNitrogenDensityConversion, ""},
        };
        for (const auto& r : results) {
            const std::string text = ValueOf(printed, r.label);
            const SNumber n = Parse(text);
            // The entered points carry five decimals and the pressures are
            // stored through the saturation pressure: a few parts in 1e5.
            EXPECT_NEAR(n.value, r.expected, n.halfDigit + std::fabs(r.expected) * 5e-5)
                << r.label << " printed \"" << text << "\"";
            EXPECT_NE(text.find(r.unit), std::string::npos) << r.label << " printed \"" << text << "\"";
        }

        // The micropore area is the BET area less the external area.
        const SNumber total = Parse(ValueOf(printed, "Total Surface Area (BET):"));
        EXPECT_NEAR(total.value, synth::kKnownBetArea, synth::kKnownBetArea * 0.005);
        const SNumber micropores = Parse(ValueOf(printed, "Micropore Area:"));
        EXPECT_NEAR(micropores.value, total.value - externalArea,
                    micropores.halfDigit + total.halfDigit + externalArea * 5e-5)
            << "Micropore Area: " << ValueOf(printed, "Micropore Area:");

        // The points marked as fitted are the ones of the hand computation.
        int marked = 0;
        bool fitColumn = false;
        for (const auto& [heading, cells] : printed.columns)
            if (heading == "Fit") {
                fitColumn = true;
                for (const std::string& cell : cells)
                    marked += cell == "*" ? 1 : 0;
            }
        EXPECT_TRUE(fitColumn);
        EXPECT_EQ(marked, hand.points);

        // The page as the user sees it, the slope's unit beside its value.
        CReportFrameWin* shown = GetOpenReportFrames().back();
        shown->GetView()->SelectReport(tabular);
        progtest::Settle(loop);
        QWidget* window = shown->GetOuterWindow();
        ASSERT_NE(window, nullptr);
        window->repaint();
        progtest::Settle(loop);
        EXPECT_TRUE(window->grab().save(QString::fromStdString(progtest::OutputFile("program_tplot_tabular.png"))));
    });
    EXPECT_EQ(code, 0);
}
