// Speed of the report command in the running program: from the document
// frame's Report button to the report frame painted, for the synthetic
// sample with every available report type selected (the program started
// as main starts it, windowed on the offscreen platform, in a scratch data
// root).
// Goal: under 100 ms.
//
// And the print of that report set to a PDF file: every page laid out,
// drawn and written to the file, as File > Print to a PDF file does it.
// Goal: under 1 s.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QWidget>

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVButtonField.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "sample/CGasAdsSample.h"

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

CDocFrame* g_frame = nullptr;

void BM_ReportCommandToPaintedFrame(benchmark::State& state)
{
    for (auto _ : state) {
        g_frame->GetReportButton()->OnClicked();
        for (CReportFrameWin* frame : GetOpenReportFrames())
            frame->GetOuterWindow()->repaint();
        state.PauseTiming();
        if (GetOpenReportFrames().empty())
            state.SkipWithError("no report frame opened");
        CloseAllReportFrames();
        ui::ProcessEvents();
        state.ResumeTiming();
    }
}

void BM_PrintReportSetToPdf(benchmark::State& state)
{
    g_frame->GetReportButton()->OnClicked();
    ui::ProcessEvents();
    if (GetOpenReportFrames().empty()) {
        state.SkipWithError("no report frame opened");
        return;
    }
    CReportFrameWin* frame = GetOpenReportFrames().front();
    const std::string pdf = (std::filesystem::temp_directory_path() / "porosa-report-bench.PDF").string();
    int pages = 0;
    state.SetLabel("goal 1 s");
    for (auto _ : state) {
        CReportOutputRun run(*frame->GetDocument());
        if (!ExportOutputRunToPdf(run, pdf, nullptr)) {
            state.SkipWithError("the PDF file was not written");
            break;
        }
        pages = run.GetPageCount();
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = static_cast<double>(std::filesystem::exists(pdf) ? std::filesystem::file_size(pdf) : 0);
    std::filesystem::remove(pdf);
    CloseAllReportFrames();
    ui::ProcessEvents();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (!ui::CreateApplication())
        return 1;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "porosa-report-bench";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    os::SetDataRootOverride(root.string());
    {
        std::ofstream ini(os::GetSettingsFile().Path(), std::ios::binary);
        ini << ReadBytes(std::string(POROSA_SOURCE_DIR) + "/resources/porosa.INI");
    }
    os::GetSettingsFile().Reload();
    if (!CUserMessage::OpenLog())
        return 1;
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    SPorosaRunOptions options;
    int code = 1;
    options.windowedJob = [&](os::IEventLoop&) -> int {
        loop.RunPending();
        CMainFrameBase* main = GetMainFrameBase();
        CFileSubsystem* files = GetFileSubsystem();
        if (!main || !files)
            return 1;
        if (ui::IMainWindow* window = ui::GetMainWindow())
            window->SetGeometry(ui::SRect{0, 0, 1400, 950});
        // The committed synthetic sample, with every report type that is
        // available chosen.
        const std::string folder = files->GetSelectorInfo(1).GetFolder().ToUtf8();
        std::filesystem::create_directories(folder);
        const CFileSpec path(CStr::FromUtf8(folder + "/SYNTHETIC.SMP"));
        // Opened from a copy: a data file opened in a folder gives that
        // folder an attribute cache, and the source tree must stay as it is.
        const std::string copy = folder + "/incoming/SYNTHETIC.SMP";
        std::filesystem::create_directories(folder + "/incoming");
        std::filesystem::copy_file(std::string(POROSA_SOURCE_DIR) + "/tests/program/data/fixtures/SYNTHETIC.SMP", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        {
            auto fixture = NewGasAdsSample(CFileSpec(CStr::FromUtf8(copy)), accessvalue::kRead);
            if (!fixture || !fixture->IsAttached() || !fixture->SaveAs(path))
                return 1;
        }
        {
            auto sample = NewGasAdsSample(path, accessvalue::kEdit);
            auto* options = sample ? dynamic_cast<CSampleReportOptions*>(sample->GetReportOptions()) : nullptr;
            if (!options)
                return 1;
            int chosen = 0;
            for (std::uint16_t id : kGasAdsReportOrder)
                chosen += options->GetOptions().AddSelectedReport(id) ? 1 : 0;
            std::fprintf(stderr, "report types selected: %d\n", chosen);
            if (!sample->SaveAs(CFileSpec()))
                return 1;
        }
        main->OpenFiles({path}, false);
        ui::ProcessEvents();
        g_frame = dynamic_cast<CDocFrame*>(main->FindContainerByFile(path));
        if (!g_frame || !g_frame->GetReportButton())
            return 1;
        benchmark::RegisterBenchmark("BM_ReportCommandToPaintedFrame", BM_ReportCommandToPaintedFrame)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PrintReportSetToPdf", BM_PrintReportSetToPdf)->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
        code = 0;
        g_frame = nullptr;
        return main->OnClose() ? 0 : 1;
    };
    const int run = RunPorosaApplicationOn(ERunMode::Windowed, loop, options);
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return run == 0 ? code : 1;
}
