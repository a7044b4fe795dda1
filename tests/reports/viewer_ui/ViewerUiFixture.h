#pragma once
// The document the window tests open: report "Isotherm" (a header with a
// logo, a folding table, a rich text, an image and a graph, stacked below
// one another) and report "Summary" (a header and a long table).

// The graph record has a member named like a Qt keyword: it comes first.
#include "reports/framework/CReportGraphData.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>
#include <memory>
#include <string>

#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportImageData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportRunBusy.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/TableLayout.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportItemWin.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "support/QtTestApp.h"

namespace viewerui_test {

// A graph of two curves (a red line with squares and a blue line) over
// columns firstColumn to firstColumn + 2 of the document, x linear from
// 0.05 to 1 or logarithmic from 1 to 1000, legend below the plot.
inline void FillFixtureGraph(CReportModel& doc, CReportGraphData& graph, std::uint32_t firstColumn, bool logarithmic)
{
    CDataSetColumn* x = doc.GetOrAddColumn(firstColumn);
    CDataSetColumn* y = doc.GetOrAddColumn(firstColumn + 1);
    CDataSetColumn* y2 = doc.GetOrAddColumn(firstColumn + 2);
    for (int i = 1; i <= 20; ++i) {
        x->AppendValue(logarithmic ? std::pow(10.0, i * 0.15) : i * 0.05);
        y->AppendValue(100.0 * i / (i + 4.0));
        y2->AppendValue(110.0 * i / (i + 3.0));
    }
    CRSGraphAxisData* bottom =
        graph.AddAxis(CRSGraphAxisData::kBottom, 1, logarithmic ? u"Pore width (A)" : u"Relative pressure (P/Po)");
    bottom->linear = logarithmic ? 0 : 1;
    bottom->majorGrid = 2;
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"Quantity adsorbed (cm3/g STP)");
    CRSGraphCurveData* a = graph.AddCurve(u"Adsorption", x, 1, y, 2);
    a->lineColor = 0x0000FF; // red
    a->drawType = 3;
    a->symbol = 5;
    CRSGraphCurveData* d = graph.AddCurve(u"Desorption", x, 1, y2, 2);
    d->lineColor = 0xFF0000; // blue
    d->drawType = 1;
    graph.SetTitle(logarithmic ? u"Pore Size Distribution" : u"Isotherm Linear Plot");
    graph.SetLegendStyle(5);
}

// A small picture file (a bitmap, whatever its extension).
inline std::string WriteFixturePicture(const std::string& folder, const char* name, QColor colour)
{
    QImage image(160, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(4, 4, 152, 32), colour);
    p.setPen(Qt::white);
    p.drawText(QRect(4, 4, 152, 32), Qt::AlignCenter, QStringLiteral("POROSA"));
    p.end();
    const std::string path = folder + "/" + name;
    image.save(QString::fromStdString(path), "BMP");
    return path;
}

inline CReportHeaderData* AddFixtureHeader(CReportTypeData& report, const std::string& logo, const CStr& title)
{
    CReportHeaderData* header = report.AddHeader();
    header->SetRect({75, 25, 775, 160}, false);
    header->SetTitleText(title);
    if (!logo.empty()) {
        header->SetLogoFile(CStr::FromUtf8(logo));
        header->SetLogoSize(0.4, 1.6);
    }
    header->SetProgramLine(u"Porosa 1.0");
    header->SetIdentLine(u"Sample 12", u"Port 1", 1, 2);
    header->AddInfoPair(u"Operator:", u"J. Smith");
    header->AddInfoPair(u"Mass:", u"0.1234 g");
    return header;
}

inline std::shared_ptr<CReportModel> MakeFixtureDocument(const std::string& folder)
{
    auto doc = std::make_shared<CReportModel>();
    doc->SetTitle(u"Fixture run");
    const std::string logo = WriteFixturePicture(folder, "logo.bmp", QColor(30, 80, 160));
    const std::string picture = WriteFixturePicture(folder, "picture.png", QColor(160, 60, 30));

    CReportTypeData* iso = doc->AddReportTypeData(u"Isotherm");
    CReportHeaderData* header = AddFixtureHeader(*iso, logo, u"Isotherm Report");

    // A table of narrow columns that folds into side-by-side blocks.
    CDataSetColumn* p = doc->GetOrAddColumn(1);
    CDataSetColumn* q = doc->GetOrAddColumn(2);
    for (int i = 0; i < 40; ++i) {
        p->AppendValue(0.02 + 0.024 * i);
        q->AppendValue(10.0 + i * 1.5);
    }
    CReportTableData* table = iso->AddTable();
    table->SetTitle(u"Isotherm Tabular Report");
    table->ShowTitle(true);
    table->ShowColumnHeadings(true);
    table->InsertColumn(-1, u"Relative\bPressure", p);
    table->InsertColumn(-1, u"Quantity\nAdsorbed", q);
    table->SetDisplayFlags(table->GetDisplayFlags() | kTableFoldRows);
    table->SetRect({75, 0, 775, 99}, false);
    table->PlaceBelow(header, 10);

    CReportTextData* text = iso->AddText();
    text->SetRichText(u"{\\rtf1\\ansi{\\colortbl;\\red200\\green0\\blue0;}\\pard\\qc {\\b Summary} of the run\\par "
                      u"\\pard The sample was degassed at {\\cf1 300 \\u176?C} for {\\i 6 h}.}");
    text->SetRect({75, 0, 775, 79}, false);
    text->PlaceBelow(table, 10);

    auto image = std::make_unique<CReportImageData>();
    image->SetImageFile(CStr::FromUtf8(picture));
    image->SetRect({300, 0, 559, 64}, false);
    CReportDataItemBase* imageItem = iso->AddItem(std::move(image));
    imageItem->PlaceBelow(text, 10);

    CReportGraphData* graph = iso->AddGraph();
    FillFixtureGraph(*doc, *graph, 10, false);
    graph->SetRect({75, 0, 774, 349}, false);
    graph->PlaceBelow(imageItem, 10);
    CReportGraphData* logGraph = iso->AddGraph();
    FillFixtureGraph(*doc, *logGraph, 20, true);
    logGraph->SetRect({75, 0, 774, 349}, false);
    logGraph->PlaceBelow(graph, 10);

    CReportTypeData* summary = doc->AddReportTypeData(u"Summary");
    AddFixtureHeader(*summary, logo, u"Summary Report");
    CDataSetColumn* names = doc->GetOrAddColumn(3);
    CDataSetColumn* values = doc->GetOrAddColumn(4);
    for (int i = 0; i < 90; ++i) {
        names->AddString(CStr::FromUtf8("Parameter " + std::to_string(i + 1)));
        values->AppendValue(i * 12.345);
    }
    CReportTableData* long_table = summary->AddTable();
    long_table->SetTitle(u"Summary");
    long_table->ShowTitle(true);
    long_table->ShowColumnHeadings(true);
    long_table->InsertColumn(-1, u"Parameter", names)->columnWidth = 250;
    long_table->InsertColumn(-1, u"Value", values);
    long_table->SetRect({75, 0, 775, 99}, false);
    long_table->PlaceBelow(summary->GetHeader(), 10);
    return doc;
}

// The program's report viewer installed for one test; the plug-in points
// are emptied again afterwards, so later tests see the bare windows.
class CInstalledReportViewer {
public:
    CInstalledReportViewer() { InstallReportViewer(); }
    ~CInstalledReportViewer()
    {
        RegisterReportItemView(CReportDataItemBase::kGraph, nullptr);
        SetOutputItemDrawerFactory(nullptr);
        SetReportPrintHandler(nullptr);
        SetReportPreviewHandler(nullptr);
        SetReportSaveHandler(nullptr);
        SetReportSaveAsHandler(nullptr);
        SetReportViewerFactory(nullptr);
        CReportRunBusy::SetIndicator(nullptr);
    }
    CInstalledReportViewer(const CInstalledReportViewer&) = delete;
    CInstalledReportViewer& operator=(const CInstalledReportViewer&) = delete;
};

} // namespace viewerui_test
