// Speed of the report command in the running program: from the document
// frame's Report button to the report frame painted, for the synthetic
// sample with every available report type selected (the program started
// as main starts it, windowed on the offscreen platform, in a scratch data
// root).
// Goal: 30 ms CPU.
//
// And the print of that report set to a PDF file: every page laid out,
// drawn and written to the file, as File > Print to a PDF file does it.
// Goal: under 1 s CPU for the whole set.
//
// Each benchmark's label carries its goal and the instructions of one
// command or one print as callgrind counts them: before the benchmarks the
// program runs itself under valgrind (--count-command=N, --count-print=N),
// which does the work once uncounted (fonts, caches), then N times inside
// a function that alone is counted; the label shows the count divided by
// N. --no-count leaves the counting out (it takes about a minute).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <QWidget>

#include "InstructionCount.h"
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

constexpr std::string_view kCountCommandFlag = "--count-command=";
constexpr std::string_view kCountPrintFlag = "--count-print=";
// Runs counted: the print is long enough that one run is a fair count.
constexpr int kCountedCommands = 3;
constexpr int kCountedPrints = 1;

std::string PdfPath()
{
    return (std::filesystem::temp_directory_path() / "porosa-report-bench.PDF").string();
}

// What the command benchmark times: the click, and every report frame it
// opened painted.
[[gnu::noinline]] void CountedReportCommand()
{
    g_frame->GetReportButton()->OnClicked();
    for (CReportFrameWin* frame : GetOpenReportFrames())
        frame->GetOuterWindow()->repaint();
}

// What the print benchmark times: the frame's report set written to a PDF
// file; answers the page count, -1 when the file was not written.
[[gnu::noinline]] int CountedPrint(CReportFrameWin& frame, const std::string& pdf)
{
    CReportOutputRun run(*frame.GetDocument());
    if (!ExportOutputRunToPdf(run, pdf, nullptr))
        return -1;
    return run.GetPageCount();
}

void CloseReportFrames()
{
    CloseAllReportFrames();
    ui::ProcessEvents();
}

// The labels: each benchmark's goal and, counted before the benchmarks
// start, the callgrind count of one command or one print.
std::string g_commandLabel = "goal 30 ms";
std::string g_printLabel = "goal 1 s";

// The count of one run of the work the flag names, as label text. The
// child uses the same data root as this process will, one after the other,
// so both lay the reports out alike.
std::string CountedText(std::string_view flag, int runs)
{
    const bench::SInstructionCount count = bench::CountOwnInstructions(std::string(flag) + std::to_string(runs),
                                                                       "*Counted*");
    if (count.instructions < 0)
        return count.why;
    return bench::MillionsText(static_cast<double>(count.instructions) / runs) + " instructions (callgrind)";
}

void BM_ReportCommandToPaintedFrame(benchmark::State& state)
{
    for (auto _ : state) {
        CountedReportCommand();
        state.PauseTiming();
        if (GetOpenReportFrames().empty())
            state.SkipWithError("no report frame opened");
        CloseReportFrames();
        state.ResumeTiming();
    }
    state.SetLabel(g_commandLabel);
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
    const std::string pdf = PdfPath();
    int pages = 0;
    for (auto _ : state) {
        pages = CountedPrint(*frame, pdf);
        if (pages < 0) {
            state.SkipWithError("the PDF file was not written");
            break;
        }
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = static_cast<double>(std::filesystem::exists(pdf) ? std::filesystem::file_size(pdf) : 0);
    std::filesystem::remove(pdf);
    CloseReportFrames();
    state.SetLabel(g_printLabel);
}

// The child under valgrind: the work once uncounted, then `runs` times
// counted. Answers the process's exit code.
int RunCounted(std::string_view flag, int runs)
{
    if (flag == kCountCommandFlag) {
        for (int i = 0; i <= runs; ++i) {
            if (i == 0) {
                g_frame->GetReportButton()->OnClicked();
                for (CReportFrameWin* frame : GetOpenReportFrames())
                    frame->GetOuterWindow()->repaint();
            } else {
                CountedReportCommand();
            }
            if (GetOpenReportFrames().empty())
                return 1;
            CloseReportFrames();
        }
        return 0;
    }
    g_frame->GetReportButton()->OnClicked();
    ui::ProcessEvents();
    if (GetOpenReportFrames().empty())
        return 1;
    CReportFrameWin& frame = *GetOpenReportFrames().front();
    const std::string pdf = PdfPath();
    CReportOutputRun warm(*frame.GetDocument());
    int code = ExportOutputRunToPdf(warm, pdf, nullptr) ? 0 : 1;
    for (int i = 0; i < runs && code == 0; ++i)
        code = CountedPrint(frame, pdf) > 0 ? 0 : 1;
    std::filesystem::remove(pdf);
    CloseReportFrames();
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string_view countFlag;
    int countRuns = 0;
    bool count = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        for (std::string_view flag : {kCountCommandFlag, kCountPrintFlag})
            if (arg.starts_with(flag)) {
                countFlag = flag;
                countRuns = std::atoi(argv[i] + flag.size());
            }
        if (arg == "--no-count")
            count = false;
    }
    benchmark::Initialize(&argc, argv);
    if (countFlag.empty() && count) {
        std::fprintf(stderr, "counting instructions under valgrind (--no-count leaves it out)...\n");
        g_commandLabel += "; " + CountedText(kCountCommandFlag, kCountedCommands);
        g_printLabel += "; " + CountedText(kCountPrintFlag, kCountedPrints);
    }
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
        if (!countFlag.empty()) {
            code = RunCounted(countFlag, countRuns);
            g_frame = nullptr;
            return main->OnClose() ? 0 : 1;
        }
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
