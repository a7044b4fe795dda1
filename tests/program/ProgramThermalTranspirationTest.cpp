// The thermal-transpiration correction as a user turns it on: the sample's
// frame, the Report Options tab's check box and tube diameter, File > Save
// All and File > Report. The synthetic sample's points start at 7.6 mmHg,
// where the correction is below its threshold and leaves them as they are;
// its first point is put at 0.005 mmHg, where it is not. The isotherm
// report's first relative pressure then moves by the correction factor of
// that point (the bath side of the tube is colder than the manifold: less
// pressure over the sample), and the sample's XML export names the threshold.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "datafiles/CFileSpec.h"
#include "forms/CKVCheckListBoxField.h"
#include "foundation/CStr.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"

#include <QCheckBox>
#include <QWidget>

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// The first value of the isotherm table's relative-pressure column of the
// report File > Report opened; NaN when there is none.
double FirstRelativePressure(CMainFrameBase& frame, progtest::CDialogAnswers& answers, os::CTestEventLoop& loop,
                             const std::string& samplePath)
{
    answers.paths.push_back(samplePath);
    frame.OnCommand(CMainFrameBase::kCmdReport, 0);
    progtest::Settle(loop, 10);
    double first = std::nan("");
    if (GetOpenReportFrames().size() != 1)
        return first;
    const CReportModel& document = *GetOpenReportFrames().front()->GetDocument();
    const std::string heading = CStr(5490).ToUtf8().substr(0, 17); // "Relative Pressure"
    for (std::size_t r = 0; r < document.GetReportCount() && std::isnan(first); ++r)
        for (const auto& node : document.GetReportAt(r)->GetItemList().Nodes())
            if (auto* table = dynamic_cast<CReportTableData*>(node.element))
                for (std::size_t c = 0; c < table->GetColumnCount() && std::isnan(first); ++c) {
                    const STableColumnInfo* column = table->GetColumn(c);
                    if (column->heading.ToUtf8().rfind(heading, 0) == 0 && column->bound &&
                        !column->bound->Values().empty())
                        first = column->bound->Values().front();
                }
    frame.OnCommand(CMainFrameBase::kCmdCloseReports, 0);
    progtest::Settle(loop);
    return first;
}

} // namespace

TEST(ProgramThermalTranspiration, TheReportOptionsSwitchCorrectsTheReportsLowPressures)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
        auto* adsorptive = dynamic_cast<CAdsorptiveDataSubset*>(sample->GetAdsorptiveData());
        ASSERT_TRUE(collected && adsorptive);
        ASSERT_GT(collected->GetPointCount(), 1u);
        const double p = 0.005;
        collected->GetPressureTable().GetAt(0).ValueAt(0) = p;
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        const int isothermRow = progtest::RowOfReport(*page, ReportID::kIsotherm);
        ASSERT_GE(isothermRow, 0);
        for (int row = 0; page->PositionOfRow(row) >= 0; ++row)
            page->GetReportListField()->SetCheckAndNotify(row, row == isothermRow);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        const double uncorrected = FirstRelativePressure(*frame, answers, loop, samplePath);
        ASSERT_FALSE(std::isnan(uncorrected)) << "File > Report shows no relative pressures";

        // The correction ticked on the same page.
        page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
        ASSERT_NE(pageWidget, nullptr);
        auto* box = pageWidget->findChild<QCheckBox*>(QString::number(CGasAdsReportOptEditor::kThermTrans));
        ASSERT_NE(box, nullptr) << "the page shows no thermal-transpiration box";
        box->click();
        progtest::Settle(loop);
        // A narrower tube typed into the diameter box: the correction grows
        // as the tube narrows, so the report must take the typed value.
        ui::IControl* diameter = page->GetWnd()->FindControl(CGasAdsReportOptEditor::kTubeDiameter);
        ASSERT_NE(diameter, nullptr) << "the page shows no tube-diameter box";
        diameter->SendFocus(true);
        diameter->ReplaceTextAsUser(u"4.00"_s);
        diameter->SendFocus(false);
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        const auto* options = dynamic_cast<const CReportOptionsSubset*>(page->GetOptions());
        ASSERT_NE(options, nullptr);
        ASSERT_EQ(options->GetUseThermTransCorrection(), 1);
        ASSERT_DOUBLE_EQ(options->GetTubeInsideDiameter(), 4.0) << "the typed diameter was not taken";
        const double corrected = FirstRelativePressure(*frame, answers, loop, samplePath);

        // The factor of the first point by the formula, from what the sample holds.
        const double d = options->GetTubeInsideDiameter();
        const double sigma = adsorptive->GetData().hardSphereDiameter;
        const double cold = collected->GetAnalysisTemperature();
        const double warm = collected->GetPoAndT().GetAmbientTemperature();
        const double x = 1000.0 * p * d * sigma * sigma / (2.33 * (cold + warm) / 2.0);
        const double f = 1.0 - (1.0 - std::sqrt(cold / warm)) /
                                   ((2.5 * x + 1.0) / (2.0 * x + 1.0) + 0.033 * x * x + 0.245 * x);
        ASSERT_LT(f, 0.99) << "the point is not low enough to be corrected";
        EXPECT_NEAR(corrected / uncorrected, f, 1e-6)
            << "first point " << p << " mmHg, " << cold << " K in the bath, " << warm << " K outside";

        pugi::xml_document doc;
        pugi::xml_node info = doc.append_child("sampleInformation");
        collected->ExportXml(info);
        EXPECT_STREQ(info.child("thermTransThreshold").child_value("value"), "0.99");
    });
    EXPECT_EQ(code, 0);
}
