// Speed of the analyzer's schematic: a manual status record applied to the
// schematic (its changed valves, elevators and readings found and queued)
// with the changed elements repainted, and a full repaint of the schematic
// into a 1920 by 1080 picture. Goal: under 5 ms each.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "link/CCommDataLink.h"
#include "link/CCommManual.h"
#include "link/CDemoPhysical5130.h"
#include "link/ManualRecord.h"
#include "link/WireBytes.h"
#include "manualcontrol/CManualControl5130.h"
#include "manualcontrol_ui/CMCPainterCanvas.h"
#include "platform/ui/Painting.h"

namespace {

void EnsureBenchApp()
{
    // Qt allows one application object per process, and each benchmark builds its own fixture, so
    // later calls must find the first one and return.
    if (QApplication::instance())
        return;
    // The platform plugin is chosen when the application is constructed, so this has to be set
    // first. It lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static rather than locals.
    static int argc = 1;
    static char name[] = "manualcontrol_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Collects what the schematic asks to be repainted.
struct CBenchHost : IMCViewHost {
    // The rectangles pile up until the benchmark clears them; nothing is painted from here.
    std::vector<SMCRect> rects;
    void InvalidateRect(const SMCRect& r) override { rects.push_back(r); }
    void InvalidateAll() override {}
    void TakeKeyboardFocus() override {}
    unsigned TrackMenu(const std::vector<SMCMenuItem>&, int, int) override { return 0; }
    void MoveFocusToNextView(bool) override {}
};

struct SFixture {
    SFixture()
    {
        EnsureBenchApp();
        // The options are set before the schematic is constructed with this configuration.
        config->SetOptionB(true);
        config->SetOptionD(true);
        config->SetManualControlEnabled(true);
        schematic = std::make_unique<CManualControl5130>(&host, manual.get(), config);
        image = ui::CreateImage(1920, 1080);
    }
    // A status in which every valve, elevator and reading differs from the
    // one before (turn 0 and 1 alternate).
    void ApplyStatus(int turn)
    {
        // The record is written straight into the manual channel's own receive buffer and then
        // passed to OnMessage, as if it had arrived over the link.
        auto* buffer = static_cast<std::uint8_t*>(manual->GetReceiveBuffer(manrec::kMsgStatus, manrec::kStatusSize));
        // Neighbouring valves differ and each one flips with the turn: valve 3 gets 1 on turn 0
        // and 0 on turn 1.
        for (int v = 0; v < manrec::kValves; ++v)
            buffer[manrec::kValveStates + static_cast<std::size_t>(v)] = static_cast<std::uint8_t>((v + turn) % 2);
        // Every 4-byte reading gets its own value, which moves by 1 between turns: at offset 40 it
        // is 140 on turn 0 and 141 on turn 1.
        for (std::size_t off = manrec::kReading1; off < manrec::PortB(6); off += 4)
            wire::Put<float>(buffer, off, 100.0f + static_cast<float>(turn) + static_cast<float>(off));
        for (int p = 0; p < manrec::kPorts; ++p) {
            // The two words are always opposite, so an elevator is never reported as both raised
            // and lowered.
            wire::Put<std::uint16_t>(buffer, manrec::Elevator(p), turn ? 1 : 0);       // raised
            wire::Put<std::uint16_t>(buffer, manrec::Elevator(p) + 2, turn ? 0 : 1);   // lowered
        }
        manual->OnMessage(manrec::kMsgStatus, buffer, manrec::kStatusSize);
    }

    // The order of these members matters: the link refers to the demo analyzer and the manual
    // channel to the link. Members are destroyed in reverse, so the schematic goes before the
    // host, configuration and channel it was given.
    std::unique_ptr<CDemoPhysical5130> demo = std::make_unique<CDemoPhysical5130>(1);
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(*demo);
    std::unique_ptr<CCommManual> manual = std::make_unique<CCommManual>(*link, 6);
    std::shared_ptr<CInstConfig5130> config = std::make_shared<CInstConfig5130>(1);
    CBenchHost host;
    std::unique_ptr<CManualControl5130> schematic;
    std::unique_ptr<ui::IImage> image;
};

void BM_StatusAppliedWithChangedElementsRepainted(benchmark::State& state)
{
    SFixture f;
    if (!f.image) {
        state.SkipWithError("no picture without the window layer");
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        // Without this the rectangles of earlier rounds would be painted again, and each iteration
        // would take longer than the last.
        f.host.rects.clear();
        f.ApplyStatus(turn);
        // Without the flip, every record after the first would be identical and bring no changes
        // to find.
        turn = 1 - turn;
        ui::IPainter& painter = f.image->GetPainter();
        CMCPainterCanvas canvas(painter);
        for (const SMCRect& r : f.host.rects) {
            // The old content is wiped to white first, since the new drawing would otherwise land
            // on top of the previous reading.
            painter.FillRect(ui::SRect{r.left, r.top, r.right, r.bottom}, ui::SColour{255, 255, 255});
            f.schematic->DrawIn(canvas, r);
        }
        benchmark::DoNotOptimize(f.host.rects.size());
    }
    // The list is cleared at the start of each round, so this is the number of rectangles in the
    // last round, not a total.
    state.counters["repainted"] = static_cast<double>(f.host.rects.size());
}
BENCHMARK(BM_StatusAppliedWithChangedElementsRepainted)->Unit(benchmark::kMillisecond);

void BM_FullRepaint1920x1080(benchmark::State& state)
{
    SFixture f;
    if (!f.image) {
        state.SkipWithError("no picture without the window layer");
        return;
    }
    // Applied once outside the timed loop, so the repaint draws a schematic that has received a
    // status. The rectangles it queues are not used here.
    f.ApplyStatus(1);
    for (auto _ : state) {
        ui::IPainter& painter = f.image->GetPainter();
        painter.FillRect(ui::SRect{0, 0, 1920, 1080}, ui::SColour{255, 255, 255});
        CMCPainterCanvas canvas(painter);
        f.schematic->DrawAll(canvas);
    }
    state.counters["elements"] = static_cast<double>(f.schematic->GetElementCount());
}
BENCHMARK(BM_FullRepaint1920x1080)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
