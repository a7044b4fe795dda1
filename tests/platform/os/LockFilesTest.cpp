// The lock files that keep this program's writers apart: who holds one, who
// is kept out, and what a reader or a name that is no file can do to them.

#include "platform/os/LockFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// How a holder is named: the process, its name and its account.
std::string Holder(pid_t pid)
{
    std::string name;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::getline(comm, name);
    const passwd* account = ::getpwuid(::geteuid());
    return "process " + std::to_string(pid) + " (" + name + ") of account " +
           (account ? std::string(account->pw_name) : std::to_string(::geteuid()));
}

std::size_t OpenDescriptors()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

} // namespace

// One holder at a time: a second attempt (another open file description,
// as another instance's would be) is busy, /proc/locks names the holder, and
// the release frees the name for the next.
TEST(LockFiles, OneWriterHoldsTheNameTheNextIsBusyUntilItIsReleased)
{
    test::TempDir dir("lockfiles");
    const std::string path = dir.File(".a.SMP.porosa-lock");
    const std::size_t descriptors = OpenDescriptors();
    int fd = -1;
    ASSERT_EQ(os::TryLockFile(path, fd), os::ELockFileTry::kHeld);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(OpenDescriptors(), descriptors + 1) << "one descriptor per lock held";
    EXPECT_EQ(ModeOf(path), 0200u) << "nobody may open it for reading";
    int other = -1;
    int error = 0;
    EXPECT_EQ(os::TryLockFile(path, other, &error), os::ELockFileTry::kBusy);
    EXPECT_EQ(other, -1);
    EXPECT_EQ(error, EWOULDBLOCK);
    EXPECT_TRUE(os::IsLockFileHeld(path));
    EXPECT_EQ(os::DescribeLockHolder(path), Holder(::getpid()));

    os::ReleaseLockFile(path, fd);
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "the holder removes it";
    EXPECT_FALSE(os::IsLockFileHeld(path));
    EXPECT_EQ(os::DescribeLockHolder(path), "");
    ASSERT_EQ(os::TryLockFile(path, fd), os::ELockFileTry::kHeld);
    os::ReleaseLockFile(path, fd);
    EXPECT_EQ(OpenDescriptors(), descriptors);

    // A process's own write lock (the kind /proc/locks names with its
    // process) holds the name too, and is named.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT, 0200);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const char ok = file >= 0 && ::fcntl(file, F_SETLK, &lock) == 0 ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ::close(ready[1]);
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(os::TryLockFile(path, fd), os::ELockFileTry::kBusy);
    EXPECT_TRUE(os::IsLockFileHeld(path));
    EXPECT_EQ(os::DescribeLockHolder(path), Holder(holder));
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}

// A file system without locks: the lock file this attempt made is not left
// behind, and the caller is told there is no lock to be had.
TEST(LockFiles, WithoutLocksOnTheFileSystemTheFileMadeForOneIsRemoved)
{
    test::TempDir dir("lockfiles");
    const std::string path = dir.File(".a.SMP.porosa-lock");
    const pid_t child = ::fork();
    if (child == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fcntl, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(100);
        int fd = -1;
        int error = 0;
        const bool refused = os::TryLockFile(path, fd, &error) == os::ELockFileTry::kUnusable && fd == -1;
        ::_exit(refused && error == ENOLCK ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 100)
        GTEST_SKIP() << "no seccomp filter here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not refused with ENOLCK";
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "the file made for the lock was left";
}

// A process that could only read the lock file (an older, readable file)
// holds nothing against a writer, whatever lock it takes: the readable file
// is narrowed, or, when a reader locks it, its name goes to a new file.
TEST(LockFiles, AReaderOfTheLockFileHoldsNothingAgainstAWriter)
{
    test::TempDir dir("lockfiles");
    const std::string path = dir.File(".a.SMP.porosa-lock");
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(made, 0);
    ::fchmod(made, 0644);
    ::close(made);
    int fd = -1;
    ASSERT_EQ(os::TryLockFile(path, fd), os::ELockFileTry::kHeld);
    EXPECT_EQ(ModeOf(path), 0200u) << "an older readable file is narrowed";
    os::ReleaseLockFile(path, fd);

    for (const bool ofd : {true, false}) {
        SCOPED_TRACE(ofd ? "an open file description's read lock" : "flock");
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(file, 0);
        ::fchmod(file, 0644);
        ::close(file);
        const ino_t readers = InodeOf(path);
        const int reader = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(reader, 0);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(ofd ? ::fcntl(reader, F_OFD_SETLK, &lock) : ::flock(reader, LOCK_EX | LOCK_NB), 0);
        EXPECT_FALSE(os::IsLockFileHeld(path)) << "a reader is no holder";
        EXPECT_EQ(os::DescribeLockHolder(path), "");
        ASSERT_EQ(os::TryLockFile(path, fd), os::ELockFileTry::kHeld);
        EXPECT_EQ(InodeOf(path) != readers, ofd) << "a file under a reader's lock is replaced, one under flock kept";
        EXPECT_TRUE(os::IsLockFileHeld(path));
        os::ReleaseLockFile(path, fd);
        ::close(reader);
    }
}

// A name that is no regular file cannot be a lock: it is left as it is and
// the caller is told why.
TEST(LockFiles, ANameThatIsNoFileIsLeftAndRefused)
{
    test::TempDir dir("lockfiles");
    const std::string folder = dir.File("folder");
    const std::string link = dir.File("link");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(dir.File("elsewhere").c_str(), link.c_str()), 0);
    const struct {
        std::string path;
        int error;
    } cases[] = {{folder, EISDIR}, {link, ELOOP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int fd = -1;
        int error = 0;
        EXPECT_EQ(os::TryLockFile(c.path, fd, &error), os::ELockFileTry::kUnusable);
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(os::IsLockFileHeld(c.path));
    }
    EXPECT_NE(::access(dir.File("elsewhere").c_str(), F_OK), 0) << "nothing made through the link";
}

// The account's own lock folder is kept closed to everyone else.
TEST(LockFiles, TheAccountsLockFolderIsItsAloneAndNamesFilesByDeviceAndInode)
{
    const std::string folder = os::PrivateLockFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(os::PrivateLockFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700u) << "a widened folder is narrowed again";
    EXPECT_EQ(os::PrivateLockPathOf(0x801, 0x1234), folder + "/801-1234.porosa-lock");
}
