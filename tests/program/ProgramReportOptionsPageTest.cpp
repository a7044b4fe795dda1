// The report options editor as a user meets it, on a sample's Report
// Options page and on a report-options file of its own: it opens showing
// what the file holds, File > Save keeps exactly what it showed, and
// changes given up when the window closes change nothing in the file.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVCheckListBoxField.h"
#include "foundation/CStr.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportOptionsPart.h"
#include "reports/framework_ui/CGasAdsReportOptEditor.h"
#include "spc/CGasLibSPCOpt.h"
#include "spc/CSPCGraphSet.h"
#include "spc_ui/SPCDialogs.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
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
        // The unchanged sample's frame gave way to the options file's frame.
        for (const std::string& shown : {samplePath, rpoPath})
            if (CContainer* open = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(shown))))
                open->Close();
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
            if (path == samplePath)
                widget->grab().save(QString::fromStdString(progtest::OutputFile("report_options_whole_logo_path.png")));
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

// The options-file field of a sample's Report Options page, through its
// browse entry: options of the program's own file group are taken; a file
// that names no group, or one of a group the program does not know, is
// refused with a message and the options stay as they were.
TEST(ProgramReportOptionsPage, OptionsFileOfTheOwnGroupIsTakenAndOneOfNoGroupIsRefused)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(progtest::StartDemoUnit(loop), nullptr);
        std::string samplePath;
        CDocFrame* sampleFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(sampleFrame, nullptr) << answers.ShownBoxes();
        CFileManager* manager = GetFileSubsystem()->GetFileManager();
        const CStr own = manager->GetCachedAttribute(CFileSpec(CStr::FromUtf8(samplePath)), 0);
        ASSERT_FALSE(own.IsEmpty());
        const std::int32_t number = manager->FindGroupNumber(own);
        ASSERT_GE(number, 0) << own.ToUtf8();
        CStr sister;
        for (const SFileGroupEntry& e : manager->GetFileGroups())
            if (e.value == number && !e.text.Equals(own) && !manager->IsKnownGroup(e.text))
                sister = e.text;
        ASSERT_FALSE(sister.IsEmpty());

        const std::filesystem::path folder = std::filesystem::path(samplePath).parent_path();
        const auto write = [&](const char* name, const CStr& group) {
            const std::string path = (folder / name).string();
            CReportOptionsFile file(GetSampleReportPrototypes(), manager, CFileSpec(CStr::FromUtf8(path)),
                                    accessvalue::kEdit);
            file.GetOptions().SetHeaderText(CStr::FromUtf8(name));
            EXPECT_TRUE(file.SaveAs(CFileSpec())) << name;
            file.GetSubsetFile()->SetAttribute(0, group);
            EXPECT_TRUE(file.GetSubsetFile()->Commit()) << name;
            return path;
        };
        const std::string sisterPath = write("SISTER.RPO", sister);
        const std::string noGroupPath = write("NOGROUP.RPO", CStr());
        const std::string ownPath = write("OWN.RPO", own);

        CGasAdsReportOptEditor* page = progtest::ShowReportOptionsPage(*sampleFrame, loop);
        ASSERT_NE(page, nullptr);
        const CStr before = page->GetOptions()->GetHeaderText();
        EXPECT_FALSE(sampleFrame->IsModified()) << "at the start";
        auto* widget = static_cast<QWidget*>(page->GetWnd()->GetNativeHandle());
        auto* combo = widget->findChild<QComboBox*>(QString::number(CROBaseEditor::kOptionsFileCombo));
        ASSERT_NE(combo, nullptr);
        const auto browseTo = [&](const std::string& path) {
            combo->showPopup();
            combo->hidePopup();
            progtest::Settle(loop);
            // The list ends with the entry that opens the file dialog.
            const int browse = combo->count() - 1;
            ASSERT_GE(browse, 0);
            ASSERT_TRUE(combo->itemText(browse).endsWith(QStringLiteral("...")))
                << combo->itemText(browse).toStdString();
            answers.paths.push_back(path);
            combo->setCurrentIndex(browse);
            Q_EMIT combo->activated(browse);
            progtest::Settle(loop);
        };

        // Refused, each with one message and the options as they were: a
        // file naming no group (text 1418 names the file), and one of a
        // sister model whose name this program's file manager does not know
        // (text 1401 names the program's own group).
        const struct {
            const std::string* path;
            std::string named;
        } refused[] = {{&noGroupPath, "NOGROUP.RPO"}, {&sisterPath, own.ToUtf8()}};
        for (const auto& r : refused) {
            SCOPED_TRACE(*r.path);
            answers.boxes.clear();
            browseTo(*r.path);
            EXPECT_EQ(page->GetOptions()->GetHeaderText(), before);
            ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
            EXPECT_NE(answers.boxes[0].find(r.named), std::string::npos) << answers.boxes[0];
            EXPECT_FALSE(sampleFrame->IsModified()) << "after";
        }
        EXPECT_FALSE(sampleFrame->IsModified());

        // A file of the program's own group is taken and shown.
        answers.boxes.clear();
        browseTo(ownPath);
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        EXPECT_EQ(page->GetOptions()->GetHeaderText(), u"OWN.RPO"_s);
        EXPECT_EQ(page->GetWnd()->FindControl(CROBaseEditor::kHeaderText)->GetText(), u"OWN.RPO"_s);
        EXPECT_TRUE(sampleFrame->IsModified());
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

// The SPC options window of a "*.SPC" file shows the header and logo
// settings and the chosen reports the file holds, File > Save keeps what it
// showed, and a change given up at close leaves the file as it was.
TEST(ProgramReportOptionsPage, TheSpcOptionsWindowOpensOnWhatItsFileHoldsAndKeepsWhatItShowed)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(progtest::StartDemoUnit(loop), nullptr);
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);
        const std::string folder = files->GetSelectorInfo(21).GetFolder().ToUtf8();
        os::CreateDirectories(folder);
        const std::string logo = folder + "/Company pictures for the reports/laboratory-logo-2026.png";
        std::filesystem::create_directories(std::filesystem::path(logo).parent_path());
        ASSERT_TRUE(test::WriteFileBytes(logo, "picture"));
        const std::string path = folder + "/SERIES.SPC";
        {
            std::unique_ptr<CCoordSubset> doc = CreateDocumentForKind(
                CGasLibSPCOpt::kSubsetType, CFileSpec(CStr::FromUtf8(path)), accessvalue::kEdit, 0);
            auto* file = dynamic_cast<CGasLibSPCOptFile*>(doc.get());
            ASSERT_NE(file, nullptr);
            CGasLibSPCOpt& options = file->GetOptions();
            options.SetHeaderText(u"Stored header"_s);
            options.SetLogo(1, CStr::FromUtf8(logo), 0.5, 3.0);
            ASSERT_TRUE(options.AddSelectedReport(CSPCGraphSet::kFirstReportId));
            ASSERT_TRUE(file->SaveAs(CFileSpec()) && file->FlushFile());
        }
        struct SSeen {
            std::string header;
            std::string logo;
            int ticked = 0;
        };
        const auto open = [&](CDocFrame*& shownIn) {
            SSeen seen;
            shownIn = progtest::OpenByFileOpen(answers, loop, path);
            Editor* view = shownIn != nullptr ? shownIn->GetCurrentView() : nullptr;
            if (view == nullptr || view->GetWnd() == nullptr)
                return seen;
            ui::IWindow* wnd = view->GetWnd();
            seen.header = wnd->FindControl(CROBaseEditor::kHeaderText)->GetText().ToUtf8();
            seen.logo = wnd->FindControl(CROBaseEditor::kLogoText)->GetText().ToUtf8();
            auto* list = static_cast<QWidget*>(wnd->GetNativeHandle())
                             ->findChild<QListWidget*>(QString::number(CGasLibSPCOptEditor::kReportList));
            for (int row = 0; list != nullptr && row < list->count(); ++row)
                seen.ticked += list->item(row)->checkState() == Qt::Checked ? 1 : 0;
            return seen;
        };
        const auto type = [&](CDocFrame& shownIn, const CStr& text) {
            ui::IControl* header = shownIn.GetCurrentView()->GetWnd()->FindControl(CROBaseEditor::kHeaderText);
            header->SendFocus(true);
            header->ReplaceTextAsUser(text);
            header->SendFocus(false);
            progtest::Settle(loop);
        };

        CDocFrame* window = nullptr;
        SSeen seen = open(window);
        ASSERT_NE(window, nullptr) << answers.ShownBoxes();
        EXPECT_EQ(seen.header, "Stored header");
        EXPECT_EQ(seen.logo, logo);
        EXPECT_EQ(seen.ticked, 1);
        type(*window, u"Edited header"_s);
        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        EXPECT_FALSE(window->IsModified()) << answers.ShownBoxes();
        window->Close();
        progtest::Settle(loop);

        seen = open(window);
        ASSERT_NE(window, nullptr) << answers.ShownBoxes();
        EXPECT_EQ(seen.header, "Edited header");
        EXPECT_EQ(seen.logo, logo);
        EXPECT_EQ(seen.ticked, 1);
        type(*window, u"Given up"_s);
        answers.AnswerNoFromNowOn();
        window->Close();
        progtest::Settle(loop);
        answers.handler = {};

        seen = open(window);
        ASSERT_NE(window, nullptr) << answers.ShownBoxes();
        EXPECT_EQ(seen.header, "Edited header");
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

} // namespace
