// What the reduction pages say about the results they show, as a user gets
// them from the sample's Report button: the committed synthetic sample names
// no DFT model, so its DFT pore-size pages name the installed model that the
// distribution was computed with (not an empty "Model:"), and its DFT
// surface-energy report says that no surface-energy model is installed
// instead of printing pore widths as energies. The pages are printed to
// PDF and kept as PNG files.

#include "ProgramSampleSupport.h"

#include "app/CDocFrame.h"
#include "calc/CDFTModelList.h"
#include "forms/CKVButtonField.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace {

// Selects the reports in the sample's own report options.
bool SelectReports(CDocFrame& docFrame, std::initializer_list<std::uint16_t> ids)
{
    auto* sample = dynamic_cast<CGasAdsSample*>(docFrame.GetSubset());
    auto* options = sample ? dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions()) : nullptr;
    if (!options)
        return false;
    for (std::uint16_t id : ids)
        if (!options->GetOptions().IsReportSelected(id) && !options->GetOptions().AddSelectedReport(id))
            return false;
    return true;
}

} // namespace

TEST(ProgramReportTruth, DftPagesNameTheModelInUseAndASurfaceEnergyReportWithoutItsModelSaysSo)
{
    progtest::CDialogAnswers answers;
    answers.AnswerNoFromNowOn();
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        const CDFTModelList& models = CDFTModelList::Instance();
        const int shipped = models.FindFirstFor(kDFTPorosity, u"N2", 77.35);
        ASSERT_GE(shipped, 0) << "the fresh data root offers no nitrogen porosity model";
        const std::string identifier = models.GetAt(static_cast<std::size_t>(shipped)).identifier.ToUtf8();
        ASSERT_LT(models.FindFirstFor(kDFTSurfaceEnergy, u"N2", 77.35), 0) << "a surface-energy model ships";

        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        ASSERT_TRUE(SelectReports(*docFrame, {ReportID::kDFTPoreSize, ReportID::kDFTSurfaceEnergy}));
        ASSERT_NE(docFrame->GetReportButton(), nullptr);
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "the Report button opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();

        const std::string pdf = progtest::OutputFile("program_report_truth.PDF");
        std::filesystem::remove(pdf);
        ASSERT_TRUE(reports->SaveReportsAs(CStr::FromUtf8(pdf)));
        const std::string pages = progtest::OutputFile("program_report_truth_page");
        EXPECT_EQ(std::system(("pdftoppm -r 60 -png '" + pdf + "' '" + pages + "'").c_str()), 0);
        const std::string txt = progtest::OutputFile("program_report_truth.TXT");
        ASSERT_TRUE(reports->SaveReportsAs(CStr::FromUtf8(txt)));
        const std::string text = progtest::ReadReportText(txt);

        EXPECT_NE(text.find("Model: " + identifier), std::string::npos) << "no DFT page names " << identifier;
        EXPECT_EQ(text.find("Model: \n"), std::string::npos) << "a DFT page names no model";
        EXPECT_NE(text.find("No Surface Energy DFT model for N2 at"), std::string::npos)
            << "the surface-energy report does not say that its model is missing";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The t-plot of the committed sample draws the points its fit left out in
// a lighter colour; the legend names them beside the sample's own entry,
// and the curve text export titles them as what they are. The pages are
// kept as PNG files (the t-plot graph's page shows the legend line).
TEST(ProgramReportTruth, TheTPlotLegendNamesThePointsItsFitLeftOut)
{
    progtest::CDialogAnswers answers;
    answers.AnswerNoFromNowOn();
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr);
        ASSERT_TRUE(SelectReports(*docFrame, {ReportID::kTPlot}));
        docFrame->GetReportButton()->OnClicked();
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u);
        CReportFrameWin* reports = GetOpenReportFrames().front();
        const std::string pdf = progtest::OutputFile("program_tplot_legend.PDF");
        std::filesystem::remove(pdf);
        ASSERT_TRUE(reports->SaveReportsAs(CStr::FromUtf8(pdf)));
        EXPECT_EQ(std::system(
                      ("pdftoppm -r 70 -png '" + pdf + "' '" + progtest::OutputFile("program_tplot_legend_page") + "'")
                          .c_str()),
                  0);
        const std::string txt = progtest::OutputFile("program_tplot_legend.TXT");
        ASSERT_TRUE(reports->SaveReportsAs(CStr::FromUtf8(txt)));
        EXPECT_NE(progtest::ReadReportText(txt).find("Points outside the fit"), std::string::npos);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
