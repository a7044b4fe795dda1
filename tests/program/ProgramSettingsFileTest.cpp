// A damaged settings file at start: kept aside under its own name, said in
// a message and in the program log, and what could be read of it (the
// unit's section) kept in the new file instead of the shipped defaults.
#include "ProgramTestSupport.h"

#include "app/CBaseApp.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/WriteFaults.h"

#include <cerrno>
#include <filesystem>
#include <map>

namespace {

TEST(ProgramSettingsFile, ADamagedSettingsFileIsKeptAsideAndSaid)
{
    progtest::CDialogAnswers answers;
    std::string damaged;
    std::string root;
    std::string log;
    std::string settings;
    std::string keptAside;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            progtest::Settle(loop);
            log = progtest::ProgramLogText();
            settings = test::ReadFileBytes(root + "/porosa.INI");
            keptAside = test::ReadFileBytes(root + "/porosa.INI.damaged");
        },
        [&](const std::string& dataRoot) {
            root = dataRoot;
            damaged = test::ReadFileBytes(root + "/porosa.INI") + "[Unit 1]\nSerial=DEM042\n" +
                      std::string("\x89PNG\0\x1a garbage\n", 15) + "Units=1\n";
            test::WriteFileBytes(root + "/porosa.INI", damaged);
        });
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(root.empty());
    const std::string aside = root + "/porosa.INI.damaged";
    EXPECT_EQ(keptAside, damaged);
    const std::string said = (FormatFromResource(41770) % (root + "/porosa.INI") % "line" % aside).StrUtf8();
    const std::string head = said.substr(0, said.find("line"));
    ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
    EXPECT_NE(answers.boxes[0].find(head), std::string::npos) << answers.boxes[0];
    EXPECT_NE(answers.boxes[0].find(aside), std::string::npos) << answers.boxes[0];
    EXPECT_NE(log.find(head), std::string::npos) << log;
    EXPECT_NE(settings.find("Serial=DEM042"), std::string::npos) << settings;
}

// A settings file grown past its limit (16 MiB, here a sparse file) is set
// aside; what its head holds is kept, the mark of a user restriction among
// it. With the credentials file gone too, the restriction still holds: the
// program does not lift an operator guard by setting the file aside.
TEST(ProgramSettingsFile, AnOversizedSettingsFileSetAsideKeepsTheOperatorGuards)
{
    progtest::CDialogAnswers answers;
    std::string root;
    bool restricted = false;
    bool aside = false;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            progtest::Settle(loop);
            CFileSubsystem* files = GetFileSubsystem();
            ASSERT_NE(files, nullptr);
            restricted = files->IsRestricted();
            aside = std::filesystem::exists(root + "/porosa.INI.damaged");
        },
        [&](const std::string& dataRoot) {
            root = dataRoot;
            const std::string path = root + "/porosa.INI";
            test::WriteFileBytes(path, test::ReadFileBytes(path) + "\n[private]\nRestrictUserSet=1\n");
            std::filesystem::resize_file(path, (std::uintmax_t{16} << 20) + 4096);
            std::filesystem::remove(root + "/credentials.INI");
            std::filesystem::remove(root + "/security/credentials.INI");
        });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(aside);
    EXPECT_TRUE(restricted) << "setting the file aside lifted the user restriction";
    ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
    EXPECT_NE(answers.boxes[0].find("MiB"), std::string::npos) << answers.boxes[0];
}

// The settings file cannot take what the session changed (here its name
// became a folder's): the program goes on, and at its close the user is
// told once which file it was and why; a session whose settings were
// saved says nothing. The exit's own settings (the unit choices, written
// at File > Exit) are saved at once at its end: a file that cannot take
// them alone is told too.
TEST(ProgramSettingsFile, SettingsTheFileCouldNotTakeAreToldOnceAtClose)
{
    enum class EBlocked { kNo, kDuringTheSession, kAtExit };
    for (const EBlocked blocked : {EBlocked::kNo, EBlocked::kDuringTheSession, EBlocked::kAtExit}) {
        SCOPED_TRACE(blocked == EBlocked::kNo ? "saved" : blocked == EBlocked::kAtExit ? "at exit" : "session");
        progtest::CDialogAnswers answers;
        std::string path;
        const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
            ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
            progtest::Settle(loop);
            path = os::GetSettingsFile().Path();
            if (blocked != EBlocked::kNo) {
                std::filesystem::remove(path);
                std::filesystem::create_directories(path + "/held");
            }
            if (blocked != EBlocked::kAtExit) {
                os::GetSettingsFile().WriteString("private", "GridLineStyle", "2");
                os::GetSettingsFile().WriteString("private", "GridLineStyle", "3");
            }
        });
        EXPECT_EQ(code, 0);
        if (blocked == EBlocked::kNo) {
            EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
            continue;
        }
        ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
        const std::string& box = answers.boxes[0];
        EXPECT_NE(box.find(path), std::string::npos) << box;
        EXPECT_NE(box.find(CStr(CBaseApp::kMsgSettingsNotSaved).ToUtf8()), std::string::npos) << box;
        const std::string cause = CUserMessage::ErrnoReportText(EISDIR, CStr::FromUtf8(path)).ToUtf8();
        EXPECT_NE(box.find(cause), std::string::npos) << box;
    }
}

// A first start on a fresh data root replaces each file it writes once: the
// settings file took its defaults and choices key by key, each a temporary
// file, two flushes and a rename (128 replacements, seconds on a busy disk).
TEST(ProgramSettingsFile, AFirstStartReplacesEachFileItWritesOnce)
{
    progtest::CDialogAnswers answers;
    std::map<std::string, int> replaced;
    std::string settings;
    os::RecordFileOps(true);
    (void)os::TakeRecordedFileOps();
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        progtest::Settle(loop, 20);
        settings = std::filesystem::path(os::GetSettingsFile().Path()).lexically_normal().string();
        for (const os::SRecordedFileOp& op : os::TakeRecordedFileOps())
            if (op.op == os::EFileOp::kRename)
                ++replaced[std::filesystem::path(op.to).lexically_normal().string()];
    });
    os::RecordFileOps(false);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(replaced[settings], 1) << "the settings file of a first start";
    for (const auto& [path, times] : replaced)
        EXPECT_LE(times, 1) << path << " replaced " << times << " times";
    EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
}

// File > Exit writes the session's unit choices, graph settings, window
// placement and the file lists' options key by key (43 replacements of the
// settings file on a first session, seconds on a busy disk): they are saved
// in one replacement.
TEST(ProgramSettingsFile, FileExitReplacesTheSettingsFileOnce)
{
    progtest::CDialogAnswers answers;
    std::string settings;
    std::map<std::string, int> replaced;
    std::string saved;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        progtest::Settle(loop, 20);
        settings = std::filesystem::path(os::GetSettingsFile().Path()).lexically_normal().string();
        os::RecordFileOps(true);
        (void)os::TakeRecordedFileOps();
        frame->OnCommand(CMainFrameBase::kCmdExit, 0);
        progtest::Settle(loop);
    });
    // The exit steps run after the job: what they replaced is taken here.
    for (const os::SRecordedFileOp& op : os::TakeRecordedFileOps())
        if (op.op == os::EFileOp::kRename)
            ++replaced[std::filesystem::path(op.to).lexically_normal().string()];
    os::RecordFileOps(false);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(replaced[settings], 1) << "the settings file at File > Exit";
    for (const auto& [path, times] : replaced)
        EXPECT_LE(times, 1) << path << " replaced " << times << " times";
    EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
}

// The demonstration unit's start-up writes its session, its instrument's
// first values and log entry, and the placement of each of its windows key
// by key: the settings file was replaced 7 times for them on a first start.
// Its instrument and its windows are each saved in one replacement.
TEST(ProgramSettingsFile, AUnitsStartUpReplacesTheSettingsFileOnceForEachOfItsSteps)
{
    progtest::CDialogAnswers answers;
    std::string settings;
    std::map<std::string, int> replaced;
    bool started = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        progtest::Settle(loop, 20);
        settings = std::filesystem::path(os::GetSettingsFile().Path()).lexically_normal().string();
        os::RecordFileOps(true);
        (void)os::TakeRecordedFileOps();
        started = progtest::StartDemoUnit(loop) != nullptr;
        progtest::Settle(loop, 10);
        for (const os::SRecordedFileOp& op : os::TakeRecordedFileOps())
            if (op.op == os::EFileOp::kRename)
                ++replaced[std::filesystem::path(op.to).lexically_normal().string()];
        os::RecordFileOps(false);
    });
    os::RecordFileOps(false);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(started) << "the demonstration unit did not start";
    // Its session, its instrument, its windows.
    EXPECT_LE(replaced[settings], 3) << "the settings file during the unit's start-up";
    EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
}

} // namespace
