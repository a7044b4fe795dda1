// The collected data's Po and temperature editor as a user reaches it:
// File > Open of the synthetic sample, its Isotherm view in the frame's
// view list, "P° and T...". The child window is titled and shows the
// choice of Po and temperature kinds and the entered Po and bath
// temperature with the sample's values (it showed only OK and Cancel); a
// bath temperature typed there goes into the sample's collected data.
// Picture: program_collected_po_editor.png.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollPoAndT.h"
#include "collected/CGasCollPressTable.h"
#include "conditions/CPressureTable.h"
#include "collected_ui/CollPoAndTEditors.h"
#include "conditions/ConditionsPageForms.h"
#include "conditions_ui/PSatTableEditor.h"
#include "forms/CKVEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm_ui/CIsothermInteractiveEditor.h"
#include "sample/CGasAdsSample.h"

#include <QPushButton>
#include <QWidget>

#include <functional>
#include <string>

namespace {

// "P° and T..." of the sample's Isotherm view (picked in the frame's view
// list; the summary report chosen first when withSummary): the one child
// window of the frame the button opened; null, with the test failed, when
// it opened none or several.
CDocFrame* PressPoAndT(CDocFrame& docFrame, CGasAdsSample& sample, bool withSummary, os::CTestEventLoop& loop)
{
    auto* options = dynamic_cast<CSampleReportOptions*>(sample.GetReportOptions());
    EXPECT_NE(options, nullptr);
    if (!options)
        return nullptr;
    if (withSummary)
        options->GetOptions().AddSelectedReport(ReportID::kSummary);
    auto* isotherm = dynamic_cast<CIsothermReportType*>(
        options->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
    EXPECT_NE(isotherm, nullptr);
    if (!isotherm)
        return nullptr;
    auto* editor = dynamic_cast<CIsothermInteractiveEditor*>(
        progtest::ChooseInteractiveView(docFrame, isotherm->GetDisplayText(0), loop));
    EXPECT_NE(editor, nullptr);
    if (!editor)
        return nullptr;
    const int before = docFrame.GetChildCount();
    editor->GetPoButton()->click();
    progtest::Settle(loop);
    EXPECT_EQ(docFrame.GetChildCount(), before + 1) << "the button opened no window";
    return docFrame.GetChildCount() == before + 1 ? docFrame.GetChild(before) : nullptr;
}

} // namespace

TEST(ProgramCollectedPoEditor, PoAndTOfTheIsothermViewShowsTheKindsAndValuesAndTakesATypedTemperature)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
        ASSERT_NE(collected, nullptr);
        // The Isotherm view, picked in the frame's view list, and its "P° and T...".
        CDocFrame* child = PressPoAndT(*docFrame, *sample, true, loop);
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(child->GetWindow()->GetTitle().IsEmpty()) << "the Po window is untitled";
        auto* po = dynamic_cast<CCollPoAndTEditorBase*>(child->GetCurrentView());
        ASSERT_NE(po, nullptr) << "the child window shows no Po editor";
        ui::IWindow* form = po->GetWnd();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->IsVisible()) << "the Po editor is hidden in its window";
        static_cast<QWidget*>(child->GetWindow()->GetNativeHandle())
            ->grab()
            .save(QString::fromStdString(progtest::OutputFile("program_collected_po_editor.png")));

        // The choice of kinds: the stored one is ticked and visible.
        const CGasCollPoAndT& stored = collected->GetPoAndT();
        // The captions are whole, and the ticked one names the entered kinds
        // this sample of entered points holds.
        int shownChoices = 0, ticked = 0;
        for (ui::IControl* c : form->GetControls())
            if (c->GetKind() == ui::EControlKind::RadioButton && c->IsVisible()) {
                ++shownChoices;
                EXPECT_LE(c->MeasureText(c->GetText()) + 20, c->GetRect().Width())
                    << "a cut caption: " << c->GetText().ToUtf8();
                if (c->GetCheck() != 1)
                    continue;
                ++ticked;
                EXPECT_NE(c->GetText().ToUtf8().find("entered"), std::string::npos)
                    << "the ticked kind reads \"" << c->GetText().ToUtf8() << "\"";
            }
        EXPECT_GE(shownChoices, 2) << "no choice of Po kinds is shown";
        EXPECT_EQ(ticked, 1) << "the stored kind is not ticked";

        // The entered Po and bath temperature with the sample's values.
        ui::IControl* poValue = form->FindControl(11741);
        ui::IControl* bath = form->FindControl(11745);
        ASSERT_NE(poValue, nullptr);
        ASSERT_NE(bath, nullptr);
        if (stored.PoType == PoEntered) {
            EXPECT_TRUE(poValue->IsVisible());
            EXPECT_EQ(poValue->GetText(), stored.enteredPo.GetEditText());
        }
        ASSERT_TRUE(bath->IsVisible()) << "the bath temperature is not shown";
        EXPECT_EQ(bath->GetText(), stored.enteredTemperature.GetEditText());

        // A typed bath temperature reaches the collected data.
        auto* bathField = dynamic_cast<CKVEditField*>(po->FindField(11745));
        ASSERT_NE(bathField, nullptr);
        const CStr typed = DBathTemp(87.3).GetEditText();
        bathField->SetText(typed);
        bathField->CommitChange();
        progtest::Settle(loop);
        EXPECT_NEAR(stored.enteredTemperature.GetValue(), 87.3, 1e-3) << "the typed temperature is not in the sample";
        EXPECT_TRUE(docFrame->IsModified());
        EXPECT_NE(docFrame->Save(false), 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

// Points the analyzer collected in absolute-pressure mode have no measured
// Po to choose: the Po editor of such a sample offers only the entered
// kinds; points collected with relative targets keep every kind.
TEST(ProgramCollectedPoEditor, PointsCollectedInAbsolutePressureModeOfferOnlyTheEnteredPo)
{
    for (const bool absolute : {true, false}) {
        SCOPED_TRACE(absolute);
        progtest::CDialogAnswers answers;
        bool ran = false;
        const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
            ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
            std::string path;
            CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
            ASSERT_NE(docFrame, nullptr);
            auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
            ASSERT_NE(sample, nullptr);
            auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
            ASSERT_NE(collected, nullptr);
            // An analysed sample (not one of entered points), marked as the
            // analysis marks it.
            sample->SetStatus(1);
            collected->GetPressureTable().Rows().SetAbsoluteCollection(absolute);
            CDocFrame* poFrame = PressPoAndT(*docFrame, *sample, false, loop);
            ASSERT_NE(poFrame, nullptr);
            auto* po = dynamic_cast<CCollPoAndTEditorBase*>(poFrame->GetCurrentView());
            ASSERT_NE(po, nullptr);
            EXPECT_EQ(po->IsEnteredOnly(), absolute);
            answers.AnswerNoFromNowOn();
            ran = true;
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(ran);
    }
}

// A sample with the options of the other line's model that has the separate
// Po choice (flag 1044) and whose Psat gas's properties do not give the bath
// temperature (no flag 8203): its Po editor names the Psat gas, and its
// "Saturation pressures..." button opens the gas's saturation-pressure list
// (where a Po calculated from the gas comes from on that model) once, in a
// child window of the sample.
TEST(ProgramCollectedPoEditor, TheSeparateEditorOfTheOtherLinesModelOpensThePsatGasList)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        auto* sample = dynamic_cast<CGasAdsSample*>(docFrame->GetSubset());
        ASSERT_NE(sample, nullptr);
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
        ASSERT_NE(collected, nullptr);
        // That model's options, given to the sample itself: this program's
        // own group reads such files with its own options.
        sample->UseSubsetOptions(u"Oberglimmer"_s);
        CGasCollPoAndT& stored = collected->GetPoAndT();
        ASSERT_TRUE(stored.GetFieldFlag(1044)) << "the file's model has no separate Po choice";
        ASSERT_FALSE(stored.GetFieldFlag(CGasCollPoAndT::kFlagGasPropertySource));
        // Po calculated from the Psat gas, for points collected with
        // relative targets (absolute ones allow only an entered Po), of an
        // analysed sample (not one of entered points).
        stored.PoType = PoCalculateFromPsat;
        sample->SetStatus(1);
        collected->GetPressureTable().Rows().SetAbsoluteCollection(false);
        CDocFrame* poFrame = PressPoAndT(*docFrame, *sample, false, loop);
        ASSERT_NE(poFrame, nullptr);
        auto* po = dynamic_cast<CSeparateCollPoAndTEditor*>(poFrame->GetCurrentView());
        ASSERT_NE(po, nullptr) << "not the separate editor";
        // That model measures Po at intervals too: its interval form, with
        // the separate choices in place of the combined ones.
        EXPECT_EQ(po->GetTemplateId(), conditionsforms::kPoAndTCombined);
        ASSERT_EQ(po->GetOption(), 4) << "calculated from the Psat gas";
        ui::IWindow* form = po->GetWnd();
        ASSERT_NE(form, nullptr);
        for (unsigned id : {12600u, 12604u, 12606u, 12607u, 12610u, 12611u})
            EXPECT_TRUE(form->FindControl(id) && form->FindControl(id)->IsVisible()) << id;
        EXPECT_FALSE(form->FindControl(11700)->IsVisible()) << "the combined choices are shown";
        ui::IControl* name = form->FindControl(11752);
        ui::IControl* list = form->FindControl(11754);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(name->IsVisible());
        EXPECT_EQ(name->GetText(), collected->GetPsatAdsorptive().GetAdsorptiveName());
        ASSERT_TRUE(list->IsVisible());
        ASSERT_TRUE(list->IsEnabled()) << "the list button waits for the Po calculated from the gas";
        static_cast<QWidget*>(poFrame->GetWindow()->GetNativeHandle())
            ->grab()
            .save(QString::fromStdString(progtest::OutputFile("program_collected_separate_po_editor.png")));
        list->Click();
        progtest::Settle(loop);
        list->Click(); // a second click shows the same window
        progtest::Settle(loop);
        int lists = 0;
        std::function<void(CDocFrame&)> count = [&](CDocFrame& f) {
            for (int i = 0; i < f.GetChildCount(); ++i) {
                if (f.GetChild(i)->FindViewByTemplate(PSatTableEditor::kTemplateId))
                    ++lists;
                count(*f.GetChild(i));
            }
        };
        count(*docFrame);
        EXPECT_EQ(lists, 1) << "the saturation-pressure list did not open once";
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
