// The analysis-conditions pages the way a user opens them, in the program
// started as main starts it: Options > Advanced User, File > New Sample,
// then every page button of the conditions form. Each page opens at the
// size it is given and shows every label, check box and button whole.

#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "conditions_ui/CGasAdsAnalysisCondEditor.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVRadioField.h"
#include "platform/ui/ControlOptions.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

// A namespace of its own: the suite's files are compiled as one unit.
namespace conditionspages {

CGasAdsAnalysisCondEditor* ConditionsForm(CDocFrame& docFrame)
{
    for (Editor* view : docFrame.GetViewList())
        if (auto* c = dynamic_cast<CGasAdsAnalysisCondEditor*>(view))
            return c;
    return nullptr;
}

// The texts that do not fit on the window of the page (or form), each
// prefixed with its name; the window is saved as a picture to look at.
std::vector<std::string> ClippedOn(Editor* view, const std::string& name)
{
    if (!view || !view->GetWnd())
        return {name + ": no page"};
    auto* widget = static_cast<QWidget*>(view->GetWnd()->GetNativeHandle());
    if (!widget)
        return {name + ": no window"};
    // The page's own frame window inside the main window's area.
    QWidget* top = widget;
    while (top->parentWidget() && !qobject_cast<QMdiSubWindow*>(top))
        top = top->parentWidget();
    if (!qobject_cast<QMdiSubWindow*>(top))
        top = widget;
    top->grab().save(QString::fromStdString(progtest::OutputFile("program_conditions_page_" + name + ".png")));
    std::vector<std::string> faults;
    for (const std::string& text : progtest::ClippedTexts(*top))
        faults.push_back(name + ": " + text);
    return faults;
}

TEST(ProgramConditionsPages, EveryConditionsPageShowsItsTextsWhole)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 1000});
        CMainFrameBase* frame = GetMainFrameBase();
        frame->OnCommand(CFileSubsystem::kCmdAdvancedUser, 0);
        progtest::Settle(loop);
        const std::size_t before = frame->GetContainers().size();
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        ASSERT_EQ(frame->GetContainers().size(), before + 1) << "File > New Sample opened no frame";
        auto* docFrame = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(docFrame, nullptr);
        CGasAdsAnalysisCondEditor* form = ConditionsForm(*docFrame);
        ASSERT_NE(form, nullptr) << "the advanced user's view shows no conditions form";
        docFrame->SelectView(docFrame->IndexOfView(form), false);
        progtest::Settle(loop);
        std::vector<std::string> faults = ClippedOn(form, "form");

        // Each button opens its page in a child frame of its own; the
        // dosing page is reached with the dosing collection chosen.
        const struct {
            unsigned button;
            const char* name;
            bool dosing;
        } pages[] = {
            {11505, "target_table", false}, {11506, "pressure_options", false},
            {11510, "preparation", false},  {11511, "free_space", false},
            {11512, "po_and_t", false},     {11513, "equilibration", false},
            {11514, "backfill", false},     {11507, "dosing", true},
        };
        for (const auto& page : pages) {
            if (page.dosing) {
                ui::IControl* radio = form->GetWnd()->FindControl(11504);
                ASSERT_NE(radio, nullptr);
                radio->Click();
                progtest::Settle(loop);
            }
            ui::IControl* button = form->GetWnd()->FindControl(page.button);
            if (!button) {
                faults.push_back(std::string(page.name) + ": no button " + std::to_string(page.button));
                continue;
            }
            const int children = docFrame->GetChildCount();
            button->Click();
            progtest::Settle(loop);
            {
                const auto& open = frame->GetContainers();
                ASSERT_NE(std::find(open.begin(), open.end(), docFrame), open.end())
                    << page.name << " closed the sample " << answers.ShownBoxes();
            }
            if (docFrame->GetChildCount() != children + 1) {
                faults.push_back(std::string(page.name) + ": its button opened no page");
                continue;
            }
            Editor* view = docFrame->GetChild(children)->GetCurrentView();
            // The dosing entry list stands in columns: its tab stops are set.
            if (page.dosing && view && view->GetWnd()) {
                ui::IControl* list = view->GetWnd()->FindControl(11651);
                ASSERT_TRUE(list && list->IsVisible()) << "the dosing page shows no entry list";
                EXPECT_EQ(ui::GetListTabStopPixels(list).size(), 3u) << "the dosing list has no tab stops";
            }
            // The Po/T page shows other rows for each choice (the Po of a
            // calculated temperature, the Psat gas, the interval): each
            // choice in turn, ending on Po measured at an interval with the
            // temperature calculated (its second button), which shows the
            // widest label.
            if (page.button == 11512 && view && view->GetWnd()) {
                const std::vector<std::string> opened = ClippedOn(view, "po_and_t_opened");
                faults.insert(faults.end(), opened.begin(), opened.end());
                for (unsigned choice :
                     {11710u, 11712u, 11713u, 11714u, 11715u, 11716u, 11717u, 11718u, 11719u, 11711u}) {
                    ui::IControl* button = view->GetWnd()->FindControl(choice);
                    if (!button || !button->IsEnabled())
                        continue;
                    button->Click();
                    // One round: the page's fit is posted to the event loop.
                    progtest::Settle(loop, 1);
                    const auto& open = frame->GetContainers();
                    ASSERT_NE(std::find(open.begin(), open.end(), docFrame), open.end())
                        << "choice " << choice << " closed the sample " << answers.ShownBoxes();
                    if (choice == 11711u)
                        break;
                    const std::vector<std::string> cut = ClippedOn(view, "po_and_t_" + std::to_string(choice));
                    faults.insert(faults.end(), cut.begin(), cut.end());
                }
            }
            const std::vector<std::string> clipped = ClippedOn(view, page.name);
            faults.insert(faults.end(), clipped.begin(), clipped.end());
        }
        std::string lines;
        for (const std::string& f : faults)
            lines += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << faults.size() << " texts cut:" << lines;
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        // The new sample is not kept: No to saving it when the program closes.
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace conditionspages
