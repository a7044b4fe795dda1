// Frame checksum and payload compression of the data link, on the largest
// fragment (1029 bytes): text-like data that compresses, and noise that does
// not (one pass, then sent unchanged). Both work without allocating.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "link/CLinkCompressor.h"

namespace {

std::vector<std::uint8_t> Payload(bool compressible)
{
    std::vector<std::uint8_t> data(CLinkCompressor::kMaxInput);
    std::mt19937 random(5);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = compressible ? static_cast<std::uint8_t>("status 0000 port 1 "[i % 19]) : static_cast<std::uint8_t>(random());
    return data;
}

void BM_Crc16(benchmark::State& state)
{
    const auto data = Payload(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(CLinkCompressor::Crc16(data.data(), data.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Crc16);

void BM_CompressAndExpand(benchmark::State& state)
{
    const auto data = Payload(state.range(0) != 0);
    CLinkCompressor packer, unpacker;
    for (auto _ : state) {
        unsigned passes = 0, length = 0, backLength = 0;
        const std::uint8_t* out = nullptr;
        const std::uint8_t* back = nullptr;
        packer.Compress(data.data(), static_cast<unsigned>(data.size()), nullptr, 0, passes, out, length);
        benchmark::DoNotOptimize(unpacker.Expand(out, length, passes, back, backLength));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_CompressAndExpand)->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
