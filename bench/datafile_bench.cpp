// Writing to a data file: a 1 MB section written and committed, and 2000
// streamed appends of 64 bytes each (one write and one directory update per
// append). Every write reaches the disk before the call returns, so these
// figures are dominated by the flushes; they are measured on the folder in
// POROSA_BENCH_DIR when set (a real disk), else in the system's temporary
// folder.

#include <benchmark/benchmark.h>

#include "datafiles/CFileKVI.h"
#include "datafiles/CFileManagerBase.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/CLogger.h"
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
        for (auto _ : state) {
            part.m_payload[round % part.m_payload.size()] = static_cast<char>('a' + round % 26);
            ++round;
            benchmark::DoNotOptimize(file.WriteSubset(part));
            file.Commit();
        }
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
    std::filesystem::remove(native);
    CLogger::Instance().Shutdown();
}
BENCHMARK(BM_StreamedAppends2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
