#include "platform/os/CDiskFile.h"
#include "platform/os/Files.h"
#include "platform/os/WriteFaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DiskFileTest : public ::testing::Test {
protected:
    void TearDown() override { os::ClearWriteFaults(); }
    test::TempDir m_dir;
};

TEST_F(DiskFileTest, ReadsAndWritesShareOnePositionAndReachTheFile)
{
    const std::string path = m_dir.File("f.bin");
    os::CDiskFile f;
    ASSERT_TRUE(f.CreateNew(path));
    EXPECT_FALSE(os::CDiskFile().CreateNew(path)); // exclusive: never an existing file
    f << "0123456789";
    f.seekg(2);
    char c = 0;
    f.get(c);
    EXPECT_EQ(c, '2');
    f.seekp(4);
    f.write("AB", 2);
    EXPECT_EQ(f.tellp(), 6);
    f.get(c); // a read after a write continues at the shared position
    EXPECT_EQ(c, '6');
    const std::string big(200000, 'x'); // past the buffer: one direct write
    f.seekp(10);
    f.write(big.data(), static_cast<std::streamsize>(big.size()));
    ASSERT_TRUE(f.SyncData());
    EXPECT_EQ(f.Size(), 200010u);
    EXPECT_EQ(test::ReadFileBytes(path), "0123AB6789" + big);
}

TEST_F(DiskFileTest, FaultPlanFailsTheChosenOperation)
{
    // Operations of one session: grow (new file), write (inside it), flush.
    struct SCase {
        std::uint64_t failAt;
        bool partial;
        std::string expected; // file content afterwards
        int error;
    };
    const std::string head(5000, 'a');
    const std::string bHead = "b" + head.substr(1);
    const SCase cases[] = {
        {1, false, "b", ENOSPC},                         // the growth fails: nothing of it written
        {1, true, "b" + std::string(4095, 'a'), ENOSPC}, // torn at the 4096-byte boundary
        {2, false, head, EIO},                           // the write inside the file fails
        {3, false, bHead, EIO},                          // the flush fails after both writes
        {0, false, bHead, 0},                            // no fault
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        const std::string path = m_dir.File("fault" + std::to_string(c.failAt) + (c.partial ? "p" : ""));
        os::SWriteFaultPlan plan;
        plan.failAt = c.failAt;
        plan.partial = c.partial;
        os::SetWriteFaultPlan(plan);
        os::CDiskFile f;
        ASSERT_TRUE(f.CreateNew(path));
        f.write(head.data(), static_cast<std::streamsize>(head.size()));
        f.flush();
        const bool grew = static_cast<bool>(f);
        f.clear();
        f.seekp(0);
        f << "b";
        f.flush();
        const bool wrote = static_cast<bool>(f);
        f.clear();
        const bool synced = f.SyncData();
        EXPECT_EQ(grew && wrote && synced, c.error == 0);
        if (c.error != 0) {
            EXPECT_EQ(f.LastError(), c.error);
        }
        EXPECT_EQ(os::CountedFileOps(), 3u);
        EXPECT_EQ(test::ReadFileBytes(path), c.expected);
    }
}

// The umask is the whole process's: a temporary file that set it to zero
// for a moment would give a file another thread makes then mode 0666. A
// child in which changing the umask ends the process makes temporary files
// beside a new target and an old one, with the modes these should have.
TEST_F(DiskFileTest, ATemporaryFileLeavesTheProcessUmaskAlone)
{
    const std::string fresh = m_dir.File("new.SMP");
    const std::string old = m_dir.File("old.SMP");
    ASSERT_TRUE(test::WriteFileBytes(old, "x"));
    ::chmod(old.c_str(), 0640);
    const mode_t previous = ::umask(027);
    const pid_t child = ::fork();
    if (child == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_umask, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(100);
        int modes[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            std::string temp;
            const int fd = os::CreateTempFileBeside(k == 0 ? fresh : old, temp);
            struct stat st {};
            if (fd < 0 || ::fstat(fd, &st) != 0)
                ::_exit(101);
            modes[k] = static_cast<int>(st.st_mode & 0777);
            ::close(fd);
            ::unlink(temp.c_str());
        }
        ::_exit(modes[0] == 0640 && modes[1] == 0640 ? 0 : 102);
    }
    ::umask(previous);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "no seccomp filter here";
    EXPECT_FALSE(WIFSIGNALED(status)) << "the process umask was changed";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the files' modes (exit " << WEXITSTATUS(status) << ")";
}

TEST_F(DiskFileTest, StaleTemporaryFilesOfOurPatternAreRemovedUnlessHeld)
{
    const std::string target = m_dir.File("doc.SMP");
    std::string heldPath;
    const int held = os::CreateTempFileBeside(target, heldPath);
    ASSERT_GE(held, 0);
    EXPECT_TRUE(os::IsOwnTempName(std::filesystem::path(heldPath).filename().string()));
    const std::string stale = os::MakeTempFileBeside(target); // created and let go, as by a crash
    ASSERT_FALSE(stale.empty());
    // Names that only look alike are someone else's.
    for (const char* other : {"doc.SMP.tmp-abcdef", ".doc.SMP.porosa-tmp.abc", "doc.porosa-tmp.abcdef"})
        ASSERT_TRUE(test::WriteFileBytes(m_dir.File(other), "keep"));
    ::symlink(target.c_str(), m_dir.File(".x.porosa-tmp.ABCDEF").c_str());

    EXPECT_EQ(os::RemoveStaleTempFiles(m_dir.Path()), 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(heldPath));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir.File(".x.porosa-tmp.ABCDEF")));
    for (const char* other : {"doc.SMP.tmp-abcdef", ".doc.SMP.porosa-tmp.abc", "doc.porosa-tmp.abcdef"})
        EXPECT_TRUE(std::filesystem::exists(m_dir.File(other)));
    ::close(held); // the holder is gone: now it is stale too
    EXPECT_EQ(os::RemoveStaleTempFiles(m_dir.Path()), 1);
    EXPECT_FALSE(std::filesystem::exists(heldPath));
}

TEST_F(DiskFileTest, AtomicWriteFailureAtAnyOperationKeepsTheOldFile)
{
    const std::string path = m_dir.File("settings.INI");
    ASSERT_TRUE(os::WriteFileAtomic(path, "old"));
    os::ClearWriteFaults();
    ASSERT_TRUE(os::WriteFileAtomic(path, "new"));
    const std::uint64_t operations = os::CountedFileOps(); // write, flush, rename, folder flush
    ASSERT_TRUE(os::WriteFileAtomic(path, "old"));
    for (std::uint64_t n = 1; n <= operations; ++n) {
        os::SWriteFaultPlan plan;
        plan.failAt = n;
        os::SetWriteFaultPlan(plan);
        const bool ok = os::WriteFileAtomic(path, "new");
        os::ClearWriteFaults();
        EXPECT_FALSE(ok) << n;
        // Only the folder flush comes after the rename.
        EXPECT_EQ(test::ReadFileBytes(path), n == operations ? "new" : "old") << n;
        ASSERT_TRUE(os::WriteFileAtomic(path, "old"));
    }
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(m_dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1); // no temporary file left
}

} // namespace
