// The long crash run of the data files (not part of CI): random sessions of
// many steps, each killed with SIGKILL at random writes (some torn at a
// 4096-byte boundary) and at random moments, and run with random file
// operations failing; every run checks that the files open with the old or
// the new state and that no temporary file is left.
//
//   datafile_crash_long [kills] [first seed]     (defaults: 2000, from the clock)
//
// Prints the figures: kills, failure runs, files intact.

#include "datafiles/CrashScript.h"
#include "platform/os/WriteFaults.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--clean") {
        // One session of the seed without faults, checked after every step.
        os::SetDiskFlushes(false);
        const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
        std::mt19937 rng(seed);
        const auto script = crashtest::MakeScript(seed, 20 + static_cast<int>(rng() % 30));
        for (std::size_t steps = 1; steps <= script.size(); ++steps) {
            std::string base = (std::filesystem::temp_directory_path() / "porosa-crash-clean-XXXXXX").string();
            if (!::mkdtemp(base.data()))
                return 2;
            const std::string folder = crashtest::FreshFolder(base);
            const std::vector<crashtest::SStep> part(script.begin(), script.begin() + static_cast<long>(steps));
            int done = 0;
            crashtest::RunScript(folder, part, [&](int step) { done = step; });
            const std::string problem = crashtest::Check(part, done, crashtest::ReadBack(folder, crashtest::CopyNames(part)));
            std::printf("steps %zu (kind %d id %d size %zu): done %d %s\n", steps, static_cast<int>(part.back().kind),
                        part.back().id, part.back().bytes.size(), done, problem.c_str());
            if (!problem.empty() && std::getenv("KEEP")) {
                std::printf("kept %s\n", folder.c_str());
                return 1;
            }
            std::filesystem::remove_all(base);
        }
        return 0;
    }
    const long kills = argc > 1 ? std::atol(argv[1]) : 2000;
    const std::uint32_t firstSeed =
        argc > 2 ? static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10))
                 : static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // A killed process leaves what it wrote with the kernel: real flushes
    // would only cost time here.
    os::SetDiskFlushes(false);
    std::string base = (std::filesystem::temp_directory_path() / "porosa-crash-long-XXXXXX").string();
    if (!::mkdtemp(base.data()))
        return 2;
    long runs = 0, killed = 0, failRuns = 0, intact = 0, bad = 0;
    constexpr int kBatch = 4;
    std::uint32_t seed = firstSeed;
    while (killed < kills) {
        ++seed;
        std::mt19937 rng(seed);
        const auto script = crashtest::MakeScript(seed, 20 + static_cast<int>(rng() % 30));
        // Count the session's writes and operations once.
        const std::string probe = crashtest::FreshFolder(base);
        os::SWriteFaultPlan count;
        count.mask = crashtest::kCrashOps;
        os::SetWriteFaultPlan(count);
        const auto start = std::chrono::steady_clock::now();
        crashtest::RunScript(probe, script, [](int) {});
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        const std::uint64_t writes = os::CountedFileOps();
        os::ClearWriteFaults();
        std::filesystem::remove_all(probe);
        if (writes == 0)
            continue;
        // Kills: a batch of children at random writes or moments.
        for (int round = 0; round < 4 && killed < kills; ++round) {
            std::vector<crashtest::SChild> children;
            std::vector<bool> timed;
            for (int i = 0; i < kBatch; ++i) {
                const bool byTime = rng() % 4 == 0;
                children.push_back(crashtest::StartCrash(crashtest::FreshFolder(base), script,
                                                         byTime ? 0 : 1 + rng() % writes, rng() % 2 == 0));
                timed.push_back(byTime);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % (micros + 1)));
            for (std::size_t i = 0; i < children.size(); ++i) {
                const auto run = crashtest::FinishCrash(children[i], script, timed[i]);
                ++runs;
                if (run.killed)
                    ++killed;
                if (run.problem.empty()) {
                    ++intact;
                } else {
                    ++bad;
                    std::printf("seed %u: %s (step %d)\n", seed, run.problem.c_str(), run.done + 1);
                }
                std::filesystem::remove_all(children[i].folder);
            }
        }
        // One run with a random operation failing.
        const std::string folder = crashtest::FreshFolder(base);
        const auto run = crashtest::FailRun(folder, script, 1 + rng() % (writes * 2), rng() % 2 == 0);
        ++runs;
        ++failRuns;
        if (run.problem.empty()) {
            ++intact;
        } else {
            ++bad;
            std::printf("seed %u, failing operation: %s (step %d)\n", seed, run.problem.c_str(), run.done + 1);
        }
        std::filesystem::remove_all(folder);
        CLogger::Instance().Shutdown();
    }
    std::filesystem::remove_all(base);
    std::printf("seeds %u..%u: %ld runs, %ld killed with SIGKILL, %ld with a failing operation; "
                "files intact after %ld, damaged after %ld\n",
                firstSeed + 1, seed, runs, killed, failRuns, intact, bad);
    return bad == 0 ? 0 : 1;
}
