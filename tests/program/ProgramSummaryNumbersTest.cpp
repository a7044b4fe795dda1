// The Summary Report's numbers read against a hand calculation from the
// points the user entered: File > Open of the synthetic sample, the Summary
// ticked on its Report Options page, Options > Units in Å, then the
// frame's Report button. The single-point area is (1 - x) q sigma N_A /
// 22414 cm3 at the point nearest 0.3 in the BET range, the total pore
// volume the quantity at 0.95 as liquid, the average pore width 4V/A of the
// BET area and the particle size 6 / (A rho).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"
#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CUnitSelDlg.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"

namespace summary_numbers {

std::string Text(unsigned id)
{
    return CStr(static_cast<int>(id)).ToUtf8();
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

// The leading number of a printed value ("217.6 m²/g" gives 217.6); NaN
// when it does not start with one.
double NumberOf(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    return end == begin ? std::nan("") : v;
}

// The number after the last "= " of a label ("... at P/P° = 0.30 = " is not
// printed; the label ends with the pressure).
double PressureIn(const std::string& label)
{
    const std::size_t at = label.rfind("= ");
    return at == std::string::npos ? std::nan("") : NumberOf(label.substr(at + 2));
}

// The entered points: relative pressure to quantity (cm3/g STP).
std::map<double, double> EnteredPoints()
{
    std::map<double, double> points;
    std::istringstream in(synth::IsothermText());
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    double x = 0.0, q = 0.0;
    while (in >> x >> q)
        points[x] = q;
    return points;
}

// Rows of the Summary's tables: (table title, label, value).
struct SRow {
    std::string title, label, value;
};

std::vector<SRow> SummaryRows(const CReportModel& document)
{
    std::vector<SRow> rows;
    for (std::size_t r = 0; r < document.GetReportCount(); ++r) {
        if (document.GetReportAt(r)->GetName() != CStr(6200))
            continue;
        for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes()) {
            auto* t = dynamic_cast<CReportTableData*>(node.element);
            if (!t || t->GetColumnCount() < 2)
                continue;
            for (std::size_t row = 0; row < t->GetColumn(0)->GetRowCount(); ++row)
                rows.push_back({t->GetTitle().ToUtf8(), t->GetColumn(0)->GetCellText(row).ToUtf8(),
                                t->GetColumn(1)->GetCellText(row).ToUtf8()});
        }
    }
    return rows;
}

const SRow* RowStarting(const std::vector<SRow>& rows, unsigned title, const std::string& label)
{
    for (const SRow& row : rows)
        if (row.title == Text(title) && StartsWith(row.label, label))
            return &row;
    return nullptr;
}

TEST(ProgramSummaryNumbers, TheSummarysValuesAreTheHandCalculationOfTheEnteredPoints)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(progtest::TickReports(*page, {ReportID::kSummary}));
        QDialog* units = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(units, nullptr) << "Options > Units opens no unit dialog";
        units->findChild<QAbstractButton*>("611")->click(); // Å
        progtest::Settle(loop);

        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the Report button opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();
        const std::vector<SRow> rows = SummaryRows(*reports->GetDocument());
        std::string all;
        for (const SRow& r : rows)
            all += r.title + " | " + r.label + " | " + r.value + "\n";
        SCOPED_TRACE(all);

        const std::map<double, double> points = EnteredPoints();
        const auto quantityAt = [&](double x) {
            auto it = points.lower_bound(x - 1e-6);
            return it != points.end() && std::abs(it->first - x) < 1e-6 ? it->second : std::nan("");
        };
        constexpr double kAvogadro = 6.02214129e23;
        constexpr double kNitrogenArea = 0.162e-18;       // m2
        constexpr double kLiquidPerStp = 34.67 / 22414.0; // cm3 liquid per cm3 STP
        constexpr double kDensity = 1.0;                  // g/cm3, the sample's default

        // Single point: the point nearest 0.3 inside the BET range.
        const SRow* single = RowStarting(rows, 6188, "Single point surface area at");
        ASSERT_NE(single, nullptr);
        const double x = PressureIn(single->label);
        EXPECT_NEAR(x, 0.30, 1e-9) << single->label;
        const double singleArea = (1.0 - 0.30) * quantityAt(0.30) / 22414.0 * kAvogadro * kNitrogenArea;
        EXPECT_NEAR(NumberOf(single->value), singleArea, 5e-4 * singleArea) << single->value;

        const SRow* bet = RowStarting(rows, 6188, Text(6041));
        ASSERT_NE(bet, nullptr);
        const double betArea = NumberOf(bet->value);
        EXPECT_NEAR(betArea, synth::kKnownBetArea, 0.005 * synth::kKnownBetArea) << bet->value;

        // Total pore volume at 0.95, with the Kelvin width of that pressure:
        // 2 (r_K + t), r_K = 4.15 Å / log10(1/x) and a film of about 16 Å.
        const SRow* volume = RowStarting(rows, 6189, "   of pores less than");
        ASSERT_NE(volume, nullptr);
        EXPECT_NEAR(PressureIn(volume->label), 0.95, 1e-9) << volume->label;
        const double totalVolume = quantityAt(0.95) * kLiquidPerStp;
        EXPECT_NEAR(NumberOf(volume->value), totalVolume, 5e-4 * totalVolume) << volume->value;
        const double kelvinWidth = 2.0 * (4.15 / std::log10(1.0 / 0.95) + 16.0);
        const double width = NumberOf(volume->label.substr(std::string("   of pores less than ").size()));
        EXPECT_NEAR(width, kelvinWidth, 0.03 * kelvinWidth) << volume->label;

        // 4V/A of the BET area, in Å: cm3/g over m2/g is 1e4 Å.
        const SRow* average = RowStarting(rows, 6190, "Adsorption average pore width");
        ASSERT_NE(average, nullptr);
        EXPECT_NE(average->label.find(Text(6065)), std::string::npos) << average->label;
        const double averageWidth = 4.0 * totalVolume / betArea * 1e4;
        EXPECT_NEAR(NumberOf(average->value), averageWidth, 1e-3 * averageWidth) << average->value;

        // 6 / (A rho): m2/g times g/cm3 is 1e6 per m, so 6/(A rho) µm, 1e4 Å.
        const SRow* particle = RowStarting(rows, 6106, Text(6162));
        ASSERT_NE(particle, nullptr);
        const double particleSize = 6.0 / (betArea * kDensity) * 1e4;
        EXPECT_NEAR(NumberOf(particle->value), particleSize, 1e-3 * particleSize) << particle->value;

        // Options > Units, pore dimension radius: the width at 0.95 is given
        // as a radius, half of it, and the label says so.
        EXPECT_NE(volume->label.find(" width at "), std::string::npos) << volume->label;
        units->findChild<QAbstractButton*>("622")->click();
        progtest::Settle(loop);
        reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
        progtest::Settle(loop);
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the Report button opened no report frame";
        reports = GetOpenReportFrames().front();
        reports->GetOuterWindow()->grab().save(
            QString::fromStdString(progtest::OutputFile("program_summary_radius.png")));
        const std::vector<SRow> radiusRows = SummaryRows(*reports->GetDocument());
        const SRow* radiusVolume = RowStarting(radiusRows, 6189, "   of pores less than");
        ASSERT_NE(radiusVolume, nullptr);
        EXPECT_NE(radiusVolume->label.find(" radius at "), std::string::npos) << radiusVolume->label;
        const double radius = NumberOf(radiusVolume->label.substr(std::string("   of pores less than ").size()));
        EXPECT_NEAR(radius, width / 2.0, 1e-3 * width) << radiusVolume->label;
        units->findChild<QAbstractButton*>("620")->click();

        units->findChild<QAbstractButton*>("610")->click();
        for (QAbstractButton* b : units->findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("OK")) {
                b->click();
                break;
            }
        progtest::Settle(loop);
        reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

} // namespace summary_numbers
