// The layout guard's probe as the program's cell drawing feeds it: a word
// wider than its one-column table cell is cut to wrap, and the probe is told
// so; words that wrap between them are not called cut.

#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/DeviceMetrics.h"
#include "reports/viewer/TableCells.h"
#include "reports/viewer/TableText.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/QtReportMetrics.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <deque>
#include <vector>

TEST(DrawnTextProbe, AWordCutToFitItsCellIsNamedAndAWrapBetweenWordsIsNot)
{
    test::EnsureQtApp();
    std::deque<CDataSetColumn> columns;
    CReportTableData table;
    CDataSetColumn& cells = columns.emplace_back(1);
    for (const char* text : {"Microporosity", "pore volume", "a b"})
        cells.AddString(CStr::FromUtf8(text));
    STableColumnInfo* column = table.InsertColumn(-1, CStr(u"Quantity"), &cells);
    column->flags = static_cast<std::uint8_t>((column->flags & ~6) | cellalign::kLeft);

    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const rview::CQtDeviceMetrics device(&image);
    const SDeviceFont font;
    // Wide enough for "pore" and for "a b", far too narrow for "Microporosity".
    const int width = device.TextExtent(font, CStr(u"pore")).cx + 4;
    std::vector<SDrawnText> drawn;
    SetDrawnTextProbe([&](const SDrawnText& t) { drawn.push_back(t); });
    const bool expected[] = {true, false, false};
    for (std::size_t row = 0; row < 3; ++row) {
        drawn.clear();
        const SPixelRect cell{10, 10, 10 + width, 190};
        rview::DrawCellRuns(painter, font, LayoutTableCell(device, font, cell, 0, *column, row));
        ASSERT_EQ(drawn.size(), 1u) << row;
        EXPECT_EQ(drawn[0].cutWord, expected[row]) << drawn[0].text.toStdString();
    }
    SetDrawnTextProbe({});
}
