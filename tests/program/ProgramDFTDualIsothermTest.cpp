// The dual-model DFT editor's isotherm in the running program: the
// synthetic sample opened with File > Open, a second synthetic sample (every
// other point, a description of its own) as its dual sample, the dual-model
// interactive editor picked in the presentation list and its fit computed
// on the program's idle queue. The isotherm graph then holds the first
// sample's points and fit and the dual sample's points and fit, on a log
// axis from 1e-10 to 1; the form names the first sample by its description.
// Pictures: dft_dual_isotherm.png (the isotherm pane),
// program_dft_dual_isotherm_editor.png (the whole editor).

#include "ProgramSampleSupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>

#include <sstream>

#include "calc/CDFTModelList.h"
#include "calc/DFTTestModels.h"
#include "collected/CGasAdsCollectedData.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize_ui/CDFTInteractiveEditor.h"
#include "reports/poresize_ui/CDFTReportEditor.h"
#include "sample/CGasAdsSample.h"

namespace {

constexpr double kDualLow = 0.01, kDualHigh = 0.5;

// The dual sample: the fixture saved at path, then given its own
// description and every other point of the synthetic isotherm with 60 % of
// its quantity (a material of its own, so its curves stand apart).
bool WriteDualSample(const std::string& path, const CStr& description)
{
    if (!synth::SaveFixtureAs(path))
        return false;
    std::unique_ptr<CGasAdsSample> dual = NewGasAdsSample(CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit);
    if (!dual || !dual->IsComplete())
        return false;
    dual->SetDescription(description);
    auto* collected = dynamic_cast<CGasAdsCollectedData*>(dual->GetGasAdsCollectedData());
    if (collected == nullptr)
        return false;
    std::istringstream all(synth::IsothermText());
    std::ostringstream half;
    std::string line;
    for (int n = 0; std::getline(all, line); ++n) {
        if (n < 2) { // the two heading lines
            half << line << '\n';
            continue;
        }
        if (n % 2 != 0)
            continue;
        std::istringstream pair(line);
        double x = 0.0, q = 0.0;
        pair >> x >> q;
        half << x << ' ' << 0.6 * q << '\n';
    }
    std::istringstream text(half.str());
    const SEnteredPointsResult read = collected->ReadEnteredPoints(text, u"dual.txt"_s);
    return read.stored != 0 && dual->SaveAs(CFileSpec());
}

std::size_t PointsOf(const CRSGraphCurveData* curve)
{
    return curve != nullptr && curve->slots[0].bound != nullptr ? curve->slots[0].bound->Values().size() : 0;
}

} // namespace

TEST(ProgramDFTDualIsotherm, TheDualEditorsIsothermShowsBothSamplesMeasuredAndFitted)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1500, 1000});
        const std::string models = os::GetDataRoot() + "/models";
        os::CreateDirectories(models);
        const test::DFTTestKernel kernel = test::MakeTestKernel(kDFTSlit, 40, 30);
        ASSERT_TRUE(test::WriteTestModel(models + "/SLIT.DF3", kernel));
        // The dual sample's model: the same pores adsorbing 60 % as much, as
        // the dual sample does, so each fit follows its own points.
        test::DFTTestKernel weak = test::MakeTestKernel(kDFTSlit, 40, 30);
        weak.header.identifier = u"Test Slit Weak";
        for (std::uint32_t r = 0; r < weak.kernel.GetRowCount(); ++r)
            for (std::uint32_t c = 0; c < weak.kernel.GetColumnCount(); ++c)
                weak.kernel.At(r, c) *= 0.6;
        ASSERT_TRUE(test::WriteTestModel(models + "/WEAK.DF3", weak));
        CDFTModelList::Instance().RemoveAll();
        ASSERT_TRUE(CDFTModelList::Instance().AddFolder(models));

        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        const std::string dualPath = path.substr(0, path.rfind('/')) + "/DUALREF.SMP";
        const CStr dualDescription(u"Dual reference silica");
        ASSERT_TRUE(WriteDualSample(dualPath, dualDescription));

        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        options->GetOptions().AddSelectedReport(125);
        auto* type = dynamic_cast<CDFTReportType*>(options->GetOptions().GetReportList().FindReport(125));
        ASSERT_NE(type, nullptr);
        static_cast<CDFTModelSpecBase&>(type->modelSpec) = kernel.header;
        static_cast<CDFTModelSpecBase&>(type->dualModelSpec) = weak.header;
        type->dualSamplePath = CStr::FromUtf8(dualPath);
        type->dualRange.Set(kDualLow, kDualHigh, 1);

        // The dual-model editor from the presentation list.
        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        const auto entries = docFrame->GetPresentationEntries();
        int dualEntry = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first.ToUtf8() == CStr(7445).ToUtf8())
                dualEntry = static_cast<int>(i);
        ASSERT_GE(dualEntry, 0) << "the presentation list offers no dual-model editor";
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_NE(list, nullptr);
        list->ChooseItem(dualEntry);
        progtest::Settle(loop, 10);
        ASSERT_EQ(docFrame->GetViewList().size(), 1u);
        auto* view = dynamic_cast<CWidgetEditorView*>(docFrame->GetViewList().front());
        ASSERT_NE(view, nullptr);
        auto* editor = dynamic_cast<CDFTInteractiveEditor*>(view->GetWidget());
        ASSERT_NE(editor, nullptr);
        for (int round = 0; round < 200 && editor->IsCalculationPending(); ++round)
            loop.Idle(2 + round);
        progtest::Settle(loop);
        ASSERT_FALSE(editor->IsCalculationPending());

        // The form names the first sample and the dual sample by their descriptions.
        const CSampleInformationBase* info = sample->GetSampleInfoConst();
        ASSERT_NE(info, nullptr);
        ASSERT_FALSE(info->GetDescriptionText(1).IsEmpty());
        CDFTReportEditor* form = editor->GetForm();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetSampleDescriptionLabel()->text().toStdString(), info->GetDescriptionText(1).ToUtf8());
        EXPECT_EQ(form->GetDualSampleLabel()->text().toStdString(), dualDescription.ToUtf8());

        // Four curves on a log axis from 1e-10 to 1.
        const std::shared_ptr<CDFTCalc> calc = type->GetCalc(0);
        ASSERT_EQ(calc->status, CDFTCalc::kOk);
        ASSERT_TRUE(calc->dual);
        CReportGraphData& graph = editor->GetRangeGraph();
        ASSERT_EQ(graph.GetCurveCount(), 4u);
        const CRSGraphAxisData* x = graph.FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->linear, 0);
        EXPECT_DOUBLE_EQ(x->minimum, 1e-10);
        EXPECT_DOUBLE_EQ(x->maximum, 1.0);

        const std::size_t mainPoints = PointsOf(graph.GetCurveAt(0));
        const std::vector<CKVPoint>& dualPoints = type->GetDualPoints();
        EXPECT_GT(mainPoints, 0u);
        EXPECT_NE(dualPoints.size(), mainPoints) << "the dual sample has its own points";
        const auto firstFitted = static_cast<std::size_t>(calc->firstSampleFitCount);
        const std::size_t fitted = calc->fitPressures.GetSize();
        EXPECT_EQ(PointsOf(graph.GetCurveAt(1)), firstFitted);
        EXPECT_EQ(PointsOf(graph.GetCurveAt(2)), dualPoints.size());
        EXPECT_EQ(PointsOf(graph.GetCurveAt(3)), fitted - firstFitted);
        EXPECT_GT(fitted - firstFitted, 0u);
        EXPECT_NE(fitted - firstFitted, firstFitted) << "the dual range is narrower than the first sample's";
        EXPECT_EQ(graph.GetCurveAt(2)->GetTitle().ToUtf8(), (dualDescription + CStr(u" : ") + CStr(5506)).ToUtf8());
        EXPECT_EQ(graph.GetCurveAt(3)->GetTitle().ToUtf8(),
                  (dualDescription + CStr(u" : ") + CStr(5506) + CStr(u" - ") + CStr(7407)).ToUtf8());
        // The dual points inside the dual range are the marked ones.
        const CDataSetColumn* marks = graph.GetCurveAt(2)->slots[4].bound;
        ASSERT_NE(marks, nullptr);
        std::size_t inside = 0, marked = 0;
        for (const CKVPoint& p : dualPoints)
            inside += p.x >= kDualLow && p.x <= kDualHigh ? 1 : 0;
        for (double m : marks->Values())
            marked += m == 1.0 ? 1 : 0;
        EXPECT_EQ(marked, inside);

        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_dft_dual_isotherm_editor.png"));
        // The isotherm pane alone, large enough to read its legend.
        CReportGraphRangeWin* isotherm = editor->GetRangeWindow();
        ASSERT_NE(isotherm, nullptr);
        isotherm->resize(760, 560);
        progtest::Settle(loop);
        EXPECT_TRUE(isotherm->grab().save(QString::fromStdString(progtest::OutputFile("dft_dual_isotherm.png"))));

        list->ChooseItem(0);
        progtest::Settle(loop);
        CDFTModelList::Instance().RemoveAll();
        // The changed options are not saved when the program closes.
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0) << answers.ShownBoxes();
    EXPECT_TRUE(ran);
}
