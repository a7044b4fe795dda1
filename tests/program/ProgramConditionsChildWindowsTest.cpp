// The windows a conditions page opens of its own (the analysis adsorptive's
// editor, the saturation-pressure table of the Po and temperature page) are
// child windows of the sample's frame. While one of them is in front, the
// File commands act on the sample whose page opened it: Save As writes the
// sample under the new name, Close closes its frame.

#include "ProgramSampleSupport.h"

#include "app/CDocFrame.h"
#include "analysis/AnalysisSampleParts.h"
#include "app/CMainFrameBase.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/CGasAdsAnalysisCondEditor.h"
#include "conditions_ui/PSatTableEditor.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVButtonField.h"
#include "sample/CGasAdsSample.h"
#include "foundation/zMenu.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"

#include <QAbstractButton>
#include <QDialog>

#include <algorithm>
#include <functional>
#include <string>

// A namespace of its own: the suite's files are compiled as one unit.
namespace conditionschildren {

CGasAdsAnalysisCondEditor* ConditionsForm(CDocFrame& docFrame)
{
    for (Editor* view : docFrame.GetViewList())
        if (auto* c = dynamic_cast<CGasAdsAnalysisCondEditor*>(view))
            return c;
    return nullptr;
}

// Clicks a control of a view's window; false when the view has none.
bool Click(Editor* view, unsigned id)
{
    ui::IControl* control = view && view->GetWnd() ? view->GetWnd()->FindControl(id) : nullptr;
    if (control == nullptr)
        return false;
    control->Click();
    return true;
}

// The child frame (at any depth under the frame) whose view has the form.
CDocFrame* ChildWithForm(CDocFrame& frame, int templateId)
{
    for (int i = 0; i < frame.GetChildCount(); ++i) {
        CDocFrame* child = frame.GetChild(i);
        if (child->FindViewByTemplate(templateId))
            return child;
        if (CDocFrame* deeper = ChildWithForm(*child, templateId))
            return deeper;
    }
    return nullptr;
}

struct SWindowCase {
    const char* name;
    // The synthetic sample, else a new sample (an analysed sample's page
    // buttons are locked; the adsorptive's editor is not).
    bool synthetic;
    // Opens the window from the sample's conditions form; its frame.
    std::function<CDocFrame*(CGasAdsAnalysisCondEditor& form, CDocFrame& sample, os::CTestEventLoop& loop)> open;
};

TEST(ProgramConditionsChildWindows, FileCommandsActOnTheSampleWhosePageOpenedTheWindow)
{
    const SWindowCase cases[] = {
        {"analysis adsorptive's editor", true,
         [](CGasAdsAnalysisCondEditor& form, CDocFrame& sample, os::CTestEventLoop& loop) -> CDocFrame* {
             const int before = sample.GetChildCount();
             EXPECT_TRUE(Click(&form, 12672)) << "no adsorptive button";
             progtest::Settle(loop);
             return sample.GetChildCount() > before ? sample.GetChild(before) : nullptr;
         }},
        {"saturation-pressure table of the Po and T page", false,
         [](CGasAdsAnalysisCondEditor& form, CDocFrame& sample, os::CTestEventLoop& loop) -> CDocFrame* {
             EXPECT_TRUE(Click(&form, 11512)) << "no Po and T button";
             progtest::Settle(loop);
             Editor* page = sample.GetChildCount() > 0 ? sample.GetChild(sample.GetChildCount() - 1)->GetCurrentView()
                                                       : nullptr;
             // Po from the saturation-pressure gas shows the gas's table button.
             EXPECT_TRUE(Click(page, 11710)) << "no Psat gas choice";
             progtest::Settle(loop);
             EXPECT_TRUE(Click(page, 11754)) << "no table button";
             progtest::Settle(loop);
             return ChildWithForm(sample, PSatTableEditor::kTemplateId);
         }},
    };
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        int n = 0;
        for (const SWindowCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::string path = progtest::SaveSyntheticSample();
            ASSERT_FALSE(path.empty());
            CDocFrame* sample = nullptr;
            if (c.synthetic) {
                sample = progtest::OpenByFileOpen(answers, loop, path);
                ASSERT_NE(sample, nullptr) << answers.ShownBoxes();
                sample->SetPresentation(1);
            } else {
                frame->OnCommand(CFileSubsystem::kCmdAdvancedUser, 0);
                progtest::Settle(loop);
                frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
                progtest::Settle(loop);
                sample = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
                ASSERT_NE(sample, nullptr) << answers.ShownBoxes();
            }
            progtest::Settle(loop);
            CGasAdsAnalysisCondEditor* form = ConditionsForm(*sample);
            ASSERT_NE(form, nullptr) << "the full view shows no conditions form";
            sample->SelectView(sample->IndexOfView(form), false);
            progtest::Settle(loop);

            CDocFrame* child = c.open(*form, *sample, loop);
            ASSERT_NE(child, nullptr) << "the window did not open";
            ASSERT_NE(child->GetWindow(), nullptr);
            ASSERT_NE(child->GetCurrentView(), nullptr);
            const int templateId = child->GetCurrentView()->GetTemplateId();
            ui::GetMainWindow()->ActivateChild(child->GetWindow()->GetNativeHandle());
            progtest::Settle(loop);
            ASSERT_EQ(ui::GetMainWindow()->GetActiveChild(), child->GetWindow()->GetNativeHandle());

            // The File menu offers the sample's commands, and they reach it.
            EXPECT_EQ(frame->GetActiveContainer(), sample);
            EXPECT_EQ(frame->GetActiveContainer(0, true), child);
            frame->OnMenuOpening(0);
            EXPECT_TRUE(GetProgramMenu().IsItemEnabled(CMainFrameBase::kCmdSave));
            EXPECT_TRUE(GetProgramMenu().IsItemEnabled(CMainFrameBase::kCmdSaveAs));

            const std::string copy = path.substr(0, path.rfind('/')) + "/CHILDCOPY" + std::to_string(++n) + ".SMP";
            answers.paths.push_back(copy);
            frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
            progtest::Settle(loop);
            EXPECT_TRUE(os::FileExists(copy)) << "Save As wrote no sample " << answers.ShownBoxes();
            CContainer* saved = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(copy)));
            ASSERT_NE(saved, nullptr) << "no frame holds the saved sample " << answers.ShownBoxes();

            // Close with a window of the saved sample's page in front closes
            // that sample's frame.
            if (auto* savedFrame = dynamic_cast<CDocFrame*>(saved))
                if (CDocFrame* again = ChildWithForm(*savedFrame, templateId); again && again->GetWindow())
                    ui::GetMainWindow()->ActivateChild(again->GetWindow()->GetNativeHandle());
            progtest::Settle(loop);
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(copy))), nullptr)
                << "File > Close left the sample open " << answers.ShownBoxes();
            // Whatever is still open of the run goes without being kept.
            answers.AnswerNoFromNowOn();
            frame->CloseAllContainers();
            progtest::Settle(loop);
            answers.handler = nullptr;
        }
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The analysis adsorptive's editor opened from the conditions form keeps
// what the adsorptive held when it opened: its window's Close button is
// offered, and an edit the user does not keep (No to saving at Close) is
// taken back.
TEST(ProgramConditionsChildWindows, TheAdsorptivesEditorClosesWithoutKeepingAnEditTheUserDrops)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(CFileSubsystem::kCmdAdvancedUser, 0);
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        auto* sample = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(sample, nullptr) << answers.ShownBoxes();
        auto* document = dynamic_cast<CGasAdsSample*>(sample->GetSubset());
        CGasAdsAnalysisCond* conditions = document ? AnalysisConditionsOf(*document) : nullptr;
        ASSERT_NE(conditions, nullptr);
        CGasAdsAnalysisCondEditor* form = ConditionsForm(*sample);
        ASSERT_NE(form, nullptr);
        sample->SelectView(sample->IndexOfView(form), false);
        progtest::Settle(loop);
        const double area = conditions->analysisAdsorptive.GetData().crossSectionalArea.GetValue();

        const int before = sample->GetChildCount();
        // Opens the page, types the area and closes the page answering
        // the question to keep the changes with the button named.
        const auto editAndClose = [&](const CStr& typed, const char* answer) {
            ASSERT_TRUE(Click(form, 12672));
            progtest::Settle(loop);
            ASSERT_EQ(sample->GetChildCount(), before + 1);
            CDocFrame* child = sample->GetChild(before);
            ASSERT_NE(child->GetCloseButton(), nullptr);
            ASSERT_NE(child->GetCloseButton()->GetEnableState(), CKVField::kDisabled) << "the page cannot be closed";
            ui::IControl* field = child->GetCurrentView()->GetWnd()->FindControl(102);
            ASSERT_NE(field, nullptr);
            field->SendFocus(true);
            field->ReplaceTextAsUser(typed);
            field->SendFocus(false);
            progtest::Settle(loop);
            answers.handler = [answer](QDialog& d) {
                for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                    if (b->text().remove('&') == answer) {
                        b->click();
                        return true;
                    }
                return false;
            };
            ASSERT_FALSE(child->GetCloseButton()->GetControls().empty());
            child->GetCloseButton()->GetControls().front()->Click();
            progtest::Settle(loop);
            answers.handler = nullptr;
            EXPECT_EQ(sample->GetChildCount(), before) << "the page stays open";
        };
        editAndClose(u"0.2"_s, "Yes");
        const double kept = conditions->analysisAdsorptive.GetData().crossSectionalArea.GetValue();
        ASSERT_NE(kept, area) << "the kept edit did not reach the sample";
        // A later edit the user drops goes back to what the page opened on,
        // the first edit included.
        editAndClose(u"0.3"_s, "No");
        EXPECT_EQ(conditions->analysisAdsorptive.GetData().crossSectionalArea.GetValue(), kept);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The Po and T page reads its Psat gas's file again when it opens (a new
// sample's defaults, 900 mmHg of manifold pressure, differ from the N2
// file's 925). That reading is no change of the user's: the page opens
// unmodified, leaves a saved sample unmodified and closes without a
// question; for a new sample and for one saved before the page opens.
TEST(ProgramConditionsChildWindows, ThePoPageOpensAndClosesUnchangedWithoutAQuestion)
{
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "a saved sample" : "a new sample");
        progtest::CDialogAnswers answers;
        bool ran = false;
        const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
            CMainFrameBase* frame = progtest::ShowMainFrame(loop);
            ASSERT_NE(frame, nullptr);
            frame->OnCommand(CFileSubsystem::kCmdAdvancedUser, 0);
            progtest::Settle(loop);
            frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
            progtest::Settle(loop);
            auto* sample = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
            ASSERT_NE(sample, nullptr) << answers.ShownBoxes();
            if (saved) {
                // File > Save (under the name Save As offers).
                frame->ActivateContainer(*sample);
                frame->OnCommand(CMainFrameBase::kCmdSave, 0);
                progtest::Settle(loop);
                ASSERT_FALSE(sample->IsModified()) << "the sample was not saved: " << answers.ShownBoxes();
            }
            // A new sample is not on disk yet: it counts as changed from
            // the start, and only the page's own state tells.
            const bool sampleModified = sample->IsModified();
            CGasAdsAnalysisCondEditor* form = ConditionsForm(*sample);
            ASSERT_NE(form, nullptr);
            sample->SelectView(sample->IndexOfView(form), false);
            progtest::Settle(loop);

            const int before = sample->GetChildCount();
            ASSERT_TRUE(Click(form, 11512)) << "no Po and T button";
            progtest::Settle(loop);
            ASSERT_EQ(sample->GetChildCount(), before + 1);
            CDocFrame* child = sample->GetChild(before);
            ASSERT_NE(child->GetCurrentView(), nullptr);
            EXPECT_FALSE(child->GetCurrentView()->IsModified()) << "the page opened changed";
            EXPECT_EQ(sample->IsModified(), sampleModified) << "opening the page changed the sample";
            ASSERT_NE(child->GetCloseButton(), nullptr);
            ASSERT_FALSE(child->GetCloseButton()->GetControls().empty());
            child->GetCloseButton()->GetControls().front()->Click();
            progtest::Settle(loop);
            EXPECT_EQ(sample->GetChildCount(), before) << "the page stays open";
            EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
            answers.AnswerNoFromNowOn();
            ran = true;
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(ran);
    }
}

// A sample whose conditions hold the absolute-pressure flag with a measured
// Po (as a file written elsewhere may): its Po and T page shows the entered
// Po and temperature, the only choice absolute pressures allow, and writes
// them, so that the conditions keep that pair when the page closes.
TEST(ProgramConditionsChildWindows, ThePoPageOfAnAbsolutePressureSampleKeepsTheEnteredPair)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(CFileSubsystem::kCmdAdvancedUser, 0);
        progtest::Settle(loop);
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        auto* sample = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(sample, nullptr) << answers.ShownBoxes();
        auto* document = dynamic_cast<CGasAdsSample*>(sample->GetSubset());
        CGasAdsAnalysisCond* conditions = document ? AnalysisConditionsOf(*document) : nullptr;
        ASSERT_NE(conditions, nullptr);
        conditions->absolutePressure = 1;
        conditions->poAndT.PoType = PoMeasureSample;
        conditions->poAndT.temperatureType = TempCalculatedFromPo;
        CGasAdsAnalysisCondEditor* form = ConditionsForm(*sample);
        ASSERT_NE(form, nullptr);
        sample->SelectView(sample->IndexOfView(form), false);
        progtest::Settle(loop);

        const int before = sample->GetChildCount();
        ASSERT_TRUE(Click(form, 11512)) << "no Po and T button";
        progtest::Settle(loop);
        ASSERT_EQ(sample->GetChildCount(), before + 1);
        CDocFrame* child = sample->GetChild(before);
        ui::IWindow* page = child->GetCurrentView() ? child->GetCurrentView()->GetWnd() : nullptr;
        ASSERT_NE(page, nullptr);
        ui::IControl* entered = page->FindControl(11715);
        ASSERT_NE(entered, nullptr);
        EXPECT_EQ(entered->GetCheck(), 1) << "the entered Po and temperature are not chosen";
        EXPECT_FALSE(entered->IsEnabled()) << "absolute pressures allow no other choice";
        EXPECT_EQ(conditions->poAndT.PoType, PoEntered);
        EXPECT_EQ(conditions->poAndT.temperatureType, TempEntered);
        // The new sample's page asks whether to keep its changes (it read
        // the Psat gas's file again); the user keeps them.
        answers.handler = [](QDialog& d) {
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == "Yes") {
                    b->click();
                    return true;
                }
            return false;
        };
        ASSERT_NE(child->GetCloseButton(), nullptr);
        ASSERT_FALSE(child->GetCloseButton()->GetControls().empty());
        child->GetCloseButton()->GetControls().front()->Click();
        progtest::Settle(loop);
        answers.handler = nullptr;
        EXPECT_EQ(sample->GetChildCount(), before) << "the page stays open";
        EXPECT_EQ(conditions->poAndT.PoType, PoEntered) << "the page's pair was not kept";
        EXPECT_EQ(conditions->poAndT.temperatureType, TempEntered);
        EXPECT_EQ(conditions->PoPairInUse().poType, PoEntered);
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace conditionschildren
