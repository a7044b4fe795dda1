// Report scripts through the Python helper process. Goal: a trivial job
// through the warm helper (already started, NumPy imported; each job runs in
// a worker forked from it, so it starts from a clean state) under 50 ms,
// so five slots cost a user a quarter of a second at most. Also measured:
// a cold helper's start with NumPy and SciPy imported (the first script
// run of a program session pays it once).

#include <benchmark/benchmark.h>

#include "userreports/CPyHostProcess.h"
#include "userreports/CPyManager.h"
#include "userreports/CUDRScript.h"

namespace {

class CBenchScript : public CUDRScript {
public:
    explicit CBenchScript(const char* script)
        : CUDRScript(std::make_shared<CUDRSubReport>(), CStr(), CStr::FromUtf8(script))
    {
    }
    CStr GetDataType() const override { return CStr(u"Physisorption"); }
    bool FillParams(pywire::SValue&) override { return true; }
};

void RunJob(const char* script)
{
    auto job = std::make_shared<CBenchScript>(script);
    CPyManager::Instance().PostJob(job);
    job->GetSignal().WaitBlocking();
}

void BM_TrivialJobWarmHelper(benchmark::State& state)
{
    RunJob("import zul\n"); // warm up: the helper starts here
    for (auto _ : state)
        RunJob("import zul\nzul.summary('s').add('a', ['x'], [1])\n");
}
BENCHMARK(BM_TrivialJobWarmHelper)->Unit(benchmark::kMillisecond);

void BM_ColdHelperStartWithNumpyAndScipy(benchmark::State& state)
{
    for (auto _ : state) {
        CPyHostProcess process;
        pywire::SRequest probe;
        probe.kind = pywire::ERequest::kProbe;
        std::string reply, detail;
        std::atomic<bool> cancel{false};
        process.Exchange(pywire::EncodeRequest(probe), reply, 60000, cancel, detail);
    }
}
BENCHMARK(BM_ColdHelperStartWithNumpyAndScipy)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
