// The report options editor as a user meets it, on a sample's Report
// Options page and on a report-options file of its own: it opens showing
// what the file holds, File > Save keeps exactly what it showed, and
// changes given up when the window closes change nothing in the file.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVCheckListBoxField.h"
#include "foundation/CStr.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// What the editor's controls show: the header text, the logo file, the
// logo switch and the ticked rows' report ids.
struct SShown {
    std::string header;
    std::string logo;
    bool logoShown = false;
    std::vector<std::uint16_t> ticked;
};

SShown ReadShown(CGasAdsReportOptEditor& editor)
{
    SShown shown;
    ui::IWindow* wnd = editor.GetWnd();
    if (ui::IControl* c = wnd->FindControl(CROBaseEditor::kHeaderText))
        shown.header = c->GetText().ToUtf8();
    if (ui::IControl* c = wnd->FindControl(CROBaseEditor::kLogoText))
        shown.logo = c->GetText().ToUtf8();
    if (ui::IControl* c = wnd->FindControl(CROBaseEditor::kLogoShown))
        shown.logoShown = c->GetCheck() == 1;
    const CReportListBase& list = editor.GetOptions()->GetReportList();
    for (int row = 0; editor.PositionOfRow(row) >= 0; ++row)
        if (editor.GetReportListField()->IsItemChecked(row))
            shown.ticked.push_back(list.GetAt(static_cast<std::uint16_t>(editor.PositionOfRow(row)))->GetReportId());
    return shown;
}

// What the options hold, in the same terms.
SShown ReadHeld(const CReportOptionsBase& options)
{
    SShown held;
    held.header = options.GetHeaderText().ToUtf8();
    held.logo = options.GetLogoFile().ToUtf8();
    held.logoShown = options.GetLogoShown() != 0;
    const CReportListBase& list = options.GetReportList();
    for (std::uint16_t i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->IsAvailable() && options.IsReportSelectedAt(i))
            held.ticked.push_back(list.GetAt(i)->GetReportId());
    return held;
}

void ExpectSame(const SShown& shown, const SShown& expected)
{
    EXPECT_EQ(shown.header, expected.header);
    EXPECT_EQ(shown.logo, expected.logo);
    EXPECT_EQ(shown.logoShown, expected.logoShown);
    EXPECT_EQ(shown.ticked, expected.ticked);
}

TEST(ProgramReportOptionsPage, OpensOnWhatTheFileHoldsSavesWhatItShowedAndDropsWhatWasGivenUp)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        // A running unit keeps the program open through the many steps.
        ASSERT_NE(progtest::StartDemoUnit(loop), nullptr);
        std::string samplePath;
        CDocFrame* sampleFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(sampleFrame, nullptr) << answers.ShownBoxes();
        // The sample's options also as a file of their own.
        const std::string rpoPath = (std::filesystem::path(samplePath).parent_path() / "PAGE-OPTIONS.RPO").string();
        answers.paths.push_back(rpoPath);
        frame->OnCommand(CMainFrameBase::kCmdSaveAs, 0);
        progtest::Settle(loop);
        ASSERT_TRUE(std::filesystem::exists(rpoPath)) << answers.ShownBoxes();
        sampleFrame->Close();
        progtest::Settle(loop);

        // A logo picture in a folder of a long name, as the picture dialog
        // gives it: a whole path.
        const std::string pictures =
            (std::filesystem::path(samplePath).parent_path() / "Company pictures for the reports").string();
        std::filesystem::create_directories(pictures);
        const std::string logo = pictures + "/laboratory-logo-2026.png";
        ASSERT_TRUE(test::WriteFileBytes(logo, "picture"));
        ASSERT_GT(logo.size(), 41u);

        const auto open = [&](const std::string& path, CDocFrame*& shownIn) -> CGasAdsReportOptEditor* {
            shownIn = progtest::OpenByFileOpen(answers, loop, path);
            if (shownIn == nullptr)
                return nullptr;
            if (path == samplePath)
                return progtest::ShowReportOptionsPage(*shownIn, loop);
            return dynamic_cast<CGasAdsReportOptEditor*>(
                shownIn->FindViewByTemplate(CGasAdsReportOptEditor::kTemplate));
        };
        for (const std::string& path : {samplePath, rpoPath}) {
            SCOPED_TRACE(path);
            answers.handler = {};
            CDocFrame* docFrame = nullptr;
            CGasAdsReportOptEditor* editor = open(path, docFrame);
            ASSERT_NE(editor, nullptr) << answers.ShownBoxes();
            ExpectSame(ReadShown(*editor), ReadHeld(*editor->GetOptions()));

            // Edits as a user makes them: the header text typed, the logo
            // picture chosen, a report ticked.
            ui::IWindow* wnd = editor->GetWnd();
            ui::IControl* header = wnd->FindControl(CROBaseEditor::kHeaderText);
            ASSERT_NE(header, nullptr);
            header->SendFocus(true);
            header->ReplaceTextAsUser(u"Probe laboratory"_s);
            header->SendFocus(false);
            auto* widget = static_cast<QWidget*>(wnd->GetNativeHandle());
            auto* image = widget->findChild<QAbstractButton*>(QString::number(CROBaseEditor::kLogoImage));
            ASSERT_NE(image, nullptr);
            answers.paths.push_back(logo);
            image->click();
            progtest::Settle(loop);
            ASSERT_TRUE(progtest::TickReports(*editor, {ReportID::kMP}));
            const SShown edited = ReadShown(*editor);
            EXPECT_EQ(edited.header, "Probe laboratory");
            EXPECT_EQ(edited.logo, logo) << "the chosen picture is shown cut";
            ExpectSame(edited, ReadHeld(*editor->GetOptions()));
            frame->OnCommand(CMainFrameBase::kCmdSave, 0);
            progtest::Settle(loop);
            EXPECT_FALSE(docFrame->IsModified()) << answers.ShownBoxes();
            docFrame->Close();
            progtest::Settle(loop);

            // Opened again: what was shown is what the file keeps.
            editor = open(path, docFrame);
            ASSERT_NE(editor, nullptr) << answers.ShownBoxes();
            ExpectSame(ReadShown(*editor), edited);
            ExpectSame(ReadHeld(*editor->GetOptions()), edited);

            // A change given up at close leaves the file as it was.
            header = editor->GetWnd()->FindControl(CROBaseEditor::kHeaderText);
            header->SendFocus(true);
            header->ReplaceTextAsUser(u"Given up"_s);
            header->SendFocus(false);
            ASSERT_TRUE(progtest::TickReports(*editor, {ReportID::kDubinin}));
            answers.AnswerNoFromNowOn();
            docFrame->Close();
            progtest::Settle(loop);
            answers.handler = {};
            editor = open(path, docFrame);
            ASSERT_NE(editor, nullptr) << answers.ShownBoxes();
            ExpectSame(ReadShown(*editor), edited);
            docFrame->Close();
            progtest::Settle(loop);
        }
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

} // namespace
