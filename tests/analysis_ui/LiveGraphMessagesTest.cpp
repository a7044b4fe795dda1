// The band of message lines under the live graph, over the simulated
// analyzer: a standard analysis shows one line, "Port n:" and the message
// the analyzer reports for its port (the one the status window shows), and
// the line follows it at every step of the run; the band lies under the
// graph, not behind it. The port's series is named after its file, or
// after its port when the sample's product group asks for that. The views
// fed by the channel survive a lost connection and a unit that goes.

#include "support/QtTestApp.h"
#include "analysis/AnalysisTestSupport.h"

#include "analysis/CAnalysisWizard.h"
#include "analysis_ui/CFullStatusView.h"
#include "analysis_ui/CLiveGraphStatusView.h"
#include "analysis_ui/CPortsLastPointView.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportGraphData.h"
#include "forms/CKVViewFrame.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"
#include "reports/viewer_ui/GraphWindow.h"

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using analysistest::AnalysisFixture;
using analysistest::kTargets;
using analysistest::PointsOnDisk;

// Records each text with its rectangle.
class CTextRecorder : public ui::IPainter {
public:
    struct SText {
        std::string text;
        ui::SRect rect;
    };
    std::vector<SText> texts;
    void Save() override {}
    void Restore() override {}
    void FillRect(const ui::SRect&, ui::SColour) override {}
    void SetPen(ui::SColour) override {}
    void DrawLine(int, int, int, int) override {}
    void SetTextColour(ui::SColour) override {}
    void SetTransparentBackground(bool) override {}
    void DrawText(const ui::SRect& rect, const CStr& text, unsigned) override
    {
        texts.push_back({text.ToUtf8(), rect});
    }
    void SetFont(int, bool) override {}
    int MeasureTextWidth(const CStr& text) override { return static_cast<int>(text.GetLength()) * 7; }
};

TEST_F(AnalysisFixture, TheLiveGraphShowsTheMessageOfItsPortUnderTheGraphAsTheRunGoes)
{
    test::EnsureQtApp();
    const CFileSpec path = MakeSample("MESSAGES.SMP", kTargets);
    CAnalysisWizard wizard(0, 5, instrument.get(), nullptr);
    wizard.Start();
    ASSERT_TRUE(wizard.ChoosePort(2));
    ASSERT_TRUE(wizard.AssignFile(2, path.GetFullPath()));

    CKVViewFrame frame(u"Analysis"_s, 900, 600);
    CLiveGraphStatusView graph(&frame, wizard);
    // The status window's record of the same channel, for comparison.
    CFullStatusView status(&frame, instrument.get(), 6);
    wizard.OnButton1();
    ASSERT_EQ(wizard.GetStateId(), CAnalysisWizard::kStateRunning);

    const auto shownMessage = [&] { return ShownMessage(*status.GetData().GetPort(2)); };
    std::vector<std::string> seen;
    ASSERT_TRUE(StepUntil([&] {
        const CStr message = shownMessage();
        if (!message.IsEmpty() && (seen.empty() || seen.back() != message.ToUtf8()))
            seen.push_back(message.ToUtf8());
        const std::vector<CStr> lines = graph.GetMessageLines();
        EXPECT_EQ(lines.size(), 1u) << "a standard analysis lists its one port";
        if (lines.size() == 1)
            EXPECT_EQ(lines[0].ToUtf8(), "Port 3: " + message.ToUtf8());
        return !seen.empty() && PointsOnDisk(path) >= 2;
    })) << "the port's message shows while the run takes its points";

    // A picture of the page as the user sees it.
    ASSERT_NE(graph.GetWnd(), nullptr);
    if (auto* page = static_cast<QWidget*>(graph.GetWnd()->GetNativeHandle())) {
        page->resize(900, 600);
        page->show();
        ui::ProcessEvents();
        page->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/live_graph_messages.png"));
    }
    // The band under the graph: its lines below the graph window's bottom.
    const int width = 900, height = 600;
    graph.OnSized(0, width, height);
    CTextRecorder painter;
    graph.Draw(painter, width, height);
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, graph.GetMessageLines()[0].ToUtf8());
    ASSERT_NE(graph.GetGraphWindow(), nullptr);
    EXPECT_EQ(graph.GetGraphWindow()->height(), height - CLiveGraphStatusView::MessageBandHeight(1));
    EXPECT_GE(painter.texts[0].rect.top, graph.GetGraphWindow()->height());
    EXPECT_LE(painter.texts[0].rect.bottom, height);

    // The port's series is titled by its file; by its port when the
    // sample's product group names series so.
    ASSERT_NE(graph.GetGraph(), nullptr);
    ASSERT_EQ(graph.GetGraph()->GetCurveCount(), 6u);
    EXPECT_EQ(graph.GetGraph()->GetCurveAt(2)->GetTitle(), u"MESSAGES"_s);
    auto named = std::make_shared<CSubsetOptions>();
    named->SetFieldFlag(1046, true);
    RegisterSubsetOptions(u"series-by-port"_s, named);
    auto sample = wizard.GetSamplesData()->GetGasSample(2);
    ASSERT_NE(sample, nullptr);
    sample->UseSubsetOptions(u"series-by-port"_s);
    graph.Rebuild();
    EXPECT_EQ(graph.GetGraph()->GetCurveAt(2)->GetTitle(), (FormatFromText(u"%s %d") % CStr(6891) % 3).Str());
    ClearSubsetOptionsRegistry();
    ASSERT_TRUE(StepUntil([&] { return wizard.GetStateId() == CAnalysisWizard::kStateReview; }));
    wizard.OnButton3();
}

// The analyzer's connection drops in the middle of the run: the graph and
// its message band stay, keep answering and drawing, and go away with the
// window, without a call into the link or a crash.
TEST_F(AnalysisFixture, TheLiveGraphOutlivesALostAnalyzerConnection)
{
    test::EnsureQtApp();
    const CFileSpec path = MakeSample("LOST.SMP", kTargets);
    CAnalysisWizard wizard(0, 5, instrument.get(), nullptr);
    wizard.Start();
    ASSERT_TRUE(wizard.ChoosePort(1));
    ASSERT_TRUE(wizard.AssignFile(1, path.GetFullPath()));
    CKVViewFrame frame(u"Analysis"_s, 900, 600);
    auto graph = std::make_unique<CLiveGraphStatusView>(&frame, wizard);
    wizard.OnButton1();
    ASSERT_TRUE(StepUntil([&] { return PointsOnDisk(path) >= 1; }));
    link->OnDisconnected();
    for (int i = 0; i < 50; ++i)
        loop.Advance(200);
    const std::vector<CStr> lines = graph->GetMessageLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Left(7), u"Port 2:"_s);
    CTextRecorder painter;
    graph->Draw(painter, 900, 600);
    EXPECT_EQ(painter.texts.size(), 1u);
    graph.reset();
    for (int i = 0; i < 10; ++i)
        loop.Advance(200);
}

// An analysis of all ports lists every port, in two columns of three
// lines under the graph: no line runs into another or out of the band.
TEST_F(AnalysisFixture, AllPortsMessagesStandInTwoColumnsUnderTheGraph)
{
    test::EnsureQtApp();
    CAnalysisWizard wizard(1, 6, instrument.get(), nullptr);
    wizard.Start();
    CKVViewFrame frame(u"Analysis"_s, 900, 600);
    CLiveGraphStatusView graph(&frame, wizard);
    const std::vector<CStr> lines = graph.GetMessageLines();
    ASSERT_EQ(lines.size(), 6u);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(lines[static_cast<std::size_t>(p)].Left(7).ToUtf8(), "Port " + std::to_string(p + 1) + ":");
    const int width = 900, height = 600;
    const int band = CLiveGraphStatusView::MessageBandHeight(6);
    EXPECT_EQ(band, CLiveGraphStatusView::MessageBandHeight(5)) << "three rows for five or six ports";
    EXPECT_EQ(band - 6, 3 * (CLiveGraphStatusView::MessageBandHeight(1) - 6)) << "three lines high";
    CTextRecorder painter;
    graph.Draw(painter, width, height);
    ASSERT_EQ(painter.texts.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const ui::SRect& r = painter.texts[i].rect;
        EXPECT_GE(r.top, height - band) << i;
        EXPECT_LE(r.bottom, height) << i;
        EXPECT_LE(r.right, width) << i;
        for (std::size_t j = 0; j < i; ++j) {
            const ui::SRect& o = painter.texts[j].rect;
            const bool apart = r.left >= o.right || o.left >= r.right || r.top >= o.bottom || o.top >= r.bottom;
            EXPECT_TRUE(apart) << "lines " << j << " and " << i << " overlap";
        }
    }
    EXPECT_EQ(painter.texts[3].rect.top, painter.texts[0].rect.top) << "port 4 beside port 1";
    EXPECT_GT(painter.texts[3].rect.left, painter.texts[0].rect.left);

    // Each port's series keeps its own colour and symbol, lines with
    // symbols, so six ports' isotherms stay apart (red | green << 8 | blue << 16).
    const std::int32_t colours[6] = {0x0000FF, 0x00E100, 0xE10000, 0x9E9E00, 0x9E009E, 0x009E9E};
    ASSERT_NE(graph.GetGraph(), nullptr);
    ASSERT_EQ(graph.GetGraph()->GetCurveCount(), 6u);
    for (std::size_t p = 0; p < 6; ++p) {
        const CRSGraphCurveData* curve = graph.GetGraph()->GetCurveAt(p);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->lineColor, colours[p]) << p;
        EXPECT_EQ(curve->symbolColor, colours[p]) << p;
        EXPECT_EQ(curve->symbol, p) << p;
        EXPECT_EQ(curve->drawType, 3) << p;
    }
    wizard.OnButton3();
}

// A unit that goes (its instrument and channel destroyed, as when the
// analyzer is lost and the unit shut down) leaves its status window and
// last-point strip standing: they draw what they last had and close later
// without touching the gone channel.
TEST_F(AnalysisFixture, TheStatusViewsOutliveTheirUnitsChannel)
{
    test::EnsureQtApp();
    CKVViewFrame frame(u"Status"_s, 900, 600);
    auto full = std::make_unique<CFullStatusView>(&frame, instrument.get(), 6);
    auto strip = std::make_unique<CPortsLastPointView>(&frame, instrument.get(), 6);
    ASSERT_TRUE(full->GetSink().IsAttached());
    instrument.reset();
    EXPECT_EQ(full->GetSink().GetChannel(), nullptr) << "the channel let go of its observers";
    CTextRecorder painter;
    full->Draw(painter, 900, 600);
    strip->Draw(painter, 900, 600);
    EXPECT_FALSE(painter.texts.empty());
    full.reset();
    strip.reset();
}

} // namespace
