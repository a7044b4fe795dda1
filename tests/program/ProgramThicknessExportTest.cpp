// A sample's thickness curve from the running program: File > Save As on
// the open synthetic sample offers "*.THK", the surface-area dialog opens
// over the sample's frame, the Langmuir area chosen there gives the curve
// t = Va x D x 1e4 / S of the adsorption points, and the thickness
// reference-table editor imports the file.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "ReportLayoutCheck.h"
#include "SyntheticIsotherm.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "app/CDocFrame.h"
#include "calc/Equation.h"
#include "forms/CContainer.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/editors/ThicknessReferenceTable.h"
#include "reports/editors_ui/CTCurveFileEditor.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/framework_ui/SurfaceAreaSelector.h"
#include "reports/isotherm/CBETReportType.h"
#include "sample/CGasAdsSample.h"

namespace {

QAbstractButton* ButtonOf(QDialog& d, const QString& objectName)
{
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

} // namespace

// The synthetic isotherm's Langmuir line misses its points (r 0.13): the
// dialog offers no Langmuir area (greyed, "--"), so the curve is not made
// from its 6,047 m2/g; the BET area is taken and the curve written.
TEST(ProgramThicknessExport, SaveAsThkWritesTheThicknessCurveOfAQuotableAreaAndTheReferenceEditorReadsIt)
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
        EXPECT_TRUE(sample->IsExportFile(CFileSpec(u"x.thk"_s))) << "Save As offers the thickness curve";

        // File > Save As (1000) into a "*.THK" file; the dialog's Langmuir
        // choice, then the BET area and OK.
        const std::string target = samplePath.substr(0, samplePath.rfind('/')) + "/SYNTHETIC.THK";
        answers.paths.push_back(target);
        int dialogs = 0;
        double shownBET = 0.0;
        bool langmuirEnabled = true;
        QString shownLangmuir;
        answers.handler = [&](QDialog& d) {
            QAbstractButton* langmuir = ButtonOf(d, QString::number(SurfaceAreaSelector::kChoiceLangmuir));
            QAbstractButton* bet = ButtonOf(d, QString::number(SurfaceAreaSelector::kChoiceBET));
            if (langmuir == nullptr || bet == nullptr)
                return false;
            if (++dialogs > 1) { // refused once: give up rather than wait
                ButtonOf(d, QString::number(ui::kIdCancel))->click();
                return true;
            }
            langmuirEnabled = langmuir->isEnabled();
            if (auto* text = d.findChild<QLabel*>(QString::number(SurfaceAreaSelector::kLangmuirText)))
                shownLangmuir = text->text().trimmed();
            bet->click();
            if (auto* text = d.findChild<QLabel*>(QString::number(SurfaceAreaSelector::kBETText)))
                shownBET = text->text().remove(',').trimmed().toDouble();
            else
                ADD_FAILURE() << "no BET area shown";
            d.grab().save(QString::fromStdString(progtest::OutputFile("program_thickness_export_dialog.png")));
            ButtonOf(d, QString::number(ui::kIdOk))->click();
            return true;
        };
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        answers.handler = {};
        EXPECT_EQ(dialogs, 1);
        EXPECT_FALSE(langmuirEnabled) << "a Langmuir line the report rejects gives no area to take";
        EXPECT_EQ(shownLangmuir.toStdString(), "--");
        ASSERT_GT(shownBET, 0.0) << "the BET area was not shown as a number";
        EXPECT_EQ(frame->FindContainerByFile(sample->GetFileSpec()), docFrame) << "the sample's frame stays";

        // The file: one row per adsorption point, t = Va x D x 1e4 / S with
        // the BET area the dialog showed.
        std::ifstream is(target, std::ios::binary);
        ASSERT_TRUE(is.good()) << "no file was written";
        const std::vector<CKVPoint> rows = ReadThicknessTable(is, 1e6);
        std::shared_ptr<GADList> sets = BuildGasAdsDataSets(*sample);
        const GAD* set = sets ? sets->GetAt(0) : nullptr;
        ASSERT_NE(set, nullptr);
        const CReportPointTable& points = set->GetIsothermPoints();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(set->GetAdsorptionCount()));
        ASSERT_GE(rows.size(), 2u);
        // The area shown is the BET report's own result for the sample.
        auto* bet = dynamic_cast<CBETReportType*>(set->FindReportType(103));
        ASSERT_NE(bet, nullptr);
        ASSERT_TRUE(bet->DoInitReport(*sets, bet->GetUsedSampleCount(*sets)));
        EXPECT_NEAR(shownBET, bet->GetSurfaceArea(), 1e-4);
        const double factor = set->GetDensityConversionFactor() * 1e4 / shownBET;
        for (std::size_t i : {std::size_t{0}, rows.size() - 1}) {
            EXPECT_NEAR(rows[i].x, points.GetValue(i, SReportPoint::kRelative), 1e-6) << i;
            const double expected = points.GetValue(i, SReportPoint::kAdsorbed) * factor;
            EXPECT_NEAR(rows[i].y, expected, 1e-5 * expected) << i;
        }

        // The reference-table editor of a thickness curve imports it.
        UserDefinedEquation curve;
        curve.ClearTable();
        CContainer host{u"Thickness"_s};
        CTCurveFileEditor editor(&curve, &host, u"Reference curve"_s, CFileSpec());
        ASSERT_TRUE(editor.Import(CStr::FromUtf8(target)));
        std::vector<CKVPoint> imported;
        curve.GetPoints(imported);
        ASSERT_EQ(imported.size(), rows.size());
        EXPECT_DOUBLE_EQ(imported.back().y, rows.back().y);
        ran = true;
    });
    EXPECT_EQ(code, 0) << answers.ShownBoxes();
    EXPECT_TRUE(ran);
}

// A sample whose points cannot be reduced (its mass set to 0 and saved) has
// no thickness curve: OK in the dialog names the sample and the collected
// data's reason, writes nothing and leaves the dialog open. Its reports say
// the same: File > Report opens with the error report giving that reason
// (not a saturation-pressure problem), laid out within its printed page.
TEST(ProgramThicknessExport, AnIsothermThatCannotBeReducedGivesNoCurveAndItsReportSaysWhy)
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
        sample->GetInfo()->GetSampleMass().SampleMass = 0.0;
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));

        const std::string target = samplePath.substr(0, samplePath.rfind('/')) + "/UNREDUCED.THK";
        answers.paths.push_back(target);
        int dialogs = 0;
        answers.handler = [&](QDialog& d) {
            QAbstractButton* entered = ButtonOf(d, QString::number(SurfaceAreaSelector::kChoiceEntered));
            if (entered == nullptr)
                return false; // the refusal: recorded and closed
            if (++dialogs > 1) {
                ButtonOf(d, QString::number(ui::kIdCancel))->click();
                return true;
            }
            entered->click();
            // Clicked from the event loop, not from this answer: the refusal's
            // box must meet an answerer that is not busy.
            QTimer::singleShot(0, ButtonOf(d, QString::number(ui::kIdOk)), &QAbstractButton::click);
            return true;
        };
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        answers.handler = {};
        EXPECT_EQ(dialogs, 2) << "the dialog stays open after the refusal; " << answers.ShownBoxes();
        EXPECT_FALSE(std::filesystem::exists(target)) << "no curve of quantities the reduction never wrote";
        EXPECT_NE(answers.ShownBoxes().find(CStr(8227).ToUtf8()), std::string::npos) << answers.ShownBoxes();

        answers.paths.push_back(samplePath);
        const std::size_t open = GetOpenReportFrames().size();
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), open + 1) << "no report frame; " << answers.ShownBoxes();
        CReportModel& document = *GetOpenReportFrames().back()->GetDocument();
        ASSERT_GT(document.GetReportCount(), 0u);
        CReportTypeData* errors = document.GetReportAt(0);
        ASSERT_EQ(errors->GetName(), u"Error Report"_s);
        std::string lines;
        for (const auto& node : errors->GetItemList().Nodes())
            if (auto* table = dynamic_cast<CReportTableData*>(node.element))
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                    for (std::size_t r = 0; r < table->GetColumn(c)->GetRowCount(); ++r)
                        lines += table->GetColumn(c)->GetCellText(r).ToUtf8() + "\n";
        EXPECT_NE(lines.find(CStr(8227).ToUtf8()), std::string::npos) << lines;
        EXPECT_EQ(lines.find(CStr(6255).Left(20).ToUtf8()), std::string::npos) << lines;
        const std::string pdf = progtest::OutputFile("program_unreduced_reports.PDF");
        const std::vector<std::string> faults = layoutcheck::PrintedPageFaults(document, pdf);
        EXPECT_TRUE(faults.empty()) << layoutcheck::Join(faults);
        ran = true;
    });
    EXPECT_EQ(code, 0) << answers.ShownBoxes();
    EXPECT_TRUE(ran);
}
