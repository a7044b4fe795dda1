// File > Open and File > Report of files the program cannot take say what
// is wrong with each: a damaged sample or a file of no kind the program
// opens is not blamed on the disk, and a file the disk does not let be read
// still is. And a file
// opened from a folder of someone else's leaves that folder as it was: no
// attribute cache is written there, while its attributes still read.
#include "ProgramSampleSupport.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileManagerBase.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/DataFileFormat.h"
#include "datafiles/DataFileMessages.h"
#include "foundation/CFormat.h"
#include "app/CStartSteps.h"
#include "foundation/CLogUI.h"
#include "platform/ui/MainWindow.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "sample/CGasAdsSample.h"
#include "support/PayloadPart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The width the open failure messages shorten a path to.
constexpr int kCompactPath = 54;

// The boxes a file command (File > Open, File > Report) shows for one
// chosen path.
std::vector<std::string> CommandShows(progtest::CDialogAnswers& answers, os::CTestEventLoop& loop,
                                      const std::string& path, unsigned command = CMainFrameBase::kCmdOpen)
{
    answers.boxes.clear();
    answers.paths.push_back(path);
    GetMainFrameBase()->OnCommand(command, 0);
    progtest::Settle(loop, 10);
    return {answers.boxes.begin(), answers.boxes.end()};
}

// The message of a text number for a path, as the open failure shows it.
std::string MessageFor(int textNumber, const std::string& path)
{
    return CStr(FormatFromResource(textNumber) % CFileSpec(CStr::FromUtf8(path)).GetCompactPath(kCompactPath)).ToUtf8();
}

bool AnyHolds(const std::vector<std::string>& boxes, const std::string& text)
{
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const std::string& box) { return box.find(text) != std::string::npos; });
}

// The attribute cache's files in a folder (the database and its journal).
std::vector<std::string> CacheFilesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("ZULDIR.DB3", 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

TEST(ProgramOpenFiles, ADamagedOrForeignFileIsSaidToBeSoAndADiskFaultStaysOne)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        const std::string folder = std::filesystem::path(sample).parent_path().string();
        const std::string bytes = test::ReadFileBytes(sample);

        const std::string cut = folder + "/CUT.SMP";
        ASSERT_TRUE(test::WriteFileBytes(cut, bytes.substr(0, bytes.size() / 2)));
        const std::string text = folder + "/TEXT.SMP";
        ASSERT_TRUE(test::WriteFileBytes(text, "a note saved under a sample's name\n"));
        // A sound data file whose only section is of no kind the program opens.
        const std::string other = folder + "/OTHER.SMP";
        {
            CFileManagerBase noManager;
            CSubsetFile file(&noManager, CFileSpec(CStr::FromUtf8(other)), SHubKey(), CFileManager::kOpenWrite);
            test::CPayloadPart part(nullptr, 777, "x");
            ASSERT_TRUE(file.WriteSubset(part));
            ASSERT_TRUE(file.Commit());
        }
        // A file whose read the disk refuses (EIO): the process's own memory
        // at address 0, which binds the super-user as well.
        const std::string unreadable = folder + "/UNREADABLE.SMP";
        std::filesystem::create_symlink("/proc/self/mem", unreadable);

        // The message as the user sees it, kept as a picture.
        bool pictured = false;
        answers.handler = [&](QDialog& box) {
            for (const QLabel* label : box.findChildren<QLabel*>())
                if (!pictured && label->text().toStdString() == MessageFor(2723, cut)) {
                    pictured = box.grab().save(
                        QString::fromStdString(progtest::OutputFile("program_open_damaged.png")));
                    EXPECT_TRUE(progtest::ClippedTexts(box).empty());
                }
            return false;
        };
        for (const std::string& path : {cut, text, other}) {
            SCOPED_TRACE(path);
            const std::vector<std::string> shown = CommandShows(answers, loop, path);
            // One message names the cause; the data-file layer's own
            // detail goes to the program log, not into a box of its own.
            EXPECT_EQ(shown.size(), 1u) << answers.ShownBoxes();
            EXPECT_TRUE(AnyHolds(shown, MessageFor(2723, path))) << answers.ShownBoxes();
            EXPECT_FALSE(AnyHolds(shown, MessageFor(2719, path))) << answers.ShownBoxes();
            EXPECT_EQ(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))), nullptr);
        }
        const std::vector<std::string> shown = CommandShows(answers, loop, unreadable);
        EXPECT_EQ(shown.size(), 1u) << answers.ShownBoxes();
        EXPECT_TRUE(AnyHolds(shown, MessageFor(2719, unreadable))) << answers.ShownBoxes();
        EXPECT_FALSE(AnyHolds(shown, MessageFor(2723, unreadable))) << answers.ShownBoxes();
        EXPECT_TRUE(pictured);
        // File > Report of the same files: the damaged and foreign ones are
        // no sample (a notice), the unreadable one stays the disk's fault (a
        // box); one message each.
        for (const std::string& path : {cut, text, other, unreadable}) {
            SCOPED_TRACE(path);
            const std::vector<std::string> reported = CommandShows(answers, loop, path, CMainFrameBase::kCmdReport);
            const bool disk = path == unreadable;
            const CStr notASample = FormatFromResource(2203) % CFileSpec(CStr::FromUtf8(path)).GetFileName();
            ASSERT_NE(GetLogUIPresenter(), nullptr);
            EXPECT_EQ(GetLogUIPresenter()->IsNoticeShowing(notASample), !disk);
            EXPECT_EQ(reported.size(), disk ? 1u : 0u) << answers.ShownBoxes();
            EXPECT_EQ(AnyHolds(reported, MessageFor(2719, path)), disk) << answers.ShownBoxes();
        }
        // The damaged directory's own detail is in the program log.
        const CStr report = CUserMessage::ErrnoReportText(datafile::kErrSegmentHeader, CStr::FromUtf8(cut));
        const std::string detail = report.ToUtf8();
        EXPECT_NE(progtest::ProgramLogText().find(detail.substr(detail.find('\n') + 1)), std::string::npos) << detail;
        // The damaged files are as they were.
        EXPECT_EQ(test::ReadFileBytes(cut), bytes.substr(0, bytes.size() / 2));
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

TEST(ProgramOpenFiles, AFileFromAForeignFolderLeavesNoCacheThere)
{
    progtest::CDialogAnswers answers;
    test::TempDir foreign("porosa-foreign");
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        // A sample in the program's own sample folder keeps its cache there.
        std::string own;
        ASSERT_NE(progtest::OpenSyntheticSample(answers, loop, own), nullptr) << answers.ShownBoxes();
        EXPECT_FALSE(CacheFilesIn(std::filesystem::path(own).parent_path().string()).empty());

        const std::string path = foreign.File("FOREIGN.SMP");
        ASSERT_TRUE(synth::SaveFixtureAs(path));
        const CFileSpec spec(CStr::FromUtf8(path));
        CSubsetFile written(nullptr, spec, SHubKey(), CFileManager::kOpenRead);
        ASSERT_TRUE(written.IsLoaded());
        const CStr group = written.GetAttribute(0);
        const CStr description = written.GetAttribute(4);
        ASSERT_FALSE(group.IsEmpty());

        // File > Open from the foreign folder: the sample's frame opens.
        answers.paths.push_back(path);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        EXPECT_NE(GetMainFrameBase()->FindContainerByFile(spec), nullptr) << answers.ShownBoxes();

        // The file dialog's columns and the file lists read the attributes.
        CFileManager* manager = GetFileSubsystem()->GetFileManager();
        EXPECT_EQ(manager->GetCachedAttribute(spec, 0), group);
        std::vector<SFileAttributeRow> rows;
        ASSERT_EQ(manager->ListFileAttributes(spec, rows, {SFileGroupEntry(0, CStr())}, {}), 0);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].groupName, group);
        EXPECT_EQ(rows[0].description, description);
        EXPECT_TRUE(CacheFilesIn(foreign.Path()).empty()) << ::testing::PrintToString(CacheFilesIn(foreign.Path()));

        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

TEST(ProgramOpenFiles, OpeningAFileChangesNothingOnDiskAndAPipeNamedLikeOneStopsNothing)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            progtest::Settle(loop);
            // The start got here: the pipes in the model and sample folders
            // were passed over, not waited on.
            const std::string root = os::GetDataRoot();
            for (const char* name : {"param/N2.ADP", "param/N2-BET.ANC"}) {
                const std::string path = root + "/" + name;
                const std::string before = test::ReadFileBytes(path);
                const auto stamp = std::filesystem::last_write_time(path);
                ASSERT_FALSE(before.empty()) << name;
                answers.paths.push_back(path);
                GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
                progtest::Settle(loop);
                EXPECT_NE(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))), nullptr)
                    << name << answers.ShownBoxes();
                GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdCloseAll, 0);
                progtest::Settle(loop);
                EXPECT_EQ(test::ReadFileBytes(path), before) << name << " changed by opening and closing it";
                EXPECT_EQ(std::filesystem::last_write_time(path), stamp) << name;
            }
            // A pipe named like a sample is refused at once, with a message.
            answers.boxes.clear();
            answers.paths.push_back(root + "/data/PIPE.SMP");
            GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdOpen, 0);
            progtest::Settle(loop);
            EXPECT_FALSE(answers.boxes.empty()) << "the pipe was opened without a word";
            ran = true;
        },
        [](const std::string& root) {
            for (const char* folder : {"/models", "/data"})
                std::filesystem::create_directories(root + folder);
            ASSERT_EQ(::mkfifo((root + "/models/TRAP-77K-Slit.DF3").c_str(), 0600), 0);
            ASSERT_EQ(::mkfifo((root + "/data/PIPE.SMP").c_str(), 0600), 0);
        });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A sample the user marked read-only, or one on a read-only shelf, is no
// file to edit: File > Open says so and points to File > Report, which
// shows its reports; nothing is written to it. A frame whose file became
// read-only keeps its changes and saves them under another name. The read-only mark
// binds the super-user too (the tests run as root in CI, where a file mode
// alone would not stop a write), so chmod is the test's read-only disk.
TEST(ProgramOpenFiles, AReadOnlySampleShowsItsReportsAndItsChangesGoToAnotherFile)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        const std::filesystem::path folder = std::filesystem::path(sample).parent_path();
        const std::string bytes = test::ReadFileBytes(sample);

        const std::string marked = (folder / "MARKED.SMP").string();
        const std::filesystem::path shelf = folder / "shelf";
        const std::string shelved = (shelf / "SHELVED.SMP").string();
        std::filesystem::create_directories(shelf);
        for (const std::string& path : {marked, shelved}) {
            ASSERT_TRUE(test::WriteFileBytes(path, bytes));
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        }
        ASSERT_EQ(::chmod(shelf.c_str(), 0555), 0);

        // The message as the user sees it, kept as a picture; it comes up in
        // front of the main window that asked.
        bool pictured = false;
        answers.handler = [&](QDialog& box) {
            EXPECT_TRUE(progtest::InFrontOf(box, ui::NativeWidget(ui::GetMainWindow())));
            if (!pictured) {
                pictured = box.grab().save(QString::fromStdString(progtest::OutputFile("program_open_read_only.png")));
                EXPECT_TRUE(progtest::ClippedTexts(box).empty());
            }
            return false;
        };
        for (const std::string& path : {marked, shelved}) {
            SCOPED_TRACE(path);
            const CFileSpec spec(CStr::FromUtf8(path));
            const std::vector<std::string> opened = CommandShows(answers, loop, path);
            EXPECT_EQ(opened.size(), 1u) << answers.ShownBoxes();
            EXPECT_TRUE(AnyHolds(opened, CStr(FormatFromResource(41980) % spec.GetFullPath()).ToUtf8()))
                << answers.ShownBoxes();
            EXPECT_EQ(GetMainFrameBase()->FindContainerByFile(spec), nullptr);
            // One box says it all: no second one (the file layer's notice
            // that the file cannot be written) is left open.
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(qobject_cast<QDialog*>(w) && w->isVisible())
                    << "a box left open: " << w->windowTitle().toStdString() << " "
                    << (w->findChild<QLabel*>() ? w->findChild<QLabel*>()->text().toStdString() : "");

            const std::size_t reportFrames = GetOpenReportFrames().size();
            const std::vector<std::string> reported = CommandShows(answers, loop, path, CMainFrameBase::kCmdReport);
            EXPECT_TRUE(reported.empty()) << answers.ShownBoxes();
            EXPECT_EQ(GetOpenReportFrames().size(), reportFrames + 1) << "File > Report showed no report";
            EXPECT_EQ(test::ReadFileBytes(path), bytes);
        }
        EXPECT_TRUE(pictured);
        answers.handler = nullptr;
        ::chmod(shelf.c_str(), 0755);

        // A frame's file marked read-only while the frame is open: Save asks
        // to save under another name, and Yes writes the chosen file.
        std::string editedPath;
        CDocFrame* frame = progtest::OpenSyntheticSample(answers, loop, editedPath, "SYNTHETIC.SMP");
        ASSERT_NE(frame, nullptr) << answers.ShownBoxes();
        frame->SetModified(true);
        ASSERT_EQ(::chmod(editedPath.c_str(), 0444), 0);
        const std::string before = test::ReadFileBytes(editedPath);
        const std::string copy = (folder / "SAVED-ELSEWHERE.SMP").string();
        std::string asked;
        answers.handler = [&](QDialog& box) {
            for (const QLabel* label : box.findChildren<QLabel*>())
                asked += label->text().toStdString();
            for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == "Yes") {
                    b->click();
                    return true;
                }
            return false;
        };
        answers.paths.push_back(copy);
        EXPECT_EQ(frame->Save(true), 1);
        progtest::Settle(loop);
        answers.handler = nullptr;
        EXPECT_NE(
            asked.find(CStr(FormatFromResource(41981) % CFileSpec(CStr::FromUtf8(editedPath)).GetFullPath()).ToUtf8()),
            std::string::npos)
            << asked;
        EXPECT_TRUE(std::filesystem::exists(copy));
        EXPECT_EQ(test::ReadFileBytes(editedPath), before);
        EXPECT_EQ(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(copy))), frame);
        EXPECT_FALSE(frame->IsModified());
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A sample copied in from a newer program, with a section this version
// cannot read (its record version is newer), is not opened with that
// section's defaults in its place, where a Save would have replaced what
// the newer program stored: File > Open and File > Report each say, in one
// message, that a newer version saved it, and the file stays as it was.
TEST(ProgramOpenFiles, ASampleANewerVersionSavedIsSaidToBeSoAndLeftAsItWas)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        const std::string sample = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sample.empty());
        const std::filesystem::path folder = std::filesystem::path(sample).parent_path();
        // The message as the user sees it, kept as a picture.
        bool pictured = false;
        answers.handler = [&](QDialog& box) {
            if (!pictured) {
                pictured = box.grab().save(QString::fromStdString(progtest::OutputFile("program_open_newer.png")));
                EXPECT_TRUE(progtest::ClippedTexts(box).empty());
            }
            return false;
        };
        // The sample information (the root's own section), the attributes
        // every file list shows, and the directory (the file's own layout).
        for (const std::uint16_t id : {std::uint16_t(301), datafile::kAttributeId, datafile::kDirectoryId}) {
            SCOPED_TRACE(id);
            std::string bytes = test::ReadFileBytes(sample);
            {
                CSubsetFile look(nullptr, CFileSpec(CStr::FromUtf8(sample)), SHubKey(), CFileManager::kOpenReadOnly);
                std::uint32_t offset = 0;
                std::memcpy(&offset, bytes.data() + 24, 4); // the header's directory offset
                if (id != datafile::kDirectoryId) {
                    ASSERT_TRUE(look.HasSubset(id));
                    offset = look.GetDirectory()->FindEntry(id).offset;
                }
                bytes[offset + datafile::kSegmentHeaderSize] = char(0xF0);
            }
            const std::string path = (folder / ("NEWER" + std::to_string(id) + ".SMP")).string();
            ASSERT_TRUE(test::WriteFileBytes(path, bytes));
            const CStr newer = FormatFromResource(kTextNewerFile) % CFileSpec(CStr::FromUtf8(path)).GetFullPath();

            const std::vector<std::string> opened = CommandShows(answers, loop, path);
            EXPECT_EQ(opened.size(), 1u) << answers.ShownBoxes();
            EXPECT_TRUE(AnyHolds(opened, newer.ToUtf8())) << answers.ShownBoxes();
            EXPECT_EQ(GetMainFrameBase()->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))), nullptr);

            const std::size_t reportFrames = GetOpenReportFrames().size();
            const std::vector<std::string> reported = CommandShows(answers, loop, path, CMainFrameBase::kCmdReport);
            EXPECT_EQ(reported.size(), 1u) << answers.ShownBoxes();
            EXPECT_TRUE(AnyHolds(reported, newer.ToUtf8())) << answers.ShownBoxes();
            EXPECT_EQ(GetOpenReportFrames().size(), reportFrames) << "a report of defaults was shown";
            EXPECT_EQ(test::ReadFileBytes(path), bytes);
        }
        EXPECT_TRUE(pictured);
        answers.handler = nullptr;
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace

// File > Open and File > Export offer every data file kind together under
// a name of its own, first in the list; the samples stay the type shown.
TEST(ProgramOpenFiles, OpenAndExportOfferTheDataFilesTogether)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::vector<std::vector<SFileFilterEntry>> offered;
        std::vector<int> shown;
        CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>&) {
            offered.push_back(selector.GetFilters().GetEntries());
            shown.push_back(selector.GetFilters().GetDefaultTypeIndex());
            return CFileSelector::kCancelled;
        });
        for (unsigned command : {CMainFrameBase::kCmdOpen, CMainFrameBase::kCmdExport})
            frame->OnCommand(command, 0);
        CFileSelector::SetDialogRunner({});
        ASSERT_EQ(offered.size(), 2u);
        for (std::size_t i = 0; i < offered.size(); ++i) {
            ASSERT_GE(offered[i].size(), 3u);
            EXPECT_EQ(offered[i][0].description, CStr(1330)) << i;
            const std::string together = offered[i][0].pattern.ToUtf8();
            EXPECT_NE(together.find("*.SMP"), std::string::npos) << together;
            EXPECT_NE(together.find("*.MTH"), std::string::npos) << together;
            ASSERT_GE(shown[i], 1);
            EXPECT_EQ(offered[i][static_cast<std::size_t>(shown[i] - 1)].pattern, u"*.SMP"_s) << i;
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The dialogs of File > Open, File > Export and File > List files offer the
// data files of the program's own format only: the script files, which
// open, export and list through the unit's own commands, are registered
// document types too, and are left out of these lists. File > List files
// names its button after what follows.
TEST(ProgramOpenFiles, TheDataFileDialogsLeaveTheScriptFilesOut)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        bool scriptsRegistered = false;
        for (const auto& [type, record] : frame->GetDocumentTypes())
            scriptsRegistered = scriptsRegistered || record.pattern == u"*.SVT"_s;
        ASSERT_TRUE(scriptsRegistered) << "the script-test files are a document type of the program";
        std::vector<std::string> patterns;
        std::vector<CStr> okLabels;
        CFileSelector::SetDialogRunner([&](CFileSelector& selector, std::vector<CStr>&) {
            std::string all;
            for (const SFileFilterEntry& e : selector.GetFilters().GetEntries())
                all += e.pattern.ToUtf8() + "|";
            patterns.push_back(all);
            okLabels.push_back(selector.GetParams().okLabel);
            return CFileSelector::kCancelled;
        });
        const unsigned commands[] = {CMainFrameBase::kCmdOpen, CMainFrameBase::kCmdExport,
                                     CMainFrameBase::kCmdListFiles};
        for (unsigned command : commands)
            frame->OnCommand(command, 0);
        progtest::Settle(loop);
        CFileSelector::SetDialogRunner({});
        ASSERT_EQ(patterns.size(), std::size(commands));
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            EXPECT_NE(patterns[i].find("*.SMP"), std::string::npos) << commands[i] << ": " << patterns[i];
            EXPECT_NE(patterns[i].find("*.MTH"), std::string::npos) << commands[i] << ": " << patterns[i];
            for (const char* script : {"*.SVT", "*.SAC", "*.SRO"})
                EXPECT_EQ(patterns[i].find(script), std::string::npos) << commands[i] << ": " << patterns[i];
        }
        EXPECT_EQ(okLabels.back().ToUtf8(), CStr(54780).ToUtf8()) << "File > List files' own button";
        EXPECT_NE(okLabels.back(), CStr(kSharedOkLabelText));
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A sample copied in from elsewhere with a section this program cannot
// read opens at its defaults: File > Open says so at once, naming the
// section and the file, before the user reads those defaults (mass, Po,
// free spaces) as the sample's own; the file stays as it was.
TEST(ProgramOpenFiles, ASampleWithAnUnreadableSectionOpensSayingItShowsDefaults)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        const std::string sound = progtest::SaveSyntheticSample();
        ASSERT_FALSE(sound.empty());
        // The sound sample opens without a word.
        EXPECT_TRUE(CommandShows(answers, loop, sound).empty()) << answers.ShownBoxes();
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdCloseAll, 0);
        progtest::Settle(loop);

        // The copy's degas-conditions record is damaged: its description
        // announces more text than the record holds.
        std::string bytes = test::ReadFileBytes(sound);
        const std::size_t header = bytes.find("SUBSET725");
        ASSERT_NE(header, std::string::npos);
        ASSERT_EQ(bytes.find("SUBSET725", header + 1), std::string::npos);
        for (std::size_t i = 1; i <= 4; ++i)
            bytes[header + datafile::kSegmentHeaderSize + i] = static_cast<char>(0xFF);
        const std::string path = std::filesystem::path(sound).parent_path().string() + "/NEWER.SMP";
        ASSERT_TRUE(test::WriteFileBytes(path, bytes));
        const std::vector<std::string> shown = CommandShows(answers, loop, path);
        const CFileSpec spec(CStr::FromUtf8(path));
        CContainer* opened = GetMainFrameBase()->FindContainerByFile(spec);
        ASSERT_NE(opened, nullptr) << answers.ShownBoxes();
        auto* sample = dynamic_cast<CGasAdsSample*>(GetMainFrameBase()->GetDocumentOf(opened));
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->GetUnreadableSection(), 725);
        const std::string told = CStr(FormatFromResource(54060) % CStr(8651) % spec.GetCompactPath(60)).ToUtf8();
        EXPECT_EQ(shown.size(), 1u) << answers.ShownBoxes();
        EXPECT_TRUE(AnyHolds(shown, told)) << answers.ShownBoxes();
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdCloseAll, 0);
        progtest::Settle(loop);
        EXPECT_EQ(test::ReadFileBytes(path), bytes);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// "porosa FILE" (a file manager's start) is no scripted run: the file opens
// as File > Open opens it and the program's questions go to the user. A
// changed sample's Close asks whether to save it, and the user's Cancel
// keeps it open; File > Open still shows its chooser.
TEST(ProgramOpenFiles, AFileNamedAtStartOpensForTheUserWhoAnswersItsQuestions)
{
    progtest::CDialogAnswers answers;
    std::string path;
    bool ran = false;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            progtest::Settle(loop);
            EXPECT_EQ(CScriptedRun::Current(), nullptr) << "nobody answers for the user";
            CMainFrameBase* frame = GetMainFrameBase();
            CContainer* opened = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(path)));
            ASSERT_NE(opened, nullptr) << "the file named at start did not open";
            frame->ActivateContainer(*opened);
            auto* docFrame = dynamic_cast<CDocFrame*>(opened);
            ASSERT_NE(docFrame, nullptr);
            docFrame->SetModified(true);
            answers.boxes.clear();
            frame->OnCommand(CMainFrameBase::kCmdClose, 0);
            progtest::Settle(loop);
            // "Save the changes to <the file's path>?", asked of the user.
            const std::string asked = CStr(1710).ToUtf8();
            EXPECT_TRUE(AnyHolds(answers.boxes, asked.substr(0, asked.find("%s")))) << answers.ShownBoxes();
            EXPECT_TRUE(AnyHolds(answers.boxes, "SYNTHETIC.SMP?")) << answers.ShownBoxes();
            EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(path))), opened)
                << "the user's Cancel keeps the changed sample open";
            const std::size_t choosers = answers.folders.size();
            frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
            progtest::Settle(loop);
            EXPECT_EQ(answers.folders.size(), choosers + 1) << "File > Open showed no chooser";
            answers.AnswerNoFromNowOn();
            ran = true;
        },
        {}, {},
        [&](const std::string& root) {
            path = root + "/data/SYNTHETIC.SMP";
            std::filesystem::create_directories(root + "/data");
            std::filesystem::copy_file(synth::FixturePath().NativePath(), path);
            return std::vector<std::string>{path};
        });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// The file dialog's own state (its history of folders, the last folder, its
// column sizes) is kept in the data root, not in the toolkit's settings file
// of the home folder, which every program and data root shares.
TEST(ProgramOpenFiles, TheFileDialogsKeepTheirHistoryInTheDataRoot)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        const std::string kept = os::GetDataRoot() + "/QtProject.conf";
        ASSERT_FALSE(std::filesystem::exists(kept));
        SFileSelectParams params(3);
        CFileSelector selector(params, CFileSpec(CStr::FromUtf8(os::GetDataRoot() + "/data/*.SMP")));
        delete static_cast<QDialog*>(selector.CreateToolkitDialog()); // the dialog keeps its state as it goes
        ASSERT_TRUE(std::filesystem::exists(kept)) << "the file dialog kept its state elsewhere";
        EXPECT_NE(test::ReadFileBytes(kept).find("[FileDialog]"), std::string::npos);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
