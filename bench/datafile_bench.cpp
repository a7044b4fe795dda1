// Writing to a data file: the save of one collected point (the collected-data
// section, 16 KiB, then the commit), a 1 MB section written and committed,
// and 2000 streamed appends of 64 bytes each (one write and one directory
// update per append). Every write reaches the disk before the call returns,
// so these figures are dominated by the flushes: each benchmark counts them
// through the write seam and reports the count per save (or append) as
// "flushes" beside the time. They are measured on the folder in
// POROSA_BENCH_DIR when set (a real disk), else in the system's temporary
// folder.

#include <benchmark/benchmark.h>

#include "datafiles/CFileKVI.h"
#include "datafiles/CFileManagerBase.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/CLogger.h"
#include "platform/os/WriteFaults.h"
#include "support/PayloadPart.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using CBlobPart = test::CPayloadPart;

std::string BenchFile(const char* name)
{
    const char* dir = std::getenv("POROSA_BENCH_DIR");
    const std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
    return (folder / (std::string("porosa-bench-") + std::to_string(::getpid()) + "-" + name)).string();
}

// Counts the flushes to the disk (fdatasync, fsync, a folder's fsync) from
// its construction on; Report puts the count per item beside the time.
class CFlushCount {
public:
    CFlushCount()
    {
        os::SWriteFaultPlan count; // fails nothing; counts the flushes
        count.mask = static_cast<unsigned>(os::EFileOp::kFlush);
        os::SetWriteFaultPlan(count);
    }
    ~CFlushCount() { os::ClearWriteFaults(); }
    void Report(benchmark::State& state, std::int64_t items) const
    {
        const double per = static_cast<double>(os::CountedFileOps()) / static_cast<double>(items > 0 ? items : 1);
        state.counters["flushes"] = benchmark::Counter(per);
    }
};

// About 200 points of a collected isotherm: each point adds a row of some 70
// bytes to the section's pressure table.
constexpr std::size_t kCollectedSectionBytes = 16 * 1024;

void BM_CollectedPointSaveAndCommit(benchmark::State& state)
{
    const std::string native = BenchFile("collected.SMP");
    std::filesystem::remove(native);
    {
        CFileManagerBase manager;
        const CFileSpec path(CStr::FromUtf8(native));
        CSubsetFile file(&manager, path, SHubKey(0, path.GetFullPath()), 2);
        CBlobPart sample(nullptr, 300, std::string(3000, 's'));
        CBlobPart collected(nullptr, 303, std::string(kCollectedSectionBytes, 'c'));
        file.WriteSubset(sample);
        file.Commit();
        std::uint64_t round = 0;
        const CFlushCount flushes;
        for (auto _ : state) {
            collected.m_payload[round % collected.m_payload.size()] = static_cast<char>('a' + round % 26);
            ++round;
            benchmark::DoNotOptimize(file.WriteSubset(collected));
            benchmark::DoNotOptimize(file.Commit().committed);
        }
        flushes.Report(state, static_cast<std::int64_t>(state.iterations()));
    }
    std::filesystem::remove(native);
    CLogger::Instance().Shutdown();
}
BENCHMARK(BM_CollectedPointSaveAndCommit)->Unit(benchmark::kMillisecond);

void BM_WriteSectionAndCommit(benchmark::State& state)
{
    const std::string native = BenchFile("section.SMP");
    std::filesystem::remove(native);
    {
        CFileManagerBase manager;
        const CFileSpec path(CStr::FromUtf8(native));
        CSubsetFile file(&manager, path, SHubKey(0, path.GetFullPath()), 2);
        CBlobPart part(nullptr, 302, std::string(1 << 20, 'a'));
        std::uint64_t round = 0;
        const CFlushCount flushes;
        for (auto _ : state) {
            part.m_payload[round % part.m_payload.size()] = static_cast<char>('a' + round % 26);
            ++round;
            benchmark::DoNotOptimize(file.WriteSubset(part));
            file.Commit();
        }
        flushes.Report(state, static_cast<std::int64_t>(state.iterations()));
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
    }
    std::filesystem::remove(native);
    CLogger::Instance().Shutdown();
}
BENCHMARK(BM_WriteSectionAndCommit)->Unit(benchmark::kMillisecond);

void BM_StreamedAppends2000(benchmark::State& state)
{
    const std::string native = BenchFile("stream.SMP");
    const std::string record(64, 'r');
    const CFlushCount flushes;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(native);
        {
            CFileManagerBase manager;
            const CFileSpec path(CStr::FromUtf8(native));
            CBlobPart owner(&manager, 300, {});
            manager.Register(&owner, 0, path.GetFullPath(), 4);
            CSubsetFile file(&manager, path, SHubKey(0, path.GetFullPath()), 2);
            auto writer = file.OpenWriteSegment(&owner, 0);
            state.ResumeTiming();
            for (int i = 0; i < 2000; ++i)
                benchmark::DoNotOptimize(writer->Write(record.data(), static_cast<std::uint32_t>(record.size())));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    // Per append (the file's creation and the segment's placing included).
    flushes.Report(state, static_cast<std::int64_t>(state.iterations()) * 2000);
    std::filesystem::remove(native);
    CLogger::Instance().Shutdown();
}
BENCHMARK(BM_StreamedAppends2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
