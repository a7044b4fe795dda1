// New files from the menus, as a user makes them: a name that does not
// exist yet, typed into the file dialog of File > Open, is created and
// opened (the analysis script of that name in its document frame).
#include "ProgramMenuWalk.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CSubsetFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using progtest::EDialogAnswer;
using progtest::MenuPath;

TEST(ProgramNewFiles, ANewNameInTheOpenDialogMakesTheFileAndOpensIt)
{
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        progtest::CMenuWalker walker(loop, "program_new_files");
        CFileSubsystem* files = GetFileSubsystem();
        ASSERT_NE(files, nullptr);

        // File > Open with a new analysis script's name: its frame opens.
        const std::string scripts = os::GetDataRoot() + "/scripts";
        os::CreateDirectories(scripts);
        const std::string script = scripts + "/NEW.SAC";
        walker.paths.push_back(script);
        const progtest::SEntryOutcome opened = walker.Choose(MenuPath(38880, 38882), EDialogAnswer::kCancel, true);
        bool scriptFrame = false;
        for (const progtest::SOpened& o : opened.opened)
            scriptFrame = scriptFrame || (o.kind == "window" && o.title.find("NEW.SAC") != std::string::npos);
        EXPECT_TRUE(scriptFrame) << opened.Describe();
        EXPECT_NE(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(script))), nullptr);

        // File > SPC Reports with a new name opens the options file's own
        // window, which writes the file when the user saves it: held by
        // ProgramSpc.TheSpcItemChartsTheBetAreaOfThreeSamplesToTheScreenAndASpreadsheet.

        // The new script is not kept: Close All, not saving it.
        walker.handler = [](QDialog& dialog) {
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == QLatin1String("No")) {
                    QTimer::singleShot(0, b, [b]() { b->click(); });
                    return true;
                }
            return false;
        };
        walker.Choose(MenuPath(38880, 38887), EDialogAnswer::kCancel);
        EXPECT_TRUE(GetMainFrameBase()->GetContainers().empty());
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// File > Export with a sample chosen: its settings go to the export's
// options, not to a message that no export is set up for samples.
TEST(ProgramNewFiles, ExportTakesAChosenSample)
{
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        progtest::CMenuWalker walker(loop, "program_export");
        const std::string samples = GetFileSubsystem()->GetSelectorInfo(1).GetFolder().ToUtf8();
        os::CreateDirectories(samples);
        const std::string path = samples + "/SYNTHETIC.SMP";
        ASSERT_TRUE(synth::SaveFixtureAs(path));
        walker.paths.push_back(path);
        const progtest::SEntryOutcome outcome = walker.Choose(MenuPath(38880, 38889), EDialogAnswer::kCancel);
        const std::string notExported = CStr(38978).ToUtf8().substr(0, 30);
        EXPECT_EQ(outcome.Describe().find(notExported), std::string::npos) << outcome.Describe();
        bool dialog = false;
        for (const progtest::SOpened& o : outcome.opened)
            dialog = dialog || o.kind == "dialog";
        EXPECT_TRUE(dialog) << outcome.Describe();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// File > New Sample before its first save: the file exists only in memory,
// yet what reads its attributes through the folder's cache (file lists,
// status checks, the frame's family icon) sees the new sample's own group,
// status and description, not empty texts.
TEST(ProgramNewFiles, AnUnsavedNewSampleAnswersItsAttributesThroughTheCache)
{
    // The new sample is not kept: "No" to saving it when the program closes.
    progtest::CDialogAnswers answers;
    answers.handler = [](QDialog& dialog) {
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QLatin1String("No")) {
                QTimer::singleShot(0, b, [b]() { b->click(); });
                return true;
            }
        return false;
    };
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        const std::size_t before = frame->GetContainers().size();
        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        ASSERT_EQ(frame->GetContainers().size(), before + 1) << "File > New Sample opened no frame";
        auto* docFrame = dynamic_cast<CDocFrame*>(frame->GetContainers().back());
        ASSERT_NE(docFrame, nullptr);
        CCoordSubset* sample = frame->GetDocumentOf(docFrame);
        ASSERT_NE(sample, nullptr);
        ASSERT_NE(sample->GetSubsetFile(), nullptr);
        const CFileSpec path = sample->GetFileSpec();
        ASSERT_FALSE(path.FileExists()) << "the new sample was written before its save";
        CFileManager* manager = GetDocumentFileManager();
        ASSERT_NE(manager, nullptr);

        // 0 the file group, 3 the status, 4 the description.
        for (const std::uint16_t id : {std::uint16_t{0}, std::uint16_t{3}, std::uint16_t{4}}) {
            SCOPED_TRACE(id);
            const CStr own = sample->GetSubsetFile()->GetAttribute(id);
            EXPECT_FALSE(own.IsEmpty());
            EXPECT_EQ(manager->GetCachedAttribute(path, id).ToUtf8(), own.ToUtf8());
        }
        // The description carries the new identifier, not its placeholder.
        const CStr description = manager->GetCachedAttribute(path, 4);
        EXPECT_EQ(description.ToUtf8().find('$'), std::string::npos) << description.ToUtf8();
        EXPECT_EQ(description.ToUtf8(), sample->GetDescription().ToUtf8());
        // The group read through the cache gives the frame its family's icon.
        EXPECT_EQ(docFrame->GetDocumentIcon(), 201);
        // A path no new file was made under still reads empty.
        CFileSpec other = path;
        other.SetBaseName(u"NOSUCHNEWFILE"_s);
        EXPECT_TRUE(manager->GetCachedAttribute(other, 4).IsEmpty());
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace
