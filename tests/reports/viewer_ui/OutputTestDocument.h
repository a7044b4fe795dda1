#pragma once
// A report document for the output tests: reports of a header and graphs
// of 6 by 7 inches (one graph per printed page), the graphs alternately
// linear and logarithmic in x, with a legend and titles; helpers to run
// the poppler tools and to look at rendered pages.

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

#pragma push_macro("slots")
#undef slots
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#pragma pop_macro("slots")

namespace output_test {

class CGraphDocument {
public:
    // Adds a report of a header and `graphs` graphs, each below the last.
    CReportTypeData* AddReport(const CStr& name, int graphs)
    {
        CReportTypeData* report = model.AddReportTypeData(name);
        report->AddHeader()->SetRect({0, 0, 799, 99}, false);
        CReportDataItemBase* previous = nullptr;
        for (int i = 0; i < graphs; ++i) {
            CReportGraphData* graph = report->AddGraph();
            FillGraph(*graph, i % 2 == 1);
            graph->SetRect({0, 0, 599, 699}, false);
            graph->PlaceBelow(previous, 0);
            previous = graph;
        }
        return report;
    }

    // Two curves (red adsorption line with squares, blue desorption
    // line) over x from 0.05 to 1 (or 1 to 1000 on a logarithmic axis),
    // legend centred below the plot.
    void FillGraph(CReportGraphData& graph, bool logarithmic)
    {
        CDataSetColumn& x = columns.emplace_back(static_cast<std::uint32_t>(columns.size() + 1));
        CDataSetColumn& y = columns.emplace_back(static_cast<std::uint32_t>(columns.size() + 1));
        CDataSetColumn& y2 = columns.emplace_back(static_cast<std::uint32_t>(columns.size() + 1));
        for (int i = 1; i <= 20; ++i) {
            const double xv = logarithmic ? std::pow(10.0, i * 0.15) : i * 0.05;
            x.AppendValue(xv);
            y.AppendValue(100.0 * i / (i + 4.0));
            y2.AppendValue(110.0 * i / (i + 3.0));
        }
        CRSGraphAxisData* bottom = graph.AddAxis(CRSGraphAxisData::kBottom, 1,
                                                 logarithmic ? u"Pore width (A)" : u"Relative pressure (P/Po)");
        bottom->linear = logarithmic ? 0 : 1;
        bottom->majorGrid = 2;
        graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"Quantity adsorbed (cm3/g STP)");
        CRSGraphCurveData* a = graph.AddCurve(u"Adsorption", &x, 1, &y, 2);
        a->lineColor = 0x0000FF; // red
        a->drawType = 3;
        a->symbol = 5;
        a->markerMode = 0;
        CRSGraphCurveData* d = graph.AddCurve(u"Desorption", &x, 1, &y2, 2);
        d->lineColor = 0xFF0000; // blue
        d->drawType = 1;
        graph.SetTitle(logarithmic ? u"Pore size distribution" : u"Isotherm linear plot");
        graph.SetLegendStyle(5);
    }

    std::deque<CDataSetColumn> columns; // outlives the model's curves
    CReportModel model;
};

// Runs a shell command and gives its standard output; ok tells whether
// it ran with exit code 0.
inline std::string RunTool(const std::string& command, bool& ok)
{
    std::string out;
    ok = false;
    FILE* f = popen(command.c_str(), "r");
    if (!f)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    ok = pclose(f) == 0;
    return out;
}

inline bool HasTool(const std::string& name)
{
    bool ok = false;
    RunTool("command -v " + name + " >/dev/null 2>&1", ok);
    return ok;
}

// The folder the tests keep their pictures in (created on first use).
inline std::string ArtefactDir()
{
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_viewer_ui";
    bool ok = false;
    RunTool("mkdir -p '" + dir + "'", ok);
    return dir;
}

} // namespace output_test
