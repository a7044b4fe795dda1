// A child process edits data files and is killed with SIGKILL before each
// file operation of a scripted session in turn (and at random operations and
// moments); the same session runs with each operation failing in turn. After
// every run the files open, hold the old or the new state of the step under
// way, and no temporary file is left. The long version of this run (random
// seeds, thousands of kills) is the datafile_crash_long program.

#include "CrashScript.h"
#include "TestParts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace {

constexpr std::uint32_t kSeed = 20261213;
constexpr int kSteps = 9; // every kind of step once; the long run draws many more

class CrashSafetyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TakeMessages();
        m_script = crashtest::MakeScript(kSeed, kSteps);
        // One clean run counts the session's file operations and times it.
        const std::string folder = crashtest::FreshFolder(m_dir.Path());
        ASSERT_FALSE(folder.empty());
        os::ClearWriteFaults();
        const auto start = std::chrono::steady_clock::now();
        int done = 0;
        ASSERT_EQ(crashtest::RunScript(folder, m_script, [&](int step) { done = step; }), 0);
        m_duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        m_operations = os::CountedFileOps();
        ASSERT_EQ(done, kSteps);
        ASSERT_EQ(crashtest::Check(m_script, done, crashtest::ReadBack(folder, crashtest::CopyNames(m_script))), "");
        std::filesystem::remove_all(folder);
        // The writes and renames alone, the moments a crash test picks.
        const std::string again = crashtest::FreshFolder(m_dir.Path());
        os::SWriteFaultPlan count;
        count.mask = crashtest::kCrashOps;
        os::SetWriteFaultPlan(count);
        crashtest::RunScript(again, m_script, [](int) {});
        m_writes = os::CountedFileOps();
        os::ClearWriteFaults();
        std::filesystem::remove_all(again);
    }
    void TearDown() override
    {
        os::ClearWriteFaults();
        test::TakeMessages();
    }

    // A fresh copy of the base files for one run; removed again after it.
    template <typename Run>
    void InFreshFolder(Run run)
    {
        const std::string folder = crashtest::FreshFolder(m_dir.Path());
        ASSERT_FALSE(folder.empty());
        run(folder);
        std::filesystem::remove_all(folder);
    }

    test::TempDir m_dir;
    std::vector<crashtest::SStep> m_script;
    std::uint64_t m_operations = 0; // every counted file operation of the session
    std::uint64_t m_writes = 0;     // its writes and renames
    std::chrono::microseconds m_duration{0};
};

// A few children run side by side, each in a folder of its own.
constexpr int kBatch = 4;

TEST_F(CrashSafetyTest, KilledBeforeEachWrite)
{
    ASSERT_GT(m_writes, 20u);
    for (std::uint64_t first = 1; first <= m_writes; first += kBatch) {
        std::vector<crashtest::SChild> children;
        for (std::uint64_t n = first; n < first + kBatch && n <= m_writes; ++n) {
            // Every third write is first torn at a 4096-byte boundary.
            children.push_back(crashtest::StartCrash(crashtest::FreshFolder(m_dir.Path()), m_script, n, n % 3 == 0));
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            const std::uint64_t n = first + i;
            const auto run = crashtest::FinishCrash(children[i], m_script, false);
            EXPECT_TRUE(run.killed) << "write " << n;
            EXPECT_EQ(run.problem, "") << "killed before write " << n << " in step " << run.done + 1;
            std::filesystem::remove_all(children[i].folder);
        }
    }
}

TEST_F(CrashSafetyTest, KilledAtRandomMoments)
{
    std::mt19937 rng(kSeed);
    for (int batch = 0; batch < 3; ++batch) {
        // Half at a random write, half after a random time.
        std::vector<crashtest::SChild> children;
        std::vector<std::string> what;
        for (int i = 0; i < kBatch; ++i) {
            const bool timed = i % 2 == 1;
            const std::uint64_t n = timed ? 0 : 1 + rng() % m_writes;
            children.push_back(crashtest::StartCrash(crashtest::FreshFolder(m_dir.Path()), m_script, n, rng() % 2 == 0));
            what.push_back(timed ? "a timed kill" : "write " + std::to_string(n));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (m_duration.count() + 1)));
        for (std::size_t i = 0; i < children.size(); ++i) {
            const auto run = crashtest::FinishCrash(children[i], m_script, i % 2 == 1);
            EXPECT_EQ(run.problem, "") << what[i] << ", in step " << run.done + 1;
            std::filesystem::remove_all(children[i].folder);
        }
    }
}

TEST_F(CrashSafetyTest, EachFailedFileOperationIsReportedAndHarmsNothing)
{
    for (std::uint64_t n = 1; n <= m_operations; ++n) {
        InFreshFolder([&](const std::string& folder) {
            const auto run = crashtest::FailRun(folder, m_script, n, n % 2 == 0);
            EXPECT_EQ(run.problem, "") << "operation " << n << " failed in step " << run.done + 1;
        });
    }
    test::TakeMessages();
}

} // namespace
