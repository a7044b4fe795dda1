// A sample's alpha-s reference from the running program: File > Save As on
// the open synthetic sample into a "*.ALS" file writes one line per
// adsorption point, its relative pressure and its quantity adsorbed over the
// quantity at relative pressure 0.4, and the sample's frame stays as it was.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CDocFrame.h"
#include "calc/Equation.h"
#include "datafiles/CFileSubsystem.h"
#include "reports/editors_ui/CTCurveFileEditor.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm_ui/CAlphaSEditor.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/GAD.h"
#include "sample/CGasAdsSample.h"

TEST(ProgramAlphaSExport, SaveAsAlsWritesEachAdsorptionPointOverTheQuantityAtPointFour)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        EXPECT_TRUE(sample->IsExportFile(CFileSpec(u"x.als"_s))) << "Save As offers the alpha-s reference";

        const std::string target = samplePath.substr(0, samplePath.rfind('/')) + "/SYNTHETIC.ALS";
        answers.paths.push_back(target);
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        EXPECT_EQ(frame->FindContainerByFile(sample->GetFileSpec()), docFrame) << "the sample's frame stays";

        std::ifstream is(target, std::ios::binary);
        ASSERT_TRUE(is.good()) << "no file was written";
        std::shared_ptr<GADList> sets = BuildGasAdsDataSets(*sample);
        const GAD* set = sets ? sets->GetAt(0) : nullptr;
        ASSERT_NE(set, nullptr);
        const CReportPointTable& points = set->GetIsothermPoints();
        const std::size_t count = static_cast<std::size_t>(set->GetAdsorptionCount());
        std::vector<std::string> lines;
        for (std::string line; std::getline(is, line);)
            lines.push_back(line);
        ASSERT_EQ(lines.size(), count);
        // Every ratio has the same divisor, a quantity between those of the
        // points on either side of relative pressure 0.4.
        double below = 0.0, above = 0.0, divisor = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(lines[i]);
            const double p = points.GetValue(i, SReportPoint::kRelative);
            const double q = points.GetValue(i, SReportPoint::kAdsorbed);
            char pressure[32];
            std::snprintf(pressure, sizeof pressure, "%.9g", p);
            const std::size_t tab = lines[i].find('\t');
            ASSERT_NE(tab, std::string::npos);
            EXPECT_EQ(lines[i].substr(0, tab), pressure);
            const double ratio = std::stod(lines[i].substr(tab + 1));
            ASSERT_GT(ratio, 0.0);
            if (divisor == 0.0)
                divisor = q / ratio;
            EXPECT_NEAR(q / ratio, divisor, 1e-3 * divisor) << "four significant digits";
            if (p <= 0.4)
                below = q;
            else if (above == 0.0)
                above = q;
        }
        ASSERT_GT(below, 0.0) << "the synthetic isotherm has points below 0.4";
        ASSERT_GT(above, 0.0) << "and above it";
        EXPECT_GE(divisor, below * (1 - 1e-3));
        EXPECT_LE(divisor, above * (1 + 1e-3));
        ran = true;
    });
    EXPECT_EQ(code, 0) << answers.ShownBoxes();
    EXPECT_TRUE(ran);
}

// Open reference... and Save reference... of the alpha-s options, and the
// thickness curve's Import and Export, start in the data root's reference
// folder (the alpha-s and thickness kinds have no folder of their own: the
// dialog opened wherever the toolkit chose, and a folder-less name was
// refused as "The folder  does not exist").
TEST(ProgramAlphaSExport, TheReferenceFileDialogsStartInTheReferenceFolder)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        CFileSubsystem* fs = GetFileSubsystem();
        ASSERT_NE(fs, nullptr);
        const std::string reference = fs->GetSelectorInfo(11).GetFolder().ToUtf8();
        ASSERT_FALSE(reference.empty());
        EXPECT_NE(reference.find("referenc"), std::string::npos) << reference;
        CAlphaSReportType alphaS;
        alphaS.SetDefaults();
        CAlphaSEditor alphaSEditor(CAlphaSEditor::kTemplate, &alphaS, nullptr, CFileSpec());
        UserDefinedEquation curve;
        CTCurveFileEditor curveEditor(&curve, nullptr, CStr(u"t"), CFileSpec());
        const std::pair<const char*, std::function<CStr()>> choices[] = {
            {"alpha-s open", alphaSEditor.chooseOpenFile},
            {"alpha-s save", alphaSEditor.chooseSaveFile},
            {"thickness import", curveEditor.chooseImportFile},
            {"thickness export", curveEditor.chooseExportFile},
        };
        for (const auto& [what, choose] : choices) {
            SCOPED_TRACE(what);
            answers.folders.clear();
            ASSERT_TRUE(choose);
            EXPECT_TRUE(choose().IsEmpty()) << "cancelled";
            ASSERT_EQ(answers.folders.size(), 1u);
            EXPECT_EQ(answers.folders[0], reference);
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
}
