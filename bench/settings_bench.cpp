// Reading a settings file of many sections (a program that kept window
// placements or unit sections for years): the time to open it and to look
// up a key of its last section. Linear in the file's size: 40,000 sections
// took 33.8 s when every section was found by a walk over the earlier ones.

#include <benchmark/benchmark.h>

#include "platform/os/CIniFile.h"
#include "platform/os/Files.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string SettingsWithSections(int sections)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("porosa-bench-settings-" + std::to_string(::getpid()) + "-" + std::to_string(sections)))
                                 .string();
    std::string text;
    for (int i = 0; i < sections; ++i)
        text += "[Window " + std::to_string(i) + "]\nPlacement=0 0 640 480\nState=1\n";
    os::WriteFileAtomic(path, text);
    return path;
}

void BM_ReadSettingsSections(benchmark::State& state)
{
    const int sections = static_cast<int>(state.range(0));
    const std::string path = SettingsWithSections(sections);
    const std::string last = "window " + std::to_string(sections - 1);
    for (auto _ : state) {
        os::CIniFile file(path);
        benchmark::DoNotOptimize(file.GetString(last, "placement"));
    }
    state.SetComplexityN(sections);
    os::RemoveFile(path);
}
BENCHMARK(BM_ReadSettingsSections)->RangeMultiplier(4)->Range(2500, 40000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
