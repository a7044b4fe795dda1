// The crash handler, the version texts and the worker thread.
#include "app/CCrashHandler.h"
#include "app/CFileVersionInfo.h"
#include "app/NThread.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <exception>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

TEST(CrashHandler, ReportNamesFollowTheLocalTimeOfTheCrash)
{
    const std::int64_t t = 1772892309; // 14:05:09 UTC on 7 March 2026
    EXPECT_EQ(CCrashHandler::ReportFileName(t, 0), "log_14.05_March-07-2026.txt");
    EXPECT_EQ(CCrashHandler::ReportFileName(t, 11 * 3600), "log_01.05_March-08-2026.txt");
    EXPECT_EQ(CCrashHandler::ReportFileName(-60, 0), "log_23.59_December-31-1969.txt");
    EXPECT_EQ(CCrashHandler::ReportFileName(t, 0), CCrashHandler::ReportFileName(t + 50, 0)); // same minute
}

TEST(CrashHandler, DetailLevelFromTheEnvironmentComparedExactly)
{
    const std::pair<const char*, int> cases[] = {
        {nullptr, 2}, {"", 2}, {"minidumpnormal", 2}, {"MiniDumpNormal", 0}, {"MiniDumpWithHandleData", 4},
        {"MiniDumpValidTypeFlags", 2097151}, {"MiniDumpNormal|MiniDumpWithDataSegs", 2},
    };
    for (const auto& [value, expected] : cases) {
        if (value)
            setenv("ZUL_MINI_DUMP_TYPE", value, 1);
        else
            unsetenv("ZUL_MINI_DUMP_TYPE");
        EXPECT_EQ(GetMiniDumpType(), expected) << (value ? value : "(unset)");
    }
    unsetenv("ZUL_MINI_DUMP_TYPE");
}

// In a child process: install the handlers on the folder, then fail.
void CrashWith(const std::string& folder, int how)
{
    CCrashHandler handler;
    handler.InstallHandlers(folder);
    handler.InstallMoreHandlers();
    switch (how) {
    case 0:
        std::raise(SIGFPE);
        break;
    case 1:
        std::terminate();
    case 2:
        std::raise(SIGILL);
        break;
    case 3:
        std::raise(SIGSEGV);
        break;
    case 5: {
        volatile int* bad = reinterpret_cast<volatile int*>(std::uintptr_t{16});
        *bad = 1; // a real segment violation at address 16
        break;
    }
    case 6:
        // What operator new calls when the memory is exhausted.
        if (std::new_handler onFailure = std::get_new_handler())
            onFailure();
        break;
    case 7: std::abort();
    default:
        std::raise(SIGBUS);
        break;
    }
    std::_Exit(42); // not reached when the handler works
}

TEST(CrashHandlerDeathTest, FaultsWriteATextReportAndExitWithCodeOne)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const char* reasons[] = {"floating-point exception (signal 8)",
                             "unhandled exception or std::terminate",
                             "illegal instruction (signal 4)",
                             "segment violation (signal 11)",
                             "bus error (signal 7)",
                             "segment violation (signal 11)",
                             "memory allocation failed",
                             "abort (signal 6)"};
    for (int how = 0; how < 8; ++how) {
        test::TempDir root("porosa-crash");
        const std::string folder = root.File("Log"); // made by the handler
        EXPECT_EXIT(CrashWith(folder, how), ::testing::ExitedWithCode(1), "");
        const std::vector<std::string> files = FilesIn(folder);
        ASSERT_EQ(files.size(), 2u) << reasons[how];
        std::string reportPath;
        ASSERT_TRUE(CCrashHandler::TakePendingReport(reportPath, folder));
        EXPECT_EQ(reportPath.rfind(folder + "/log_", 0), 0u);
        const std::string report = test::ReadFileBytes(reportPath);
        EXPECT_NE(report.find(std::string("Reason: ") + reasons[how]), std::string::npos) << report;
        EXPECT_NE(report.find("Thread: "), std::string::npos);
        EXPECT_NE(report.find("Backtrace:\n"), std::string::npos);
        EXPECT_FALSE(CCrashHandler::TakePendingReport(reportPath, folder)); // announced once
        // Only a fault the system raised has an address.
        EXPECT_EQ(report.find("Fault address: 0x0000000000000010") != std::string::npos, how == 5) << report;
    }
}

// A report whose file cannot be made (here a folder holds its name, for
// this minute and the next) still leaves the note naming where it belonged,
// so the next start can say that the report could not be written.
TEST(CrashHandlerDeathTest, AReportThatCannotBeWrittenStillLeavesItsNote)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    test::TempDir root("porosa-crash-unwritable");
    const std::string folder = root.File("Log");
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    std::vector<std::string> blocked;
    for (const std::int64_t t : {now, now + 60}) {
        const std::time_t at = static_cast<std::time_t>(t);
        std::tm local{};
        ASSERT_NE(::localtime_r(&at, &local), nullptr);
        blocked.push_back(folder + "/" + CCrashHandler::ReportFileName(t, static_cast<std::int32_t>(local.tm_gmtoff)));
        ASSERT_TRUE(std::filesystem::create_directories(blocked.back()));
    }
    EXPECT_EXIT(
        {
            CCrashHandler handler;
            handler.InstallHandlers(folder);
            std::_Exit(CCrashHandler::WriteReport("test", 0) ? 0 : 3);
        },
        ::testing::ExitedWithCode(3), "");
    std::string reportPath;
    ASSERT_TRUE(CCrashHandler::TakePendingReport(reportPath, folder)) << "no note was left";
    EXPECT_TRUE(reportPath == blocked[0] || reportPath == blocked[1]) << reportPath;
}

// A report folder that takes no file at all (here a file stands in its
// place): the note goes one folder up, and the next start still learns
// where the report could not be written.
TEST(CrashHandlerDeathTest, AReportFolderThatTakesNoFileLeavesTheNoteOneFolderUp)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    test::TempDir root("porosa-crash-nofolder");
    const std::string folder = root.File("Log");
    {
        std::ofstream notAFolder(folder);
        notAFolder << "not a folder";
    }
    EXPECT_EXIT(
        {
            CCrashHandler handler;
            handler.InstallHandlers(folder);
            std::_Exit(CCrashHandler::WriteReport("test", 0) ? 0 : 3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(root.File(CCrashHandler::PendingNoteName())));
    std::string reportPath;
    ASSERT_TRUE(CCrashHandler::TakePendingReport(reportPath, folder)) << "no note was left";
    EXPECT_EQ(reportPath.rfind(folder + "/", 0), 0u) << reportPath;
    EXPECT_FALSE(std::filesystem::exists(root.File(CCrashHandler::PendingNoteName()))) << "the note is met once";
    EXPECT_FALSE(CCrashHandler::TakePendingReport(reportPath, folder));
}

// The crash handler's own writes open as the reader does: a FIFO planted
// at the note's name stopped the handler (an open for writing waits for a
// reader), and a symbolic link or a second name made it truncate another
// file. Whatever stands there is replaced by a file of the handler's own.
TEST(CrashHandlerDeathTest, TheNoteAndTheReportAreWrittenOnlyIntoFilesOfTheirOwn)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const char* const kinds[] = {"fifo", "symbolic link", "second name"};
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        test::TempDir root("porosa-crash-planted");
        const std::string folder = root.File("Log");
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        const std::string victim = root.File("victim");
        test::WriteFileBytes(victim, "keep");
        const std::string note = folder + "/" + CCrashHandler::PendingNoteName();
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0);
        else if (std::string(kind) == "symbolic link")
            std::filesystem::create_symlink(victim, note);
        else
            std::filesystem::create_hard_link(victim, note);
        // The report's own name is foreseeable: links wait there too.
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        for (const std::int64_t t : {now, now + 60}) {
            const std::time_t at = static_cast<std::time_t>(t);
            std::tm local{};
            ASSERT_NE(::localtime_r(&at, &local), nullptr);
            std::filesystem::create_symlink(
                victim, folder + "/" + CCrashHandler::ReportFileName(t, static_cast<std::int32_t>(local.tm_gmtoff)));
        }
        EXPECT_EXIT(
            {
                // A handler that waits is ended, and fails the case.
                ::alarm(10);
                CCrashHandler handler;
                handler.InstallHandlers(folder);
                std::_Exit(CCrashHandler::WriteReport("test", 0) ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(test::ReadFileBytes(victim), "keep");
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(note)));
        std::string reportPath;
        ASSERT_TRUE(CCrashHandler::TakePendingReport(reportPath, folder)) << "no note was left";
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(reportPath))) << reportPath;
        EXPECT_EQ(test::ReadFileBytes(reportPath).rfind("Porosa crash report", 0), 0u);
    }
}

TEST(CrashHandler, APendingNoteThatIsNoRegularFileIsSkippedAndItsTextCannotStartALogLine)
{
    test::TempDir root("porosa-crash-note");
    const std::string note = root.File(CCrashHandler::PendingNoteName());
    std::string reportPath;

    // A FIFO in the note's place: never waited on. Should the open wait
    // after all, a writer comes after a while and the test fails instead of
    // hanging.
    ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0);
    std::atomic<bool> taken{false};
    std::thread writer([&] {
        for (int i = 0; i < 1000 && !taken.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const int fd = ::open(note.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            (void)!::write(fd, "fifo", 4);
            ::close(fd);
        }
    });
    EXPECT_FALSE(CCrashHandler::TakePendingReport(reportPath, root.Path()));
    taken = true;
    writer.join();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(note))) << "met once, then gone";

    // A symbolic link is not followed; a regular note with a line feed in
    // it keeps the report's name on one line.
    test::WriteFileBytes(root.File("elsewhere"), "/tmp/other");
    std::filesystem::create_symlink(root.File("elsewhere"), note);
    EXPECT_FALSE(CCrashHandler::TakePendingReport(reportPath, root.Path()));
    test::WriteFileBytes(note, "/d/log_1.txt\n2026-01-01 00:00:00 forged");
    ASSERT_TRUE(CCrashHandler::TakePendingReport(reportPath, root.Path()));
    EXPECT_EQ(reportPath, "/d/log_1.txt\\x0a2026-01-01 00:00:00 forged");
}

TEST(FileVersionInfo, ThirteenStringKindsFromTheBuild)
{
    CFileVersionInfo info;
    CStr text = u"old";
    EXPECT_FALSE(info.GetString(CFileVersionInfo::kProductName, text, 64)); // not opened
    EXPECT_TRUE(text.IsEmpty());
    ASSERT_TRUE(info.Open());
    EXPECT_EQ(info.GetFixedInfo().signature, CFileVersionInfo::kSignature);
    EXPECT_TRUE(info.GetString(CFileVersionInfo::kProductName, text, 64));
    EXPECT_EQ(text, u"Porosa");
    EXPECT_TRUE(info.GetString(CFileVersionInfo::kProductName, text, 4)); // cut to size - 1
    EXPECT_EQ(text, u"Por");
    EXPECT_FALSE(info.GetString(CFileVersionInfo::kProductName, text, 0));
    text = u"kept";
    EXPECT_FALSE(info.GetString(13, text, 64));
    EXPECT_FALSE(info.GetString(-1, text, 64));
    EXPECT_EQ(text, u"kept") << "a kind that names no string leaves the text alone";
    EXPECT_FALSE(info.GetString(CFileVersionInfo::kSpecialBuild, text, 64));
    EXPECT_TRUE(info.GetString(CFileVersionInfo::kProductVersion, text, 64));
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_STREQ(CFileVersionInfo::GetKindName(12), "OLESelfRegister");
    EXPECT_EQ(CFileVersionInfo::GetKindName(13), nullptr);
}

// A worker that records what happened to it through shared flags.
struct SThreadLog {
    std::atomic<int> runs{0};
    std::atomic<int> exits{0};
    std::atomic<int> deleted{0};
};

class CWorker : public NThread::CDetachedThread {
public:
    CWorker(SThreadLog& log, bool fail) : m_log(log), m_fail(fail) {}
    ~CWorker() override { ++m_log.deleted; }

protected:
    int Run() override
    {
        ++m_log.runs;
        if (m_fail)
            throw std::runtime_error("body failed");
        return 5;
    }
    void OnExit() override { ++m_log.exits; }

private:
    SThreadLog& m_log;
    bool m_fail;
};

bool WaitFor(const std::atomic<int>& value, int expected)
{
    for (int i = 0; i < 5000 && value.load() < expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return value.load() >= expected;
}

TEST(DetachedThread, RunsOnceThenExitsAndDeletesItselfEvenWhenTheBodyThrows)
{
    for (bool fail : {false, true}) {
        SThreadLog log;
        auto* worker = new CWorker(log, fail);
        EXPECT_EQ(worker->Start(2, 0), NThread::CDetachedThread::kStarted); // code 2: normal priority
        ASSERT_TRUE(WaitFor(log.deleted, 1));
        EXPECT_EQ(log.runs.load(), 1);
        EXPECT_EQ(log.exits.load(), 1);
    }
    SThreadLog low;
    EXPECT_EQ((new CWorker(low, false))->Start(0, 256 * 1024), NThread::CDetachedThread::kStarted);
    EXPECT_TRUE(WaitFor(low.deleted, 1));
}

TEST(DetachedThread, MutexLocksDoNotNestAndSemaphoresStopAtTheirMaximum)
{
    NThread::CMutex mutex;
    EXPECT_EQ(mutex.Lock(), NThread::kOk);
    EXPECT_EQ(mutex.Lock(), NThread::kAlreadyOwned);
    int fromOther = -1;
    std::thread other([&] { fromOther = mutex.Lock(20); });
    other.join();
    EXPECT_EQ(fromOther, NThread::kTimedOutOrFull);
    mutex.Unlock(); // the first unlock releases it
    {
        NThread::CMutexLock lock(mutex);
        EXPECT_EQ(lock.GetResult(), NThread::kOk);
        NThread::CMutexLock again(mutex); // owner again: 2, and its unlock does nothing
        EXPECT_EQ(again.GetResult(), NThread::kAlreadyOwned);
    }
    EXPECT_FALSE(mutex.IsOwnedByCaller());

    NThread::CSemaphore one(0, 1);
    EXPECT_EQ(one.Post(), NThread::kOk);
    EXPECT_EQ(one.Post(), NThread::kTimedOutOrFull);
    EXPECT_EQ(one.Wait(), NThread::kOk);
    EXPECT_EQ(one.Wait(10), NThread::kWaitTimedOut);
    NThread::CSemaphore jobs(0, 0); // maximum 0: the largest positive count
    int taken = 0;
    std::thread consumer([&] {
        for (int i = 0; i < 3; ++i)
            if (jobs.Wait() == NThread::kOk)
                ++taken;
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(jobs.Post(), NThread::kOk);
    consumer.join();
    EXPECT_EQ(taken, 3);
}

} // namespace
