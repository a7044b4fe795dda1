// The alpha-s numbers of the synthetic sample as an analyst checks them
// before signing: the sample compared with a reference isotherm (a BET
// curve of C 80 and monolayer 20 cm3 STP/g, 87.05 m2/g, tabulated at the
// sample's own pressures), File > Report, and every result row of the
// alpha-s tabular report read against a computation by hand: alpha-s of a
// point is the reference's quantity over its quantity at 0.4, an
// unweighted straight line through the points of the window 0.5 to 1.2,
// the area the reference's area times the slope over the reference's
// quantity at 0.4, the micropore volume the intercept times nitrogen's
// density conversion factor.

#include "ProgramSampleSupport.h"

#include <QPixmap>
#include <QWidget>

#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace alphasnumbers {

constexpr double kReferenceC = 80.0;
constexpr double kReferenceMonolayer = 20.0;                    // cm3 STP/g
constexpr double kReferenceArea = kReferenceMonolayer * 4.3525; // m2/g
constexpr double kLower = 0.5;
constexpr double kUpper = 1.2;

double Reference(double x)
{
    return kReferenceMonolayer * kReferenceC * x / ((1.0 - x) * (1.0 - x + kReferenceC * x));
}

std::vector<std::pair<double, double>> SamplePoints()
{
    std::istringstream in(synth::IsothermText());
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::vector<std::pair<double, double>> points;
    double x = 0.0, q = 0.0;
    while (in >> x >> q)
        points.emplace_back(x, q);
    return points;
}

struct SHandLine {
    int points = 0;
    double slope = 0.0;
    double intercept = 0.0;
    double correlation = 0.0;
};

SHandLine FitByHand()
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    SHandLine hand;
    for (const auto& [x, q] : SamplePoints()) {
        const double a = Reference(x) / Reference(0.4);
        if (a < kLower || a > kUpper)
            continue;
        ++hand.points;
        sx += a;
        sy += q;
        sxx += a * a;
        sxy += a * q;
        syy += q * q;
    }
    const double n = hand.points;
    hand.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    hand.intercept = (sy - hand.slope * sx) / n;
    hand.correlation = (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    return hand;
}

std::vector<std::pair<std::string, std::string>> ReadRows(CReportTypeData& report, int& marked)
{
    std::vector<std::pair<std::string, std::string>> rows;
    marked = 0;
    for (const auto& node : report.GetItemList().Nodes()) {
        auto* table = dynamic_cast<CReportTableData*>(node.element);
        if (!table)
            continue;
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
            STableColumnInfo* column = table->GetColumn(c);
            if (column->heading.ToUtf8() == "Fit")
                for (std::size_t r = 0; r < column->GetRowCount(); ++r)
                    marked += column->GetCellText(r).ToUtf8() == "*" ? 1 : 0;
        }
        if (table->GetColumnCount() != 2)
            continue;
        STableColumnInfo* labels = table->GetColumn(0);
        STableColumnInfo* values = table->GetColumn(1);
        for (std::size_t r = 0; r < labels->GetRowCount() && r < values->GetRowCount(); ++r)
            rows.emplace_back(labels->GetCellText(r).ToUtf8(), values->GetCellText(r).ToUtf8());
    }
    return rows;
}

std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& rows, const std::string& label)
{
    for (const auto& [l, v] : rows)
        if (l.rfind(label, 0) == 0)
            return v;
    return std::string();
}

// The first printed number (thousands grouped with commas) and half a unit
// of its last printed digit.
std::pair<double, double> Number(const std::string& printed)
{
    std::string text;
    for (char c : printed)
        if (c != ',')
            text += c;
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin)
        return {std::nan(""), 0.0};
    const std::string digits(begin, static_cast<std::size_t>(end - begin));
    const std::size_t point = digits.find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : digits.size() - point - 1;
    return {value, 0.5 * std::pow(10.0, -static_cast<double>(decimals))};
}

} // namespace alphasnumbers

using namespace alphasnumbers;

TEST(ProgramAlphaSNumbers, TheSyntheticSamplesTabularReportPrintsTheLineAndAreaComputedByHand)
{
    constexpr double kNitrogenDensityConversion = 0.0015468;
    const SHandLine hand = FitByHand();
    ASSERT_EQ(hand.points, 12) << "the window holds the points from 0.05 to 0.45";
    const double area = kReferenceArea * hand.slope / Reference(0.4);
    const double microporeVolume = hand.intercept * kNitrogenDensityConversion;

    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());
        {
            // The alpha-s options as the user enters them in its options editor.
            std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(samplePath)),
                                                                    accessvalue::kEdit);
            ASSERT_TRUE(sample && sample->IsAttached());
            auto* part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
            ASSERT_NE(part, nullptr);
            CGasAdsReportOpt& options = part->GetOptions();
            ASSERT_TRUE(options.AddSelectedReport(ReportID::kAlphaS));
            CAlphaSReportType* alphaS = nullptr;
            for (std::uint16_t i = 0; options.GetSelectedReport(i) != nullptr; ++i)
                if (auto* t = dynamic_cast<CAlphaSReportType*>(options.GetSelectedReport(i)))
                    alphaS = t;
            ASSERT_NE(alphaS, nullptr);
            alphaS->referenceName = u"Nonporous reference"_s;
            alphaS->referenceTable.clear();
            for (const auto& [x, q] : SamplePoints())
                alphaS->referenceTable.emplace_back(x, Reference(x) / Reference(0.4));
            alphaS->SetAlphaSRange(kLower, kUpper);
            alphaS->referenceArea = kReferenceArea;
            alphaS->referenceQuantityAt04 = Reference(0.4);
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }

        const std::size_t open = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "File > Report opened no report frame";
        CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
        CReportTypeData* tabular = nullptr;
        std::string names;
        for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
            const std::string name = document.GetReportAt(r)->GetName().ToUtf8();
            names += name + "; ";
            if (name.rfind("Alpha-s", 0) == 0 && name.find("Tabular") != std::string::npos)
                tabular = document.GetReportAt(r);
        }
        ASSERT_NE(tabular, nullptr) << "no alpha-s tabular report among " << names;
        int marked = 0;
        const auto rows = ReadRows(*tabular, marked);

        const struct {
            const char* label;
            double expected;
            const char* unit;
        } results[] = {
            {"Slope:", hand.slope, "cm\xc2\xb3/g STP"},
            {"Y-Intercept:", hand.intercept, "cm\xc2\xb3/g STP"},
            {"Correlation Coefficient:", hand.correlation, ""},
            {"Alpha-s Surface Area:", area, "m\xc2\xb2/g"},
            {"Micropore Volume:", microporeVolume, "cm\xc2\xb3/g"},
            {"Density Conversion Factor:", kNitrogenDensityConversion, ""},
        };
        for (const auto& r : results) {
            const std::string text = ValueOf(rows, r.label);
            const auto [value, halfDigit] = Number(text);
            // Entered quantities carry five decimals and the pressures are
            // stored through the saturation pressure: a few parts in 1e5.
            EXPECT_NEAR(value, r.expected, halfDigit + std::fabs(r.expected) * 5e-5)
                << r.label << " printed \"" << text << "\"";
            EXPECT_NE(text.find(r.unit), std::string::npos) << r.label << " printed \"" << text << "\"";
        }
        EXPECT_EQ(marked, hand.points);
    });
    EXPECT_EQ(code, 0);
}

namespace alphasnumbers {

// The sample's alpha-s options as its options editor leaves them: the
// reference of the synthetic sample's own pressures, the window, and the
// plot showing the overlay samples.
void SetReference(CAlphaSReportType& alphaS)
{
    alphaS.referenceName = u"Nonporous reference"_s;
    alphaS.referenceTable.clear();
    for (const auto& [x, q] : SamplePoints())
        alphaS.referenceTable.emplace_back(x, Reference(x) / Reference(0.4));
    alphaS.SetAlphaSRange(kLower, kUpper);
    alphaS.referenceArea = kReferenceArea;
    alphaS.referenceQuantityAt04 = Reference(0.4);
    alphaS.plot.overlays = 1;
}

// Selects the reports named in the sample file's report options, sets its
// alpha-s reference and names the overlay file; saves the file.
bool PrepareSample(const std::string& path, const std::vector<std::uint16_t>& reports, const std::string& overlay)
{
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit);
    if (!sample || !sample->IsAttached())
        return false;
    auto* part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
    if (part == nullptr)
        return false;
    CGasAdsReportOpt& options = part->GetOptions();
    for (std::uint16_t id : reports)
        if (!options.AddSelectedReport(id))
            return false;
    auto* alphaS = dynamic_cast<CAlphaSReportType*>(options.GetReportList().FindReport(ReportID::kAlphaS));
    if (alphaS == nullptr)
        return false;
    SetReference(*alphaS);
    options.GetOverlayList().SetName(0, CStr::FromUtf8(overlay));
    return sample->SaveAs(CFileSpec());
}

} // namespace alphasnumbers

// File > Report of a sample whose alpha-s plot shows an overlay sample: the
// summary's alpha-s micropore volume is the sample's own, the one its
// alpha-s page prints, not the overlay's (calculated after it).
TEST(ProgramAlphaSNumbers, TheSummaryQuotesTheSamplesOwnAlphaSLineWithAnOverlayShown)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        const std::string overlayPath = progtest::SaveSyntheticSample("DEMONSTRATION.SMP");
        ASSERT_FALSE(samplePath.empty());
        ASSERT_FALSE(overlayPath.empty());
        ASSERT_TRUE(PrepareSample(overlayPath, {ReportID::kAlphaS}, std::string()));
        ASSERT_TRUE(PrepareSample(samplePath, {ReportID::kSummary, ReportID::kAlphaS}, overlayPath));

        const std::size_t open = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "File > Report opened no report frame";
        CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
        CReportTypeData* summary = nullptr;
        CReportTypeData* tabular = nullptr;
        CReportTypeData* graph = nullptr;
        for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
            CReportTypeData* report = document.GetReportAt(r);
            const std::string name = report->GetName().ToUtf8();
            if (report->GetName() == CStr(6200))
                summary = report;
            else if (name.rfind("Alpha-s", 0) == 0 && name.find("Tabular") != std::string::npos)
                tabular = report;
            else if (name.rfind("Alpha-s", 0) == 0)
                graph = report;
        }
        ASSERT_NE(summary, nullptr);
        ASSERT_NE(tabular, nullptr);
        ASSERT_NE(graph, nullptr);
        // The overlay is drawn: its curve stands beside the sample's.
        std::size_t curves = 0;
        for (const auto& node : graph->GetItemList().Nodes())
            if (auto* g = dynamic_cast<CReportGraphData*>(node.element))
                curves += g->GetCurveCount();
        EXPECT_GE(curves, 2u) << "the overlay sample is not drawn";

        int marked = 0;
        const std::string own = ValueOf(ReadRows(*tabular, marked), "Micropore Volume:");
        ASSERT_FALSE(own.empty());
        std::string quoted;
        for (const auto& node : summary->GetItemList().Nodes())
            if (auto* table = dynamic_cast<CReportTableData*>(node.element); table && table->GetTitle() == CStr(6193))
                for (std::size_t r = 0; r < table->GetColumn(0)->GetRowCount(); ++r)
                    if (table->GetColumn(0)->GetCellText(r) == CStr(8154))
                        quoted = table->GetColumn(1)->GetCellText(r).ToUtf8();
        GetOpenReportFrames().back()->GetOuterWindow()->grab().save(
            QString::fromStdString(progtest::OutputFile("program_alphas_overlay_summary.png")));
        ASSERT_FALSE(quoted.empty()) << "the summary has no alpha-s micropore volume";
        EXPECT_EQ(Number(quoted).first, Number(own).first)
            << "the summary quotes " << quoted << ", the alpha-s page prints " << own;
    });
    EXPECT_EQ(code, 0);
}

// The measured demonstration sample with the alpha-s report ticked on its
// Report Options page and nothing else set: File > Report says that no
// point lies in the window and why, the reference isotherm a new sample's
// options hold being a single placeholder point, so the analyst enters a
// reference instead of widening the window in vain.
TEST(ProgramAlphaSNumbers, ANewSamplesReportNamesTheMissingReference)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath, "DEMONSTRATION.SMP");
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the measured sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(progtest::TickReports(*page, {CAlphaSReportType::kReportId}));
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);

        const std::size_t open = GetOpenReportFrames().size();
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "File > Report opened no report frame";
        CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
        std::string texts;
        for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
            CReportTypeData* report = document.GetReportAt(r);
            if (report->GetName().ToUtf8().rfind("Alpha-S", 0) != 0)
                continue;
            // The page's lines: its texts and the cells of its tables.
            for (const auto& node : report->GetItemList().Nodes()) {
                if (auto* text = dynamic_cast<CReportTextData*>(node.element))
                    texts += text->GetText().ToUtf8() + "\n";
                if (auto* table = dynamic_cast<CReportTableData*>(node.element))
                    for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                        for (std::size_t row = 0; row < table->GetColumn(c)->GetRowCount(); ++row)
                            texts += table->GetColumn(c)->GetCellText(row).ToUtf8() + "\n";
            }
        }
        EXPECT_NE(texts.find(CStr(7306).ToUtf8()), std::string::npos) << texts;
        EXPECT_NE(texts.find(CStr(52750).ToUtf8()), std::string::npos) << texts;
    });
    EXPECT_EQ(code, 0);
}
