// The watch of the scripts' log folder on its own: when it measures, and
// how it counts what a job wrote.

#include "support/TempDir.h"
#include "userreports/CScriptLogWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

void WriteMiB(const std::string& path, int mib)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string chunk(1 << 20, 'x');
    for (int k = 0; k < mib; ++k)
        std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fclose(f);
}

} // namespace

// Nothing changed: the next measure waits for the steady pace. A write the
// kernel tells of is measured at once. A file counts once, with the most it
// held, also when it was moved to another folder or removed during the job.
TEST(ScriptLogWatch, MeasuresAtOnceAfterAChangeAndCountsWhatTheJobWroteOnce)
{
    test::TempDir folder("logwatch");
    CScriptLogWatch watch;
    watch.Begin(folder.Path(), 64LL << 20);
    ASSERT_GE(watch.GetNotifyFd(), 0);
    EXPECT_TRUE(watch.Check());
    EXPECT_GE(watch.GetWaitMs(50), 40) << "measures again at once without a change";

    WriteMiB(folder.File("one.log"), 2);
    pollfd told{watch.GetNotifyFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&told, 1, 1000), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(watch.Check());
    EXPECT_GE(watch.GetBytes(), 2LL << 20) << "the change waited for the next pace";

    ASSERT_EQ(::mkdir(folder.File("sub").c_str(), 0700), 0);
    ASSERT_EQ(std::rename(folder.File("one.log").c_str(), folder.File("sub/one.log").c_str()), 0);
    EXPECT_TRUE(watch.Measure());
    const long long counted = watch.GetBytes();
    EXPECT_LT(counted, 3LL << 20) << "a moved file counted twice";
    ASSERT_EQ(std::remove(folder.File("sub/one.log").c_str()), 0);
    EXPECT_TRUE(watch.Measure());
    EXPECT_EQ(watch.GetBytes(), counted) << "a removed file no longer counts for its job";

    // Past the cap with what the job adds: stopped. (A new file may get the
    // removed one's inode and count once with the larger: the folder never
    // holds more than is counted.)
    WriteMiB(folder.File("two.log"), 61);
    EXPECT_TRUE(watch.Measure());
    WriteMiB(folder.File("three.log"), 3);
    EXPECT_FALSE(watch.Measure());
}
