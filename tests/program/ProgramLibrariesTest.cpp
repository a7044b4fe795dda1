// The libraries of folders as a user meets them: a fresh data root gets one
// library per kind kept in them; Options > Library Manager > Manage adds a
// folder and makes it the default save folder; the file dialogs then offer
// it, and a new sample is made there. A library file damaged by hand is
// named at start and left alone while the others work.
#include "ProgramTestSupport.h"
#include "app/CDocFrame.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/WindowsLibraries.h"
#include "foundation/CFormat.h"
#include "foundation/zMenu.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <QComboBox>
#include <QFileDialog>
#include <QUrl>

#include <filesystem>
#include <memory>

namespace {

QString LibraryText(int number)
{
    return QString::fromStdString(CStr(number).ToUtf8());
}

// Clicks the button of a dialog with the text, once the dialog's own
// handling of the current event is done.
bool ClickLibraryButton(QDialog& dialog, const QString& text)
{
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text() == text) {
            QTimer::singleShot(0, b, [b]() { b->click(); });
            return true;
        }
    return false;
}

std::string LibraryFilePath(const std::string& root, const char* name)
{
    return root + "/Libraries/" + name + ".library-ms";
}

} // namespace

TEST(ProgramLibraries, TheManagerAddsAFolderThatTheDialogsOfferAndNewSamplesGoTo)
{
    progtest::CDialogAnswers answers;
    test::TempDir shared("porosa-shared-samples");
    const std::string extra = shared.Path() + "/";
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        const std::string root = os::GetDataRoot();
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);

        // A fresh data root: the kinds kept in libraries have theirs, each
        // holding its kind's folder.
        const struct {
            const char* name;
            const char* folder;
        } made[] = {{"Adsorptive Properties", "param"},
                    {"Analysis Conditions", "param"},
                    {"Degas Conditions", "param"},
                    {"Methods", "param"},
                    {"Report Options", "param"},
                    {"Sample Information", "data"},
                    {"Sample Tube", "param"}};
        for (const auto& m : made) {
            SLibraryContent content;
            CStr why;
            ASSERT_TRUE(ReadLibraryFile(CFileSpec(CStr::FromUtf8(LibraryFilePath(root, m.name))), content, why))
                << m.name << ": " << why.ToUtf8();
            ASSERT_EQ(content.folders.size(), 1u) << m.name;
            EXPECT_TRUE(CFileSpec(content.folders[0]).IsSamePathAs(CStr::FromUtf8(root + "/" + m.folder + "/")))
                << m.name << " holds " << content.folders[0].ToUtf8();
        }
        EXPECT_FALSE(os::FileExists(LibraryFilePath(root, "Penetrometer")));
        GetProgramMenu().FireMenuOpening();
        EXPECT_TRUE(GetProgramMenu().IsItemEnabled(CMainFrameBase::kCmdLibraryManager));

        // Options > Library Manager: the sample library, Manage, Add (the
        // folder dialog gives the shared folder), Set as Default Save
        // Folder, OK; then the manager's OK.
        QStringList offered;
        int managed = 0;
        answers.paths.push_back(extra);
        answers.handler = [&](QDialog& dialog) {
            if (dialog.windowTitle() == LibraryText(2926)) {
                if (managed == 0) {
                    auto* combo = dialog.findChild<QComboBox*>();
                    for (int i = 0; combo && i < combo->count(); ++i)
                        offered << combo->itemText(i);
                    if (combo)
                        combo->setCurrentIndex(combo->findText(QStringLiteral("Sample Information")));
                    ++managed;
                    return ClickLibraryButton(dialog, LibraryText(45114));
                }
                return ClickLibraryButton(dialog, QStringLiteral("OK"));
            }
            if (dialog.windowTitle() == LibraryText(45100)) {
                ++managed;
                return ClickLibraryButton(dialog, LibraryText(45103)) &&
                       ClickLibraryButton(dialog, LibraryText(45105)) &&
                       ClickLibraryButton(dialog, QStringLiteral("OK"));
            }
            return false;
        };
        frame->OnCommand(CMainFrameBase::kCmdLibraryManager, 0);
        progtest::Settle(loop);
        answers.handler = {};
        EXPECT_EQ(managed, 2) << answers.ShownBoxes();
        EXPECT_EQ(offered, (QStringList{"Adsorptive Properties", "Analysis Conditions", "Degas Conditions", "Methods",
                                        "Report Options", "Sample Information", "Sample Tube"}));
        SLibraryContent samples;
        CStr why;
        ASSERT_TRUE(
            ReadLibraryFile(CFileSpec(CStr::FromUtf8(LibraryFilePath(root, "Sample Information"))), samples, why));
        ASSERT_EQ(samples.folders.size(), 2u) << answers.ShownBoxes();
        EXPECT_EQ(samples.folders[1].ToUtf8(), extra);
        EXPECT_EQ(samples.GetDefaultSaveFolder().ToUtf8(), extra);

        // File > Open offers the sample library's folders first.
        QList<QUrl> sidebar;
        CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>&) {
            std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(selector.CreateToolkitDialog()));
            if (dlg)
                sidebar = dlg->sidebarUrls();
            return CFileSelector::kCancelled;
        });
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        ASSERT_GE(sidebar.size(), 2);
        EXPECT_EQ(sidebar[0].toLocalFile().toStdString() + "/", root + "/data/");
        EXPECT_EQ(sidebar[1].toLocalFile().toStdString() + "/", extra);

        // File > New Sample: the new sample goes to the default save folder.
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        ASSERT_EQ(frame->GetContainers().size(), 1u) << answers.ShownBoxes();
        const CFileSpec path = frame->GetDocumentOf(frame->GetContainers().front())->GetFileSpec();
        EXPECT_EQ(path.GetFolder().ToUtf8(), extra);
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

TEST(ProgramLibraries, ADamagedLibraryIsNamedAtStartAndTheOthersWork)
{
    progtest::CDialogAnswers answers;
    const std::string damaged = "[Library]\nFolder=/lab/methods/\nthe shared methods\n";
    bool ran = false;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            progtest::Settle(loop);
            const std::string root = os::GetDataRoot();
            const std::string methods = LibraryFilePath(root, "Methods");
            EXPECT_EQ(test::ReadFileBytes(methods), damaged) << "the user's file is left as it is";
            const std::string notice = (FormatFromResource(45107) % CStr::FromUtf8(methods) %
                                        (FormatFromResource(45109) % 3) % CStr::FromUtf8(root + "/param/"))
                                           .StrUtf8();
            EXPECT_NE(progtest::ProgramLogText().find(notice), std::string::npos) << progtest::ProgramLogText();
            EXPECT_FALSE(HasLibrary(3));
            EXPECT_TRUE(HasLibrary(5));
            GetProgramMenu().FireMenuOpening();
            EXPECT_TRUE(GetProgramMenu().IsItemEnabled(CMainFrameBase::kCmdLibraryManager));
            ran = true;
        },
        [&](const std::string& root) {
            std::filesystem::create_directories(root + "/Libraries");
            test::WriteFileBytes(LibraryFilePath(root, "Methods"), damaged);
        });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A gigabyte in the library folder (sparse here) was read whole at every
// start, and the allocation failed the start. Now the start goes on, the
// file is set aside and named, and the kind keeps its own folder.
TEST(ProgramLibraries, AnOversizedLibraryIsSetAsideAndTheStartGoesOn)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            progtest::Settle(loop);
            const std::string root = os::GetDataRoot();
            const std::string methods = LibraryFilePath(root, "Methods");
            EXPECT_FALSE(std::filesystem::exists(methods));
            EXPECT_EQ(os::FileSize(methods + ".damaged"), std::int64_t{1} << 30);
            EXPECT_NE(progtest::ProgramLogText().find(methods + ".damaged"), std::string::npos)
                << progtest::ProgramLogText();
            EXPECT_FALSE(HasLibrary(3));
            EXPECT_TRUE(HasLibrary(5));
            ran = true;
        },
        [&](const std::string& root) {
            std::filesystem::create_directories(root + "/Libraries");
            const std::string methods = LibraryFilePath(root, "Methods");
            test::WriteFileBytes(methods, "[Library]\nFolder=/lab/methods/\n");
            std::filesystem::resize_file(methods, std::uintmax_t{1} << 30);
        });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A folder added to the methods' library (as the library manager writes
// it, made the default save folder) is one the sample's method choice
// lists and browses: its method file is offered beside the shipped one, and
// the choice's browse entry opens the file dialog in that folder.
TEST(ProgramLibraries, TheMethodChoiceListsAndBrowsesEveryFolderOfTheMethodsLibrary)
{
    constexpr unsigned kMethodCombo = 1169;
    constexpr std::uint16_t kDescription = 4;
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        const std::string root = os::GetDataRoot();
        const CFileSpec library(CStr::FromUtf8(LibraryFilePath(root, "Methods")));
        SLibraryContent content;
        CStr why;
        ASSERT_TRUE(ReadLibraryFile(library, content, why)) << why.ToUtf8();
        ASSERT_EQ(content.folders.size(), 1u);
        std::string shipped;
        for (const auto& entry : std::filesystem::directory_iterator(content.folders[0].ToUtf8()))
            if (CFileSpec(CStr::FromUtf8(entry.path().filename().string())).HasExtensionOf(u"*.MTH"_s))
                shipped = entry.path().string();
        ASSERT_FALSE(shipped.empty()) << "a fresh data root ships a method file";
        const CStr description = GetFileSubsystem()->GetFileManager()->GetCachedAttribute(
            CFileSpec(CStr::FromUtf8(shipped)), kDescription);
        ASSERT_FALSE(description.IsEmpty());
        const std::string shared = root + "/SharedMethods/";
        std::filesystem::create_directories(shared);
        std::filesystem::copy_file(shipped, shared + "Shared.MTH");
        content.folders.push_back(CStr::FromUtf8(shared));
        content.defaultSaveFolder = CStr::FromUtf8(shared);
        ASSERT_TRUE(WriteLibraryFile(library, content, why)) << why.ToUtf8();

        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        ASSERT_FALSE(frame->GetContainers().empty());
        auto* docFrame = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(docFrame, nullptr);
        ui::IWindow* view = docFrame->GetCurrentView() ? docFrame->GetCurrentView()->GetWnd() : nullptr;
        ui::IControl* method = view ? view->FindControl(kMethodCombo) : nullptr;
        ASSERT_NE(method, nullptr) << "the simple view has its method choice";
        int copies = 0;
        std::string shown;
        for (int i = 0; i < method->GetItemCount(); ++i) {
            shown += method->GetItemText(i).ToUtf8() + "; ";
            copies += method->GetItemText(i) == description ? 1 : 0;
        }
        EXPECT_EQ(copies, 2) << "the shipped method and the one in the library's added folder: " << shown;

        QString openedIn;
        CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>&) {
            std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(selector.CreateToolkitDialog()));
            if (dlg)
                openedIn = dlg->directory().absolutePath();
            return CFileSelector::kCancelled;
        });
        method->ChooseItem(method->GetItemCount() - 1);
        progtest::Settle(loop);
        CFileSelector::SetDialogRunner({});
        EXPECT_EQ(openedIn.toStdString() + "/", shared) << "the browse entry opens the library's save folder";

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
