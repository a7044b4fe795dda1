#include "userreports/AddUDRResultsToReport.h"

#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/viewer/ReportFonts.h"
#include "userreports/CPyManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kLeft = 75, kRight = 775;
constexpr std::int32_t kGraphGap = 6, kTableGap = 12;
constexpr std::uint8_t kScriptLegendStyle = 2;

void SetAxis(CRSGraphAxisData& axis, bool linear, const SUDRRange& range)
{
    axis.linear = linear ? 1 : 0;
    if (linear)
        axis.defaultMin = 0.0;
    axis.autoMin = range.lowAuto ? 1 : 0;
    axis.autoMax = range.highAuto ? 1 : 0;
    if (!range.lowAuto)
        axis.minimum = range.low;
    if (!range.highAuto)
        axis.maximum = range.high;
}

CReportDataItemBase* AddGraph(const SUDRGraph& g, CReportModel& model, CReportTypeData& data,
                              CReportDataItemBase* previous)
{
    CReportGraphData* graph = data.AddGraph();
    graph->SetRect(SReportRect{kLeft, 0, kRight, previous ? 630 : 650}, true);
    if (previous)
        graph->PlaceBelow(previous, kGraphGap);
    else
        graph->ClearAnchors();
    graph->SetTitle(g.title);
    // Set before the curves are added, so that a graph with very many
    // curves gets the compact legend.
    graph->SetLegendStyle(kScriptLegendStyle);
    bool secondAxis = false;
    for (const SUDRCurve& c : g.curves)
        secondAxis = secondAxis || !c.leftAxis;
    SetAxis(*graph->AddAxis(CRSGraphAxisData::kBottom, 1, g.xLabel), g.xLinear, g.xRange);
    SetAxis(*graph->AddAxis(CRSGraphAxisData::kLeft, 2, g.yLabel), g.yLinear, g.yRange);
    if (secondAxis)
        SetAxis(*graph->AddAxis(CRSGraphAxisData::kRight, 3, g.yyLabel), g.yyLinear, g.yyRange);

    for (std::size_t i = 0; i < g.curves.size(); ++i) {
        const SUDRCurve& c = g.curves[i];
        CDataSetColumn* x = model.AddDataSetColumn()->element.get();
        CDataSetColumn* y = model.AddDataSetColumn()->element.get();
        CRSGraphCurveData* curve = graph->AddCurve(c.name, x, 1, y, c.leftAxis ? 2 : 3);
        curve->SetMarkerMode(c.smoothed ? 1 : 0);

        x->Clear();
        y->Clear();
        // Automatic colours come from the default table; the first curve's
        // is toned down when the script left it at exactly -1.
        std::int32_t color = c.color;
        if (color < 0) {
            ReportColor base = GetDefaultCurveColor(static_cast<unsigned>(i));
            if (i == 0 && c.color == -1)
                base = ScaleColorSaturation(base, 0.4f);
            color = static_cast<std::int32_t>(base);
        }
        const std::uint8_t symbol = c.marker < 10 ? c.marker : GetDefaultCurveSymbol(static_cast<std::uint16_t>(i));
        curve->SetDrawType(c.graphType);
        curve->SetLineColor(color);
        curve->SetLineStyle(c.lineStyle);
        curve->SetSymbolColor(color);
        curve->SetSymbol(symbol);
        curve->Show();
        x->SetName(g.xLabel);
        y->SetName(c.leftAxis ? g.yLabel : g.yyLabel);
        for (const auto& [px, py] : c.points) {
            x->AppendValue(px);
            y->AppendValue(py);
        }
    }
    // The program's grid, as every report graph has it; the interactive
    // editor's panes show the graph as made here.
    ApplyGraphGridDefaults(*graph);
    return graph;
}

void Place(CReportDataItemBase& item, CReportDataItemBase* previous)
{
    if (previous)
        item.PlaceBelow(previous, kTableGap);
    else
        item.ClearAnchors();
}

// The widest character of the report's sans-serif faces (a digit of the
// wide substitute face) as a share of the font's height, for cells and for
// the bold headings; a cell is drawn 6 hundredths inside its column, and a
// few more keep the last digit off the next column.
constexpr double kCellCharShare = 0.64, kHeadingCharShare = 0.75;
constexpr std::int32_t kCellInset = 6 + 6;

std::int32_t WordWidth(std::size_t characters, double share, std::int32_t fontSize)
{
    return static_cast<std::int32_t>(std::ceil(static_cast<double>(characters) * share * fontSize)) + kCellInset;
}

std::size_t LongestWord(const CStr& text)
{
    std::size_t longest = 0, run = 0;
    for (char16_t c : text.Str()) {
        run = c == u' ' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// A script's numbers arrive as texts of up to 17 digits; a column of the
// builder's width breaks the longer ones over two lines. Each column is
// made wide enough for its longest value (a number is one word) and for the
// longest word of its heading. The columns keep to the table's width: when
// they need more together, each gets its share of it in proportion.
void FitColumns(CReportStdTable& table, const SUDRSubTable& sub)
{
    CReportTableData& item = *table.GetTable();
    const std::int32_t cellSize = ResolveReportFont(item.GetDataFont()).size;
    const std::int32_t headingSize = ResolveReportFont(item.GetHeadingFont()).size;
    const SReportRect& r = item.GetRect();
    const std::int32_t room = r.right - r.left + 1;
    std::vector<STableColumnInfo*> infos;
    std::vector<std::int32_t> needs;
    std::int64_t given = 0, needed = 0;
    for (std::size_t i = 0; i < sub.columns.size(); ++i) {
        STableColumnInfo* info = table.GetColumnInfo(static_cast<std::uint16_t>(i));
        if (info == nullptr)
            continue;
        const std::vector<CStr>& column = sub.columns[i];
        std::size_t longest = 0;
        for (std::size_t v = 1; v < column.size(); ++v)
            longest = std::max(longest, static_cast<std::size_t>(column[v].GetLength()));
        const std::int32_t need = std::max(WordWidth(longest, kCellCharShare, cellSize),
                                           WordWidth(LongestWord(column.front()), kHeadingCharShare, headingSize));
        infos.push_back(info);
        needs.push_back(need);
        given += std::max(info->columnWidth, need);
        needed += need;
    }
    for (std::size_t i = 0; i < infos.size(); ++i) {
        if (given <= room)
            infos[i]->columnWidth = std::max(infos[i]->columnWidth, needs[i]);
        else if (needed <= room)
            infos[i]->columnWidth = needs[i];
        else
            infos[i]->columnWidth = static_cast<std::int32_t>(static_cast<std::int64_t>(needs[i]) * room / needed);
    }
}

CReportDataItemBase* AddTables(const SUDRTable& t, CReportModel& model, CReportTypeData& data,
                               CReportDataItemBase* previous)
{
    for (const SUDRSubTable& sub : t.tables) {
        CReportStdTable table(&data, sub.name, static_cast<std::uint16_t>(sub.columns.size()), kLeft, kRight, model);
        Place(*table.GetTable(), previous);
        for (std::size_t i = 0; i < sub.columns.size(); ++i) {
            const auto n = static_cast<std::uint16_t>(i);
            const std::vector<CStr>& column = sub.columns[i];
            table.SetColumnTitle(n, column.front());
            if (STableColumnInfo* info = table.GetColumnInfo(n))
                info->flags = static_cast<std::uint8_t>((info->flags & ~2u) | 4u);
            for (std::size_t v = 1; v < column.size(); ++v)
                table.AddCell(n, column[v]);
        }
        FitColumns(table, sub);
        previous = table.GetTable();
    }
    return previous;
}

CReportDataItemBase* AddSummary(const SUDRSummary& s, CReportModel& model, CReportTypeData& data,
                                CReportDataItemBase* previous)
{
    for (const SUDRSummarySection& section : s.sections) {
        CReportOptionsTable table(&data, section.name, kLeft, kRight, model);
        Place(*table.GetTable(), previous);
        for (const auto& [label, value] : section.rows)
            table.AddRow(label, value);
        previous = table.GetTable();
    }
    return previous;
}

} // namespace

CReportDataItemBase* AddUDRResultsToReport(CReport& report, const SUDRResult& entry, CReportModel& model,
                                           CReportTypeData& data, CReportDataItemBase* previous)
{
    if (!HasPythonPackages())
        return report.DoError(data, model, previous);
    if (entry.output) {
        if (entry.output->message.IsEmpty())
            return previous;
        report.AddError(entry.output->message);
        return report.DoError(data, model, previous);
    }
    if (entry.graph)
        return AddGraph(*entry.graph, model, data, previous);
    if (entry.table)
        return AddTables(*entry.table, model, data, previous);
    if (entry.summary)
        return AddSummary(*entry.summary, model, data, previous);
    return previous;
}
