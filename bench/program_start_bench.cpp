// Start of the windowed program to its main window shown, warm: the
// program's model started as main starts it (offscreen platform, a data
// root that already holds its settings file and default sample from an
// earlier start), timed from the start-up call to the main window shown and
// painted once. Each run then closes the main window as File > Exit does.
// Goal: under 0.5 s.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

namespace {

// A data root of its own with the shipped settings file, as a first start
// leaves it (the first run makes the rest: the default sample, the folders).
bool PrepareProgram()
{
    static bool ready = false;
    if (ready)
        return true;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char pattern[] = "/tmp/porosa-start-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        return false;
    os::SetDataRootOverride(dir);
    std::ifstream shipped(std::string(POROSA_SOURCE_DIR) + "/resources/porosa.INI", std::ios::binary);
    const std::string ini((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    std::ofstream(os::GetSettingsFile().Path(), std::ios::binary) << ini;
    os::GetSettingsFile().Reload();
    ready = !ini.empty() && ui::CreateApplication() && CUserMessage::OpenLog();
    return ready;
}

void BM_StartToMainWindowShown(benchmark::State& state)
{
    if (!PrepareProgram()) {
        state.SkipWithError("no data root, settings file or offscreen application");
        return;
    }
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        double shown = -1.0;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            ui::IMainWindow* window = ui::GetMainWindow();
            if (window && window->IsVisible()) {
                ui::ProcessEvents();
                shown = std::chrono::duration<double>(Clock::now() - start).count();
            }
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
        const int code = RunPorosaApplicationOn(ERunMode::Windowed, *loop, options);
        loop.reset();
        ui::ProcessEvents();
        if (code != 0 || shown < 0) {
            state.SkipWithError("the program did not show its main window");
            return;
        }
        state.SetIterationTime(shown);
    }
}
BENCHMARK(BM_StartToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
