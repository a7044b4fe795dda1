#include "platform/os/CDiskFile.h"
#include "platform/os/Files.h"
#include "platform/os/WriteFaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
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
