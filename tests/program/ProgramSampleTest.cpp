// A new sample in the running program: File > New Sample opens its frame
// with a file name from the identifier template; the description and mass
// typed into the frame's editor are saved (File > Save asks for the file),
// and after File > Close and File > Open the sample shows them unchanged.
// The frame switches between the simple view and the full view (the
// sections under tabs) as often as asked; the analysis conditions edited
// on the full view's tab are saved with the rest. A sample with measured
// points offers the presentation list, whose every entry the user may pick.
// The method choice offers the default method before the method files.

#include "ProgramMenuWalk.h"
#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "app/CTabPanel.h"
#include "app/model/CProgramServices.h"
#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "gasprops/CCompressibilityDataContainer.h"
#include "gasprops/CGasCompressibilityTable.h"
#include "forms/CKVFormView.h"
#include "platform/os/Files.h"
#include "forms/Editor.h"
#include "forms/WindowsLibraries.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample_ui/CMethodWizard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

void TypeInto(ui::IWindow* w, unsigned id, const CStr& text)
{
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    ASSERT_NE(c, nullptr) << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(text);
    c->SendFocus(false);
}

CDocFrame* LastDocumentFrame(CMainFrameBase& frame)
{
    return frame.GetContainers().empty() ? nullptr : dynamic_cast<CDocFrame*>(frame.GetContainers().back());
}

constexpr unsigned kDescriptionEdit = 1012;
constexpr unsigned kMassEdit = 241;
constexpr unsigned kMethodCombo = 1169;
constexpr unsigned kAbsolutePressureCheck = 11515;
constexpr unsigned kEquilibrationButton = 11513;
constexpr unsigned kAdsorptiveCombo = 130;
// The adsorptive files' kind: its own folder is the one the adsorptives'
// library starts with.
constexpr std::int32_t kAdsorptiveFileKind = 5;

// A sample without measured points offers no presentation list; the frame
// shows the presentation the user's settings choose (the full view for the
// advanced user). The switch is the frame's own.
void SwitchPresentation(os::CTestEventLoop& loop, CDocFrame& frame, int presentation)
{
    frame.SetPresentation(presentation);
    progtest::Settle(loop);
    ASSERT_EQ(frame.GetPresentation(), presentation);
}

// Selects the full view's conditions tab; its editor, or null.
Editor* ShowConditionsTab(CDocFrame& frame, const CGasAdsAnalysisCond& conditions)
{
    const int index = frame.IndexOfView(frame.FindViewByTemplate(conditions.GetEditorTemplate()));
    if (index < 0 || !frame.GetTabPanel())
        return nullptr;
    frame.GetTabPanel()->OnTabSelected(index);
    return frame.GetCurrentView();
}

TEST(ProgramSamples, ANewSampleKeepsWhatWasTypedThroughSaveCloseAndReopen)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        ui::IMainWindow* main = ui::GetMainWindow();

        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        CDocFrame* docFrame = LastDocumentFrame(*frame);
        ASSERT_NE(docFrame, nullptr) << "File > New Sample opened no frame";
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(sample, nullptr);
        const CFileSpec path = sample->GetFileSpec();
        EXPECT_FALSE(path.GetBaseName().IsEmpty()) << "the new sample has a file name";
        ASSERT_NE(docFrame->GetCurrentView(), nullptr);
        ui::IWindow* editor = docFrame->GetCurrentView()->GetWnd();
        TypeInto(editor, kDescriptionEdit, u"Silica gel, lot 7"_s);
        TypeInto(editor, kMassEdit, u"0.2345"_s);
        progtest::Settle(loop);
        main->SaveImage(progtest::OutputFile("program_new_sample.png"));

        // File > Save saves it under its new name; the frame then holds no
        // unsaved change (File > Close asks nothing).
        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(path.FileExists()) << "File > Save wrote no file";
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        EXPECT_EQ(frame->FindContainerByFile(path), nullptr)
            << "File > Close left the frame; frames " << frame->GetContainers().size() << " boxes "
            << answers.boxes.size() << (answers.boxes.empty() ? std::string() : answers.boxes.back());

        auto* reopened = progtest::OpenByFileOpen(answers, loop, path.GetFullPath().ToUtf8());
        ASSERT_NE(reopened, nullptr) << "File > Open did not open the saved sample";
        auto* again = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(reopened));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetInfo()->GetDescription(1), u"Silica gel, lot 7"_s);
        EXPECT_DOUBLE_EQ(again->GetInfo()->GetSampleMass().SampleMass, 0.2345);
        // The simple view names the method the sample names, as the full
        // view does, not the file's group ("5135").
        ui::IWindow* view = reopened->GetCurrentView() ? reopened->GetCurrentView()->GetWnd() : nullptr;
        ui::IControl* method = view ? view->FindControl(kMethodCombo) : nullptr;
        ASSERT_NE(method, nullptr) << "the simple view has its method combo";
        EXPECT_EQ(method->GetText().ToUtf8(), again->GetInfo()->MethodNameMember()->ToUtf8());
        EXPECT_FALSE(method->GetText().IsEmpty());
        main->SaveImage(progtest::OutputFile("program_new_sample_reopened.png"));
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

TEST(ProgramSamples, TheConditionsEditedInTheFullViewSurviveEveryViewSwitchAndSaveCloseAndReopen)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        ui::IMainWindow* main = ui::GetMainWindow();

        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        CDocFrame* docFrame = LastDocumentFrame(*frame);
        ASSERT_NE(docFrame, nullptr) << "File > New Sample opened no frame";
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(sample, nullptr);
        auto* conditions = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_NE(conditions, nullptr);
        const CFileSpec path = sample->GetFileSpec();
        ASSERT_EQ(docFrame->GetPresentation(), 0) << "a new sample opens in the simple view";
        EXPECT_FALSE(docFrame->HasPresentationList()) << "a sample without points offers no list";
        ASSERT_NE(docFrame->GetCurrentView(), nullptr);
        TypeInto(docFrame->GetCurrentView()->GetWnd(), kDescriptionEdit, u"Alumina, lot 3"_s);
        progtest::Settle(loop);
        ASSERT_NE(docFrame->GetWindow(), nullptr);
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_sample_simple_view.png"));

        // Simple to full: the sections under tabs, the typed text kept.
        SwitchPresentation(loop, *docFrame, 1);
        ASSERT_NE(docFrame->GetTabPanel(), nullptr);
        EXPECT_GE(docFrame->GetTabPanel()->GetTabCount(), 2);
        EXPECT_EQ(sample->GetInfo()->GetDescription(1), u"Alumina, lot 3"_s);
        EXPECT_TRUE(docFrame->IsModified()) << "switching keeps the unsaved change";
        Editor* editor = ShowConditionsTab(*docFrame, *conditions);
        ASSERT_NE(editor, nullptr) << "the full view has a conditions tab";
        ASSERT_NE(editor->GetWnd(), nullptr);
        const std::uint16_t before = conditions->absolutePressure;
        ui::IControl* absolute = editor->GetWnd()->FindControl(kAbsolutePressureCheck);
        ASSERT_NE(absolute, nullptr);
        absolute->Click();
        progtest::Settle(loop);
        ASSERT_NE(conditions->absolutePressure, before) << "the check changed the conditions";
        const std::uint16_t chosen = conditions->absolutePressure;
        // A page of the conditions opens in a child frame of the frame.
        ui::IControl* equilibration = editor->GetWnd()->FindControl(kEquilibrationButton);
        ASSERT_NE(equilibration, nullptr);
        equilibration->Click();
        progtest::Settle(loop);
        EXPECT_EQ(docFrame->GetChildCount(), 1) << "the equilibration page opened";
        // Its grid shows its column headings whole, and its labels too.
        for (QTableWidget* grid : static_cast<QWidget*>(main->GetNativeHandle())->findChildren<QTableWidget*>())
            if (grid->isVisible() && grid->parentWidget()) {
                const std::vector<std::string> clipped = progtest::ClippedTexts(*grid->parentWidget());
                EXPECT_TRUE(clipped.empty()) << clipped.front();
                EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << "the grid hides a column";
            }
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_sample_full_view.png"));
        main->SaveImage(progtest::OutputFile("program_sample_full_view_with_page.png"));
        editor->GetWnd()->SaveImage(progtest::OutputFile("program_sample_conditions_editor.png"));

        // Full back to simple (the page goes with the full view's editors),
        // and once more to the full view and back.
        SwitchPresentation(loop, *docFrame, 0);
        EXPECT_EQ(docFrame->GetTabPanel(), nullptr);
        EXPECT_EQ(docFrame->GetChildCount(), 0);
        SwitchPresentation(loop, *docFrame, 1);
        Editor* shownAgain = ShowConditionsTab(*docFrame, *conditions);
        ASSERT_NE(shownAgain, nullptr);
        EXPECT_EQ(shownAgain->GetWnd()->FindControl(kAbsolutePressureCheck)->GetCheck(), chosen != 0 ? 1 : 0);
        SwitchPresentation(loop, *docFrame, 0);
        EXPECT_EQ(conditions->absolutePressure, chosen);

        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(path.FileExists()) << "File > Save wrote no file";
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        EXPECT_EQ(frame->FindContainerByFile(path), nullptr) << "File > Close left the frame";

        auto* reopened = progtest::OpenByFileOpen(answers, loop, path.GetFullPath().ToUtf8());
        ASSERT_NE(reopened, nullptr) << "File > Open did not open the saved sample";
        auto* again = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(reopened));
        ASSERT_NE(again, nullptr);
        auto* reread = dynamic_cast<CGasAdsAnalysisCond*>(again->GetAnalysisConditions());
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(reread->absolutePressure, chosen);
        EXPECT_EQ(again->GetInfo()->GetDescription(1), u"Alumina, lot 3"_s);
        // The reopened sample's full view shows the saved conditions; back
        // to the simple view, then the frame closes.
        SwitchPresentation(loop, *reopened, 1);
        Editor* reopenedEditor = ShowConditionsTab(*reopened, *reread);
        ASSERT_NE(reopenedEditor, nullptr);
        EXPECT_EQ(reopenedEditor->GetWnd()->FindControl(kAbsolutePressureCheck)->GetCheck(), chosen != 0 ? 1 : 0);
        SwitchPresentation(loop, *reopened, 0);
        EXPECT_FALSE(reopened->IsModified()) << "switching views changes nothing";
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

TEST(ProgramSamples, ASampleWithPointsShowsEveryPresentationChosenFromItsList)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr);
        ASSERT_TRUE(docFrame->HasPresentationList());
        ui::IControl* list = docFrame->GetButtonBar()->GetWnd()->FindControl(CDocFrame::kPresentationListId);
        ASSERT_NE(list, nullptr);
        const auto entries = docFrame->GetPresentationEntries();
        ASSERT_GE(entries.size(), 2u);
        EXPECT_EQ(list->GetItemCount(), static_cast<int>(entries.size()));
        const int first = docFrame->GetPresentation();
        // Every entry, each followed by the full view and the simple view.
        // Choosing a view needs no time to pass: the stepped clock stays, so
        // the start-up's close of a program without analyzer units (a few
        // seconds in) does not come while the many entries are gone through.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            for (int item : {static_cast<int>(i), 1, 0}) {
                list->ChooseItem(item);
                loop.RunPending();
                ui::ProcessEvents();
                EXPECT_EQ(docFrame->GetPresentation(), entries[static_cast<std::size_t>(item)].second)
                    << entries[static_cast<std::size_t>(item)].first.ToUtf8();
                EXPECT_FALSE(docFrame->GetViewList().empty()) << entries[static_cast<std::size_t>(item)].first.ToUtf8();
            }
        }
        list->ChooseItem(1);
        progtest::Settle(loop);
        ASSERT_NE(docFrame->GetTabPanel(), nullptr);
        docFrame->GetWindow()->SaveImage(progtest::OutputFile("program_sample_with_points_full_view.png"));
        list->ChooseItem(first);
        progtest::Settle(loop);
        EXPECT_FALSE(docFrame->IsModified()) << "choosing views changes nothing";
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(frame->GetContainers().empty());
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    // A fresh data root holds the shipped DFT model: the DFT editors open
    // without a word. Any box is a fault.
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// A sample stored with the placeholder adsorptive ("New adsorptive") is
// opened with the properties of the adsorptive folder's nitrogen file.
TEST(ProgramSamples, AnOpenedSampleWithThePlaceholderAdsorptiveTakesTheNitrogenFile)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        ASSERT_FALSE(FindAdsorptiveFile(u"N2"_s, false).IsEmpty()) << "a fresh data root ships nitrogen";
        const std::string path = progtest::SaveSyntheticSample();
        ASSERT_FALSE(path.empty());
        {
            auto sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit);
            ASSERT_TRUE(sample && sample->IsValid());
            auto& gas = dynamic_cast<CAdsorptiveDataSubset&>(*sample->GetAdsorptiveData());
            gas.SetDescription(CStr(3202));
            gas.SetAdsorptiveName(u"XX"_s);
            gas.GetData().hardSphereDiameter = 9.99;
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        CDocFrame* docFrame = progtest::OpenByFileOpen(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto& gas = dynamic_cast<CAdsorptiveDataSubset&>(*sample->GetAdsorptiveData());
        EXPECT_NE(gas.GetDescription(), CStr(3202));
        EXPECT_EQ(gas.GetAdsorptiveName(), u"N2"_s);
        EXPECT_NE(gas.GetHardSphereDiameter(), 9.99);
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A sample whose collected data were stored without a gas-property table
// (an import, an older release) is reduced, once opened, with its analysis
// gas's table, not as an ideal gas.
TEST(ProgramSamples, AnOpenedSampleWithoutAGasTableIsReducedWithTheAdsorptives)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        const std::string path = progtest::SaveSyntheticSample();
        ASSERT_FALSE(path.empty());
        {
            auto sample = NewGasAdsSample(CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit);
            ASSERT_TRUE(sample && sample->IsValid());
            auto& data = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
            ASSERT_GT(data.GetPointCount(), 0u);
            data.SetModelId(u"X-1"_s);
            CCompressibilityDataContainer none = data.GetCompressibilityContainer();
            none.SetTable(CGasCompressibilityTable());
            data.SetFPIFileName(CStr(), none);
            auto& gas = dynamic_cast<CAdsorptiveDataSubset&>(*sample->GetAdsorptiveData());
            CGasCompressibilityTable& table = gas.GetCompressibilityTable();
            table.pressures = CNumVector<double>{0.0, 1000.0};
            table.temperatures = CNumVector<double>{50.0, 300.0};
            table.z = CNumMatrix(2, 2);
            for (std::uint32_t i = 0; i < 2; ++i)
                for (std::uint32_t j = 0; j < 2; ++j)
                    table.z.At(i, j) = 0.5;
            gas.GetData().fpiFileName = u"GAS.FPI"_s;
            ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        }
        CDocFrame* docFrame = progtest::OpenByFileOpen(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto& data = dynamic_cast<CGasAdsCollectedData&>(*sample->GetGasAdsCollectedData());
        EXPECT_EQ(data.GetFPIFileName(), u"GAS.FPI"_s);
        CGasCompressibilityBase* z = data.GetGasCompressibility();
        ASSERT_NE(z, nullptr);
        EXPECT_DOUBLE_EQ(z->GetZAt(400.0, 77.35), 0.5);
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A new sample's method choice offers each method once, under the name the
// user knows it by: the default method ("Default", the new sample's own
// method, shown as chosen) before the method files, the shipped krypton
// method by its description, and a method the wizard made (whose
// description is the identifier mark "$") by its file name. Choosing a
// method file gives the sample its parameters and names it, and the list
// still holds each entry once; choosing "Default" gives the default
// sample's parameters again. Closing the unsaved sample is answered No.
TEST(ProgramSamples, TheMethodChoiceOffersTheDefaultMethodBeforeTheMethodFiles)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        auto* services = dynamic_cast<CProgramServices*>(&frame->GetServices());
        ASSERT_NE(services, nullptr);
        // File > New Method, finished with its first choices.
        QPointer<QAction> newMethod;
        progtest::VisitMenuBar([&](const std::string& p, QAction& action) {
            if (p == progtest::MenuPath(38880, 53980))
                newMethod = &action;
        });
        ASSERT_TRUE(newMethod);
        newMethod->trigger();
        progtest::Settle(loop);
        CGasMethodWizard* wizard = services->GetMethodWizard();
        ASSERT_NE(wizard, nullptr);
        ASSERT_TRUE(wizard->CanFinish());
        ASSERT_TRUE(wizard->Finish());
        progtest::Settle(loop);
        const CStr wizardMethod = wizard->GetMethodPath().GetFileName();
        ASSERT_FALSE(wizardMethod.IsEmpty());

        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        CDocFrame* docFrame = LastDocumentFrame(*frame);
        ASSERT_NE(docFrame, nullptr) << "File > New Sample opened no frame";
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(sample, nullptr);
        ASSERT_EQ(*sample->GetInfo()->MethodNameMember(), CStr(1833)) << "a new sample's method is the default";
        ui::IWindow* view = docFrame->GetCurrentView() ? docFrame->GetCurrentView()->GetWnd() : nullptr;
        ui::IControl* method = view ? view->FindControl(kMethodCombo) : nullptr;
        ASSERT_NE(method, nullptr) << "the simple view has its method combo";
        std::vector<CStr> offered;
        std::string shown;
        const auto look = [&] {
            offered.clear();
            shown.clear();
            for (int i = 0; i < method->GetItemCount(); ++i) {
                offered.push_back(method->GetItemText(i));
                shown += offered.back().ToUtf8() + "; ";
            }
            for (std::size_t i = 0; i < offered.size(); ++i)
                EXPECT_EQ(std::count(offered.begin(), offered.end(), offered[i]), 1)
                    << offered[i].ToUtf8() << " is offered more than once: " << shown;
            EXPECT_EQ(std::find(offered.begin(), offered.end(), u"$"_s), offered.end()) << shown;
        };
        const auto indexOf = [&](const CStr& text) {
            return static_cast<int>(std::find(offered.begin(), offered.end(), text) - offered.begin());
        };
        look();
        ASSERT_GE(offered.size(), 4u) << shown;
        EXPECT_EQ(offered[0], CStr(1833)) << shown;
        EXPECT_EQ(method->GetText(), CStr(1833)) << "the sample's own method is the one shown";
        const int krypton = indexOf(u"Krypton BET"_s);
        ASSERT_LT(krypton, static_cast<int>(offered.size())) << "the shipped method file is offered: " << shown;
        EXPECT_GT(krypton, 0) << shown;
        const int made = indexOf(wizardMethod);
        ASSERT_LT(made, static_cast<int>(offered.size())) << "the wizard's method is offered by its name: " << shown;
        EXPECT_GT(made, 0) << shown;

        method->ChooseItem(made);
        progtest::Settle(loop);
        EXPECT_EQ(sample->GetInfo()->GetSampleText(), wizardMethod) << "the wizard's method was taken";
        look();
        EXPECT_EQ(method->GetText(), wizardMethod) << shown;

        method->ChooseItem(indexOf(u"Krypton BET"_s));
        progtest::Settle(loop);
        EXPECT_NE(sample->GetInfo()->GetSampleText(), CStr(1833)) << "the method file's parameters were taken";
        EXPECT_NE(sample->GetInfo()->GetSampleText(), wizardMethod) << "the method file's parameters were taken";
        look();
        method->ChooseItem(indexOf(CStr(1833)));
        progtest::Settle(loop);
        EXPECT_EQ(sample->GetInfo()->GetSampleText(), CStr(1833)) << "the default method's parameters were taken";
        look();
        EXPECT_EQ(method->GetText(), CStr(1833)) << shown;

        answers.AnswerNoFromNowOn();
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// Runs the program, makes a new sample and shows its full view's conditions
// tab, then hands `body` the tab's choice `comboId` and a step that drops its
// list down as a click does (which is when a file choice looks at its
// folders again). Closes the program afterwards answering No; a box shown
// on the way fails the test.
void WithConditionsTabChoice(
    unsigned comboId,
    const std::function<void(os::CTestEventLoop&, ui::IControl& combo, const std::function<void()>& dropDown)>& body)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        CDocFrame* docFrame = LastDocumentFrame(*frame);
        ASSERT_NE(docFrame, nullptr) << "File > New Sample opened no frame";
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(sample, nullptr);
        auto* conditions = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_NE(conditions, nullptr);
        SwitchPresentation(loop, *docFrame, 1);
        Editor* editor = ShowConditionsTab(*docFrame, *conditions);
        ASSERT_NE(editor, nullptr) << "the full view has a conditions tab";
        ui::IControl* combo = editor->GetWnd() ? editor->GetWnd()->FindControl(comboId) : nullptr;
        ASSERT_NE(combo, nullptr) << "the conditions tab has its choice " << comboId;
        auto* box = static_cast<QWidget*>(editor->GetWnd()->GetNativeHandle())
                        ->findChild<QComboBox*>(QString::number(comboId));
        ASSERT_NE(box, nullptr);
        const auto dropDown = [&] {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
            box->hidePopup();
            progtest::Settle(loop);
        };
        body(loop, *combo, dropDown);

        answers.AnswerNoFromNowOn();
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// A file of `folder` whose name matches `pattern`, or empty.
std::string AFileIn(const std::string& folder, const CStr& pattern)
{
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (CFileSpec(CStr::FromUtf8(entry.path().filename().string())).HasExtensionOf(pattern))
            found = entry.path().string();
    return found;
}

// The conditions tab's adsorptive choice follows the adsorptive folder each
// time its list drops down, also for a file that arrived within the second
// of its last look (which leaves the folder's whole-second time as it was).
TEST(ProgramSamples, TheAdsorptiveChoiceListsAFileAddedWithinTheSecondOfItsLastLook)
{
    WithConditionsTabChoice(kAdsorptiveCombo, [](os::CTestEventLoop&, ui::IControl& combo, const auto& dropDown) {
        dropDown(); // what listing the folder wrote into it is seen
        const int listed = combo.GetItemCount();

        const std::string folder =
            GetFileSubsystem()->GetSelectorInfoForFileKind(kAdsorptiveFileKind).GetFolder().ToUtf8();
        const std::string shipped = AFileIn(folder, u"*.ADP"_s);
        ASSERT_FALSE(shipped.empty()) << "a fresh data root ships adsorptive files";
        struct stat before {};
        ASSERT_EQ(::stat(folder.c_str(), &before), 0);
        std::filesystem::copy_file(shipped, folder + "/AddedWithinTheSecond.ADP");
        const timeval times[2] = {{before.st_mtime, 0}, {before.st_mtime, 0}};
        ::utimes(folder.c_str(), times);
        dropDown();
        EXPECT_EQ(combo.GetItemCount(), listed + 1) << "the file added is offered";
    });
}

// A folder the user adds to a kind's library (the library manager) is
// offered by that kind's choice on the conditions tab at its next drop-down,
// beside the folders the library started with: the adsorptives' library for
// the adsorptive choice, the conditions' library for the conditions-file
// choice.
void ExpectTheChoiceFollowsAFolderAddedToItsLibrary(unsigned comboId, std::int32_t library, const CStr& pattern,
                                                    const std::string& copyName)
{
    WithConditionsTabChoice(comboId, [&](os::CTestEventLoop&, ui::IControl& combo, const auto& dropDown) {
        dropDown();
        const int listed = combo.GetItemCount();

        ASSERT_TRUE(HasWindowsLibrary(library)) << "the program keeps this kind in a library";
        const CFileSpec libraryFile(GetLibraryPathForKind(library));
        SLibraryContent content;
        CStr why;
        ASSERT_TRUE(ReadLibraryFile(libraryFile, content, why)) << why.ToUtf8();
        ASSERT_FALSE(content.folders.empty());
        const std::string shipped = AFileIn(content.folders[0].ToUtf8(), pattern);
        ASSERT_FALSE(shipped.empty()) << "a fresh data root ships a file of this kind in its library's first folder";
        const std::string more = os::GetDataRoot() + "/More" + copyName + "/";
        std::filesystem::create_directories(more);
        std::filesystem::copy_file(shipped, more + copyName + pattern.ToUtf8().substr(1));
        content.folders.push_back(CStr::FromUtf8(more));
        ASSERT_TRUE(WriteLibraryFile(libraryFile, content, why)) << why.ToUtf8();

        dropDown();
        EXPECT_EQ(combo.GetItemCount(), listed + 1) << "the file of the library's added folder is offered";
    });
}

TEST(ProgramSamples, TheAdsorptiveChoiceOffersTheFilesOfEveryFolderOfTheAdsorptivesLibrary)
{
    ExpectTheChoiceFollowsAFolderAddedToItsLibrary(kAdsorptiveCombo, 0, u"*.ADP"_s, "Adsorptives");
}

TEST(ProgramSamples, TheConditionsFileChoiceFollowsAFolderAddedToTheConditionsLibrary)
{
    constexpr unsigned kConditionsFileCombo = 11502;
    ExpectTheChoiceFollowsAFolderAddedToItsLibrary(kConditionsFileCombo, 1, u"*.ANC"_s, "Conditions");
}

} // namespace
