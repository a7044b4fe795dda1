// The sample's simple view as a user reads it: File > Open of the synthetic
// sample, the frame's simple view. The messages that send the user to its
// parameters button ("press New on the port's row and take this file's
// conditions with ...") name that button as it reads. Picture:
// program_sample_simple_view.png.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/Editor.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "sample/CGasAdsSample.h"
#include "sample_ui/CGasAdsSimpleSampleEditor.h"

#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

TEST(ProgramSampleSimpleView, TheSimpleViewShowsItsPartsAndTheMessagesNameItsButtons)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        auto* simple = dynamic_cast<CGasAdsSimpleSampleEditor*>(docFrame->GetCurrentView());
        ASSERT_NE(simple, nullptr) << "the simple view is not shown";
        ui::IWindow* form = simple->GetWnd();
        ASSERT_NE(form, nullptr);
        static_cast<QWidget*>(docFrame->GetWindow()->GetNativeHandle())
            ->grab()
            .save(QString::fromStdString(progtest::OutputFile("program_sample_simple_view.png")));
        // Its button row whole: Save, Close, the view box and Report side by
        // side inside the frame (the narrow form cut the view box and hid
        // Report past the frame's right edge).
        ui::IWindow* bar = docFrame->GetButtonBar() ? docFrame->GetButtonBar()->GetWnd() : nullptr;
        ASSERT_NE(bar, nullptr);
        const int barWidth = bar->GetClientRect().Width();
        EXPECT_LE(barWidth, docFrame->GetWindow()->GetClientRect().Width());
        int rightOfLast = 0;
        for (const unsigned id :
             {CDocFrame::kSaveId, CDocFrame::kCloseId, CDocFrame::kPresentationListId, CDocFrame::kReportId}) {
            ui::IControl* c = bar->FindControl(id);
            ASSERT_NE(c, nullptr) << id;
            const ui::SRect r = c->GetRect();
            EXPECT_TRUE(c->IsVisible()) << id;
            EXPECT_GE(r.left, rightOfLast) << "control " << id << " over the one before it";
            EXPECT_LE(r.right, barWidth) << "control " << id << " past the frame's edge of " << barWidth;
            rightOfLast = r.right;
        }

        // The messages of a sample that holds points name the button as it reads.
        ui::IControl* take = form->FindControl(CGasAdsSimpleSampleEditor::kTakeParametersId);
        ASSERT_NE(take, nullptr);
        std::string caption = take->GetText().ToUtf8();
        caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
        for (int text : {41971, 43210})
            EXPECT_NE(CStr(text).ToUtf8().find(caption), std::string::npos)
                << text << " names another button than \"" << caption << "\"";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// Options > Always Open the Edit View, then File > Open of the synthetic
// sample: the simple view names each part the sample holds and the mass's
// unit. Conditions and
// report options that came from no listed file showed blank fields (the
// combo showed only a listed file of the same description).
TEST(ProgramSampleSimpleView, TheEditViewNamesTheSamplesConditionsAdsorptiveAndReportOptions)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    std::vector<std::pair<unsigned, std::string>> shown;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        GetMainFrameBase()->OnCommand(CFileSubsystem::kCmdAlwaysOpenEditView, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(GetFileSubsystem()->IsAlwaysOpenEditView());
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        auto* simple = dynamic_cast<CGasAdsSimpleSampleEditor*>(docFrame->GetCurrentView());
        ASSERT_NE(simple, nullptr) << "the edit view is not shown";
        static_cast<QWidget*>(docFrame->GetWindow()->GetNativeHandle())
            ->grab()
            .save(QString::fromStdString(progtest::OutputFile("program_sample_edit_view_opened.png")));
        const auto readShown = [&](CGasAdsSimpleSampleEditor& view) {
            // The mass's unit label, and the three parts.
            for (unsigned id : {242u, static_cast<unsigned>(CGasAdsSimpleSampleEditor::kConditionsId),
                                static_cast<unsigned>(CGasAdsSimpleSampleEditor::kAdsorptiveId),
                                static_cast<unsigned>(CGasAdsSimpleSampleEditor::kReportsId)}) {
                ui::IControl* c = view.GetWnd()->FindControl(id);
                ASSERT_NE(c, nullptr) << id;
                shown.emplace_back(id, c->GetText().ToUtf8());
            }
        };
        readShown(*simple);
        // Parts nobody named (an empty description, the bare identifier
        // mark "$" of a new sample's report options) show what they hold.
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* conditions = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        auto* reports = dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions());
        ASSERT_TRUE(conditions && reports);
        conditions->SetDescription(CStr());
        conditions->analysisAdsorptive.SetDescription(CStr());
        reports->GetOptions().SetDescription(u"$"_s);
        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        auto* unnamed = dynamic_cast<CGasAdsSimpleSampleEditor*>(docFrame->GetCurrentView());
        ASSERT_NE(unnamed, nullptr);
        readShown(*unnamed);
        answers.AnswerNoFromNowOn();
        GetMainFrameBase()->OnCommand(CFileSubsystem::kCmdAlwaysOpenEditView, 0);
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0].second, "g");
    EXPECT_NE(shown[6].second.find("N2"), std::string::npos) << shown[6].second;
    for (const auto& [id, text] : shown) {
        EXPECT_FALSE(text.empty()) << "control " << id << " is blank";
        EXPECT_NE(text, "$") << "control " << id << " shows the bare identifier mark";
    }
}

// The simple view of the synthetic sample: choosing another conditions file
// in its conditions combo brings that file's adsorptive with it, and the
// adsorptive combo beside it says so (it went on naming the gas of the
// conditions the sample had before).
TEST(ProgramSampleSimpleView, OtherConditionsChosenShowTheirAdsorptive)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        // A second conditions file beside the shipped one, with a gas of
        // its own name.
        const std::string root = os::GetDataRoot();
        {
            auto shipped = CreateDocumentForKind(CGasAdsAnalysisCond::kType,
                                                 CFileSpec(CStr::FromUtf8(root + "/param/N2-BET.ANC")),
                                                 accessvalue::kEdit, 0);
            auto* other = dynamic_cast<CGasAdsAnalysisCond*>(shipped.get());
            ASSERT_NE(other, nullptr);
            other->SetDescription(u"Other conditions"_s);
            other->analysisAdsorptive.SetDescription(u"Other gas"_s);
            ASSERT_TRUE(other->SaveAs(CFileSpec(CStr::FromUtf8(root + "/param/Other.ANC"))));
        }
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        auto* simple = dynamic_cast<CGasAdsSimpleSampleEditor*>(docFrame->GetCurrentView());
        ASSERT_NE(simple, nullptr) << "the simple view is not shown";
        ui::IControl* conditions = simple->GetWnd()->FindControl(CGasAdsSimpleSampleEditor::kConditionsId);
        ui::IControl* adsorptive = simple->GetWnd()->FindControl(CGasAdsSimpleSampleEditor::kAdsorptiveId);
        ASSERT_TRUE(conditions && adsorptive);
        EXPECT_EQ(adsorptive->GetText().ToUtf8().find("Other gas"), std::string::npos);
        int other = -1;
        for (int i = 0; i < conditions->GetItemCount(); ++i)
            if (conditions->GetItemText(i).ToUtf8().find("Other conditions") != std::string::npos)
                other = i;
        ASSERT_GE(other, 0) << "the conditions combo does not list the second file";
        conditions->ChooseItem(other);
        progtest::Settle(loop);
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* taken = dynamic_cast<CGasAdsAnalysisCond*>(sample->GetAnalysisConditions());
        ASSERT_NE(taken, nullptr);
        ASSERT_EQ(taken->analysisAdsorptive.GetDescription().ToUtf8(), "Other gas") << "the file was not taken";
        EXPECT_NE(adsorptive->GetText().ToUtf8().find("Other gas"), std::string::npos)
            << adsorptive->GetText().ToUtf8();
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
