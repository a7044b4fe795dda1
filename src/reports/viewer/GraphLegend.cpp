/*
 * Decides which curves appear in a graph's legend, how large the legend is and where its entries
 * stand, and how much room the title block takes. CollectLegendEntries makes entries without
 * sizes, LayoutLegend fills in their measurements and sizes the whole, and PlaceLegendEntries
 * turns both into corner positions. The three must run in that order, the last two with the same
 * legend position. The title layout shares only the device's text measuring with them.
 */
#include "reports/viewer/GraphLegend.h"

#include <algorithm>
#include <cmath>

#include "reports/viewer/TableText.h"

namespace {

bool Stacked(int position) { return position == 1 || position == 3 || position == 4; }
// Positions 6 and 7 satisfy neither test and fall through to the single row in the functions
// below.
bool RowsOfColumns(int position) { return position == 2 || position == 5; }

} // namespace

// Sharing entries and measured sizes play no part, so CollectLegendEntries drops a repeated entry
// together with the chained curves on its line.
bool SameLegendEntry(const SLegendEntry& a, const SLegendEntry& b)
{
    return a.title == b.title && a.drawType == b.drawType && a.lineStyle == b.lineStyle &&
           a.lineColor == b.lineColor && a.symbol == b.symbol;
}

std::size_t CountCurvePoints(const CRSGraphCurveData& curve)
{
    const CDataSetColumn* x = curve.slots[0].bound;
    const CDataSetColumn* y = curve.slots[1].bound;
    if (!x || !y || !y->IsNumeric())
        return 0;
    const std::size_t n = std::min(x->GetLength(), y->GetLength());
    std::size_t count = 0;
    // Rows past the end of the shorter column do not count. A text x column has no number to test,
    // so y alone decides: 1, NaN, 3 counts as 2.
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isnan(y->Values()[i]) && (x->IsText() || (x->IsNumeric() && !std::isnan(x->Values()[i]))))
            ++count;
    return count;
}

namespace {

bool ShowsLegendEntry(const CRSGraphCurveData& curve)
{
    // Either a name or a title is enough. The point count comes last because it walks the columns.
    return curve.visible && !(curve.name.IsEmpty() && curve.title.IsEmpty()) && CountCurvePoints(curve) != 0;
}

SLegendEntry EntryOf(const CRSGraphCurveData& curve)
{
    SLegendEntry e;
    e.curve = &curve;
    // The name wins; the title stands in only when the name is empty.
    e.title = curve.name.IsEmpty() ? curve.title : curve.name;
    e.drawType = curve.drawType;
    e.lineStyle = curve.lineStyle;
    e.lineColor = curve.lineColor;
    e.symbol = curve.symbol;
    return e;
}

} // namespace

std::vector<SLegendEntry> CollectLegendEntries(const CReportGraphData& graph)
{
    std::vector<SLegendEntry> entries;
    for (std::size_t i = 0; i < graph.GetCurveCount(); ++i) {
        const CRSGraphCurveData* curve = graph.GetCurveAt(i);
        if (!curve || !ShowsLegendEntry(*curve))
            continue;
        SLegendEntry e = EntryOf(*curve);
        // Counts links followed, whether or not they give an entry, and ends the walk at
        // kMaxChainDepth. A visible link without points is passed over, and the links behind it
        // are still looked at.
        int depth = 0;
        // A hidden chained curve hides the rest of the chain, as drawn.
        for (const CRSGraphCurveData* c = curve->chained.get();
             c && c->visible && c->furtherStyle != 0 && depth < CRSGraphCurveData::kMaxChainDepth;
             c = c->chained.get(), ++depth)
            if (ShowsLegendEntry(*c))
                e.sharing.push_back(EntryOf(*c));
        const bool repeated = std::any_of(entries.begin(), entries.end(),
                                          [&](const SLegendEntry& other) { return SameLegendEntry(other, e); });
        if (!repeated)
            entries.push_back(e);
    }
    return entries;
}

SLegendLayout LayoutLegend(int position, std::vector<SLegendEntry>& entries, const IDeviceMetrics& device,
                           const SDeviceFont& font, int availableWidth)
{
    SLegendLayout l;
    // Returns a legend of no size and leaves the entries unmeasured.
    if (position <= 0 || position > 7)
        return l;
    const auto measure = [&](SLegendEntry& e) {
        const STextSize text = device.TextExtent(font, e.title);
        e.textWidth = text.cx;
        e.textHeight = text.cy;
        e.sampleWidth = device.TextExtent(font, u"XXXX").cx;
        e.width = e.textWidth + 3 * e.sampleWidth / 2;
    };
    for (SLegendEntry& e : entries) {
        // Assigned rather than added to, so the same entries can be measured again, as
        // LayoutGraphPlot does on each pass.
        measure(e);
        // The sharing entries stand one after the other behind the title.
        e.totalWidth = e.sampleWidth + e.textWidth;
        e.lineHeight = e.textHeight;
        for (SLegendEntry& s : e.sharing) {
            measure(s);
            e.totalWidth += s.sampleWidth + s.textWidth;
            e.lineHeight = std::max(e.lineHeight, s.textHeight);
        }
        // Half a sample width ends the line, with or without sharing entries. With samples of 40,
        // a text of 100 alone takes 160; a sharing text of 60 makes it 140 + 100 + 20 = 260.
        e.totalWidth = std::max(e.totalWidth + (e.sharing.empty() ? 0 : e.sampleWidth / 2), e.width);
    }
    if (RowsOfColumns(position)) {
        for (const SLegendEntry& e : entries) {
            l.entryWidth = std::max(l.entryWidth, e.totalWidth);
            l.entryHeight = std::max(l.entryHeight, e.lineHeight);
        }
        const int n = static_cast<int>(entries.size());
        // A legend wider than the room still gets one column, and the test on entryWidth avoids a
        // division by zero when there are no entries.
        l.perRow = l.entryWidth > 0 ? std::max(availableWidth / l.entryWidth, 1) : 1;
        l.width = l.entryWidth * l.perRow;
        l.height = (l.perRow - 1 + n) * l.entryHeight / l.perRow;
        return l;
    }
    for (const SLegendEntry& e : entries) {
        if (Stacked(position)) {
            l.height += e.lineHeight;
            l.width = std::max(l.width, e.totalWidth);
        } else {
            l.width += e.totalWidth;
            l.height = std::max(l.height, e.lineHeight);
        }
    }
    return l;
}

std::vector<std::pair<int, int>> PlaceLegendEntries(int position, const SLegendLayout& layout,
                                                    const std::vector<SLegendEntry>& entries, int x, int y)
{
    // Holds one position per entry, in the order of the entries.
    std::vector<std::pair<int, int>> at;
    if (position <= 0 || position > 7)
        return at;
    // For position 4 the anchor is the legend's right edge: anchor 500 and width 120 start the
    // entries at 380. LayoutGraphPlot adds the width to its anchor to match.
    if (position == 4)
        x -= layout.width;
    // For positions 1 and 2 the anchor is the legend's lower edge.
    if (position == 1 || position == 2)
        y -= layout.height;
    const int k = std::max(layout.perRow, 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (RowsOfColumns(position)) {
            const int n = static_cast<int>(i);
            // Fills each row from left to right: with three columns, entry 4 stands in column 1 of
            // row 1, both counted from 0.
            at.emplace_back(x + (n % k) * layout.entryWidth, y + (n / k) * layout.entryHeight);
        } else if (Stacked(position)) {
            at.emplace_back(x, y);
            y += entries[i].lineHeight;
        } else {
            at.emplace_back(x, y);
            x += entries[i].totalWidth;
        }
    }
    return at;
}

STitleLayout LayoutGraphTitle(const CStr& title, const SDeviceFont& titleFont, const CStr& subtitle,
                              const SDeviceFont& subtitleFont, int graphWidth, const IDeviceMetrics& device)
{
    STitleLayout l;
    const STextSize t = device.TextExtent(titleFont, title);
    if (!subtitle.IsEmpty()) {
        const std::u16string& s = subtitle.Str();
        std::size_t start = 0;
        while (true) {
            // When no line feed is left, find gives npos and the minimum makes it the end of the
            // text. A line feed at the very end thus adds an empty last line, which is measured
            // too.
            const std::size_t end = std::min(s.find(u'\n', start), s.size());
            const STextSize line = device.TextExtent(subtitleFont, CStr(std::u16string_view(s).substr(start, end - start)));
            l.subtitleHeight += line.cy;
            l.subtitleWidth = std::max(l.subtitleWidth, line.cx);
            // Each line overwrites the gap, so the last one sets it; a height of 14 gives 4.
            l.subtitleGap = (line.cy + 3) / 4;
            if (end >= s.size())
                break;
            start = end + 1;
        }
    }
    l.wrapWidth = static_cast<int>(graphWidth * 0.75);
    // A graph too narrow to wrap in keeps each line of the title whole.
    l.lines = 0;
    const std::u16string& text = title.Str();
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        const CStr line(std::u16string_view(text).substr(start, end - start));
        // A title without line feeds reuses the width already measured.
        const int cx = end - start == text.size() ? t.cx : device.TextExtent(titleFont, line).cx;
        // Rounds up to whole lines: a width of 800 wrapped at 375 gives 1174 / 375 = 3. An empty
        // line, and so an empty title, still counts as one.
        l.lines += l.wrapWidth > 0 ? std::max((cx + l.wrapWidth - 1) / l.wrapWidth, 1) : 1;
        if (end >= text.size())
            break;
        start = end + 1;
    }
    // Multiplied before dividing to keep the half: a text height of 15 gives 22 per line.
    l.titleHeight = l.lines * (t.cy * 6 / 4);
    // The subtitle's gap is left out here; LayoutGraphPlot adds it separately.
    l.totalHeight = l.titleHeight + l.subtitleHeight;
    // The subtitle is not wrapped, so it can be wider than the title's wrap width.
    l.totalWidth = std::max(l.wrapWidth, l.subtitleWidth);
    return l;
}
