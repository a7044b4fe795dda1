// Every report in the units a user picks: the synthetic sample opened by
// File > Open, every report type ticked on its Report Options page, then for
// each set of choices in Options > Units (pressure, quantity, length, pore
// dimension, pressure symbol, temperatures) File > Report and the printed
// pages read back: no text drawn in a unit the user did not pick, no number
// with the noise of a single-precision measurement, and the layout faults of
// ReportLayoutCheck.h.

#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"
#include "ReportLayoutCheck.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CUnitSelDlg.h"
#include "foundation/UnitCategories.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "reports/framework_ui/CExportOptionsEditor.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/framework_ui/CROBaseEditor.h"
#include "reports/framework_ui/CReportDestSubEditor.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <cmath>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace layoutcheck;

namespace {

void ClickButtonNamed(QDialog& dialog, const QString& text)
{
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text().remove('&') == text) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

// One visit of Options > Units: the buttons clicked, the texts that name a
// unit the user did not pick (none may be drawn), and the output's name.
struct SUnitChoice {
    const char* name;
    std::vector<const char*> buttons;
    std::vector<std::string> stray;
};

} // namespace

// The test's own yardstick: a measurement printed past its seventh digit is
// noise, a long value whose zeros stand in its integer part is not.
TEST(ProgramReportUnitWalk, TheNoiseCheckTellsMeasurementNoiseFromLongValues)
{
    const struct {
        const char* text;
        bool noise;
    } cases[] = {
        {"0.150000010", true}, {"228.000015", true}, {"0.299999988", true}, {"405.300096", true},
        {"405.300100", false}, {"14800.058", false}, {"10000.01", false},   {"-0.015000001", true},
        {"304.000000", false}, {"1132.297", false},  {"40.5300096", true},  {"3,000.000001", true},
        {"15119.999", false},  {"1.99999999", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasRoundingNoise(QString::fromUtf8(c.text)), c.noise) << c.text;
}

TEST(ProgramReportUnitWalk, EveryReportPrintsInTheUnitsPickedWithoutNoiseOrAStrayUnit)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgramWithDemoUnit("porosa-unit-walk", [&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        EXPECT_GE(progtest::TickEveryReport(*page), 20) << "the report list offers every report type";
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        QDialog* unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);

        // Buttons: quantity 600 mmol/g, 601 cm³/g STP, 602 µmol/g; length
        // 610 nm, 611 Å; pressure 630 kPa, 631 mbar, 632 mmHg; symbol 640
        // P°, 641 Po; temperature 650 K, 651 °C; bath 661 K, 662 °C.
        const SUnitChoice choices[] = {
            {"kpa_mmol_angstrom_celsius",
             {"630", "600", "611", "640", "651", "662"},
             {"mmHg", "mbar", "cm\u00b3/g STP", "\u00b5mol", "(nm)", "P/Po", "Po/P"}},
            {"mbar_umol_nm", {"631", "602", "610", "641", "650", "661"}, {"mmHg", "kPa", "cm\u00b3/g STP", "mmol/g"}},
        };
        for (const SUnitChoice& choice : choices) {
            SCOPED_TRACE(choice.name);
            for (const char* button : choice.buttons) {
                QAbstractButton* b = unitDialog->findChild<QAbstractButton*>(button);
                ASSERT_NE(b, nullptr) << "no unit button " << button;
                b->click();
            }
            progtest::Settle(loop);
            const std::size_t open = GetOpenReportFrames().size();
            answers.paths.push_back(samplePath);
            frame->OnCommand(CMainFrameBase::kCmdReport, 0);
            progtest::Settle(loop, 10);
            ASSERT_EQ(GetOpenReportFrames().size(), open + 1)
                << "File > Report opened no report frame; messages: " << answers.ShownBoxes();
            CReportFrameWin* reports = GetOpenReportFrames().back();
            CReportModel& document = *reports->GetDocument();
            EXPECT_GT(document.GetReportCount(), 20u);

            const std::string name = std::string("program_unit_walk_") + choice.name;
            const std::string pdf = progtest::OutputFile(name + ".PDF");
            std::filesystem::remove(pdf);
            std::vector<SReportText> drawn;
            const std::vector<std::string> faults = PrintedPageFaults(document, pdf, &drawn);
            EXPECT_TRUE(faults.empty()) << faults.size() << " faults on the printed pages:" << Join(faults, 40);
            std::vector<std::string> stray;
            for (const SReportText& t : drawn) {
                const std::string text = t.text.text.toStdString();
                for (const std::string& unit : choice.stray)
                    if (text.find(unit) != std::string::npos)
                        stray.push_back(t.report + ": \"" + text + "\"");
            }
            EXPECT_TRUE(stray.empty()) << stray.size() << " texts in a unit not picked:" << Join(stray, 40);
            EXPECT_EQ(std::system(
                          ("pdftoppm -r 50 -png '" + pdf + "' '" + progtest::OutputFile(name + "_page") + "'").c_str()),
                      0);
            reports->GetListBar()->GetButton(CReportListBar::kClose)->click();
            progtest::Settle(loop);
        }
        for (const char* button : {"632", "601", "610", "641", "650", "661"})
            unitDialog->findChild<QAbstractButton*>(button)->click();
        ClickButtonNamed(*unitDialog, "OK");
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}

// File > Export of the synthetic sample to a text file, with Options > Units
// in mbar: the collected points list their measured pressures at seven
// digits in mbar (304 mmHg as 405.300000, not 405.300096). Each of the
// dialog's first five listing options, cleared alone, takes out what it
// names.
TEST(ProgramReportUnitWalk, FileExportListsMeasuredPressuresInTheUnitPickedAndHonoursEachOption)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());
        const std::string folder = std::filesystem::path(samplePath).parent_path().string() + "/export";
        os::CreateDirectories(folder);
        QDialog* unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        unitDialog->findChild<QAbstractButton*>("631")->click(); // mbar
        progtest::Settle(loop);
        ASSERT_EQ(units::GasPressure.GetUnitText(true), CStr(u"mbar"));

        // The listing with the flags given ticked, as its text file holds it.
        const auto exportWith = [&](const std::vector<int>& ticked) {
            SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
                for (int flag = 1; flag <= 5; ++flag)
                    editor.GetFlagBox(flag)->SetCheck(std::find(ticked.begin(), ticked.end(), flag) != ticked.end());
                CReportDest* dest = editor.GetDestinationEditor()->GetDestination();
                dest->SetDestination(kDestFile);
                dest->SetFileType(kFileText);
                dest->SetPath(CStr::FromUtf8(folder + "/*.TXT"));
                return editor.CanAccept();
            });
            const std::string path = folder + "/SYNTHETIC" + CStr(3746).ToUtf8() + ".TXT";
            std::filesystem::remove(path);
            answers.paths.push_back(samplePath);
            frame->OnCommand(CMainFrameBase::kCmdExport, 0);
            progtest::Settle(loop, 10);
            SetExportOptionsRunner({});
            EXPECT_TRUE(std::filesystem::exists(path)) << "File > Export wrote no " << path;
            return progtest::ReadReportText(path);
        };
        const std::string all = exportWith({1, 2, 3, 4, 5});
        EXPECT_NE(all.find("405.300000"), std::string::npos) << all;
        EXPECT_EQ(all.find("405.300096"), std::string::npos) << "a pressure converted past its measured digits";
        EXPECT_NE(all.find("(mbar)"), std::string::npos);
        EXPECT_EQ(all.find("(mmHg)"), std::string::npos) << "a column still in mmHg";

        // Each option cleared alone: the part it names goes.
        const struct {
            int flag;
            std::string gone; // a text only that option lists
        } options[] = {
            {1, ""},         // part headings: "Sample information" and the others
            {2, "Entry"},    // the sample log's table
            {3, ""},         // the sample's parameters
            {4, "adsorbed"}, // the points' quantity adsorbed
            {5, "dosed"},    // every point's quantity dosed
        };
        for (const auto& o : options) {
            SCOPED_TRACE(o.flag);
            std::vector<int> ticked;
            for (int flag = 1; flag <= 5; ++flag)
                if (flag != o.flag)
                    ticked.push_back(flag);
            const std::string without = exportWith(ticked);
            EXPECT_NE(without, all) << "the option changed nothing";
            test::WriteFileBytes(
                progtest::OutputFile("program_unit_walk_export_without_" + std::to_string(o.flag) + ".TXT"), without);
            if (o.gone.empty())
                continue;
            EXPECT_NE(all.find(o.gone), std::string::npos) << o.gone;
            EXPECT_EQ(without.find(o.gone), std::string::npos) << o.gone << " listed without its option";
        }
        test::WriteFileBytes(progtest::OutputFile("program_unit_walk_export_all.TXT"), all);
        unitDialog->findChild<QAbstractButton*>("632")->click();
        ClickButtonNamed(*unitDialog, "OK");
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// File > Export of a sample's parameters in kPa and mmol/g, its Freundlich
// and Temkin reports ticked with fixed plot ranges: each logarithmic range
// is listed as its graph draws it, the logarithm of the value in the unit
// picked, and names that unit ("ln(kPa)"); the stored ranges are logarithms
// of mmHg and cm3/g STP, which were listed as pressures and quantities.
TEST(ProgramReportUnitWalk, ExportedLogarithmicPlotRangesReadInTheUnitsPicked)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());
        // Stored: log10 P from 1 to 2 (mmHg), log10 Q from 0 to 1 (cm3/g STP),
        // ln P from 2 to 5 (mmHg).
        {
            std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(samplePath)),
                                                                    accessvalue::kEdit);
            ASSERT_TRUE(sample && sample->IsAttached());
            auto* part = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
            ASSERT_NE(part, nullptr);
            CGasAdsReportOpt& options = part->GetOptions();
            ASSERT_TRUE(options.AddSelectedReport(ReportID::kFreundlich));
            ASSERT_TRUE(options.AddSelectedReport(ReportID::kTemkin));
            auto* freundlich = dynamic_cast<CFreundlichReportType*>(
                options.GetReportList().FindReport(ReportID::kFreundlich));
            auto* temkin = dynamic_cast<CTemkinReportType*>(options.GetReportList().FindReport(ReportID::kTemkin));
            ASSERT_TRUE(freundlich && temkin);
            const auto fix = [](CPlotData& plot, CKVPoint low, CKVPoint high) {
                plot.xAuto = plot.yAuto = 0;
                plot.minimum = low;
                plot.maximum = high;
            };
            freundlich->LogPlotItem() = 1;
            fix(freundlich->LogPlot(), {1.0, 0.0}, {2.0, 1.0});
            temkin->ShowTemkinPlot() = 1;
            fix(temkin->TemkinPlot(), {2.0, 10.0}, {5.0, 100.0});
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        QDialog* unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        for (const char* button : {"630", "600"}) // kPa, mmol/g
            unitDialog->findChild<QAbstractButton*>(button)->click();
        ClickButtonNamed(*unitDialog, "OK");
        progtest::Settle(loop);
        ASSERT_EQ(units::GasPressure.GetUnitText(true), CStr(u"kPa"));

        const std::string folder = std::filesystem::path(samplePath).parent_path().string() + "/export";
        os::CreateDirectories(folder);
        SetExportOptionsRunner([&](CExportOptionsEditor& editor) {
            for (int flag = 1; flag <= 5; ++flag)
                editor.GetFlagBox(flag)->SetCheck(flag == 1 || flag == 3); // headings, parameters
            CReportDest* dest = editor.GetDestinationEditor()->GetDestination();
            dest->SetDestination(kDestFile);
            dest->SetFileType(kFileText);
            dest->SetPath(CStr::FromUtf8(folder + "/*.TXT"));
            return editor.CanAccept();
        });
        const std::string path = folder + "/SYNTHETIC" + CStr(3746).ToUtf8() + ".TXT";
        std::filesystem::remove(path);
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdExport, 0);
        progtest::Settle(loop, 10);
        SetExportOptionsRunner({});
        ASSERT_TRUE(std::filesystem::exists(path)) << "File > Export wrote no " << path;
        const std::string text = progtest::ReadReportText(path);
        test::WriteFileBytes(progtest::OutputFile("program_unit_walk_log_ranges.TXT"), text);

        const double lgKPa = std::log10(0.1333223684), lgMmol = std::log10(1.0 / 22.4140);
        const struct {
            const char* unit;
            double low, high;
        } ranges[] = {
            {R"(log\(kPa\))", 1.0 + lgKPa, 2.0 + lgKPa},                                  // Freundlich x
            {R"(log\(mmol/g\))", 0.0 + lgMmol, 1.0 + lgMmol},                             // Freundlich y
            {R"(ln\(kPa\))", 2.0 + std::log(0.1333223684), 5.0 + std::log(0.1333223684)}, // Temkin x
        };
        for (const auto& r : ranges) {
            SCOPED_TRACE(r.unit);
            std::smatch m;
            const std::regex row(std::string(R"((-?[0-9.]+) to (-?[0-9.]+) )") + r.unit);
            ASSERT_TRUE(std::regex_search(text, m, row)) << "no range in that unit:\n" << text.substr(0, 6000);
            EXPECT_NEAR(std::stod(m[1].str()), r.low, 1e-4) << m[0];
            EXPECT_NEAR(std::stod(m[2].str()), r.high, 1e-4) << m[0];
        }

        unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        for (const char* button : {"632", "601"})
            unitDialog->findChild<QAbstractButton*>(button)->click();
        ClickButtonNamed(*unitDialog, "OK");
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// The Report Options tab of a sample frame, read as a user sees it after
// picking other units: every value there has its unit beside it (the logo's
// size in inches, the only bitmap-size unit; the tube diameter in
// millimetres, which no unit choice converts), and the values stay as
// stored.
TEST(ProgramReportUnitWalk, TheReportOptionsPageShowsEveryValueWithItsUnit)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        QDialog* unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        for (const char* button : {"630", "600", "611", "640", "651", "662"})
            unitDialog->findChild<QAbstractButton*>(button)->click();
        ClickButtonNamed(*unitDialog, "OK");
        progtest::Settle(loop);
        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
        ASSERT_NE(pageWidget, nullptr);
        const struct {
            unsigned edit;
            unsigned unit;
            const char* value;
            const char* unitText;
        } fields[] = {
            {CROBaseEditor::kLogoHeight, 1200, "0.250", "in"},
            {CROBaseEditor::kLogoWidth, 1212, "2.000", "in"},
            {CGasAdsReportOptEditor::kTubeDiameter, 11162, "9.53", "mm"},
        };
        for (const auto& f : fields) {
            SCOPED_TRACE(f.edit);
            ui::IControl* edit = page->GetWnd()->FindControl(f.edit);
            ASSERT_NE(edit, nullptr) << "the page shows no such value";
            EXPECT_EQ(edit->GetText().ToUtf8(), f.value);
            auto* unit = pageWidget->findChild<QLabel*>(QString::number(f.unit));
            ASSERT_NE(unit, nullptr) << "the page has no unit beside the value";
            EXPECT_EQ(unit->text().toStdString(), f.unitText);
        }
        unitDialog = progtest::OpenUnitsDialog(*frame, loop);
        ASSERT_NE(unitDialog, nullptr);
        for (const char* button : {"632", "601", "610", "641", "650", "661"})
            unitDialog->findChild<QAbstractButton*>(button)->click();
        ClickButtonNamed(*unitDialog, "OK");
        progtest::Settle(loop);
    });
    EXPECT_EQ(code, 0);
}
