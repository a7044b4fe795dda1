// A new user's first day, on a fresh data root, started as main starts the
// program with the demonstration unit: the shipped nitrogen, its gas-
// property table, the BET conditions and the default sample are there;
// File > New Sample, description and mass typed, File > Save, File > Close;
// Unit 1 > Standard Analysis with the sample on port 1 and Start; while the
// analysis holds the file, File > Open says so; the run finishes; File >
// Report shows the isotherm and the BET report over every point, and the
// report frame prints to a PDF file; File > Exit with the analysis window
// still open ends the program cleanly. And every way out of the program
// with an analysis window open, running or finished, ends it cleanly: the
// busy question is asked while the analysis runs (the simulated analyzer's
// point interval makes it last) once the frames' save questions were
// answered, No keeps the program, and Yes closes it.

#include "support/ProgramTestLoop.h"
#include "ProgramUnitSupport.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisState.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "app/CDocFrame.h"
#include "app/model/ShippedDocuments.h"
#include "collected/CGasAdsCollectedData.h"
#include "collected/IsothermReduction.h"
#include "collected/PoSources.h"
#include "calc/CNumBETCalculation.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/WindowsLibraries.h"
#include "foundation/CFormat.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfigBase.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Painting.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"

#include <QDialog>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own: the suite's files are compiled as one unit.
namespace firstday {

constexpr unsigned kDescriptionEdit = 1012;
constexpr unsigned kMassEdit = 241;
constexpr unsigned kConditionsCombo = 10005;
constexpr unsigned kReportOptionsCombo = 10009;
constexpr int kTextBusyQuestion = 1988;
constexpr int kTextHeldByAnalysis = 2658;

std::string Box(int text)
{
    return CStr(text).ToUtf8();
}

// Unit 1 > Standard Analysis, the sample on port 1 (Browse), Start; the
// analysis window's page, or null.
CAnalysisPageView* StartAnalysis(progtest::CDialogAnswers& answers, os::CTestEventLoop& loop,
                                 CInstrumentSystem5130& system, const std::string& samplePath)
{
    CMainFrameBase* frame = GetMainFrameBase();
    frame->OnCommand(static_cast<unsigned>(system.GetConfig()->GetCommandBase() + 30), 0);
    progtest::Settle(loop, 10);
    CAnalysisController* port = progtest::StandardAnalysisPort(system);
    auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
    auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
    EXPECT_NE(page, nullptr) << "Unit 1 > Standard Analysis opened no analysis window";
    if (!page)
        return nullptr;
    answers.paths.push_back(samplePath);
    zEvent browse;
    browse.id = CAnalysisPageView::kBrowseBase + 0;
    page->GetWnd()->FindControl(browse.id)->Click();
    progtest::Settle(loop);
    EXPECT_TRUE(page->IsNextEnabled()) << "the sample on port 1 lets Start go";
    page->OnNext();
    progtest::Settle(loop);
    EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
        << page->GetMessageText().ToUtf8() << " " << answers.ShownBoxes();
    return page;
}

// Steps the loop (steps of stepMs) until the port's wizard leaves the
// running state; true when it reached the review.
bool RunToReview(os::CTestEventLoop& loop, CAnalysisController& port, int stepMs = 100)
{
    for (int step = 0; step < 3000 && port.GetWizard().GetStateId() == CAnalysisWizard::kStateRunning; ++step) {
        loop.Advance(stepMs);
        ui::ProcessEvents();
    }
    return port.GetWizard().GetStateId() == CAnalysisWizard::kStateReview;
}

// A sample made from the default sample, saved in the samples folder
// (what File > New Sample and File > Save make, without the windows).
std::string MakeNewSample(const char* name)
{
    CFileSubsystem* files = GetFileSubsystem();
    const CStr folder = files ? files->GetSelectorInfo(1).GetFolder() : CStr();
    os::CreateDirectories(folder.ToUtf8());
    const CFileSpec path(folder + CStr::FromUtf8(name));
    std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAdsSample::kTypeCode, path, accessvalue::kEdit,
                                                                   0);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    EXPECT_NE(sample, nullptr);
    if (!sample)
        return {};
    sample->GetInfo()->GetSampleMass().SampleMass = 1.0;
    EXPECT_TRUE(sample->SaveAs(CFileSpec()));
    return path.GetFullPath().ToUtf8();
}

// The quantities adsorbed of the sample at path, as opening it reduces them,
// against the dose less the gas in the free space: the cold part of the
// analysis free space at the bath temperature, the rest at the ambient
// temperature, each with nitrogen's compressibility there (the shipped
// table's own rule, Z = 1 - 6.2e-5 (77.35 / T)^3 P), not a value the
// cryogenic columns extrapolate to room temperature.
void CheckQuantitiesAdsorbed(const std::string& path)
{
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(path)), accessvalue::kRead);
    ASSERT_TRUE(sample && sample->IsAttached());
    auto* data = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(CIsothermReduction(*data, data->GetReductionInputs(false)).Rule(), EAdsorptionRule::Compressibility);
    ASSERT_EQ(data->GetCompressibilityContainer().GetAdsorbedPhaseCorrection(), 0);
    const std::shared_ptr<CPoAndT> po = data->GetPoAndT().GetPoSource();
    ASSERT_TRUE(po);
    double ambient = 0.0;
    double analysis = 0.0;
    ASSERT_TRUE(data->GetFreeSpaces(ambient, analysis));
    const double warm = po->GetAmbientTemperature();
    const double cold = po->GetAnalysisTemperature();
    ASSERT_GT(warm - cold, 100.0);
    const double coldPart = std::clamp((analysis - ambient) / (1.0 - cold / warm), 0.0, analysis);
    ASSERT_LT(coldPart, analysis) << "no free space at the ambient temperature to check";
    const auto z = [](double p, double t) { return 1.0 - 6.2e-5 * std::pow(77.35 / t, 3) * p; };
    const double mass = data->GetSampleInformation()->GetMass();
    const CGasCollPressTable& rows = data->GetPressureTable();
    ASSERT_GT(rows.GetCount(), 0);
    for (std::uint16_t i = 0; i < rows.GetCount(); ++i) {
        const CPressureData& row = rows.GetAt(i);
        const double p = row.ValueAtConst(0);
        const double gas = p / 760.0 * ((analysis - coldPart) / z(p, warm) + coldPart / z(p, cold));
        EXPECT_NEAR(row.ValueAtConst(4), (row.ValueAtConst(2) - gas) / mass, 1e-3)
            << "point " << i << ", " << p << " mmHg";
    }
}

// The BET area of the engine over every point of the isotherm plot's data
// in the report text (the points the reports were made from).
double BetAreaOverEveryPoint(const std::string& text, std::size_t& points)
{
    const std::string heading = "Relative Pressure (P/Po)\tQuantity Adsorbed";
    const std::size_t at = text.find(heading);
    std::vector<double> x, q;
    if (at != std::string::npos) {
        std::istringstream rows(text.substr(text.find('\n', at) + 1));
        double a = 0.0, b = 0.0;
        while (rows >> a >> b) {
            x.push_back(a);
            q.push_back(b);
        }
    }
    points = x.size();
    const auto n = static_cast<std::uint32_t>(x.size());
    SBETInput in;
    in.relativePressures = CNumVector<double>(n);
    in.quantities = CNumVector<double>(n);
    in.pointFlags = CNumVector<unsigned short>(n);
    in.crossSectionalArea = 0.162;
    for (std::uint32_t i = 0; i < n; ++i) {
        in.relativePressures[i] = x[i];
        in.quantities[i] = q[i];
        in.pointFlags[i] = CNumBETCalculation::kFlagSelected | CNumBETCalculation::kFlagFit;
    }
    return CNumBETCalculation(in).surfaceArea;
}

// What a fresh data root holds once the program has started in it.
void CheckShippedDocuments()
{
    const std::string root = os::GetDataRoot();
    // The gas-property table as shipped: nitrogen at 77.35 K boils near
    // 760 mmHg and is a little less than ideal there.
    CGasCompressibilityTable table;
    EXPECT_EQ(table.LoadFile(CStr::FromUtf8(root + "/param/N2.FPI")), CGasCompressibilityTable::kOk);
    double po = 0.0;
    EXPECT_TRUE(table.GetSaturationPressure(po, 77.35, false));
    EXPECT_NEAR(po, 760.0, 1.0);
    EXPECT_NEAR(table.GetZAt(760.0, 77.35), 1.0 - 6.2e-5 * 760.0, 1e-4);
    // The reduction asks Z of the warm part of the free space at room
    // temperature: nitrogen is all but ideal there (Z = 0.9997 at one
    // atmosphere), not the value a cryogenic table extrapolates to.
    for (const double ambient : {293.15, 298.0, 308.0})
        EXPECT_NEAR(table.GetZAt(760.0, ambient), 1.0 - 6.2e-5 * std::pow(77.35 / ambient, 3) * 760.0, 2e-5)
            << ambient << " K";
    // ... while the saturation curve still reaches the critical point.
    double bath = 0.0;
    EXPECT_TRUE(table.GetSaturationTemperature(bath, 20000.0, false));
    EXPECT_NEAR(bath, -704.186 / (std::log(20000.0) - 15.7368), 0.05);
    EXPECT_NEAR(table.GetLiquidMolarVolume(77.35), 34.67, 1e-6);

    // The adsorptive file a new sample finds by its short name.
    auto adsorptive = CreateDocumentForKind(CAdsorptiveDataSubset::kAdsorptiveFileType,
                                            CFileSpec(CStr::FromUtf8(root + "/param/N2.ADP")), accessvalue::kRead, 0);
    auto* n2 = dynamic_cast<CAdsorptiveDataSubset*>(adsorptive.get());
    EXPECT_TRUE(n2 && n2->IsAttached());
    if (n2) {
        EXPECT_EQ(n2->GetAdsorptiveName(), u"N2"_s);
        EXPECT_EQ(n2->GetDescription(), CStr(41520));
        EXPECT_FALSE(n2->GetCompressibilityTable().IsEmpty());
    }
    adsorptive.reset();

    // The conditions file and the default sample: nitrogen over the six
    // BET targets, Po entered; the sample selects the isotherm and BET.
    auto conditionsFile = CreateDocumentForKind(
        CGasAdsAnalysisCond::kType, CFileSpec(CStr::FromUtf8(root + "/param/N2-BET.ANC")), accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(GetFileSubsystem()->GetDefaultDocument(0));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetFileSpec().GetFileName(), u"porosa.SMP"_s);
    for (auto* c : {dynamic_cast<CGasAdsAnalysisCond*>(conditionsFile.get()),
                    dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions())}) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetDescription(), CStr(41521));
        EXPECT_EQ(c->analysisAdsorptive.GetAdsorptiveName(), u"N2"_s);
        EXPECT_FALSE(c->analysisAdsorptive.GetCompressibilityTable().IsEmpty());
        EXPECT_EQ(c->collectionType, CGasAdsAnalysisCond::kByTargetTable);
        ASSERT_EQ(c->targetTable.GetCount(), 6);
        EXPECT_DOUBLE_EQ(c->targetTable.GetAt(5).ValueAtConst(1), 0.30);
        EXPECT_EQ(c->poAndT.PoType, PoEntered);
        EXPECT_DOUBLE_EQ(c->poAndT.enteredPo.GetValue(), 760.0);
    }
    auto* options = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->GetOptions().IsReportSelected(ReportID::kIsotherm));
    EXPECT_TRUE(options->GetOptions().IsReportSelected(ReportID::kBET));
}

TEST(ProgramFirstDay, AFreshDataRootShipsNitrogenBetConditionsAndADefaultSampleThatReportsIsothermAndBet)
{
    test::TempDir fresh("porosa-first-day-root");
    const int code = progtest::RunWithDemoUnit(fresh.Path(), "", [&](os::CTestEventLoop&, CInstrumentSystem5130&) {
        CheckShippedDocuments();
        return GetMainFrameBase()->OnClose() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);

    // A second start on the same root: the root is not fresh any more, and
    // what it holds stays as it is (a changed table is not replaced, a
    // deleted conditions file does not come back).
    const std::string table = fresh.Path() + "/param/N2.FPI";
    ASSERT_TRUE(test::WriteFileBytes(table, "FPIv7\n# the user's own table\n"));
    ASSERT_TRUE(os::RemoveFile(fresh.Path() + "/param/N2-BET.ANC"));
    const int again = progtest::RunWithDemoUnit(fresh.Path(), "", [&](os::CTestEventLoop&, CInstrumentSystem5130&) {
        return GetMainFrameBase()->OnClose() ? 0 : 1;
    });
    EXPECT_EQ(again, 0);
    EXPECT_EQ(test::ReadFileBytes(table), "FPIv7\n# the user's own table\n");
    EXPECT_FALSE(std::filesystem::exists(fresh.Path() + "/param/N2-BET.ANC"));
}

TEST(ProgramFirstDay, NewSampleAnalysedOnUnitOneReportsIsothermAndBetOverEveryPointAndExitsCleanly)
{
    test::TempDir fresh("porosa-first-day-journey");
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunWithDemoUnit(
        fresh.Path(), "", [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
            CMainFrameBase* frame = GetMainFrameBase();
            ui::IMainWindow* main = ui::GetMainWindow();
            if (!frame || !main)
                return PROGTEST_STOP("where !frame || !main");

            // File > New Sample; description and mass typed.
            frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
            progtest::Settle(loop);
            auto* docFrame = frame->GetContainers().empty() ? nullptr
                                                            : dynamic_cast<CDocFrame*>(frame->GetContainers().back());
            auto* sample = docFrame ? dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame)) : nullptr;
            EXPECT_NE(sample, nullptr) << "File > New Sample opened no frame";
            if (!sample || !docFrame->GetCurrentView())
                return PROGTEST_STOP("where !sample || !docFrame->GetCurrentView()");
            const CFileSpec path = sample->GetFileSpec();
            ui::IWindow* editor = docFrame->GetCurrentView()->GetWnd();
            for (const auto& [id, text] :
                 {std::pair{kDescriptionEdit, u"Alumina, first day"_s}, std::pair{kMassEdit, u"0.5000"_s}}) {
                ui::IControl* c = editor ? editor->FindControl(id) : nullptr;
                EXPECT_NE(c, nullptr) << id;
                if (!c)
                    return PROGTEST_STOP("where !c");
                c->SendFocus(true);
                c->ReplaceTextAsUser(text);
                c->SendFocus(false);
            }
            // The simple view's conditions combo shows the shipped conditions,
            // listed from the parameter folder; its Browse opens there, and
            // Cancel leaves the conditions chosen.
            ui::IControl* combo = editor->FindControl(kConditionsCombo);
            EXPECT_NE(combo, nullptr);
            if (combo) {
                bool listed = false;
                for (int i = 0; i < combo->GetItemCount(); ++i)
                    listed = listed || combo->GetItemText(i) == CStr(41521);
                EXPECT_TRUE(listed) << "the conditions combo lists the shipped conditions file";
                EXPECT_EQ(combo->GetText(), CStr(41521));
                combo->ChooseItem(combo->GetItemCount() - 1);
                progtest::Settle(loop);
                EXPECT_FALSE(answers.folders.empty()) << "Browse opened no file dialog";
                if (!answers.folders.empty()) {
                    // The conditions are kept in a library: the dialog starts
                    // in it and shows its default save folder.
                    std::string shown = answers.folders.back();
                    SLibraryContent library;
                    CStr why;
                    EXPECT_TRUE(ReadLibraryFile(CFileSpec(CStr::FromUtf8(shown)), library, why)) << shown;
                    shown = library.GetDefaultSaveFolder().ToUtf8();
                    EXPECT_EQ(std::filesystem::path(shown).lexically_normal(),
                              std::filesystem::path(os::GetDataRoot() + "/param/").lexically_normal());
                }
                EXPECT_EQ(combo->GetText(), CStr(41521)) << "Cancel keeps the chosen conditions";
            }
            // A file combo whose folder holds no file of its kind (no report
            // options file ships) shows no choice rather than Browse as one.
            if (ui::IControl* reports = editor->FindControl(kReportOptionsCombo)) {
                const int shown = reports->GetCurSel();
                EXPECT_TRUE(shown < 0 || reports->GetItemText(shown).Find(CStr(2840)) == -1)
                    << reports->GetItemText(shown).ToUtf8();
            }
            progtest::Settle(loop);
            main->SaveImage(progtest::OutputFile("program_first_day_1_new_sample.png"));

            // File > Save saves (no file dialog), File > Close.
            const std::size_t dialogs = answers.folders.size();
            frame->OnCommand(CMainFrameBase::kCmdSave, 0);
            progtest::Settle(loop);
            EXPECT_TRUE(path.FileExists()) << "File > Save wrote no file " << answers.ShownBoxes();
            EXPECT_EQ(answers.folders.size(), dialogs) << "File > Save opened a file dialog";
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();

            // Unit 1 > Standard Analysis, the sample on port 1, Start.
            const std::string samplePath = path.GetFullPath().ToUtf8();
            CAnalysisPageView* page = StartAnalysis(answers, loop, system, samplePath);
            CAnalysisController* port = progtest::StandardAnalysisPort(system);
            if (!page || !port)
                return PROGTEST_STOP("where !page || !port");
            auto* window = dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame());
            window->GetWindow()->SaveImage(progtest::OutputFile("program_first_day_2_analysis_started.png"));

            // While the analysis runs, File > Open shows the sample in its
            // frame (the run writes only what it measures); closed again.
            answers.boxes.clear();
            answers.paths.push_back(samplePath);
            frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
            progtest::Settle(loop);
            EXPECT_NE(frame->FindContainerByFile(path), nullptr) << "shown: " << answers.ShownBoxes();
            EXPECT_EQ(
                answers.ShownBoxes().find((FormatFromResource(kTextHeldByAnalysis) % path.GetFullPath()).StrUtf8()),
                std::string::npos);
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            answers.boxes.clear();

            // The run finishes with its six points.
            EXPECT_TRUE(RunToReview(loop, *port)) << "the port finishes and the review shows";
            progtest::Settle(loop);
            EXPECT_NE(page->GetStateText(0).ToUtf8().find("6 points"), std::string::npos)
                << page->GetStateText(0).ToUtf8();
            ui::RepaintWindow(window->GetWindow());
            ui::ProcessEvents();
            window->GetWindow()->SaveImage(progtest::OutputFile("program_first_day_3_analysis_finished.png"));

            // File > Report: the isotherm and BET, the BET over every point.
            answers.paths.push_back(samplePath);
            frame->OnCommand(CMainFrameBase::kCmdReport, 0);
            progtest::Settle(loop, 10);
            EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
            EXPECT_FALSE(GetOpenReportFrames().empty()) << "File > Report opened no report frame";
            if (GetOpenReportFrames().empty())
                return PROGTEST_STOP("where GetOpenReportFrames().empty()");
            CReportFrameWin* report = GetOpenReportFrames().back();
            std::vector<std::string> names;
            for (std::size_t i = 0; i < report->GetDocument()->GetReportCount(); ++i)
                names.push_back(report->GetDocument()->GetReportAt(i)->GetName().ToUtf8());
            const auto has = [&](const char* part) {
                return std::any_of(names.begin(), names.end(),
                                   [&](const std::string& n) { return n.find(part) != std::string::npos; });
            };
            EXPECT_TRUE(has("Isotherm") && has("BET")) << names.size();
            QWidget* reportWindow = report->GetOuterWindow();
            reportWindow->repaint();
            ui::ProcessEvents();
            reportWindow->grab().save(QString::fromStdString(progtest::OutputFile("program_first_day_4_report.png")));
            const std::string text = progtest::OutputFile("program_first_day_report.TXT");
            EXPECT_TRUE(report->SaveReportsAs(CStr::FromUtf8(text)));
            std::size_t points = 0;
            const std::string written = progtest::ReadReportText(text);
            const double expected = BetAreaOverEveryPoint(written, points);
            EXPECT_EQ(points, 6u) << "the isotherm holds the six points";
            EXPECT_GT(expected, 0.0);
            EXPECT_NEAR(progtest::NumberAfter(written, "BET Surface Area:"), expected, 1e-4 * expected)
                << "the BET report fits every point, the one measured at 0.30 included";
            CheckQuantitiesAdsorbed(samplePath);

            // Printed to a PDF file: pages that pdftoppm renders.
            const std::string pdf = progtest::OutputFile("program_first_day_report.PDF");
            std::filesystem::remove(pdf);
            EXPECT_TRUE(report->SaveReportsAs(CStr::FromUtf8(pdf)));
            const std::string pages = progtest::OutputFile("program_first_day_5_report_page");
            EXPECT_EQ(std::system(("pdftoppm -r 50 -png -f 1 -l 8 '" + pdf + "' '" + pages + "'").c_str()), 0);

            // File > Exit with the analysis window still open.
            main->SaveImage(progtest::OutputFile("program_first_day_6_before_exit.png"));
            EXPECT_NE(port->GetFrame(), nullptr) << "the analysis window is still open";
            answers.AnswerNoFromNowOn();
            ran = true;
            frame->OnCommand(CMainFrameBase::kCmdExit, 0);
            return 0;
        });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(progtest::HasCrashReport(fresh.Path()));
}

// Every way out with an analysis window open: File > Exit and the main
// window's close box, with the analysis running or finished. While it runs
// the busy question comes; No keeps the program, Yes closes it.
TEST(ProgramFirstDay, EveryWayOutWithAnAnalysisWindowOpenEndsTheProgramCleanly)
{
    enum class EWay { ExitCommand, CloseBox };
    const struct {
        EWay way;
        bool running;
        const char* name;
    } cases[] = {
        {EWay::ExitCommand, true, "File > Exit while it runs"},
        {EWay::CloseBox, true, "the close box while it runs"},
        {EWay::ExitCommand, false, "File > Exit after it finished"},
        {EWay::CloseBox, false, "the close box after it finished"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir fresh("porosa-first-day-exit");
        progtest::CDialogAnswers answers;
        int busyQuestions = 0;
        bool answerYes = false;
        // The questions in the order asked: "busy" or "save" (the frame's
        // "Save the changes to ...?"), each answered No but the busy
        // question once answerYes is set.
        std::vector<std::string> asked;
        const std::string saveQuestion = CStr(CDocFrame::kTextSaveChanges).ToUtf8().substr(0, 12);
        answers.handler = [&](QDialog& d) {
            std::string text;
            for (const QLabel* label : d.findChildren<QLabel*>())
                text += label->text().toStdString();
            const bool busy = text.find(Box(kTextBusyQuestion)) != std::string::npos;
            busyQuestions += busy ? 1 : 0;
            if (busy || text.find(saveQuestion) != std::string::npos)
                asked.push_back(busy ? "busy" : "save");
            const char* answer = busy && answerYes ? "Yes" : "No";
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == answer) {
                    b->click();
                    return true;
                }
            return false;
        };
        bool closed = false;
        // A point a minute: six points take five minutes of the program's clock.
        const int code = progtest::RunWithDemoUnit(
            fresh.Path(), "DemoPointInterval=60000\n", [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
                const std::string samplePath = MakeNewSample("EXIT.SMP");
                CAnalysisPageView* page = StartAnalysis(answers, loop, system, samplePath);
                CAnalysisController* port = progtest::StandardAnalysisPort(system);
                if (!page || !port)
                    return PROGTEST_STOP("where !page || !port");
                if (c.running) {
                    loop.Advance(5000);
                    progtest::Settle(loop);
                    EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
                        << "with a point a minute the analysis still runs";
                } else {
                    EXPECT_TRUE(RunToReview(loop, *port, 500)) << "six points a minute apart end within 25 minutes";
                }
                // A sample frame with an edit not saved.
                GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdNewSample, 0);
                progtest::Settle(loop);
                auto* edited = dynamic_cast<CDocFrame*>(
                    GetMainFrameBase()->GetContainers().empty() ? nullptr : GetMainFrameBase()->GetContainers().back());
                ui::IControl* description = edited && edited->GetCurrentView()
                                                ? edited->GetCurrentView()->GetWnd()->FindControl(kDescriptionEdit)
                                                : nullptr;
                EXPECT_NE(description, nullptr) << "File > New Sample opened no frame";
                if (!description)
                    return PROGTEST_STOP("where !description");
                description->SendFocus(true);
                description->ReplaceTextAsUser(u"Edited before Exit"_s);
                description->SendFocus(false);
                auto tryToLeave = [&] {
                    if (c.way == EWay::ExitCommand)
                        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdExit, 0);
                    else
                        static_cast<QWidget*>(ui::GetMainWindow()->GetNativeHandle())->close();
                    progtest::Settle(loop);
                };
                if (c.running) {
                    // No keeps the program and the analysis.
                    tryToLeave();
                    EXPECT_EQ(busyQuestions, 1) << "the busy question is asked";
                    EXPECT_NE(ui::GetMainWindow(), nullptr);
                    EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning);
                    // Asked before any frame: its No keeps the program with
                    // the edited frame and its edit as they were.
                    EXPECT_EQ(asked, (std::vector<std::string>{"busy"})) << answers.ShownBoxes();
                    const auto& open = GetMainFrameBase()->GetContainers();
                    const bool stayed = std::find(open.begin(), open.end(), edited) != open.end();
                    EXPECT_TRUE(stayed) << "the frame was closed and its edit dropped";
                    if (stayed)
                        EXPECT_EQ(description->GetText(), u"Edited before Exit"_s) << "the edit was dropped";
                    answerYes = true;
                }
                tryToLeave();
                closed = true;
                return 0;
            });
        EXPECT_TRUE(closed);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(busyQuestions, c.running ? 2 : 0) << answers.ShownBoxes();
        // The busy question: No; at the second attempt Yes, then the
        // frame's save question (No).
        const std::vector<std::string> expected = c.running ? std::vector<std::string>{"busy", "busy", "save"}
                                                            : std::vector<std::string>{"save"};
        EXPECT_EQ(asked, expected) << answers.ShownBoxes();
        EXPECT_FALSE(progtest::HasCrashReport(fresh.Path()));
    }
}

} // namespace firstday
