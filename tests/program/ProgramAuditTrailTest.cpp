// The secure-account mode's parameter audit as a user meets it: with the
// mode on, a sample opened with File > Open, its report options changed on
// the full view's Report Options tab (a report ticked, the thermal-
// transpiration correction and a narrower tube) and File > Save All: the
// sample's log gains one entry naming the account role and each changed
// value under "Report options". Without descriptions of the sample's parts
// the trees compared at the save were empty and nothing was ever recorded.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "collected/CGasAdsCollectedData.h"
#include "collected_ui/CollPoAndTEditors.h"
#include "forms/CKVEditField.h"
#include "forms/CKVCheckListBoxField.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CStr.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm_ui/CIsothermFreeSpaceForm.h"
#include "reports/isotherm_ui/CIsothermInteractiveEditor.h"
#include "reports/poresize/CDFTReportType.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleLog.h"
#include "userreports/CUDRType.h"
#include "userreports/CUDRScripts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The labels of the sample's text tree's first level, in order.
std::vector<std::string> PartLabels(const CGasAdsSample& sample)
{
    std::vector<std::string> labels;
    for (const NMeta::STypeValue& group : NMeta::DescribeObject(sample).groups)
        labels.push_back(group.label.ToUtf8());
    return labels;
}

// Secure mode on for as long as it lives.
struct SSecureOff {
    SSecureOff() { SetOptionKey(kSecureAccountSwitch); }
    ~SSecureOff() { ClearOptionKey(kSecureAccountSwitch); }
};

// The main window shown and the synthetic sample opened with File > Open.
struct SSecuredSample {
    CMainFrameBase* frame = nullptr;
    CDocFrame* docFrame = nullptr;
    CGasAdsSample* sample = nullptr;
    CSampleLog* log = nullptr;
};

void OpenSecuredSample(progtest::CDialogAnswers& answers, os::CTestEventLoop& loop, SSecuredSample& opened)
{
    opened.frame = progtest::ShowMainFrame(loop);
    ASSERT_NE(opened.frame, nullptr);
    std::string samplePath;
    opened.docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
    ASSERT_NE(opened.docFrame, nullptr) << "File > Open did not open the sample " << answers.ShownBoxes();
    opened.sample = dynamic_cast<CGasAdsSample*>(opened.docFrame->GetSubset());
    ASSERT_NE(opened.sample, nullptr);
    opened.log = dynamic_cast<CSampleLog*>(opened.sample->GetSampleLog().get());
    ASSERT_NE(opened.log, nullptr);
}

// File > Save All of the opened sample: the save added one audit entry to
// its log (text: the entry's), or a failure naming the boxes shown.
::testing::AssertionResult SavedWithOneAuditEntry(const SSecuredSample& opened, os::CTestEventLoop& loop,
                                                  const progtest::CDialogAnswers& answers, std::size_t entriesBefore,
                                                  std::string& text)
{
    opened.frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
    progtest::Settle(loop);
    const auto& entries = opened.log->GetEntries();
    if (entries.size() != entriesBefore + 1)
        return ::testing::AssertionFailure() << "the save wrote no audit entry (" << entries.size() << " entries, "
                                             << entriesBefore << " before) " << answers.ShownBoxes();
    text = entries.back().text.ToUtf8();
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ProgramAuditTrail, ASavedChangeOfTheReportOptionsIsWrittenIntoTheSamplesLog)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        SSecureOff secureOff;
        SSecuredSample opened;
        ASSERT_NO_FATAL_FAILURE(OpenSecuredSample(answers, loop, opened));
        CMainFrameBase* frame = opened.frame;
        CDocFrame* docFrame = opened.docFrame;
        CGasAdsSample* sample = opened.sample;
        CSampleLog* log = opened.log;
        EXPECT_EQ(PartLabels(*sample),
                  (std::vector<std::string>{CStr(3435).ToUtf8(), CStr(8650).ToUtf8(), CStr(8651).ToUtf8(),
                                            CStr(3436).ToUtf8(), CStr(3437).ToUtf8(), CStr(3438).ToUtf8()}));
        const std::size_t entriesBefore = log->GetEntries().size();

        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr) << "the full editor shows no report-options page";
        const int betRow = progtest::RowOfReport(*page, ReportID::kBET);
        ASSERT_GE(betRow, 0);
        const bool wasTicked = page->GetOptions()->IsReportSelected(ReportID::kBET);
        page->GetReportListField()->SetCheckAndNotify(betRow, !wasTicked);
        auto* pageWidget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
        auto* box = pageWidget->findChild<QCheckBox*>(QString::number(CGasAdsReportOptEditor::kThermTrans));
        ASSERT_NE(box, nullptr) << "the page shows no thermal-transpiration box";
        box->click();
        progtest::Settle(loop);
        ui::IControl* diameter = page->GetWnd()->FindControl(CGasAdsReportOptEditor::kTubeDiameter);
        ASSERT_NE(diameter, nullptr);
        diameter->SendFocus(true);
        diameter->ReplaceTextAsUser(u"4.00"_s);
        diameter->SendFocus(false);
        progtest::Settle(loop);
        std::string text;
        ASSERT_TRUE(SavedWithOneAuditEntry(opened, loop, answers, entriesBefore, text));
        const std::string heading = CStr(3669).ToUtf8().substr(0, CStr(3669).ToUtf8().find('%'));
        EXPECT_EQ(text.rfind(heading, 0), 0u) << text;
        EXPECT_NE(text.find(CStr(3437).ToUtf8()), std::string::npos) << "no report-options group: " << text;
        EXPECT_NE(text.find(CStr(8766).ToUtf8() + ": \"" + CStr(1481).ToUtf8() + "\" changed to \"" +
                            CStr(1480).ToUtf8() + "\""),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("\"9.53\" changed to \"4\""), std::string::npos) << "the tube diameter: " << text;
        EXPECT_NE(text.find(CStr(3562).ToUtf8()), std::string::npos) << "the report selection: " << text;
        EXPECT_NE(text.find("\"" + CStr(3403).ToUtf8() + "\""), std::string::npos) << "reports are named: " << text;

        // A save without changes records nothing more.
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        EXPECT_EQ(log->GetEntries().size(), entriesBefore + 1);
    });
    EXPECT_EQ(code, 0);
}

// A column of the DFT pore table chosen anew (what the column dialog of
// Report Options > DFT Pore Size > Edit options... stores) and a saved
// file: the audit entry names the changed column and the new kind.
TEST(ProgramAuditTrail, AChangedDFTPoreTableColumnIsWrittenIntoTheSamplesLog)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        SSecureOff secureOff;
        SSecuredSample opened;
        ASSERT_NO_FATAL_FAILURE(OpenSecuredSample(answers, loop, opened));
        CDocFrame* docFrame = opened.docFrame;
        CSampleLog* log = opened.log;
        const std::size_t entriesBefore = log->GetEntries().size();

        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        auto* dft = dynamic_cast<CDFTReportType*>(
            page->GetOptions()->GetReportList().FindReport(ReportID::kDFTPoreSize));
        ASSERT_NE(dft, nullptr);
        ASSERT_EQ(dft->poreColumns.GetColumn(5), 0);
        dft->poreColumns.SetColumn(5, 9);
        docFrame->SetModified(true);
        std::string text;
        ASSERT_TRUE(SavedWithOneAuditEntry(opened, loop, answers, entriesBefore, text));
        EXPECT_NE(text.find(CStr(3589).ToUtf8()), std::string::npos) << "the column choice: " << text;
        EXPECT_NE(text.find("\"" + CStr(3590).ToUtf8() + "\" changed to \"dS/dlog(W) (" + CStr(3581).ToUtf8() + ")\""),
                  std::string::npos)
            << text;
    });
    EXPECT_EQ(code, 0);
}

// The synthetic sample was written before the DFT items were labelled by
// their names (by position before): saved unchanged it still checks clean,
// no audit entry; an item switched off (Report Options > DFT Pore Size >
// Edit options... unticks it) is named in the entry by the item's own name
// with its switch under "Report shown".
TEST(ProgramAuditTrail, AFileWrittenBeforeChecksCleanAndASwitchedOffDFTItemIsNamedInTheLog)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        SSecureOff secureOff;
        SSecuredSample opened;
        ASSERT_NO_FATAL_FAILURE(OpenSecuredSample(answers, loop, opened));
        CMainFrameBase* frame = opened.frame;
        CDocFrame* docFrame = opened.docFrame;
        CSampleLog* log = opened.log;
        const std::size_t entriesBefore = log->GetEntries().size();

        docFrame->SetModified(true);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);
        ASSERT_EQ(log->GetEntries().size(), entriesBefore)
            << "an unchanged sample written before wrote an audit entry: " << log->GetEntries().back().text.ToUtf8();

        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        auto* dft = dynamic_cast<CDFTReportType*>(
            page->GetOptions()->GetReportList().FindReport(ReportID::kDFTPoreSize));
        ASSERT_NE(dft, nullptr);
        ASSERT_GE(dft->items.size(), 2u);
        ASSERT_TRUE(dft->items[1].IsSelected());
        dft->items[1].SetSelected(false);
        docFrame->SetModified(true);
        std::string text;
        ASSERT_TRUE(SavedWithOneAuditEntry(opened, loop, answers, entriesBefore, text));
        const std::size_t item = text.find(dft->items[1].GetName().ToUtf8() + "\n");
        ASSERT_NE(item, std::string::npos) << "the item is not named: " << text;
        EXPECT_NE(text.find(CStr(3633).ToUtf8() + ": \"" + CStr(1480).ToUtf8() + "\" changed to \"" +
                                CStr(1481).ToUtf8() + "\"",
                            item),
                  std::string::npos)
            << text;
    });
    EXPECT_EQ(code, 0);
}

// A script added to the user-defined report's library (what Report Options >
// User-Defined Report > Edit options... > Add stores) and a saved file: the
// audit entry names the script by its place, name and check number, under
// the report's own name.
TEST(ProgramAuditTrail, AScriptAddedToTheUserDefinedReportIsWrittenIntoTheSamplesLog)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        SSecureOff secureOff;
        SSecuredSample opened;
        ASSERT_NO_FATAL_FAILURE(OpenSecuredSample(answers, loop, opened));
        CDocFrame* docFrame = opened.docFrame;
        CSampleLog* log = opened.log;
        const std::size_t entriesBefore = log->GetEntries().size();

        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        auto* udr = dynamic_cast<NGasAds::CUDRType*>(
            page->GetOptions()->GetReportList().FindReport(ReportID::kUserDefined));
        ASSERT_NE(udr, nullptr);
        const std::size_t before = udr->GetState()->scripts->GetCount();
        ASSERT_NE(udr->GetState()->scripts->Add(u"Audit"_s, u"x = 1"_s), 0u);
        docFrame->SetModified(true);
        std::string text;
        ASSERT_TRUE(SavedWithOneAuditEntry(opened, loop, answers, entriesBefore, text));
        const std::string line = "[" + std::to_string(before + 1) + "] Audit (8B99)";
        EXPECT_NE(text.find(line), std::string::npos) << "the added script: " << text;
        EXPECT_NE(text.find(CStr(52501).ToUtf8()), std::string::npos) << "the library is named: " << text;
        // Under the report's own name, not another report's "Plot data".
        EXPECT_NE(text.find(CStr(3424).ToUtf8() + "\n"), std::string::npos) << "the report is named: " << text;
        EXPECT_EQ(text.find(CStr(3569).ToUtf8()), std::string::npos) << text;
    });
    EXPECT_EQ(code, 0);
}

// After an analysis the free space and the bath temperature are revised on
// the sample's Isotherm view (its free-space form and "P° and T...") and
// the file is saved: the audit entry names both under the collected data,
// each with its old and new value. Before the collected Po and free-space
// records had member tables of their own such a revision left no trace.
TEST(ProgramAuditTrail, ARevisedBathTemperatureAndFreeSpaceAreWrittenIntoTheSamplesLog)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        SSecureOff secureOff;
        SSecuredSample opened;
        ASSERT_NO_FATAL_FAILURE(OpenSecuredSample(answers, loop, opened));
        CDocFrame* docFrame = opened.docFrame;
        CSampleLog* log = opened.log;
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(opened.sample->GetCollectedData());
        ASSERT_NE(collected, nullptr);
        auto* options = dynamic_cast<CSampleReportOptions*>(opened.sample->GetReportOptions());
        ASSERT_NE(options, nullptr);
        auto* isotherm = dynamic_cast<CIsothermReportType*>(
            options->GetOptions().GetReportList().FindReport(ReportID::kIsotherm));
        ASSERT_NE(isotherm, nullptr);
        const std::size_t entriesBefore = log->GetEntries().size();

        // The Isotherm view, picked in the frame's view list.
        auto* editor = dynamic_cast<CIsothermInteractiveEditor*>(
            progtest::ChooseInteractiveView(*docFrame, isotherm->GetDisplayText(0), loop));
        ASSERT_NE(editor, nullptr);

        // The entered free space chosen and an analysis free space typed.
        CIsothermFreeSpaceForm* freeSpace = editor->GetFreeSpaceForm();
        ASSERT_NE(freeSpace, nullptr);
        freeSpace->GetWnd()->FindControl(102)->Click();
        progtest::Settle(loop);
        auto* analysis = dynamic_cast<CKVEditField*>(freeSpace->FindField(111));
        ASSERT_NE(analysis, nullptr);
        const CStr oldAnalysis = collected->GetFreeSpaceData().enteredAnalysis.GetTextWithLabel(0);
        analysis->SetText(DFreespaceVolume(33.25).GetEditText());
        analysis->CommitChange();
        progtest::Settle(loop);
        ASSERT_NEAR(collected->GetFreeSpaceData().enteredAnalysis.GetValue(), 33.25, 1e-9);

        // "P° and T...": a bath temperature typed there.
        const int before = docFrame->GetChildCount();
        editor->GetPoButton()->click();
        progtest::Settle(loop);
        ASSERT_EQ(docFrame->GetChildCount(), before + 1) << "the button opened no window";
        auto* po = dynamic_cast<CCollPoAndTEditorBase*>(docFrame->GetChild(before)->GetCurrentView());
        ASSERT_NE(po, nullptr);
        auto* bath = dynamic_cast<CKVEditField*>(po->FindField(11745));
        ASSERT_NE(bath, nullptr);
        const CStr oldBath = collected->GetPoAndT().enteredTemperature.GetTextWithLabel(0);
        bath->SetText(DBathTemp(87.3).GetEditText());
        bath->CommitChange();
        progtest::Settle(loop);
        ASSERT_NEAR(collected->GetPoAndT().enteredTemperature.GetValue(), 87.3, 1e-3);

        std::string text;
        ASSERT_TRUE(SavedWithOneAuditEntry(opened, loop, answers, entriesBefore, text));
        const auto changed = [](const CStr& from, const CStr& to) {
            return "\"" + from.ToUtf8() + "\" changed to \"" + to.ToUtf8() + "\"";
        };
        EXPECT_NE(text.find(CStr(3438).ToUtf8()), std::string::npos) << "no collected-data group: " << text;
        EXPECT_NE(text.find(CStr(8680).ToUtf8()), std::string::npos) << "no Po and temperature group: " << text;
        EXPECT_NE(text.find(changed(oldBath, DBathTemp(87.3).GetTextWithLabel(0))), std::string::npos) << text;
        EXPECT_NE(text.find(CStr(8692).ToUtf8()), std::string::npos) << "no free-space group: " << text;
        EXPECT_NE(text.find(changed(oldAnalysis, DFreespaceVolume(33.25).GetTextWithLabel(0))), std::string::npos)
            << text;
    });
    EXPECT_EQ(code, 0);
}

// After an analysis a point is received again, the analyzer reports the
// analysis free space anew and the kept Psat gas is renamed; the file is
// saved. The audit entry names each under the collected data with a label
// of its own: the point under the collected points, the measured free space
// and its analyzer word under the free space, the gas under the Psat gas.
// Without member entries for the points and the gas, and labels for the
// measured free-space values, these lines were missing or unlabelled.
TEST(ProgramAuditTrail, ChangedPointsMeasuredFreeSpaceAndPsatGasAreWrittenIntoTheSamplesLog)
{
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        SSecureOff secureOff;
        SSecuredSample opened;
        ASSERT_NO_FATAL_FAILURE(OpenSecuredSample(answers, loop, opened));
        CSampleLog* log = opened.log;
        auto* collected = dynamic_cast<CGasAdsCollectedData*>(opened.sample->GetCollectedData());
        ASSERT_NE(collected, nullptr);
        const std::uint16_t count = collected->GetPressureTable().GetCount();
        ASSERT_GT(count, 1) << "the synthetic sample holds no points";
        const std::size_t entriesBefore = log->GetEntries().size();

        const std::uint16_t last = count - 1;
        const CPressureData& row = collected->GetPressureTable().GetAt(last);
        const double oldPressure = row.ValueAtConst(0);
        const double newPressure = oldPressure + 1.25;
        collected->SetPoint(last, newPressure, row.ValueAtConst(2), row.GetMinutes(),
                            last < collected->GetAdsorptionPointCount());
        ASSERT_EQ(collected->GetPressureTable().GetCount(), count);
        const std::uint16_t oldWord = collected->GetFreeSpaceData().analysisReportValue;
        const std::uint16_t newWord = oldWord == 7 ? 8 : 7;
        collected->SetMeasuredAnalysisFreeSpace(41.5, newWord);
        const CStr oldGas = collected->GetPsatAdsorptive().GetData().description;
        collected->GetPsatAdsorptive().GetData().description = u"Audit gas"_s;
        opened.docFrame->SetModified(true);
        std::string text;
        ASSERT_TRUE(SavedWithOneAuditEntry(opened, loop, answers, entriesBefore, text));
        const auto changed = [](const CStr& label, const CStr& from, const CStr& to) {
            return label.ToUtf8() + ": \"" + from.ToUtf8() + "\" changed to \"" + to.ToUtf8() + "\"";
        };
        const struct {
            const char* what;
            std::string line;
        } cases[] = {
            {"the points' group", CStr(8695).ToUtf8() + "\n"},
            {"the rows' group", CStr(52927).ToUtf8() + "\n"},
            // The row's number and the field's label are kept apart by a blank.
            {"the point's pressure",
             " " + std::to_string(last) + " " +
                 changed(ComposeDescribers2(DescriberFromValue(3514), DescriberFromValue(3478))(),
                         NMeta::NumberText(oldPressure, 14), NMeta::NumberText(newPressure, 14))},
            {"the measured free space's label",
             ComposeDescribers2(DescriberFromValue(6334), DescriberFromValue(8700))().ToUtf8() + ": \""},
            {"the analyzer word", changed(CStr(52923), NMeta::NumberText(oldWord, 6), NMeta::NumberText(newWord, 6))},
            {"the Psat gas's group", CStr(8684).ToUtf8() + "\n"},
            // A text's display form is quoted already; the line quotes it once.
            {"the Psat gas's description", "\"" + oldGas.ToUtf8() + "\" changed to \"Audit gas\""},
        };
        for (const auto& c : cases)
            EXPECT_NE(text.find(c.line), std::string::npos) << c.what << " (" << c.line << "): " << text;
        // No line of the entry goes without its label.
        EXPECT_EQ(text.find("\n: "), std::string::npos) << text;
        EXPECT_EQ(text.find(" : \""), std::string::npos) << text;
    });
    EXPECT_EQ(code, 0);
}

// A user who works in kPa and kelvin changes the degas hold pressure and the
// evacuation target of a secured sample and saves it: the audit entry under
// "Degas conditions" gives both as that user reads them, with their units,
// not as the file keeps them (mmHg and °C).
TEST(ProgramAuditTrail, AChangedDegasConditionIsWrittenInTheUsersUnits)
{
    progtest::CDialogAnswers answers;
    const std::int16_t pressureUnit = units::GasPressure.GetActiveUnit();
    const std::int16_t temperatureUnit = units::AbsTemp.GetActiveUnit();
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        SSecureOff secureOff;
        units::GasPressure.SetActiveUnit(32); // kPa
        units::AbsTemp.SetActiveUnit(54);     // K
        SSecuredSample opened;
        ASSERT_NO_FATAL_FAILURE(OpenSecuredSample(answers, loop, opened));
        CDegasCond* degas = opened.sample->GetDegasConditions();
        ASSERT_NE(degas, nullptr);
        const std::size_t entriesBefore = opened.log->GetEntries().size();
        degas->HoldPressure = 150.0; // mmHg
        degas->EvacTarget = 120.0;   // °C
        opened.docFrame->SetModified(true);
        std::string text;
        ASSERT_TRUE(SavedWithOneAuditEntry(opened, loop, answers, entriesBefore, text));
        EXPECT_NE(text.find(CStr(8651).ToUtf8()), std::string::npos) << "no degas group: " << text;
        EXPECT_NE(text.find(CStr(8674).ToUtf8() + ": \"13.3 kPa\" changed to \"20.0 kPa\""), std::string::npos) << text;
        EXPECT_NE(text.find(CStr(8666).ToUtf8() + ": \"303 K\" changed to \"393 K\""), std::string::npos) << text;
    });
    units::GasPressure.SetActiveUnit(pressureUnit);
    units::AbsTemp.SetActiveUnit(temperatureUnit);
    EXPECT_EQ(code, 0);
}
