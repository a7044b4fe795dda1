// An analysis the way users run it, on a fresh data root with the
// demonstration unit, started as main starts the program: the new sample's
// frame left open while the sample is chosen, started, measured and
// reported; a frame with unsaved changes asked before its file is chosen; a
// second analysis of a measured sample; a sample copied in from another
// data root analysed and exported; a sample made with New on the port's row
// and one opened with Edit there, each started. No run may leave a crash report in the
// data root's Log folder.

#include "support/ProgramTestLoop.h"
#include "ProgramAnalysisSupport.h"
#include "ProgramSampleSupport.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisState.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "analysis_ui/CAnalysisTabsView.h"
#include "analysis_ui/CLiveGraphStatusView.h"
#include "forms/CWizzardButtonView.h"
#include "analysis_ui/CGasSelectSamplesSubEditor.h"
#include "app/CDocFrame.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/CGasAdsFreespace.h"
#include "forms/CKVButtonField.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Painting.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"
#include "sample_ui/CMassFieldsSubEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A namespace of its own: the suite's files are compiled as one unit.
namespace sampleframes {

constexpr unsigned kDescriptionEdit = 1012;
constexpr unsigned kMassEdit = 241;
constexpr int kTextNotExported = 38978;

// Types into a control of the frame's current view as the user does.
void TypeInto(CDocFrame& frame, unsigned id, const CStr& text)
{
    ui::IWindow* view = frame.GetCurrentView() ? frame.GetCurrentView()->GetWnd() : nullptr;
    ui::IControl* c = view ? view->FindControl(id) : nullptr;
    ASSERT_NE(c, nullptr) << "no control " << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(text);
    c->SendFocus(false);
}

// A new sample's description (unless empty) and a mass of 0.5 g typed into
// its frame, then the frame's Save.
void TypeAndSave(CDocFrame& frame, os::CTestEventLoop& loop, const CStr& description)
{
    if (!description.IsEmpty())
        TypeInto(frame, kDescriptionEdit, description);
    TypeInto(frame, kMassEdit, u"0.5000"_s);
    frame.GetSaveButton()->GetWnd()->Click();
    progtest::Settle(loop);
}

// A journey on a fresh data root (named rootName) with the demonstration
// unit: job runs with unit 1 up and answers 0 once its walk is done (else
// the stop that ended it); every question is then answered No and File >
// Exit ends the program, which must close with 0 and leave no crash report.
void RunSampleJourney(const char* rootName, progtest::CDialogAnswers& answers,
                      const std::function<int(os::CTestEventLoop&, CInstrumentSystem5130&)>& job)
{
    test::TempDir fresh(rootName);
    bool ran = false;
    const int code = progtest::RunWithDemoUnit(fresh.Path(), "",
                                               [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
                                                   if (const int stopped = job(loop, system))
                                                       return stopped;
                                                   answers.AnswerNoFromNowOn();
                                                   ran = true;
                                                   GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdExit, 0);
                                                   return 0;
                                               });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(progtest::HasCrashReport(fresh.Path())) << "a crash report in the data root's Log folder";
}

// File > New Sample, description and mass typed, the frame's Save: the
// frame (left open), or null.
CDocFrame* NewSavedSample(os::CTestEventLoop& loop, const CStr& description)
{
    CMainFrameBase* frame = GetMainFrameBase();
    frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
    progtest::Settle(loop);
    auto* docFrame = frame->GetContainers().empty() ? nullptr : dynamic_cast<CDocFrame*>(frame->GetContainers().back());
    EXPECT_NE(docFrame, nullptr) << "File > New Sample opened no frame";
    if (!docFrame)
        return nullptr;
    TypeAndSave(*docFrame, loop, description);
    EXPECT_TRUE(frame->GetDocumentOf(docFrame)->GetFileSpec().FileExists()) << "the frame's Save wrote no file";
    return docFrame;
}

CDocFrame* FrameOf(const std::string& path)
{
    return dynamic_cast<CDocFrame*>(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
}

// Unit 1 > Standard Analysis: the window's page, or null.
CAnalysisPageView* OpenStandardAnalysis(os::CTestEventLoop& loop, CInstrumentSystem5130& system)
{
    progtest::RunUnitCommand(loop, system, progtest::kStandardAnalysisCommand);
    CAnalysisController* port = progtest::StandardAnalysisPort(system);
    auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
    auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
    EXPECT_NE(page, nullptr) << "Unit 1 > Standard Analysis opened no analysis window";
    return page;
}

bool RunToReview(os::CTestEventLoop& loop, CAnalysisController& port)
{
    progtest::StepWhileRunning(loop, port.GetWizard(), 3000);
    return port.GetWizard().GetStateId() == CAnalysisWizard::kStateReview;
}

// File > Report of the file: the report frames it opened.
std::size_t ReportFile(progtest::CDialogAnswers& answers, os::CTestEventLoop& loop, const std::string& path)
{
    const std::size_t before = GetOpenReportFrames().size();
    answers.paths.push_back(path);
    GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdReport, 0);
    progtest::Settle(loop, 10);
    return GetOpenReportFrames().size() - before;
}

// Answers a "save the changes?" question with the button of that text.
std::function<bool(QDialog&)> AnswerSaveQuestion(const char* button, int& asked)
{
    // The question's words before the file's name.
    const std::string question = CStr(CDocFrame::kTextSaveChanges).ToUtf8().substr(0, 12);
    return [button, &asked, question](QDialog& d) {
        std::string text;
        for (const QLabel* label : d.findChildren<QLabel*>())
            text += label->text().toStdString();
        if (text.find(question) == std::string::npos)
            return false;
        ++asked;
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == button) {
                b->click();
                return true;
            }
        return false;
    };
}

// The new sample's frame left open after its Save (or closed and opened
// again with File > Open) while its file is chosen on port 1: the frame,
// having nothing unsaved, closes and the port reads the file; Start, the
// run and File > Report of the measured file follow. A second analysis of
// the same, now measured, sample is refused with the path named, and the
// file still reports.
TEST(ProgramSampleFramesAnalysis, ASampleFrameLeftOpenWhileItsFileIsAnalysedAndReported)
{
    const struct {
        bool reopened;
        const char* name;
    } cases[] = {
        {false, "the frame left open after its Save"},
        {true, "the frame closed and opened again with File > Open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        progtest::CDialogAnswers answers;
        RunSampleJourney(
            "porosa-journey-open-frame", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
                CDocFrame* docFrame = NewSavedSample(loop, u"Alumina left open"_s);
                if (!docFrame)
                    return PROGTEST_STOP("where !docFrame");
                const std::string path =
                    GetMainFrameBase()->GetDocumentOf(docFrame)->GetFileSpec().GetFullPath().ToUtf8();
                if (c.reopened) {
                    GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
                    progtest::Settle(loop);
                    answers.paths.push_back(path);
                    GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
                    progtest::Settle(loop);
                    EXPECT_NE(FrameOf(path), nullptr) << "File > Open opened no frame " << answers.ShownBoxes();
                }
                CAnalysisPageView* page = OpenStandardAnalysis(loop, system);
                CAnalysisController* port = progtest::StandardAnalysisPort(system);
                if (!page || !port)
                    return PROGTEST_STOP("where !page || !port");
                progtest::BrowseOnPort(answers, loop, *page, 0, path);
                EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
                EXPECT_TRUE(page->IsNextEnabled()) << "the sample on port 1 lets Start go";
                EXPECT_EQ(FrameOf(path), nullptr) << "choosing the file closes its frame";
                page->OnNext();
                progtest::Settle(loop);
                EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
                    << page->GetMessageText().ToUtf8() << " " << answers.ShownBoxes();
                EXPECT_TRUE(RunToReview(loop, *port)) << "the run finishes " << answers.ShownBoxes();
                progtest::Settle(loop);
                EXPECT_NE(page->GetStateText(0).ToUtf8().find("6 points"), std::string::npos)
                    << page->GetStateText(0).ToUtf8();

                EXPECT_EQ(ReportFile(answers, loop, path), 1u)
                    << "File > Report opened no report " << answers.ShownBoxes();
                EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();

                // A second analysis of the measured sample: Next to the
                // selection, the same file again.
                page->OnNext();
                progtest::Settle(loop);
                EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
                answers.boxes.clear();
                progtest::BrowseOnPort(answers, loop, *page, 0, path);
                // Refused with its cause: analysed already, and what to do.
                const std::string refused = (FormatFromResource(CGasAnalysisSamplesData::kTextAnalysedAlready) %
                                             CFileSpec(CStr::FromUtf8(path)).GetFileName())
                                                .StrUtf8();
                EXPECT_NE(answers.ShownBoxes().find(refused), std::string::npos) << answers.ShownBoxes();
                EXPECT_FALSE(page->IsNextEnabled()) << "a measured sample is not measured over again";
                EXPECT_EQ(ReportFile(answers, loop, path), 1u) << "the measured file still reports";

                return 0;
            });
    }
}

// File > Open of the sample a run is measuring opens its frame: the
// description typed and the frame's Save: the run takes the saved file up
// and goes on; the frame, left open, follows the run's points to its end;
// the file ends with every point, the edit and the status "measured".
TEST(ProgramSampleFramesAnalysis, ASampleARunMeasuresOpensEditsAndSavesWhileTheRunKeepsEveryPoint)
{
    progtest::CDialogAnswers answers;
    RunSampleJourney(
        "porosa-journey-open-running", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
            CDocFrame* docFrame = NewSavedSample(loop, u"Alumina measured"_s);
            if (!docFrame)
                return PROGTEST_STOP("where !docFrame");
            const std::string path = GetMainFrameBase()->GetDocumentOf(docFrame)->GetFileSpec().GetFullPath().ToUtf8();
            CAnalysisPageView* page = OpenStandardAnalysis(loop, system);
            CAnalysisController* port = progtest::StandardAnalysisPort(system);
            if (!page || !port)
                return PROGTEST_STOP("where !page || !port");
            progtest::BrowseOnPort(answers, loop, *page, 0, path);
            page->OnNext();
            progtest::Settle(loop);
            if (port->GetWizard().GetStateId() != CAnalysisWizard::kStateRunning)
                return PROGTEST_STOP("the run did not start");

            answers.boxes.clear();
            answers.paths.push_back(path);
            GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
            progtest::Settle(loop);
            CDocFrame* running = FrameOf(path);
            EXPECT_NE(running, nullptr) << "the running sample opens " << answers.ShownBoxes();
            if (!running)
                return PROGTEST_STOP("where !running");
            ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_running_sample_frame.png"));
            TypeInto(*running, kDescriptionEdit, u"Alumina, edited while measured"_s);
            running->GetSaveButton()->GetWnd()->Click();
            progtest::Settle(loop);
            EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
            const auto held = port->GetWizard().GetSamplesData()->GetGasSample(0);
            EXPECT_EQ(held ? held->GetDescription() : CStr(), u"Alumina, edited while measured"_s)
                << "the run took the saved file up";

            EXPECT_TRUE(RunToReview(loop, *port)) << "the run finishes " << answers.ShownBoxes();
            progtest::Settle(loop);
            EXPECT_NE(page->GetStateText(0).ToUtf8().find("6 points"), std::string::npos)
                << page->GetStateText(0).ToUtf8();
            std::unique_ptr<CCoordSubset> stored = CreateDocumentForKind(
                CGasAnalysisSamplesData::kSampleKind, CFileSpec(CStr::FromUtf8(path)), accessvalue::kRead, 0);
            auto* sample = dynamic_cast<CGasAdsSample*>(stored.get());
            CGasAdsCollectedData* data = sample ? AnalysisCollectedOf(*sample) : nullptr;
            if (!data)
                return PROGTEST_STOP("where !data (the measured file did not open)");
            EXPECT_EQ(data->GetPressureTable().GetCount(), 6u);
            EXPECT_EQ(sample->GetStatus(), CAnalysisState::kStatusCollected);
            EXPECT_EQ(sample->GetDescription(), u"Alumina, edited while measured"_s);
            stored.reset();
            auto* shown = dynamic_cast<CGasAdsSample*>(GetMainFrameBase()->GetDocumentOf(running));
            CGasAdsCollectedData* followed = shown ? AnalysisCollectedOf(*shown) : nullptr;
            EXPECT_EQ(followed ? followed->GetPressureTable().GetCount() : 0u, 6u) << "the frame followed the run";

            return 0;
        });
}

// The file of a frame holding unsaved changes chosen on port 1: the frame
// asks whether to save them. Cancel keeps both as they were (the frame with
// its changes, the port empty); Yes saves them, closes the frame, and the
// port holds the sample as saved.
TEST(ProgramSampleFramesAnalysis, ChoosingAFileWhoseFrameHoldsChangesAsksFirst)
{
    progtest::CDialogAnswers answers;
    RunSampleJourney("porosa-journey-unsaved", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
        CDocFrame* docFrame = NewSavedSample(loop, u"Silica as saved"_s);
        if (!docFrame)
            return PROGTEST_STOP("where !docFrame");
        const std::string path = GetMainFrameBase()->GetDocumentOf(docFrame)->GetFileSpec().GetFullPath().ToUtf8();
        TypeInto(*docFrame, kDescriptionEdit, u"Silica changed"_s);
        progtest::Settle(loop);
        EXPECT_TRUE(docFrame->IsModified());
        CAnalysisPageView* page = OpenStandardAnalysis(loop, system);
        CAnalysisController* port = progtest::StandardAnalysisPort(system);
        if (!page || !port)
            return PROGTEST_STOP("where !page || !port");
        int asked = 0;
        answers.handler = AnswerSaveQuestion("Cancel", asked);
        progtest::BrowseOnPort(answers, loop, *page, 0, path);
        EXPECT_EQ(asked, 1) << "the frame asks about its changes " << answers.ShownBoxes();
        EXPECT_EQ(FrameOf(path), docFrame) << "Cancel keeps the frame";
        EXPECT_TRUE(docFrame->IsModified()) << "Cancel keeps the changes";
        EXPECT_FALSE(port->GetWizard().GetSamplesData()->HasSample(0)) << "Cancel keeps the port empty";
        EXPECT_FALSE(page->IsNextEnabled());

        answers.handler = AnswerSaveQuestion("Yes", asked);
        progtest::BrowseOnPort(answers, loop, *page, 0, path);
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(FrameOf(path), nullptr) << "Yes saves and closes the frame";
        {
            // Not kept beyond the check: Start loads the port's file again.
            const auto sample = port->GetWizard().GetSamplesData()->GetGasSample(0);
            EXPECT_NE(sample, nullptr) << answers.ShownBoxes();
            if (!sample)
                return PROGTEST_STOP("where !sample");
            EXPECT_EQ(sample->GetInfo()->GetDescription(), u"Silica changed"_s) << "the port holds the sample as saved";
        }
        answers.handler = {};

        // Start: the run's points reach the file.
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning) << answers.ShownBoxes();
        EXPECT_TRUE(RunToReview(loop, *port)) << page->GetStateText(0).ToUtf8() << " " << answers.ShownBoxes();
        progtest::Settle(loop);
        EXPECT_NE(page->GetStateText(0).ToUtf8().find("6 points"), std::string::npos) << page->GetStateText(0).ToUtf8();
        return 0;
    });
}

// A sample made in another data root and copied into this one's samples
// folder (the folder's attribute cache has never seen it) is taken by File >
// Export and by the analysis, which measures it.
TEST(ProgramSampleFramesAnalysis, ASampleCopiedInFromAnotherDataRootIsExportedAndAnalysed)
{
    test::TempDir other("porosa-journey-other-root");
    progtest::CDialogAnswers answers;
    RunSampleJourney(
        "porosa-journey-copied", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
            // The other root's sample: the default sample's conditions, 1 g.
            const CFileSpec made(CStr::FromUtf8(other.Path() + "/COPIED.SMP"));
            {
                std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAdsSample::kTypeCode, made,
                                                                               accessvalue::kEdit, 0);
                auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
                EXPECT_NE(sample, nullptr);
                if (!sample)
                    return PROGTEST_STOP("where !sample");
                sample->GetInfo()->GetSampleMass().SampleMass = 1.0;
                EXPECT_TRUE(sample->SaveAs(CFileSpec()));
            }
            const std::string samples = GetFileSubsystem()->GetSelectorInfo(1).GetFolder().ToUtf8();
            // The samples folder listed once, as a file dialog lists it, before
            // the copy arrives.
            std::vector<SFileAttributeRow> rows;
            GetDocumentFileManager()->ListFileAttributes(CFileSpec(CStr::FromUtf8(samples + "*.SMP")), rows, {}, {});
            const std::string path = samples + "COPIED.SMP";
            std::filesystem::copy_file(made.GetFullPath().ToUtf8(), path);

            // File > Export of the copy: the export's options (cancelled), not a
            // refusal.
            answers.boxes.clear();
            answers.paths.push_back(path);
            GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdExport, 0);
            progtest::Settle(loop, 10);
            const std::string notExported = CStr(kTextNotExported).ToUtf8().substr(0, 30);
            EXPECT_EQ(answers.ShownBoxes().find(notExported), std::string::npos) << answers.ShownBoxes();
            EXPECT_FALSE(answers.boxes.empty()) << "File > Export showed no options";

            // Unit 1 > Standard Analysis takes it and measures it.
            CAnalysisPageView* page = OpenStandardAnalysis(loop, system);
            CAnalysisController* port = progtest::StandardAnalysisPort(system);
            if (!page || !port)
                return PROGTEST_STOP("where !page || !port");
            answers.boxes.clear();
            progtest::BrowseOnPort(answers, loop, *page, 0, path);
            EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
            page->OnNext();
            progtest::Settle(loop);
            EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
                << page->GetMessageText().ToUtf8() << " " << answers.ShownBoxes();
            EXPECT_TRUE(RunToReview(loop, *port)) << "the run finishes";

            return 0;
        });
}

// Presses a button of the analysis page as the user does; false when it is
// not there to press.
bool ClickPageButton(CAnalysisPageView& page, unsigned id)
{
    auto* widget = static_cast<QWidget*>(page.GetWnd()->GetNativeHandle());
    auto* button = widget ? widget->findChild<QAbstractButton*>(QString::number(id)) : nullptr;
    EXPECT_TRUE(button && button->isVisible() && button->isEnabled()) << "no button " << id << " to press";
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// Button n of the analysis window's bar (1 Start or Next, 2 Stop, 3 Close),
// as the user clicks it.
bool ClickBarButton(CAnalysisPageView& page, int n)
{
    CWizzardButtonView* bar = page.GetButtonView();
    auto* widget = bar && bar->GetWnd() ? static_cast<QWidget*>(bar->GetWnd()->GetNativeHandle()) : nullptr;
    const unsigned id = CWizzardButtonView::kFirstButtonId + static_cast<unsigned>(n);
    auto* button = widget ? widget->findChild<QAbstractButton*>(QString::number(id)) : nullptr;
    EXPECT_TRUE(button && button->isVisible() && button->isEnabled()) << "no bar button " << n << " to press";
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// The files the open document frames show.
std::set<std::string> FilesOfFrames()
{
    std::set<std::string> files;
    for (CContainer* frame : GetMainFrameBase()->GetContainers())
        if (const CCoordSubset* document = GetMainFrameBase()->GetDocumentOf(frame))
            files.insert(document->GetFileSpec().GetFullPath().ToUtf8());
    return files;
}

// The document frame of a file that no frame showed before (files before),
// or null. Frames are told apart by their files, never by their addresses:
// a closed frame's memory may hold the next frame made, and a new frame
// taken for the closed one stopped this suite's runs now and then.
CDocFrame* NewFrameSince(const std::set<std::string>& before)
{
    for (CContainer* frame : GetMainFrameBase()->GetContainers())
        if (const CCoordSubset* document = GetMainFrameBase()->GetDocumentOf(frame))
            if (before.count(document->GetFileSpec().GetFullPath().ToUtf8()) == 0)
                return dynamic_cast<CDocFrame*>(frame);
    return nullptr;
}

// New on port 1 of the analysis page, as the user presses it: the frame of
// the new sample it opened; null, failed naming the step (what) that
// failed, when there was no button to press or no frame opened.
CDocFrame* PressNewOnPortOne(CAnalysisPageView& page, os::CTestEventLoop& loop, std::string& failed,
                             const std::string& what = "New on port 1")
{
    const std::set<std::string> before = FilesOfFrames();
    if (!ClickPageButton(page, CAnalysisPageView::kNewBase + 0)) {
        failed = what + ": no button to press";
        return nullptr;
    }
    progtest::Settle(loop);
    CDocFrame* made = NewFrameSince(before);
    if (!made)
        failed = what + ": no frame opened";
    return made;
}

// Unit 1 > Standard Analysis, New on port 1: a new sample in a frame of its
// own, named in the samples folder as File > New Sample names it. Its first
// Save gives the file to the port while the frame stays open; Start closes
// the frame and runs the sample. After Next, a second new sample saved and
// its frame closed: Edit on the port opens the file in a frame of its own
// (the port keeps no copy meanwhile), Start is still offered, asks about
// the frame's unsaved description (Yes) and runs the sample as saved.
TEST(ProgramSampleFramesAnalysis, NewAndEditOnThePortsRowMakeAndOpenTheSampleAndStartRunsIt)
{
    progtest::CDialogAnswers answers;
    RunSampleJourney(
        "porosa-journey-rows", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
            if (ui::IMainWindow* main = ui::GetMainWindow())
                main->SetGeometry(ui::SRect{0, 0, 1024, 768});
            CAnalysisPageView* page = OpenStandardAnalysis(loop, system);
            CAnalysisController* port = progtest::StandardAnalysisPort(system);
            if (!page || !port)
                return PROGTEST_STOP("Unit 1 > Standard Analysis: no page or no port 1");
            const auto samples = port->GetWizard().GetSamplesData();
            const CStr samplesFolder = GetFileSubsystem()->GetSelectorInfo(1).GetFolder();

            std::string failed;
            CDocFrame* made = PressNewOnPortOne(*page, loop, failed);
            EXPECT_NE(made, nullptr) << "New opened no frame " << answers.ShownBoxes();
            if (!made)
                return PROGTEST_STOP(failed);
            const CFileSpec file = GetMainFrameBase()->GetDocumentOf(made)->GetFileSpec();
            EXPECT_TRUE(CFileSpec(samplesFolder + u"x.SMP"_s).GetFolder() == file.GetFolder())
                << file.GetFullPath().ToUtf8();
            EXPECT_FALSE(page->IsNextEnabled()) << "nothing to start before the sample is saved";
            TypeAndSave(*made, loop, u"Made on port 1"_s);
            EXPECT_TRUE(samples->GetPortFile(0).IsSamePathAs(file))
                << "the first Save gives the file to port 1 " << answers.ShownBoxes();
            EXPECT_EQ(FrameOf(file.GetFullPath().ToUtf8()), made) << "the frame stays open";
            EXPECT_TRUE(page->IsNextEnabled());
            auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
            auto* description = pageWidget->findChild<QLineEdit*>(QString::number(CAnalysisPageView::kDescriptionBase));
            EXPECT_TRUE(description && description->isVisible() && description->text() == "Made on port 1");
            auto* window = dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame());
            if (!window)
                return PROGTEST_STOP("the standard analysis window: not found");
            progtest::SaveWindowPicture(*window->GetWindow(), "program_analysis_rows_new.png");
            if (ui::IMainWindow* main = ui::GetMainWindow())
                main->SaveImage(progtest::OutputFile("program_analysis_rows_main_1024.png"));

            if (!ClickBarButton(*page, 1))
                return PROGTEST_STOP("Start of the first sample: no button to press");
            progtest::Settle(loop);
            EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
                << page->GetMessageText().ToUtf8() << " " << answers.ShownBoxes();
            EXPECT_EQ(FrameOf(file.GetFullPath().ToUtf8()), nullptr) << "Start closes the frame";
            EXPECT_TRUE(RunToReview(loop, *port)) << page->GetStateText(0).ToUtf8() << " " << answers.ShownBoxes();
            progtest::Settle(loop);
            EXPECT_NE(page->GetStateText(0).ToUtf8().find("6 points"), std::string::npos)
                << page->GetStateText(0).ToUtf8();
            {
                // The file keeps the gas-property table the run took from its
                // conditions (the frame's copy once put back an empty one, and
                // every pore volume of the reports was 0).
                std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(CGasAdsSample::kTypeCode, file,
                                                                          accessvalue::kRead, 0);
                auto* measured = dynamic_cast<CGasAdsSample*>(doc.get());
                CGasAdsCollectedData* data = measured ? AnalysisCollectedOf(*measured) : nullptr;
                EXPECT_TRUE(data && data->GetPointCount() == 6u &&
                            data->GetCompressibilityContainer().GetTable().vliquid.GetSize() > 0)
                    << "the measured file lost its gas-property table";
            }

            // A second sample, made, saved and its frame closed; then Edit.
            if (!ClickBarButton(*page, 1))
                return PROGTEST_STOP("Next after the first run: no button to press");
            progtest::Settle(loop);
            // The first frame is closed by now (and its memory may hold the
            // second): the second is the frame of a file not shown before.
            const std::set<std::string> framesBeforeSecond = FilesOfFrames();
            if (!ClickPageButton(*page, CAnalysisPageView::kNewBase + 0))
                return PROGTEST_STOP("New on port 1 for the second sample: no button to press");
            progtest::Settle(loop);
            CDocFrame* second = NewFrameSince(framesBeforeSecond);
            if (!second || GetMainFrameBase()->GetDocumentOf(second)->GetFileSpec().IsSamePathAs(file))
                return PROGTEST_STOP("New on port 1 for the second sample: no frame of a new sample opened");
            const std::string secondPath =
                GetMainFrameBase()->GetDocumentOf(second)->GetFileSpec().GetFullPath().ToUtf8();
            TypeAndSave(*second, loop, u"Saved before Edit"_s);
            // Closed by the frame's own Close button, as a user closes it.
            second->GetCloseButton()->GetWnd()->Click();
            progtest::Settle(loop);
            EXPECT_EQ(FrameOf(secondPath), nullptr);
            EXPECT_TRUE(samples->HasSample(0)) << "the closed frame's file is the port's";
            EXPECT_TRUE(page->IsNextEnabled())
                << "the saved sample can be started once its frame is closed " << page->GetMessageText().ToUtf8();

            if (!ClickPageButton(*page, CAnalysisPageView::kEditBase + 0))
                return PROGTEST_STOP("Edit on port 1: no button to press");
            progtest::Settle(loop);
            CDocFrame* edited = FrameOf(secondPath);
            EXPECT_NE(edited, nullptr) << "Edit opens the port's file in a frame " << answers.ShownBoxes();
            if (!edited)
                return PROGTEST_STOP("Edit on port 1: no frame of the file opened");
            EXPECT_FALSE(samples->HasSample(0)) << "one owner: the port keeps no copy while the frame is open";
            EXPECT_TRUE(page->IsNextEnabled()) << "Start is still offered";
            TypeInto(*edited, kDescriptionEdit, u"Changed in its frame"_s);
            int asked = 0;
            answers.handler = AnswerSaveQuestion("Yes", asked);
            if (!ClickBarButton(*page, 1))
                return PROGTEST_STOP("Start of the edited sample: no button to press");
            progtest::Settle(loop);
            answers.handler = {};
            EXPECT_EQ(asked, 1) << "Start asks about the frame's unsaved changes " << answers.ShownBoxes();
            EXPECT_EQ(FrameOf(secondPath), nullptr);
            EXPECT_EQ(port->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
                << page->GetMessageText().ToUtf8() << " " << answers.ShownBoxes();
            {
                const auto sample = samples->GetGasSample(0);
                EXPECT_TRUE(sample && sample->GetInfo()->GetDescription() == u"Changed in its frame"_s)
                    << "the port runs the sample as saved";
            }
            EXPECT_TRUE(RunToReview(loop, *port)) << page->GetStateText(0).ToUtf8() << " " << answers.ShownBoxes();
            progtest::Settle(loop);
            EXPECT_NE(page->GetStateText(0).ToUtf8().find("6 points"), std::string::npos)
                << page->GetStateText(0).ToUtf8();

            return 0;
        });
}

// What the measured file reduces with: the collected data's free-space
// kind, the free spaces the reduction uses and the quantities adsorbed.
struct SReducedFile {
    int type = -1;
    bool measured = false;
    int conditionsType = -1;
    double ambient = 0;
    double analysis = 0;
    std::vector<double> adsorbed;
};

SReducedFile ReadReduced(const CFileSpec& file)
{
    SReducedFile out;
    std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(CGasAdsSample::kTypeCode, file, accessvalue::kRead, 0);
    auto* measured = dynamic_cast<CGasAdsSample*>(doc.get());
    CGasAdsCollectedData* data = measured ? AnalysisCollectedOf(*measured) : nullptr;
    if (!data)
        return out;
    out.type = data->GetFreeSpaceData().type;
    out.measured = data->GetFreeSpaceData().measuredAmbientValid != 0 &&
                   data->GetFreeSpaceData().measuredAnalysisValid != 0;
    if (const CGasAdsAnalysisCond* conditions = AnalysisConditionsOf(*measured))
        out.conditionsType = conditions->freeSpace.TypeInUse();
    data->GetFreeSpaces(out.ambient, out.analysis);
    std::vector<double> corrected, relative;
    data->GetReducedPoints(corrected, relative, out.adsorbed, false);
    return out;
}

// The two ways a test puts a new sample on port 1 of Unit 1 > Standard
// Analysis: made with File > New Sample and chosen with Browse, or made
// with New on the port's row (typed and saved in the frame it opens).
enum class EWay { FileNewSample, RowNew };

const char* WayName(EWay way)
{
    return way == EWay::RowNew ? "New on the port's row" : "File > New Sample and Browse";
}

// Puts a new sample on port 1 the given way (made on the row: with
// rowDescription typed unless empty) and presses Start: the sample's file,
// the analysis page and its port. Empty when done, else the step that
// failed.
std::string StartOnPortOne(EWay way, progtest::CDialogAnswers& answers, os::CTestEventLoop& loop,
                           CInstrumentSystem5130& system, CFileSpec& file, CAnalysisPageView*& page,
                           CAnalysisController*& port, const CStr& rowDescription = u"Made on port 1"_s)
{
    if (way == EWay::FileNewSample) {
        CDocFrame* fileNew = NewSavedSample(loop, u"Made with File > New Sample"_s);
        if (!fileNew)
            return "File > New Sample: no frame";
        file = GetMainFrameBase()->GetDocumentOf(fileNew)->GetFileSpec();
    }
    page = OpenStandardAnalysis(loop, system);
    port = progtest::StandardAnalysisPort(system);
    if (!page || !port)
        return "Unit 1 > Standard Analysis: no page or no port 1";
    if (way == EWay::FileNewSample) {
        progtest::BrowseOnPort(answers, loop, *page, 0, file.GetFullPath().ToUtf8());
    } else {
        std::string failed;
        CDocFrame* made = PressNewOnPortOne(*page, loop, failed);
        if (!made)
            return failed;
        file = GetMainFrameBase()->GetDocumentOf(made)->GetFileSpec();
        TypeAndSave(*made, loop, rowDescription);
    }
    if (!ClickBarButton(*page, 1))
        return "Start: no button to press";
    progtest::Settle(loop);
    return std::string();
}

// A sample made with New on the port's row reduces with the free spaces of
// its conditions, as one made with File > New Sample and chosen with Browse
// does. Its frame, closed by Start, still answered for the file until its
// windows went: the run's first save followed that frame's blank collected
// data, and the sample was reduced with 1 cm3 free spaces (every quantity
// adsorbed wrong, BET 688 for 499 m2/g).
TEST(ProgramSampleFramesAnalysis, ASampleMadeOnThePortsRowReducesAsOneMadeWithFileNewSample)
{
    std::vector<SReducedFile> results;
    for (const EWay way : {EWay::FileNewSample, EWay::RowNew}) {
        SCOPED_TRACE(WayName(way));
        progtest::CDialogAnswers answers;
        RunSampleJourney(
            "porosa-journey-row-new-free-space", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
                CFileSpec file;
                CAnalysisPageView* page = nullptr;
                CAnalysisController* port = nullptr;
                const std::string stopped = StartOnPortOne(way, answers, loop, system, file, page, port);
                if (!stopped.empty())
                    return PROGTEST_STOP(stopped);
                EXPECT_TRUE(RunToReview(loop, *port)) << page->GetStateText(0).ToUtf8() << answers.ShownBoxes();
                progtest::Settle(loop);
                results.push_back(ReadReduced(file));
                return 0;
            });
    }
    ASSERT_EQ(results.size(), 2u);
    const SReducedFile& fileNew = results[0];
    const SReducedFile& rowNew = results[1];
    EXPECT_EQ(fileNew.type, fileNew.conditionsType) << "the run takes its conditions' free-space kind";
    EXPECT_GT(fileNew.ambient, 2.0) << "the conditions' free space, not the tube's blank 1 cm3";
    EXPECT_EQ(rowNew.type, fileNew.type);
    EXPECT_EQ(rowNew.measured, fileNew.measured);
    EXPECT_DOUBLE_EQ(rowNew.ambient, fileNew.ambient);
    EXPECT_DOUBLE_EQ(rowNew.analysis, fileNew.analysis);
    ASSERT_EQ(rowNew.adsorbed.size(), fileNew.adsorbed.size());
    ASSERT_FALSE(fileNew.adsorbed.empty());
    for (std::size_t i = 0; i < fileNew.adsorbed.size(); ++i)
        EXPECT_NEAR(rowNew.adsorbed[i], fileNew.adsorbed[i], 1e-9) << "point " << i + 1;
}

// File > Open of the sample a run measures shows its frame, whether the
// sample was made with File > New Sample and browsed or made with the port
// row's New (that one was refused as held by an analysis).
TEST(ProgramSampleFramesAnalysis, FileOpenShowsTheRunningSampleHoweverItWasMade)
{
    for (const EWay way : {EWay::FileNewSample, EWay::RowNew}) {
        SCOPED_TRACE(WayName(way));
        progtest::CDialogAnswers answers;
        RunSampleJourney(
            "porosa-journey-open-running", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
                CFileSpec file;
                CAnalysisPageView* page = nullptr;
                CAnalysisController* port = nullptr;
                const std::string stopped = StartOnPortOne(way, answers, loop, system, file, page, port);
                if (!stopped.empty())
                    return PROGTEST_STOP(stopped);
                if (port->GetWizard().GetStateId() != CAnalysisWizard::kStateRunning)
                    return PROGTEST_STOP("the run did not start");
                const std::string path = file.GetFullPath().ToUtf8();
                if (FrameOf(path)) // File > New Sample's frame, left open
                    GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
                progtest::Settle(loop);
                answers.boxes.clear();

                answers.paths.push_back(path);
                GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
                progtest::Settle(loop);
                EXPECT_NE(FrameOf(path), nullptr) << "File > Open showed no frame " << answers.ShownBoxes();
                EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
                return 0;
            });
    }
}

// During a run the running sample is opened with File > Open and a mass
// typed in its frame, not saved: the run, its live graph among it, goes on
// with the saved file (the graph was drawn at the typed mass while the
// file kept the saved one).
TEST(ProgramSampleFramesAnalysis, AnUnsavedEditOfTheRunningSampleStaysOutOfTheRun)
{
    progtest::CDialogAnswers answers;
    RunSampleJourney(
        "porosa-journey-unsaved-running", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
            CDocFrame* docFrame = NewSavedSample(loop, u"Alumina, mass saved"_s);
            if (!docFrame)
                return PROGTEST_STOP("File > New Sample: no frame");
            const std::string path = GetMainFrameBase()->GetDocumentOf(docFrame)->GetFileSpec().GetFullPath().ToUtf8();
            CAnalysisPageView* page = OpenStandardAnalysis(loop, system);
            CAnalysisController* port = progtest::StandardAnalysisPort(system);
            auto* window = port ? dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame()) : nullptr;
            auto* tabs = window ? dynamic_cast<CAnalysisTabsView*>(window->GetMiddleView()) : nullptr;
            CLiveGraphStatusView* graph = tabs ? tabs->GetLiveGraph() : nullptr;
            if (!page || !port || !graph)
                return PROGTEST_STOP("Unit 1 > Standard Analysis: no page, port or live graph");
            progtest::BrowseOnPort(answers, loop, *page, 0, path);
            page->OnNext();
            progtest::Settle(loop);
            if (port->GetWizard().GetStateId() != CAnalysisWizard::kStateRunning)
                return PROGTEST_STOP("the run did not start");

            answers.paths.push_back(path);
            GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
            progtest::Settle(loop);
            CDocFrame* running = FrameOf(path);
            if (!running)
                return PROGTEST_STOP("File > Open of the running sample: no frame");
            TypeInto(*running, kMassEdit, u"0.3000"_s);
            EXPECT_TRUE(running->IsModified());
            EXPECT_TRUE(RunToReview(loop, *port)) << "the run finishes " << answers.ShownBoxes();
            progtest::Settle(loop);

            const auto held = port->GetWizard().GetSamplesData()->GetGasSample(0);
            EXPECT_DOUBLE_EQ(held ? held->GetInfo()->GetMass() : 0.0, 0.5) << "the run took the unsaved mass";
            graph->Rebuild();
            const CRSGraphCurveData* curve = graph->GetGraph() ? graph->GetGraph()->GetCurveAt(0) : nullptr;
            const std::vector<double> drawn = curve && curve->slots[1].bound ? curve->slots[1].bound->Values()
                                                                             : std::vector<double>();
            // The edit dropped (the frame closed, No to its question), the
            // file as saved is read.
            answers.AnswerNoFromNowOn();
            running->GetCloseButton()->GetWnd()->Click();
            progtest::Settle(loop);
            EXPECT_EQ(FrameOf(path), nullptr);
            const SReducedFile stored = ReadReduced(CFileSpec(CStr::FromUtf8(path)));
            EXPECT_TRUE(!stored.adsorbed.empty() && drawn.size() == stored.adsorbed.size())
                << "the live graph and the file hold other points";
            if (drawn.size() != stored.adsorbed.size())
                return PROGTEST_STOP("the live graph and the file hold other points");
            const auto& quantity = DVolumeAds::GetStaticFormatter();
            for (std::size_t i = 0; i < stored.adsorbed.size(); ++i)
                EXPECT_NEAR(drawn[i], quantity.ToDisplay(stored.adsorbed[i]), 1e-9)
                    << "point " << i + 1 << " of the live graph is not the file's";

            return 0;
        });
}

// Visible buttons of the page the user cannot reach: outside the window,
// and not in a scrolling area whose view lies in the window; as "id (x,y)".
std::vector<std::string> ButtonsOutside(QWidget& window, QWidget& page)
{
    std::vector<std::string> outside;
    const QRect shown = window.rect();
    const auto inWindow = [&](QWidget* w, QSize size) {
        return shown.contains(QRect(w->mapTo(&window, QPoint(0, 0)), size));
    };
    for (QAbstractButton* b : page.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&page))
            continue;
        const QRect r(b->mapTo(&window, QPoint(0, 0)), b->size());
        QScrollArea* scroll = nullptr;
        for (QWidget* up = b->parentWidget(); up && !scroll; up = up->parentWidget())
            scroll = qobject_cast<QScrollArea*>(up);
        const bool scrolls = scroll && scroll->viewport()->height() >= b->height() &&
                             inWindow(scroll->viewport(), scroll->viewport()->size());
        if (!shown.contains(r) && !scrolls)
            outside.push_back(b->objectName().toStdString() + " (" + std::to_string(r.x()) + "," +
                              std::to_string(r.y()) + ")");
    }
    return outside;
}

// Visible buttons, fields and labels of the page given less height than
// they need (text cut at the top and bottom, rows run into each other).
std::vector<std::string> SqueezedControls(QWidget& page)
{
    std::vector<std::string> squeezed;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&page) ||
            !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w)))
            continue;
        if (w->height() + 1 < w->minimumSizeHint().height())
            squeezed.push_back(w->objectName().toStdString() + " has " + std::to_string(w->height()) + " px of " +
                               std::to_string(w->minimumSizeHint().height()));
    }
    return squeezed;
}

// Visible controls of the page that lie right of the scrolling area's view
// (reached only by scrolling sideways).
std::vector<std::string> ControlsScrolledSideways(QWidget& page)
{
    std::vector<std::string> beyond;
    for (QWidget* up = page.parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            QWidget* view = scroll->viewport();
            for (QWidget* w : page.findChildren<QWidget*>()) {
                if (!w->isVisibleTo(&page) ||
                    !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QLabel*>(w)))
                    continue;
                const QRect r(w->mapTo(view, QPoint(0, 0)), w->size());
                if (r.right() >= view->width() || r.left() < 0)
                    beyond.push_back(w->objectName().toStdString() + " (" + std::to_string(r.x()) + ".." +
                                     std::to_string(r.right()) + " of " + std::to_string(view->width()) + ")");
            }
            break;
        }
    return beyond;
}

// Each analysis the Unit menu offers (the standard analysis, one port at a
// time, and the high, krypton and micropore analyses, all ports together)
// opens its page on a 1024x768 screen with its port rows whole: every row's
// New, Browse, Edit and Clear shown, New and Browse usable on the rows the
// analysis offers (the chosen port only in a standard analysis), each
// offered row's file name, description and mass fields shown, no text cut,
// no row squeezed and no button out of the window.
TEST(ProgramSampleFramesAnalysis, EveryAnalysisOfTheUnitMenuShowsItsPortRowsWhole)
{
    const struct {
        int offset;
        int kind;
        const char* name;
    } kinds[] = {
        {30, 0, "standard"},
        {32, 1, "high"},
        {31, 2, "krypton"},
        {33, 3, "micropore"},
    };
    progtest::CDialogAnswers answers;
    RunSampleJourney(
        "porosa-analysis-pages", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
            if (ui::IMainWindow* main = ui::GetMainWindow())
                main->SetGeometry(ui::SRect{0, 0, 1024, 768});
            progtest::Settle(loop);
            // A saved sample with a long description, its frame closed.
            CDocFrame* made = NewSavedSample(loop, u"Zeolite 13X, activated 350 C, batch 2026-11-A"_s);
            if (!made)
                return PROGTEST_STOP("where !made");
            const std::string madePath = GetMainFrameBase()->GetDocumentOf(made)->GetFileSpec().GetFullPath().ToUtf8();
            made->GetCloseButton()->GetWnd()->Click();
            progtest::Settle(loop);
            for (const auto& k : kinds) {
                SCOPED_TRACE(k.name);
                // Under a long name of the user's, which the row's state names
                // (a copy for each analysis: each run measures its own).
                const std::string savedPath = (std::filesystem::path(madePath).parent_path() /
                                               ("Zeolite-13X-activated-350C-batch-2026-11-A-" + std::string(k.name) +
                                                ".SMP"))
                                                  .string();
                std::filesystem::copy_file(madePath, savedPath);
                progtest::RunUnitCommand(loop, system, k.offset);
                CAnalysisController* analysis = progtest::AnalysisOfKind(system, k.kind);
                auto* window = analysis ? dynamic_cast<CInstrumentSimpleFrame*>(analysis->GetFrame()) : nullptr;
                auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
                EXPECT_NE(page, nullptr) << "the Unit menu opened no " << k.name << " analysis window "
                                         << answers.ShownBoxes();
                if (!page)
                    return PROGTEST_STOP("where !page");
                EXPECT_EQ(analysis->GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
                auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
                auto* windowWidget = static_cast<QWidget*>(window->GetWindow()->GetNativeHandle());
                const auto control = [&](unsigned id) { return pageWidget->findChild<QWidget*>(QString::number(id)); };
                const int chosenPort = analysis->GetWizard().GetChosenPort();
                for (unsigned p = 0; p < 6; ++p) {
                    const bool offered = k.kind != 0 || static_cast<int>(p) == chosenPort;
                    for (unsigned base : {CAnalysisPageView::kNewBase, CAnalysisPageView::kBrowseBase,
                                          CAnalysisPageView::kEditBase, CAnalysisPageView::kClearBase}) {
                        QWidget* b = control(base + p);
                        EXPECT_TRUE(b && b->isVisible()) << "port " << p + 1 << " button " << base + p;
                    }
                    for (unsigned base : {CAnalysisPageView::kNewBase, CAnalysisPageView::kBrowseBase})
                        if (QWidget* b = control(base + p))
                            EXPECT_EQ(b->isEnabled(), offered) << "port " << p + 1 << " button " << base + p;
                    for (unsigned base : {CAnalysisPageView::kFileBase, CAnalysisPageView::kDescriptionBase,
                                          CAnalysisPageView::kMassBase, CAnalysisPageView::kTareBase,
                                          CAnalysisPageView::kGrossBase, CAnalysisPageView::kDensityBase}) {
                        QWidget* line = control(base + p);
                        EXPECT_TRUE(line && line->isVisible() == offered) << "port " << p + 1 << " field " << base + p;
                    }
                }
                // Empty, then with a saved sample browsed onto the first row
                // offered: the rows keep their width (no control pushed behind
                // a horizontal scroll bar).
                const unsigned port = k.kind == 0 ? static_cast<unsigned>(std::max(0, chosenPort)) : 0u;
                // Where the row's buttons, density field and unit sit: the same
                // with the file chosen as without.
                const auto rowPlaces = [&] {
                    std::vector<std::string> places;
                    for (unsigned base : {CAnalysisPageView::kNewBase, CAnalysisPageView::kBrowseBase,
                                          CAnalysisPageView::kEditBase, CAnalysisPageView::kClearBase,
                                          CAnalysisPageView::kDensityBase, CAnalysisPageView::kDensityUnitBase})
                        if (QWidget* w = control(base + port))
                            places.push_back(std::to_string(base + port) + " at " + std::to_string(w->x()) + ", " +
                                             std::to_string(w->width()) + " px");
                    return places;
                };
                const std::vector<std::string> placesEmpty = rowPlaces();
                auto* state = qobject_cast<QLabel*>(control(CAnalysisPageView::kStateBase + port));
                enum EStep { kEmpty, kChosen, kRunning };
                for (const EStep step : {kEmpty, kChosen, kRunning}) {
                    SCOPED_TRACE(step == kEmpty ? "no file" : step == kChosen ? "a file chosen" : "running");
                    const std::string suffix = step == kEmpty ? "" : step == kChosen ? "_file" : "_running";
                    if (step == kChosen) {
                        progtest::BrowseOnPort(answers, loop, *page, port, savedPath);
                        EXPECT_TRUE(analysis->GetWizard().GetSamplesData()->HasSample(port)) << answers.ShownBoxes();
                    }
                    if (step == kRunning && k.kind == 3) {
                        // A micropore analysis doses by pressure ranges: Start
                        // refuses the sample's conditions, the message naming the
                        // file's long name under the rows; they keep their width.
                        page->OnNext();
                        progtest::Settle(loop);
                        EXPECT_EQ(analysis->GetWizard().GetStateId(), CAnalysisWizard::kStateSelect);
                        EXPECT_FALSE(page->GetMessageText().IsEmpty());
                        ui::RepaintWindow(window->GetWindow());
                        ui::ProcessEvents();
                        EXPECT_EQ(ControlsScrolledSideways(*pageWidget), std::vector<std::string>());
                        EXPECT_EQ(rowPlaces(), placesEmpty);
                        EXPECT_EQ(progtest::ClippedTexts(*windowWidget), std::vector<std::string>());
                        // The message in sight, as a user scrolls to it.
                        if (auto* scroll = pageWidget->findChild<QScrollArea*>())
                            if (QWidget* message = control(CAnalysisPageView::kMessage))
                                scroll->ensureWidgetVisible(message);
                        ui::ProcessEvents();
                        if (ui::IMainWindow* main = ui::GetMainWindow())
                            main->SaveImage(progtest::OutputFile("program_analysis_page_micropore_refused_main.png"));
                        // The row cleared, the conditions set to ranges, the
                        // file chosen again.
                        if (!ClickPageButton(*page, CAnalysisPageView::kClearBase + port))
                            return PROGTEST_STOP(
                                "no button CAnalysisPageView::kClearBase + port to press on the analysis page");
                        progtest::Settle(loop);
                        {
                            auto sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(savedPath)), accessvalue::kEdit);
                            CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
                            EXPECT_NE(c, nullptr);
                            if (!c)
                                return PROGTEST_STOP("where !c");
                            c->dosingOptions.rangeDosing = 1;
                            c->pressureOptions.rangeDosing = 1;
                            EXPECT_TRUE(sample->SaveAs(CFileSpec()));
                        }
                        progtest::BrowseOnPort(answers, loop, *page, port, savedPath);
                    }
                    if (step == kRunning) {
                        // Start, until the row counts the run's first point.
                        page->OnNext();
                        progtest::Settle(loop);
                        EXPECT_EQ(analysis->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
                            << answers.ShownBoxes();
                        for (int i = 0; i < 3000 && page->GetStateText(static_cast<int>(port)).Find(u", 1 point"_s) < 0;
                             ++i) {
                            loop.Advance(100);
                            ui::ProcessEvents();
                        }
                    }
                    // The row names its port and, running, its state and point
                    // count whole; only the file's name is shortened, in the
                    // middle, the whole text in the tool tip.
                    const std::string whole = page->GetStateText(static_cast<int>(port)).ToUtf8();
                    if (step == kRunning)
                        EXPECT_NE(whole.find(", running, 1 point"), std::string::npos) << whole;
                    EXPECT_TRUE(state && state->isVisible());
                    if (state && step != kEmpty) {
                        const std::string shown = state->text().toStdString();
                        const std::string after = whole.substr(whole.find(".SMP") + 4);
                        EXPECT_EQ(shown.rfind("Port " + std::to_string(port + 1) + ": Zeo", 0), 0u) << shown;
                        EXPECT_GE(shown.size(), after.size() + 3) << shown;
                        if (shown.size() >= after.size() + 3)
                            EXPECT_EQ(shown.substr(shown.size() - after.size() - 3), "SMP" + after) << shown;
                        EXPECT_EQ(state->toolTip().toStdString(), shown == whole ? "" : whole);
                    }
                    ui::RepaintWindow(window->GetWindow());
                    ui::ProcessEvents();
                    EXPECT_EQ(progtest::ClippedTexts(*windowWidget), std::vector<std::string>());
                    EXPECT_EQ(ButtonsOutside(*windowWidget, *pageWidget), std::vector<std::string>());
                    EXPECT_EQ(SqueezedControls(*pageWidget), std::vector<std::string>());
                    EXPECT_EQ(ControlsScrolledSideways(*pageWidget), std::vector<std::string>());
                    // The running page shows its rows' buttons in its own way.
                    if (step != kRunning)
                        EXPECT_EQ(rowPlaces(), placesEmpty);
                    window->GetWindow()->SaveImage(
                        progtest::OutputFile(std::string("program_analysis_page_") + k.name + suffix + ".png"));
                    if (ui::IMainWindow* main = ui::GetMainWindow())
                        main->SaveImage(progtest::OutputFile(std::string("program_analysis_page_") + k.name + suffix +
                                                             "_main.png"));
                }
                // The run to its end; Close frees the unit for the next kind.
                EXPECT_TRUE(RunToReview(loop, *analysis)) << page->GetStateText(static_cast<int>(port)).ToUtf8();
                progtest::Settle(loop);
                if (!ClickBarButton(*page, 3))
                    return PROGTEST_STOP("no Close to press in the analysis window's bar");
                progtest::Settle(loop, 10);
            }
            return 0;
        });
}

// A fresh data root serves a first krypton analysis: Unit 1 > Krypton
// Analysis offers the shipped krypton method in its method choice; chosen,
// every port gets a sample of krypton conditions (krypton as analysis and
// Po gas, krypton's Po, a target table), not the nitrogen ones a new sample
// starts with, and Start runs them all.
TEST(ProgramSampleFramesAnalysis, AFreshDataRootStartsAKryptonAnalysisOnKryptonConditions)
{
    progtest::CDialogAnswers answers;
    RunSampleJourney("porosa-krypton", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
        progtest::RunUnitCommand(loop, system, progtest::kKryptonAnalysisCommand);
        CAnalysisController* analysis = progtest::AnalysisOfKind(system, 2);
        auto* window = analysis ? dynamic_cast<CInstrumentSimpleFrame*>(analysis->GetFrame()) : nullptr;
        auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
        EXPECT_NE(page, nullptr) << "Unit 1 > Krypton Analysis opened no window " << answers.ShownBoxes();
        if (!page)
            return PROGTEST_STOP("where !page");
        ui::IControl* combo = page->GetWnd()->FindControl(CAnalysisPageView::kMethodCombo);
        EXPECT_NE(combo, nullptr);
        if (!combo)
            return PROGTEST_STOP("where !combo");
        int krypton = -1;
        std::string offered;
        for (int i = 0; i < combo->GetItemCount(); ++i) {
            offered += combo->GetItemText(i).ToUtf8() + "; ";
            if (combo->GetItemText(i) == u"Krypton BET"_s)
                krypton = i;
        }
        EXPECT_GE(krypton, 0) << "the method choice offers no krypton method: " << offered;
        if (krypton < 0)
            return PROGTEST_STOP("where krypton < 0");
        combo->ChooseItem(krypton);
        progtest::Settle(loop);
        const auto samples = analysis->GetWizard().GetSamplesData();
        for (std::uint32_t p = 0; p < 6; ++p) {
            const auto sample = samples->GetGasSample(p);
            CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
            EXPECT_NE(c, nullptr) << "port " << p + 1 << " got no sample " << answers.ShownBoxes();
            if (!c)
                continue;
            EXPECT_EQ(c->GetDescription(), u"Krypton BET"_s) << "port " << p + 1;
            EXPECT_EQ(c->analysisAdsorptive.GetAdsorptiveName(), u"Kr"_s) << "port " << p + 1;
            EXPECT_EQ(c->psatAdsorptive.GetAdsorptiveName(), u"Kr"_s) << "port " << p + 1;
            EXPECT_EQ(c->collectionType, CGasAdsAnalysisCond::kByTargetTable) << "port " << p + 1;
            EXPECT_DOUBLE_EQ(c->poAndT.enteredPo.GetValue(), 2.63) << "port " << p + 1;
        }
        if (!ClickBarButton(*page, 1))
            return PROGTEST_STOP("no Start to press in the analysis window's bar");
        progtest::Settle(loop);
        EXPECT_EQ(analysis->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
            << page->GetMessageText().ToUtf8() << " " << answers.ShownBoxes();
        return 0;
    });
}

// Types into a control of the analysis page as the user does; the focus
// stays in the field when leave is false (a button pressed next).
void TypeIntoPage(CAnalysisPageView& page, unsigned id, const CStr& text, bool leave)
{
    ui::IControl* c = page.GetWnd() ? page.GetWnd()->FindControl(id) : nullptr;
    ASSERT_NE(c, nullptr) << "no control " << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(text);
    if (leave)
        c->SendFocus(false);
}

// Unit 1 > High Analysis, a saved sample browsed onto port 2: a mass of 0
// typed on the port's row greys Start, and neither Start's shortcut nor
// Edit goes ahead while the field shows its error; tare and gross typed
// give the mass by difference, and Start runs the sample with that mass.
TEST(ProgramSampleFramesAnalysis, AMassTypedOnAPortsRowGoesIntoItsSampleAtStartAndOneInErrorRefuses)
{
    progtest::CDialogAnswers answers;
    RunSampleJourney("porosa-analysis-mass", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
        CDocFrame* made = NewSavedSample(loop, u"Weighed on the page"_s);
        if (!made)
            return PROGTEST_STOP("where !made");
        const std::string path = GetMainFrameBase()->GetDocumentOf(made)->GetFileSpec().GetFullPath().ToUtf8();
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        progtest::RunUnitCommand(loop, system, progtest::kHighAnalysisCommand);
        CAnalysisController* analysis = progtest::AnalysisOfKind(system, 1);
        auto* window = analysis ? dynamic_cast<CInstrumentSimpleFrame*>(analysis->GetFrame()) : nullptr;
        auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
        EXPECT_NE(page, nullptr) << "Unit 1 > High Analysis opened no window";
        if (!page)
            return PROGTEST_STOP("where !page");
        const auto samples = analysis->GetWizard().GetSamplesData();
        progtest::BrowseOnPort(answers, loop, *page, 1, path);
        EXPECT_TRUE(samples->GetPortFile(1).IsSamePathAs(CFileSpec(CStr::FromUtf8(path)))) << answers.ShownBoxes();
        CMassFieldsSubEditor* mass = page->GetSamplesEditor().GetMassFields(1);
        EXPECT_TRUE(mass && mass->GetSampleMassField()->IsEnabled()) << "port 2's mass fields take a mass";
        if (!mass)
            return PROGTEST_STOP("where !mass");
        EXPECT_NEAR(mass->GetMass()->SampleMass, 0.5, 1e-9) << "the row shows the sample's own mass";
        EXPECT_TRUE(page->IsNextEnabled()) << page->GetMessageText().ToUtf8() << " " << answers.ShownBoxes();

        // A mass of 0 typed: Start goes grey; its shortcut, pressed with
        // the focus still in the field, starts nothing either.
        TypeIntoPage(*page, CAnalysisPageView::kMassBase + 1, u"0"_s, false);
        EXPECT_FALSE(page->IsNextEnabled());
        page->OnNext();
        progtest::Settle(loop);
        EXPECT_EQ(analysis->GetWizard().GetStateId(), CAnalysisWizard::kStateSelect) << "a mass of 0 does not start";
        EXPECT_TRUE(mass->GetSampleMassField()->HasError()) << "the field is marked";
        // Edit refuses too while the field shows its error.
        page->GetSamplesEditor().OnEditPort(1);
        progtest::Settle(loop);
        EXPECT_EQ(FrameOf(path), nullptr) << "Edit opens no frame over a mass in error";

        // Tare and gross: the mass by difference, 0.8 g.
        TypeIntoPage(*page, CAnalysisPageView::kMassBase + 1, u"0.5000"_s, true);
        TypeIntoPage(*page, CAnalysisPageView::kGrossBase + 1, u"10.8000"_s, true);
        TypeIntoPage(*page, CAnalysisPageView::kTareBase + 1, u"10.0000"_s, false);
        EXPECT_TRUE(page->IsNextEnabled()) << "the mass is valid again";
        if (!ClickBarButton(*page, 1))
            return PROGTEST_STOP("no Start to press in the analysis window's bar");
        progtest::Settle(loop);
        EXPECT_EQ(analysis->GetWizard().GetStateId(), CAnalysisWizard::kStateRunning)
            << page->GetMessageText().ToUtf8() << " " << answers.ShownBoxes();
        const auto sample = samples->GetGasSample(1);
        EXPECT_TRUE(sample != nullptr);
        if (sample) {
            EXPECT_NEAR(sample->GetInfo()->GetSampleMass().SampleMass, 0.8, 1e-9) << "the run takes the typed mass";
            EXPECT_NEAR(sample->GetInfo()->GetSampleMass().TareMass, 10.0, 1e-9);
        }
        return 0;
    });
}

// Unit 1 > Standard Analysis, New on port 1, then File > Save As under a
// name of the user's: the saved file's frame takes the new sample's place,
// and closing it gives the saved file to port 1, with nothing said.
TEST(ProgramSampleFramesAnalysis, ANewSampleSavedAsUnderANameJoinsItsPortWhenItsFrameCloses)
{
    progtest::CDialogAnswers answers;
    RunSampleJourney("porosa-journey-saveas", answers, [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
        CAnalysisPageView* page = OpenStandardAnalysis(loop, system);
        CAnalysisController* port = progtest::StandardAnalysisPort(system);
        if (!page || !port)
            return PROGTEST_STOP("Unit 1 > Standard Analysis: no page or no port 1");
        const auto samples = port->GetWizard().GetSamplesData();
        std::string failed;
        CDocFrame* made = PressNewOnPortOne(*page, loop, failed);
        if (!made)
            return PROGTEST_STOP(failed);
        TypeInto(*made, kDescriptionEdit, u"Saved as named"_s);
        TypeInto(*made, kMassEdit, u"0.5000"_s);
        const std::string named = (GetFileSubsystem()->GetSelectorInfo(1).GetFolder() + u"/Named.SMP"_s).ToUtf8();
        answers.paths.push_back(named);
        GetMainFrameBase()->ActivateContainer(*made);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        CDocFrame* saved = FrameOf(named);
        EXPECT_NE(saved, nullptr) << "Save As opened no frame of the saved file " << answers.ShownBoxes();
        if (!saved)
            return PROGTEST_STOP("Save As: no frame of the saved file");
        saved->GetCloseButton()->GetWnd()->Click();
        progtest::Settle(loop);
        EXPECT_EQ(FrameOf(named), nullptr);
        EXPECT_TRUE(samples->GetPortFile(0).IsSamePathAs(CFileSpec(CStr::FromUtf8(named))))
            << "port 1 holds " << samples->GetPortFile(0).GetFullPath().ToUtf8();
        EXPECT_TRUE(samples->HasSample(0));
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        return 0;
    });
}

// The high analysis (all ports together) offers one Po and bath
// temperature for its samples while they share the adsorptive: a sample of
// another gas on a second row hides the Po field (each sample then keeps
// its own Po), and clearing that row shows it again.
TEST(ProgramSampleFramesAnalysis, TheAllPortsPageHidesThePoFieldWhileItsSamplesHoldDifferentGases)
{
    test::TempDir fresh("porosa-analysis-two-gases");
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunWithDemoUnit(
        fresh.Path(), "", [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
            const std::string samples = GetFileSubsystem()->GetSelectorInfo(1).GetFolder().ToUtf8();
            os::CreateDirectories(samples);
            const auto make = [&](const char* name, const char16_t* gas) {
                const CFileSpec path(CStr::FromUtf8(samples + name));
                std::unique_ptr<CCoordSubset> document = CreateDocumentForKind(CGasAdsSample::kTypeCode, path,
                                                                               accessvalue::kEdit, 0);
                auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
                CGasAdsAnalysisCond* c = sample ? AnalysisConditionsOf(*sample) : nullptr;
                EXPECT_NE(c, nullptr);
                if (!c)
                    return std::string();
                c->analysisAdsorptive.SetAdsorptiveName(CStr(gas));
                sample->GetInfo()->GetSampleMass().SampleMass = 1.0;
                EXPECT_TRUE(sample->SaveAs(CFileSpec()));
                return path.GetFullPath().ToUtf8();
            };
            const std::string nitrogen = make("GAS-N2.SMP", u"N2");
            const std::string argon = make("GAS-AR.SMP", u"Ar");
            const std::string nitrogenToo = make("GAS-N2-TOO.SMP", u"n2");
            progtest::RunUnitCommand(loop, system, progtest::kHighAnalysisCommand);
            CAnalysisController* analysis = progtest::AnalysisOfKind(system, 1);
            auto* window = analysis ? dynamic_cast<CInstrumentSimpleFrame*>(analysis->GetFrame()) : nullptr;
            auto* page = window ? dynamic_cast<CAnalysisPageView*>(window->GetMainView()) : nullptr;
            if (!page)
                return PROGTEST_STOP("where !page");
            auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
            const auto poVisible = [&] {
                QWidget* po = pageWidget->findChild<QWidget*>(QString::number(CAnalysisPageView::kPo));
                return po && po->isVisibleTo(pageWidget);
            };
            const auto browse = [&](unsigned port, const std::string& path) {
                progtest::BrowseOnPort(answers, loop, *page, port, path);
                EXPECT_TRUE(analysis->GetWizard().GetSamplesData()->HasSample(port)) << answers.ShownBoxes();
            };
            browse(0, nitrogen);
            EXPECT_TRUE(poVisible()) << "one sample, one gas";
            browse(1, argon);
            EXPECT_FALSE(poVisible()) << "nitrogen and argon";
            EXPECT_FALSE(page->IsPoShown());
            if (!ClickPageButton(*page, CAnalysisPageView::kClearBase + 1))
                return PROGTEST_STOP("where the row's Clear cannot be pressed");
            progtest::Settle(loop);
            browse(1, nitrogenToo);
            EXPECT_TRUE(poVisible()) << "the same gas, whatever its case";
            page->OnClose();
            progtest::Settle(loop, 10);
            ran = true;
            return 0;
        });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace sampleframes

namespace sampleframes {

// A run ends while the user edits another sample's frame: the analysis
// window stays behind it (it took the focus for its review page and came to
// the front).
TEST(ProgramSampleFramesAnalysis, ARunsEndLeavesTheFrameTheUserEditsInFront)
{
    test::TempDir fresh("porosa-journey-front");
    progtest::CDialogAnswers answers;
    const int code = progtest::RunWithDemoUnit(
        fresh.Path(), "", [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
            CFileSpec file;
            CAnalysisPageView* page = nullptr;
            CAnalysisController* port = nullptr;
            const std::string stopped = StartOnPortOne(EWay::RowNew, answers, loop, system, file, page, port,
                                                       u"Run in the back"_s);
            if (!stopped.empty())
                return PROGTEST_STOP(stopped);
            if (port->GetWizard().GetStateId() != CAnalysisWizard::kStateRunning)
                return PROGTEST_STOP("Start: the run did not start " + answers.ShownBoxes());
            // Another sample open and worked in while the run goes on.
            std::string otherPath;
            CDocFrame* other = progtest::OpenSyntheticSample(answers, loop, otherPath);
            if (!other)
                return PROGTEST_STOP("File > Open: no frame of the other sample");
            void* otherWindow = other->GetWindow()->GetNativeHandle();
            EXPECT_EQ(ui::GetMainWindow()->GetActiveChild(), otherWindow);
            EXPECT_TRUE(RunToReview(loop, *port)) << answers.ShownBoxes();
            progtest::Settle(loop);
            EXPECT_EQ(ui::GetMainWindow()->GetActiveChild(), otherWindow)
                << "the run's end brought to the front: "
                << ui::GetMainWindow()->GetChildTitle(ui::GetMainWindow()->GetActiveChild()).ToUtf8();
            return 0;
        });
    EXPECT_EQ(code, 0);
}

} // namespace sampleframes

namespace sampleframes {

// After a run ends with the analysis window in front, the analysed sample
// opened by the ways a user takes comes to the front with the focus: File >
// Open when no frame shows it, File > Open again while its frame stands
// behind the analysis window, and the Window menu's entry of its frame.
TEST(ProgramSampleFramesAnalysis, TheAnalysedSamplesFrameOpensInFrontOfTheAnalysisWindow)
{
    test::TempDir fresh("porosa-journey-analysed-front");
    progtest::CDialogAnswers answers;
    const int code = progtest::RunWithDemoUnit(
        fresh.Path(), "", [&](os::CTestEventLoop& loop, CInstrumentSystem5130& system) {
            CFileSpec file;
            CAnalysisPageView* page = nullptr;
            CAnalysisController* port = nullptr;
            const std::string stopped = StartOnPortOne(EWay::RowNew, answers, loop, system, file, page, port, CStr());
            if (!stopped.empty())
                return PROGTEST_STOP(stopped);
            const std::string path = file.GetFullPath().ToUtf8();
            EXPECT_TRUE(RunToReview(loop, *port)) << answers.ShownBoxes();
            progtest::Settle(loop);
            ui::IMainWindow* main = ui::GetMainWindow();
            auto* analysisFrame = dynamic_cast<CInstrumentSimpleFrame*>(port->GetFrame());
            if (!main || !analysisFrame)
                return PROGTEST_STOP("no analysis window");
            void* analysisWindow = analysisFrame->GetWindow()->GetNativeHandle();
            const auto frameOf = [&] {
                return dynamic_cast<CDocFrame*>(
                    GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))));
            };
            const auto analysisInFront = [&] {
                main->ActivateChild(analysisWindow);
                progtest::Settle(loop);
                EXPECT_EQ(main->GetActiveChild(), analysisWindow);
            };
            // In front: active, first in the stacking and holding the focus.
            const auto inFront = [&](const char* how) {
                CDocFrame* frame = frameOf();
                ASSERT_NE(frame, nullptr) << how << ": no frame of " << path << " " << answers.ShownBoxes();
                void* window = frame->GetWindow()->GetNativeHandle();
                EXPECT_EQ(main->GetActiveChild(), window)
                    << how << ": in front is " << main->GetChildTitle(main->GetActiveChild()).ToUtf8();
                const std::vector<void*> stacking = main->GetChildrenByStacking();
                ASSERT_FALSE(stacking.empty()) << how;
                EXPECT_EQ(stacking.front(), window) << how;
                QWidget* focus = QApplication::focusWidget();
                EXPECT_TRUE(focus && static_cast<QWidget*>(window)->isAncestorOf(focus))
                    << how << ": the focus is in " << (focus ? focus->metaObject()->className() : "nothing");
            };
            analysisInFront();
            if (!progtest::OpenByFileOpen(answers, loop, path))
                return PROGTEST_STOP("File > Open of the analysed sample: no frame " + answers.ShownBoxes());
            inFront("File > Open");
            analysisInFront();
            progtest::OpenByFileOpen(answers, loop, path);
            inFront("File > Open of a sample whose frame stands behind");
            analysisInFront();
            // Window menu: its entry of the sample's frame (the entry
            // activates the child).
            CDocFrame* frame = frameOf();
            if (!frame)
                return PROGTEST_STOP("no frame of the analysed sample");
            const std::vector<void*> children = main->GetChildrenByStacking();
            for (std::size_t k = 0; k < children.size(); ++k)
                if (children[k] == frame->GetWindow()->GetNativeHandle())
                    main->ActivateChild(children[k]);
            progtest::Settle(loop);
            inFront("Window menu");
            return 0;
        });
    EXPECT_EQ(code, 0);
}

} // namespace sampleframes
