#include "reports/viewer_ui/ReportOutput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPagedPaintDevice>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <vector>

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportImageData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/ReportExport.h"
#include "reports/viewer/TableText.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"

namespace {

constexpr int kOutputTextPageUnusable = 3006;

FDrawOutputItem& DefaultOutputDrawer()
{
    static FDrawOutputItem drawer;
    return drawer;
}

FMakeOutputItemDrawer& OutputDrawerFactory()
{
    static FMakeOutputItemDrawer factory;
    return factory;
}

QRect OutputQRect(const SDeviceRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)); }

// The lines of a text form (CR LF or LF ends a line).
QStringList OutputTextLines(const std::u16string& text)
{
    QString all = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    all.remove(QLatin1Char('\r'));
    QStringList lines = all.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// The built-in drawing of items the windows do not draw: the text form
// line by line in a plain face of 0.11 inch, clipped to the rectangle.
void DrawOutputTextLines(QPainter& p, const IDeviceMetrics& device, const QStringList& lines, const QRect& rect,
                         int firstLine)
{
    SDeviceFont font;
    font.face = u"DejaVu Sans";
    font.height = -std::max(1, device.PixelsPerInchY() * 11 / 100);
    p.save();
    p.setClipRect(rect);
    p.setFont(ToReportQFont(font));
    p.setPen(Qt::black);
    const QFontMetrics fm(p.font());
    int y = rect.top();
    for (int i = std::max(0, firstLine); i < lines.size() && y < rect.bottom(); ++i) {
        p.drawText(rect.left(), y + fm.ascent(), lines[i]);
        y += fm.height();
    }
    p.restore();
}

} // namespace

void SetDefaultOutputItemDrawer(FDrawOutputItem drawer) { DefaultOutputDrawer() = std::move(drawer); }

void SetOutputItemDrawerFactory(FMakeOutputItemDrawer factory) { OutputDrawerFactory() = std::move(factory); }

void DrawReportOutputPage(const IDeviceMetrics& device, CReportTypeData& report, const SReportPagePlan& plan,
                          int page, int number, int total, const FDrawPlacedItem& drawItem)
{
    if (!plan.usable || page < 0 || page >= std::max(plan.pageCount, 1))
        return;
    if (CReportHeaderData* header = report.GetHeader()) {
        const CStr own = GetPageCellText(*header);
        SetPageNumber(*header, number, total);
        SPagePlacement band;
        band.page = page;
        band.dest = ItemToDeviceRect(header->GetRect(), device.PixelsPerInchX(), device.PixelsPerInchY(), 0,
                                     -plan.layout.page.left, -plan.layout.page.top);
        drawItem(*header, band);
        SetPageCellText(*header, own);
    }
    for (const SItemPages& item : plan.items)
        for (const SPagePlacement& at : item.placements)
            if (at.page == page && item.item)
                drawItem(const_cast<CReportDataItemBase&>(*item.item), at);
}

void DrawGraphOnPage(QPainter& p, const IDeviceMetrics& device, CReportGraphData& graph, const SDeviceRect& dest,
                     const SGraphDrawOptions& options)
{
    CGraphPainter painter(&graph);
    p.save();
    p.setClipRect(OutputQRect(dest).adjusted(0, 0, 1, 1));
    painter.DrawInto(p, device, {dest.left, dest.top, dest.right, dest.bottom}, options);
    p.restore();
}

CReportOutputRun::CReportOutputRun(CReportModel& model, const std::vector<CStr>& names)
    : m_drawer(DefaultOutputDrawer())
{
    if (names.empty()) {
        for (std::size_t i = 0; i < model.GetReportCount(); ++i)
            if (CReportTypeData* r = model.GetReportAt(i))
                m_reports.push_back(r);
        return;
    }
    for (const CStr& name : names)
        for (std::size_t i = 0; i < model.GetReportCount(); ++i)
            if (CReportTypeData* r = model.GetReportAt(i); r && r->GetName() == name) {
                m_reports.push_back(r);
                break;
            }
}

CReportOutputRun::~CReportOutputRun()
{
    ReleaseDrawers();
}

void CReportOutputRun::ReleaseDrawers()
{
    if (m_reportDrawers.empty())
        return;
    // The report windows the drawers made go with them. Every widget made
    // posts itself a polish request, which no event loop handled while the
    // run laid out and drew; a widget destroyed with a request pending
    // searches the thread's whole event queue for it, so a report set's
    // thousands of item windows took thousands of searches of thousands of
    // events, a fifth of a printed set's time. The requests are handled
    // here in one pass, as the event loop would have handled them next.
    if (QCoreApplication::instance()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    m_reportDrawers.clear();
}

int CReportOutputRun::Prepare(const IDeviceMetrics& device, const SDeviceRect& pageRect)
{
    m_pageRect = pageRect;
    m_plans.clear();
    m_pages.clear();
    ReleaseDrawers();
    std::vector<int> counts;
    std::vector<CReportTypeData*> kept;
    for (CReportTypeData* report : m_reports) {
        // The drawer first: the report windows it makes fit the header to
        // its content, and the body starts below the fitted header.
        FDrawOutputItem drawer = !m_ownDrawer && OutputDrawerFactory() ? OutputDrawerFactory()(*report) : m_drawer;
        SReportPagePlan plan = PlanReportPages(*report, device, pageRect);
        if (!plan.usable) {
            CUserMessage::LogText(CFormat(CStr(kOutputTextPageUnusable)) % report->GetName());
            continue;
        }
        counts.push_back(std::max(plan.pageCount, 1));
        kept.push_back(report);
        m_reportDrawers.push_back(std::move(drawer));
        m_plans.push_back(std::move(plan));
    }
    m_reports = std::move(kept);
    m_pages = NumberOutputPages(counts);
    return GetPageCount();
}

CReportTypeData* CReportOutputRun::GetPageReport(int page) const
{
    if (page < 0 || page >= GetPageCount())
        return nullptr;
    return m_reports.at(m_pages[static_cast<std::size_t>(page)].report);
}

void CReportOutputRun::DrawItem(QPainter& p, const IDeviceMetrics& device, CReportDataItemBase& item,
                                const SPagePlacement& at, const FDrawOutputItem& drawer)
{
    if (drawer && drawer(p, device, item, at))
        return;
    // A graph is drawn as a graph, a picture as its frame, every other item
    // as its lines of text (a table from the part this page shows).
    struct CDraw final : IReportItemVisitor {
        CDraw(QPainter& p, const IDeviceMetrics& device, const SPagePlacement& at, const SGraphDrawOptions& options)
            : p(p), device(device), at(at), options(options), rect(OutputQRect(at.dest))
        {
        }
        void Visit(CReportGraphData& graph) override { DrawGraphOnPage(p, device, graph, at.dest, options); }
        void Visit(CReportImageData&) override
        {
            p.save();
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect);
            p.restore();
        }
        void Visit(CReportHeaderData& header) override
        {
            std::u16string text;
            WriteHeaderText(header, text);
            Lines(text, 0);
        }
        void Visit(CReportTableData& table) override
        {
            std::u16string text;
            WriteTableText(table, text);
            Lines(text, at.firstPart);
        }
        void Visit(CReportTextData& item) override
        {
            std::u16string text;
            WriteTextItemText(item, text);
            Lines(text, 0);
        }
        void Lines(const std::u16string& text, int firstLine)
        {
            DrawOutputTextLines(p, device, OutputTextLines(text), rect, firstLine);
        }
        QPainter& p;
        const IDeviceMetrics& device;
        const SPagePlacement& at;
        const SGraphDrawOptions& options;
        const QRect rect;
    } draw(p, device, at, m_options);
    item.Accept(draw);
}

void CReportOutputRun::DrawPage(QPainter& p, const IDeviceMetrics& device, int page)
{
    if (page < 0 || page >= GetPageCount())
        return;
    const SOutputPage& out = m_pages[static_cast<std::size_t>(page)];
    CReportTypeData* report = m_reports.at(out.report);
    const FDrawOutputItem& drawer = m_reportDrawers.at(out.report);
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    DrawReportOutputPage(device, *report, m_plans.at(out.report), out.page, out.number, out.total,
                         [&](CReportDataItemBase& item, const SPagePlacement& at) {
                             DrawItem(p, device, item, at, drawer);
                         });
    p.restore();
}

SDeviceRect PagedDeviceRect(const QPagedPaintDevice& device)
{
    return {0, 0, std::max(0, device.width() - 1), std::max(0, device.height() - 1)};
}

int PrintOutputRun(CReportOutputRun& run, QPagedPaintDevice& device)
{
    const CPaintDeviceMetrics metrics(&device);
    const int total = run.Prepare(metrics, PagedDeviceRect(device));
    if (total == 0)
        return 0;
    // A printer keeps the last page range it was given even when told to
    // print all pages; only its page-range mode counts.
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    const QPageRanges ranges = printer && printer->printRange() != QPrinter::PageRange ? QPageRanges()
                                                                                       : device.pageRanges();
    std::vector<int> pages;
    for (int i = 0; i < total; ++i)
        if (ranges.isEmpty() || ranges.contains(i + 1))
            pages.push_back(i);
    if (pages.empty())
        return 0;
    QPainter painter;
    if (!painter.begin(&device))
        return -1;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        if (k > 0 && !device.newPage()) {
            painter.end();
            return -1;
        }
        run.DrawPage(painter, metrics, pages[k]);
    }
    return painter.end() ? static_cast<int>(pages.size()) : -1;
}
