#pragma once
// What an interactive editor shows after a recalculation, as text: every
// cell of its results table, and every curve of a graph pane (its points,
// its chained curve's points and its fit line), so that two calculations
// can be compared number for number.

#include <cstdio>
#include <string>

#include "reports/editors_ui/CInteractive.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

namespace editor_numbers {

inline std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

inline void AppendColumns(std::string& out, const char* name, const CRSGraphCurveData& curve)
{
    for (int s = 0; s < 2; ++s) {
        out += name;
        out += s == 0 ? " x:" : " y:";
        if (const CDataSetColumn* column = curve.slots[s].bound)
            for (const double v : column->Values())
                out += " " + Number(v);
        out += "\n";
    }
}

// The results table's cells, row by row, then each curve of the graph in
// pane graphPane.
inline std::string Shown(CInteractive& editor, int graphPane)
{
    std::string out;
    if (CReportOptionsTable* table = editor.GetTable()) {
        CReportTableData& data = *table->GetTable();
        std::size_t rows = 0;
        for (std::size_t c = 0; c < data.GetColumnCount(); ++c)
            if (STableColumnInfo* column = data.GetColumn(c))
                rows = std::max(rows, column->GetRowCount());
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t c = 0; c < data.GetColumnCount(); ++c)
                if (STableColumnInfo* column = data.GetColumn(c))
                    out += (c > 0 ? " | " : "") + (r < column->GetRowCount() ? column->GetCellText(r).ToUtf8() : "");
            out += "\n";
        }
    }
    if (CReportGraphData* graph = editor.GetPaneGraph(graphPane))
        for (std::size_t i = 0; i < graph->GetCurveCount(); ++i) {
            const CRSGraphCurveData* curve = graph->GetCurveAt(i);
            if (!curve)
                continue;
            out += "curve " + std::to_string(i) + "\n";
            AppendColumns(out, "in", *curve);
            if (curve->chained)
                AppendColumns(out, "out", *curve->chained);
            if (curve->fit && curve->fit->visible)
                out += "line: " + Number(curve->fit->line.Evaluate(0.0)) + " " +
                       Number(curve->fit->line.Evaluate(1.0)) + "\n";
        }
    return out;
}

} // namespace editor_numbers
