// The lock files that keep this program's writers apart: who holds one, who
// is kept out, and what a reader or a name that is no file can do to them.

#include "platform/os/LockFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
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

// How a holder is named: this process, its name and its account.
std::string ThisProcess()
{
    std::string name;
    std::ifstream comm("/proc/self/comm");
    std::getline(comm, name);
    const passwd* account = ::getpwuid(::geteuid());
    return "process " + std::to_string(::getpid()) + " (" + name + ") of account " +
           (account ? std::string(account->pw_name) : std::to_string(::geteuid()));
}

} // namespace

// One holder at a time: a second attempt (another open file description,
// as another instance's would be) is busy, /proc/locks names the holder, and
// the release frees the name for the next.
TEST(LockFiles, OneWriterHoldsTheNameTheNextIsBusyUntilItIsReleased)
{
    test::TempDir dir("lockfiles");
    const std::string path = dir.File(".a.SMP.porosa-lock");
    int fd = -1;
    ASSERT_EQ(os::TryLockFile(path, fd), os::ELockFileTry::kHeld);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(ModeOf(path), 0200u) << "nobody may open it for reading";
    int other = -1;
    int error = 0;
    EXPECT_EQ(os::TryLockFile(path, other, &error), os::ELockFileTry::kBusy);
    EXPECT_EQ(other, -1);
    EXPECT_EQ(error, EWOULDBLOCK);
    EXPECT_TRUE(os::IsLockFileHeld(path));
    EXPECT_EQ(os::DescribeLockHolder(path), ThisProcess());

    os::ReleaseLockFile(path, fd);
    EXPECT_NE(::access(path.c_str(), F_OK), 0) << "the holder removes it";
    EXPECT_FALSE(os::IsLockFileHeld(path));
    EXPECT_EQ(os::DescribeLockHolder(path), "");
    ASSERT_EQ(os::TryLockFile(path, fd), os::ELockFileTry::kHeld);
    os::ReleaseLockFile(path, fd);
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
