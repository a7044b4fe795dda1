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
#include "forms/CKVCheckListBoxField.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CStr.h"
#include "foundation/NMeta.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "reports/poresize/CDFTReportType.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleLog.h"
#include "userreports/CUDRType.h"
#include "userreports/CUDRScripts.h"

#include <QCheckBox>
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
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);

        const auto& entries = log->GetEntries();
        ASSERT_EQ(entries.size(), entriesBefore + 1) << "the save wrote no audit entry " << answers.ShownBoxes();
        const std::string text = entries.back().text.ToUtf8();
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
        CMainFrameBase* frame = opened.frame;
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
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);

        const auto& entries = log->GetEntries();
        ASSERT_EQ(entries.size(), entriesBefore + 1) << "the save wrote no audit entry " << answers.ShownBoxes();
        const std::string text = entries.back().text.ToUtf8();
        EXPECT_NE(text.find(CStr(3589).ToUtf8()), std::string::npos) << "the column choice: " << text;
        EXPECT_NE(text.find("\"" + CStr(3590).ToUtf8() + "\" changed to \"dS/dlog(W) (" + CStr(3581).ToUtf8() + ")\""),
                  std::string::npos)
            << text;
    });
    EXPECT_EQ(code, 0);
}

// A script added to the user-defined report's library (what Report Options >
// User-Defined Report > Edit options... > Add stores) and a saved file: the
// audit entry names the script by its place, name and check number.
TEST(ProgramAuditTrail, AScriptAddedToTheUserDefinedReportIsWrittenIntoTheSamplesLog)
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

        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*docFrame, loop);
        ASSERT_NE(page, nullptr);
        auto* udr = dynamic_cast<NGasAds::CUDRType*>(
            page->GetOptions()->GetReportList().FindReport(ReportID::kUserDefined));
        ASSERT_NE(udr, nullptr);
        const std::size_t before = udr->GetState()->scripts->GetCount();
        ASSERT_NE(udr->GetState()->scripts->Add(u"Audit"_s, u"x = 1"_s), 0u);
        docFrame->SetModified(true);
        frame->OnCommand(CMainFrameBase::kCmdSaveAll, 0);
        progtest::Settle(loop);

        const auto& entries = log->GetEntries();
        ASSERT_EQ(entries.size(), entriesBefore + 1) << "the save wrote no audit entry " << answers.ShownBoxes();
        const std::string text = entries.back().text.ToUtf8();
        const std::string line = "[" + std::to_string(before + 1) + "] Audit (8B99)";
        EXPECT_NE(text.find(line), std::string::npos) << "the added script: " << text;
        EXPECT_NE(text.find(CStr(52501).ToUtf8()), std::string::npos) << "the library is named: " << text;
    });
    EXPECT_EQ(code, 0);
}
