// The interactive editor of one script slot on real widgets, with the real
// Python helper: which pane shows a graph, a table or its message, what a
// dragged range does to the slot and to the next run of its script, and
// what closing the editor gives back. The picture is udr_interactive.png.

#include "userreports_ui/CUDRInteractiveEdit.h"
#include "userreports_ui/UserReportWindows.h"

#include "platform/os/DataRoot.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/framework/CReportTableData.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer/TableLayout.h"
#include "reports/viewer_ui/QtReportMetrics.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "userreports/UDRTrust.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Graph i has the title "G<i>" and the points the script sees.
std::string Script(int graphs, const char* table)
{
    std::string s = "import zul\np, q, n, warm, cold, mass, description = zul.isotherm()\n";
    for (int i = 1; i <= graphs; ++i)
        s += "zul.graph('G" + std::to_string(i) +
             "', 'Relative Pressure', 'Quantity')\n"
             "zul.graph.add('adsorption', p[:n], q[:n])\n";
    return s + table;
}

class UDRInteractiveEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(root.Path());
        // p in mmHg at 760 mmHg saturation: p/p0 0.05, 0.1, ..., 0.8.
        data.Add({{38, 1.9}, {76, 2.2}, {114, 2.45}, {152, 2.7}, {190, 2.95}, {228, 3.2}, {380, 4.1}, {608, 6.5}});
        sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
        for (auto& config : type.GetState()->configs)
            config->enabled = 1; // every slot on: the editor must run its own only
    }
    void TearDown() override { os::SetDataRootOverride(previousRoot); }

    void UseScript(int slot, const std::string& text)
    {
        const CStr script = CStr::FromUtf8(text);
        ASSERT_TRUE(TrustUDRScript(script));
        SUDRState& state = *type.GetState();
        state.configs[static_cast<std::size_t>(slot)]->scriptId = state.scripts->Add(CStr(u"s"), script);
    }
    CIsothermReportType& Isotherm() { return data.sample->Own<CIsothermReportType>(CIsothermReportType::kReportId); }
    static const CReportGraphData* PaneGraph(const CUDRInteractiveEdit& editor, int pane)
    {
        const CReportTypeData* items = editor.GetShownItems(pane);
        if (editor.GetShownWindow(pane) == nullptr || items == nullptr)
            return nullptr;
        for (const auto& node : items->GetItemList().Nodes())
            if (const auto* graph = dynamic_cast<const CReportGraphData*>(node.element))
                return graph;
        return nullptr;
    }

    test::TempDir root{"udr-interactive"};
    std::string previousRoot;
    surfacearea_test::DataSets data;
    std::shared_ptr<GADList> sets;
    NGasAds::CUDRType type;
};

} // namespace

TEST_F(UDRInteractiveEdit, MissingGraphsAndTablesShowTheirMessagesAndClosingGivesTheSlotBack)
{
    // One graph, and a tabular report whose only table has no columns.
    UseScript(0, Script(1, ""));
    UseScript(1, Script(1, "zul.table('T').addtable('empty')\n"));
    const auto& config = *type.GetState()->configs[1];
    {
        CUDRInteractiveEdit editor(&type, &Isotherm(), 1, sets);
        editor.show();
        QApplication::processEvents();
        EXPECT_EQ(config.inEdit, 1);
        EXPECT_TRUE(type.IsInteractive());
        EXPECT_TRUE(type.GetState()->outputs[0]->empty()) << "another slot's script ran";
        EXPECT_TRUE(editor.GetMessage(0).IsEmpty()) << editor.GetMessage(0).ToUtf8();
        ASSERT_NE(PaneGraph(editor, 0), nullptr);
        EXPECT_EQ(PaneGraph(editor, 0)->GetTitleItem()->GetText().ToUtf8(), "User Report 2: G1");
        EXPECT_EQ(editor.GetMessage(1), CStr(CUDRInteractiveEdit::kTextNoGraph));
        EXPECT_EQ(editor.GetMessage(2), CStr(CUDRInteractiveEdit::kTextNoTable));
        EXPECT_EQ(editor.GetMessage(1).ToUtf8(), "No graph");
        editor.repaint();
        EXPECT_TRUE(
            editor.grab().save(QString::fromStdString(std::string(porosa_test::BuildDir()) + "/udr_interactive.png")));
    }
    EXPECT_EQ(config.inEdit, 0) << "closing leaves the in-edit mark";
    EXPECT_FALSE(type.IsInteractive());
    // The next report calculation runs every switched-on slot again.
    type.GetState()->outputs[1]->clear();
    type.DoInitReport(data.list, type.GetUsedSampleCount(data.list));
    EXPECT_FALSE(type.GetState()->outputs[0]->empty());
    EXPECT_FALSE(type.GetState()->outputs[1]->empty());
}

TEST_F(UDRInteractiveEdit, TwoOfThreeGraphsAndTheFirstTableFollowADraggedRange)
{
    UseScript(2, Script(3, "zul.table('T').addtable('first').addcolumn('p', p[:n])\n"
                           "zul.table.addtable('second').addcolumn('q', q[:n])\n"));
    CUDRInteractiveEdit editor(&type, &Isotherm(), 2, sets);
    for (int pane = 0; pane < CUDRInteractiveEdit::kMessagePanes; ++pane)
        EXPECT_TRUE(editor.GetMessage(pane).IsEmpty()) << pane << ": " << editor.GetMessage(pane).ToUtf8();
    ASSERT_NE(PaneGraph(editor, 0), nullptr);
    ASSERT_NE(PaneGraph(editor, 1), nullptr);
    EXPECT_EQ(PaneGraph(editor, 0)->GetTitleItem()->GetText().ToUtf8(), "User Report 3: G1");
    EXPECT_EQ(PaneGraph(editor, 1)->GetTitleItem()->GetText().ToUtf8(), "User Report 3: G2");
    ASSERT_NE(editor.GetShownWindow(2), nullptr);
    EXPECT_EQ(editor.GetShownItems(2)->GetItemList().GetCount(), 1u) << "only the first table";

    // A range dragged on the isotherm becomes the slot's, and its script
    // sees only those points (0.12 to 0.28: 0.15, 0.2 and 0.25).
    editor.ApplyRange(0.12, 0.28, editor.GetPointSelections());
    const CPressureRange& range = type.GetState()->configs[2]->range;
    EXPECT_DOUBLE_EQ(range.GetMinimum(), 0.12);
    EXPECT_DOUBLE_EQ(range.GetMaximum(), 0.28);
    const auto& first = type.GetState()->outputs[2]->front();
    ASSERT_TRUE(first.graph);
    EXPECT_EQ(first.graph->curves.front().points.size(), 3u);
}

// A script's numbers reach the table pane as the shortest texts that read
// back as the same numbers, each on one line of its column: at the screen's
// resolution and at a printer's, every value of every column is no wider
// than the column draws its cells. The picture is udr_table_pane.png.
TEST_F(UDRInteractiveEdit, TheTablePaneShowsAScriptsNumbersShortAndOnOneLine)
{
    UseScript(0, Script(0, "v = [0.1 + 0.01, 1e-7, 123456.789, -0.5, 0.3, 0.21 - 0.1]\n"
                           "zul.table('T').addtable('values').addcolumn('computed', v)\n"
                           "zul.table.addcolumn('whole', [1, 2, 3, -4, 50, 600])\n"
                           "zul.table.addcolumn('thirds', [i / 3 for i in range(1, 7)])\n"
                           "zul.table.addcolumn('p/p0', p[:6])\n"));
    CUDRInteractiveEdit editor(&type, &Isotherm(), 0, sets);
    editor.resize(900, 600);
    editor.show();
    QApplication::processEvents();
    ASSERT_TRUE(editor.GetMessage(2).IsEmpty()) << editor.GetMessage(2).ToUtf8();
    ASSERT_NE(editor.GetShownItems(2), nullptr);
    const auto* table = dynamic_cast<const CReportTableData*>(editor.GetShownItems(2)->GetItemList().GetAt(0));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 4u);
    auto texts = [&](std::size_t c) {
        std::vector<std::string> out;
        for (const CStr& t : const_cast<CReportTableData*>(table)->GetColumn(c)->bound->Texts())
            out.push_back(t.ToUtf8());
        return out;
    };
    EXPECT_EQ(texts(0),
              (std::vector<std::string>{"0.11", "1e-07", "123456.789", "-0.5", "0.3", "0.10999999999999999"}));
    EXPECT_EQ(texts(1), (std::vector<std::string>{"1", "2", "3", "-4", "50", "600"}));
    EXPECT_EQ(texts(2).front(), "0.3333333333333333");

    for (const int ppi : {96, 600}) {
        rview::CQtDeviceMetrics metrics(ppi, ppi);
        const SDeviceFont font = ToDeviceFont(table->GetDataFont(), ppi);
        for (std::size_t c = 0; c < table->GetColumnCount(); ++c) {
            const STableColumnInfo& column = *const_cast<CReportTableData*>(table)->GetColumn(c);
            for (const std::string& text : texts(c))
                EXPECT_LE(metrics.TextExtent(font, CStr::FromUtf8(text)).cx, ColumnDrawPixels(column, ppi))
                    << text << " is broken in column " << c << " at " << ppi << " pixels an inch";
        }
    }
    editor.repaint();
    EXPECT_TRUE(editor.GetShownWindow(2)->grab().save(
        QString::fromStdString(std::string(porosa_test::BuildDir()) + "/udr_table_pane.png")));
}

// A pane's graph has the grid the program's settings give report graphs,
// as the same graph in the printed report has: the x axis the horizontal
// grid, the y axis the vertical one.
TEST_F(UDRInteractiveEdit, APanesGraphHasTheProgramsGrid)
{
    SetReportGridDefaults([](CRSGraphAxisData& axis, bool horizontal) {
        axis.majorGrid = horizontal ? 3 : 5;
        axis.minorGrid = horizontal ? 1 : 2;
    });
    UseScript(0, Script(1, ""));
    const CRSGraphAxisData* x = nullptr;
    const CRSGraphAxisData* y = nullptr;
    {
        CUDRInteractiveEdit editor(&type, &Isotherm(), 0, sets);
        const CReportGraphData* graph = PaneGraph(editor, 0);
        if (graph) {
            x = graph->FindAxis(1);
            y = graph->FindAxis(2);
        }
        EXPECT_TRUE(x && x->majorGrid == 3 && x->minorGrid == 1) << "the x axis's grid";
        EXPECT_TRUE(y && y->majorGrid == 5 && y->minorGrid == 2) << "the y axis's grid";
    }
    SetReportGridDefaults({});
}

// A slot script that came in a file (not trusted here) is asked about once
// per editor: "Run once" runs it and every dragged range after it without
// asking again; "Don't run" keeps it from running in that editor; a new
// editor asks again. Nothing is trusted by it.
TEST_F(UDRInteractiveEdit, AScriptFromAFileIsAskedAboutOncePerEditor)
{
    const CStr script = CStr::FromUtf8(Script(1, "") + "# came in a file\n");
    SUDRState& state = *type.GetState();
    state.configs[3]->scriptId = state.scripts->Add(CStr(u"from a file"), script);
    ASSERT_FALSE(IsUDRScriptTrusted(script));
    std::vector<CStr> asked;
    EUDRConsent answer = EUDRConsent::kRunOnce;
    SetUDRConsentAsker([&](const SUDRConsentRequest& request) {
        asked.push_back(request.scriptName);
        return answer;
    });
    {
        CUDRInteractiveEdit editor(&type, &Isotherm(), 3, sets);
        ASSERT_EQ(asked.size(), 1u) << "the editor asks before the script first runs";
        EXPECT_EQ(asked.front(), u"from a file"_s);
        EXPECT_TRUE(editor.GetMessage(0).IsEmpty()) << "run once: the script's graph shows";
        editor.ApplyRange(0.12, 0.28, editor.GetPointSelections());
        EXPECT_EQ(asked.size(), 1u) << "a dragged range does not ask again";
        ASSERT_FALSE(state.outputs[3]->empty());
        ASSERT_TRUE(state.outputs[3]->front().graph) << "the script ran again for the new range";
        EXPECT_EQ(state.outputs[3]->front().graph->curves.front().points.size(), 3u);
    }
    answer = EUDRConsent::kDontRun;
    {
        CUDRInteractiveEdit editor(&type, &Isotherm(), 3, sets);
        EXPECT_EQ(asked.size(), 2u) << "a new editor asks again";
        EXPECT_FALSE(state.outputs[3]->empty());
        EXPECT_FALSE(state.outputs[3]->front().graph) << "don't run: only the slot's error line";
        editor.ApplyRange(0.1, 0.3, editor.GetPointSelections());
        EXPECT_EQ(asked.size(), 2u);
    }
    SetUDRConsentAsker(nullptr);
    EXPECT_FALSE(IsUDRScriptTrusted(script));
}

TEST_F(UDRInteractiveEdit, TheReportTypeOpensTheEditorOfASlot)
{
    UseScript(4, Script(1, ""));
    EXPECT_FALSE(type.OpenInteractiveEditor(4, nullptr, sets)) << "no opener without windows";
    InstallUserReportWindows();
    EXPECT_FALSE(type.OpenInteractiveEditor(5, nullptr, sets));
    ASSERT_TRUE(type.OpenInteractiveEditor(4, nullptr, sets));
    CUDRInteractiveEdit* opened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = dynamic_cast<CUDRInteractiveEdit*>(w); e != nullptr && e->isVisible())
            opened = e;
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetSlot(), 4);
    EXPECT_EQ(type.GetState()->configs[4]->inEdit, 1);
    opened->close(); // deletes itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(type.GetState()->configs[4]->inEdit, 0);
    RemoveUserReportWindows();
}

// A resized editor lays its panes out again: the first graph keeps the top
// left, the table's message the top right, each growing with the window,
// and no two overlap.
TEST_F(UDRInteractiveEdit, AResizedEditorLaysItsPanesOutAgain)
{
    UseScript(0, Script(1, ""));
    CUDRInteractiveEdit editor(&type, &Isotherm(), 0, sets);
    editor.resize(900, 620);
    editor.show();
    QApplication::processEvents();
    QWidget* graph = editor.GetShownWindow(0);
    QWidget* second = editor.GetShownWindow(1);
    QWidget* table = editor.GetShownWindow(2);
    ASSERT_TRUE(graph && second && table);
    const QRect before = graph->geometry();
    const QRect tableBefore = table->geometry();
    editor.resize(1300, 900);
    QApplication::processEvents();
    EXPECT_GT(graph->width(), before.width());
    EXPECT_GT(graph->height(), before.height());
    EXPECT_GT(table->x(), tableBefore.x()) << "the right column moves with the wider window";
    EXPECT_LT(graph->geometry().bottom(), second->geometry().top()) << "the second graph lies under the first";
    EXPECT_FALSE(graph->geometry().intersects(table->geometry()));
    EXPECT_LE(table->geometry().right(), editor.width());
}
