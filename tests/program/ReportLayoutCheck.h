#pragma once
// Checks of the layout a user reads, for program-level tests: a report
// document printed to a PDF file page by page and shown report by report
// in its frame, with the drawn-text listener on; the faults found (a text
// wider or taller than its cell, a word cut to fit, texts over each
// other, a text past the page or its window, a heading left alone at the
// foot of a page, a number with rounding noise, a label wrapped beside its
// one-line value) and the tables without rows.

#include "ProgramTestSupport.h"

#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/viewer_ui/ReportOutput.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace layoutcheck {

struct SPageText {
    int page = 0;
    SDrawnText text;
};

// The Qt PDF writer, counting the pages it is asked for and the size of
// its canvas, so each drawn text is known by its page.
class CCountingPdfBackend : public IPdfBackend {
public:
    explicit CCountingPdfBackend(int& page, QRect& canvas) : m_inner(MakeQtPdfBackend()), m_page(page), m_canvas(canvas)
    {
    }
    bool Begin(int width, int height, double resolution) override
    {
        m_canvas = QRect(0, 0, width, height);
        return m_inner->Begin(width, height, resolution);
    }
    QPainter* GetCanvas() override
    {
        ++m_page;
        return m_inner->GetCanvas();
    }
    bool AddFirstPage() override { return m_inner->AddFirstPage(); }
    bool AddPage() override { return m_inner->AddPage(); }
    bool Finish(std::string& bytes) override { return m_inner->Finish(bytes); }
    int LastErrorCode() const override { return m_inner->LastErrorCode(); }

private:
    std::unique_ptr<IPdfBackend> m_inner;
    int& m_page;
    QRect& m_canvas;
};

inline std::string Describe(const SDrawnText& t)
{
    std::ostringstream os;
    os << '"' << t.text.toStdString() << "\" drawn " << t.drawn.x() << ',' << t.drawn.y() << ' ' << t.drawn.width()
       << 'x' << t.drawn.height();
    if (!t.box.isNull())
        os << " in " << t.box.x() << ',' << t.box.y() << ' ' << t.box.width() << 'x' << t.box.height();
    return os.str();
}

// A table cell's number printed with the noise of a single-precision
// measurement past its seventh digit ("0.150000010", "228.000015",
// "0.299999988"): eight or more significant digits ending in a run of
// zeros or nines, three of them in the decimals at least, and one to three
// digits more (a value that ends in its nines, "15119.999", is a value
// rounded up to its last decimal). Only a
// cell that is one number: a fitted value beside its error ("13.600092 ±
// 0.133754") is a result, not a measurement shown too finely; and a run
// that starts in the integer part is the value's own ("14800.058" µmol/g
// is 331.7 cm³/g STP with the quantity's decimals in that unit).
inline bool HasRoundingNoise(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d[\\d,]*\\.\\d+$"));
    static const QRegularExpression noise(QStringLiteral("[1-9](0{3,})[1-9]\\d{0,2}$|[0-8](9{3,})\\d{1,3}$"));
    const QRegularExpressionMatch cell = number.match(text.trimmed());
    if (!cell.hasMatch())
        return false;
    QString digits = cell.captured(0);
    digits.remove(QLatin1Char('-')).remove(QLatin1Char(','));
    QString integer = digits.left(digits.indexOf(QLatin1Char('.')));
    digits.remove(QLatin1Char('.'));
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    const QRegularExpressionMatch run = noise.match(digits);
    if (digits.size() < 8 || !run.hasMatch())
        return false;
    // Three of the run's digits at least stand among the decimals.
    const int group = run.capturedStart(1) >= 0 ? 1 : 2;
    return run.capturedEnd(group) - std::max<qsizetype>(run.capturedStart(group), integer.size()) >= 3;
}

// A label wrapped onto more lines than the value beside it (a label and a
// value table's row): the value stands beside the label's first line, and
// the rest of the label, a pressure perhaps, hangs below as if it were the
// next row's.
inline bool WrapsBesideAOneLineValue(const SDrawnText& label, const SDrawnText& value, const QRect& bounds)
{
    // A label column takes a good part of the frame; column headings,
    // which wrap by design over their narrow columns, do not.
    if (label.box.isNull() || value.box.isNull() || std::abs(label.box.top() - value.box.top()) > 1 ||
        label.box.width() * 4 < bounds.width())
        return false;
    const int gap = value.box.left() - label.box.right();
    const bool rightAligned = std::abs(label.drawn.right() - label.box.right()) <= 2;
    return gap >= -1 && gap <= 8 && rightAligned && label.drawn.height() >= 2 * value.drawn.height() - 2;
}

// The faults of one page's (or one window's) texts. bounds: where every
// text must stay (the page, the window); every pair of texts is checked
// for overlap.
inline std::vector<std::string> LayoutFaults(const std::vector<SDrawnText>& texts, const QRect& bounds)
{
    std::vector<std::string> faults;
    for (const SDrawnText& t : texts) {
        if (t.text.trimmed().isEmpty())
            continue;
        if (HasRoundingNoise(t.text))
            faults.push_back("a number with rounding noise: " + Describe(t));
        // One pixel of rounding between measuring and drawing is allowed.
        if (!t.box.isNull() && t.drawn.width() > t.box.width() + 1)
            faults.push_back("wider than its cell: " + Describe(t));
        // Below its room: a wrapped heading running into its column's rule.
        if (!t.box.isNull() && t.drawn.bottom() > t.box.bottom() + 1)
            faults.push_back("taller than its cell: " + Describe(t));
        if (t.cutWord)
            faults.push_back("a word cut to fit its cell: " + Describe(t));
        if (!bounds.adjusted(-1, -1, 1, 1).contains(t.drawn))
            faults.push_back("past the printable area: " + Describe(t));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[i].text.trimmed().isEmpty() || texts[j].text.trimmed().isEmpty())
                continue;
            // Glyph boxes include the line's leading: a shared pixel row or
            // column is not an overlap.
            const QRect both = texts[i].drawn.intersected(texts[j].drawn);
            if (both.width() > 2 && both.height() > 2)
                faults.push_back("overlap: " + Describe(texts[i]) + " and " + Describe(texts[j]));
            for (const auto& [label, value] : {std::pair{i, j}, std::pair{j, i}})
                if (WrapsBesideAOneLineValue(texts[label], texts[value], bounds))
                    faults.push_back("a label wrapped beside its one-line value: " + Describe(texts[label]) +
                                     " beside " + Describe(texts[value]));
        }
    return faults;
}

// Tables of the document without a row (the header's own tables aside),
// and reports that print nothing below their header.
inline std::vector<std::string> EmptyTables(CReportModel& document)
{
    std::vector<std::string> empty;
    for (std::size_t i = 0; i < document.GetReportCount(); ++i) {
        CReportTypeData* report = document.GetReportAt(i);
        if (std::none_of(report->GetItemList().Nodes().begin(), report->GetItemList().Nodes().end(),
                         [&](const auto& node) { return node.element != report->GetHeader(); }))
            empty.push_back(report->GetName().ToUtf8() + ": nothing below the header");
        for (const auto& node : report->GetItemList().Nodes()) {
            auto* table = dynamic_cast<CReportTableData*>(node.element);
            if (!table)
                continue;
            std::size_t rows = 0;
            for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                if (const STableColumnInfo* column = table->GetColumn(c); column && column->IsVisible())
                    rows = std::max(rows, column->GetRowCount());
            if (rows == 0)
                empty.push_back(report->GetName().ToUtf8() + ": table \"" + table->GetTitle().ToUtf8() + "\"");
        }
    }
    return empty;
}

inline std::string Join(const std::vector<std::string>& lines, std::size_t most = 12)
{
    std::string all;
    for (std::size_t i = 0; i < lines.size() && i < most; ++i)
        all += "\n  " + lines[i];
    if (lines.size() > most)
        all += "\n  ... and " + std::to_string(lines.size() - most) + " more";
    return all;
}

// A text drawn on a printed page, with the name of the page's report.
struct SReportText {
    std::string report;
    SDrawnText text;
};

// Headings left alone at a page's foot: a text (a section heading, a note)
// whose item below it begins on a later page than the text stands on.
inline std::vector<std::string> HeadingsAloneFaults(const CReportOutputRun& run)
{
    std::vector<std::string> faults;
    for (std::size_t r = 0; r < run.GetPlans().size() && r < run.GetReports().size(); ++r) {
        const SReportPagePlan& plan = run.GetPlans()[r];
        int firstPage = 1;
        for (const SOutputPage& page : run.GetPages())
            if (page.report == r) {
                firstPage = page.number - page.page;
                break;
            }
        for (const SItemPages& below : plan.items) {
            if (below.placements.empty() || below.item->GetPlacement() != CReportDataItemBase::kPlaceBelow)
                continue;
            const SReportAnchor& anchor = below.item->GetAnchor(0);
            for (const SItemPages& above : plan.items) {
                const auto* heading = dynamic_cast<const CReportTextData*>(above.item);
                if (!heading || above.item == below.item || above.placements.empty() ||
                    heading->GetText().ToUtf8().find_first_not_of(" \r\n") == std::string::npos)
                    continue;
                const bool isAnchor = anchor.id >= 0 ? static_cast<std::int32_t>(above.item->GetId()) == anchor.id
                                                     : above.item->GetName() == anchor.name;
                if (isAnchor && above.placements.back().page < below.placements.front().page)
                    faults.push_back("page " + std::to_string(firstPage + above.placements.back().page) + " (" +
                                     run.GetReports()[r]->GetName().ToUtf8() + "): heading \"" +
                                     heading->GetText().ToUtf8() + "\" stands alone at the foot of the page");
            }
        }
    }
    return faults;
}

// Prints the document to a PDF file with the listener on; the faults of
// each page, named by page and report, and the headings left alone. drawn, when given, receives every
// text put down on the pages.
inline std::vector<std::string> PrintedPageFaults(CReportModel& document, const std::string& pdf,
                                                  std::vector<SReportText>* drawn = nullptr)
{
    int page = 0;
    QRect canvas;
    std::vector<SPageText> texts;
    SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back({page, t}); });
    CReportOutputRun run(document);
    const bool written = ExportOutputRunToPdf(run, pdf, std::make_unique<CCountingPdfBackend>(page, canvas));
    SetDrawnTextProbe({});
    std::vector<std::string> faults;
    if (!written)
        faults.push_back("the PDF file was not written");
    for (int p = 1; p <= page; ++p) {
        std::vector<SDrawnText> onPage;
        for (const SPageText& t : texts)
            if (t.page == p)
                onPage.push_back(t.text);
        CReportTypeData* report = run.GetPageReport(p - 1);
        const std::string where = "page " + std::to_string(p) + " (" + (report ? report->GetName().ToUtf8() : "?") +
                                  "): ";
        for (const std::string& f : LayoutFaults(onPage, canvas))
            faults.push_back(where + f);
        if (drawn)
            for (const SDrawnText& t : onPage)
                drawn->push_back({report ? report->GetName().ToUtf8() : std::string(), t});
    }
    for (const std::string& f : HeadingsAloneFaults(run))
        faults.push_back(f);
    return faults;
}

// Shows each report in the frame with the listener on; the faults of the
// texts each item window draws (within the window's own rectangle).
inline std::vector<std::string> ShownReportFaults(os::CTestEventLoop& loop, CReportFrameWin& frame,
                                                  const std::string& pngPrefix)
{
    std::vector<std::string> faults;
    CReportModel& document = *frame.GetDocument();
    // The windows draw into one buffer, kept for every window: only the
    // texts they put down are checked, never the pixels, so neither a
    // fresh image per window nor the background under the texts is
    // needed (with the sanitizers, allocating, faulting in and filling
    // the images, a few hundred megapixels a test, was most of the check).
    std::vector<uchar> pixels;
    for (std::size_t i = 0; i < document.GetReportCount(); ++i) {
        CReportTypeData* report = document.GetReportAt(i);
        frame.GetView()->SelectReport(report);
        progtest::Settle(loop);
        // Each window is drawn on its own (its children draw theirs), with
        // the listener on: its texts stay inside it.
        QWidget* outer = frame.GetOuterWindow();
        for (QWidget* w : outer->findChildren<QWidget*>()) {
            // Graphs are checked on the printed pages (their axis titles
            // and end labels sit a pixel or two past a window's edge).
            if (!w->isVisible() || w->size().isEmpty() || dynamic_cast<CReportGraphWin*>(w))
                continue;
            std::vector<SDrawnText> texts;
            SetDrawnTextProbe([&](const SDrawnText& t) { texts.push_back(t); });
            pixels.resize(std::max(pixels.size(), static_cast<std::size_t>(w->width()) * w->height() * 4));
            QImage image(pixels.data(), w->width(), w->height(), w->width() * 4, QImage::Format_ARGB32);
            w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            SetDrawnTextProbe({});
            for (const std::string& f : LayoutFaults(texts, QRect(QPoint(0, 0), w->size())))
                faults.push_back("window of " + report->GetName().ToUtf8() + ": " + f);
            // A text right of the report window's visible part is read by
            // scrolling sideways: the scroll range must reach it.
            const auto* view = w->parentWidget()
                                   ? dynamic_cast<const CReportTypeWin*>(w->parentWidget()->parentWidget())
                                   : nullptr;
            if (!view || w->parentWidget() != view->viewport())
                continue;
            const QScrollBar* bar = view->horizontalScrollBar();
            const int reach = view->viewport()->width() + (bar->isVisibleTo(view) ? bar->maximum() : 0);
            for (const SDrawnText& t : texts) {
                const int right = w->x() + view->ScrollX() + t.drawn.right();
                if (!t.text.trimmed().isEmpty() && right > reach)
                    faults.push_back("window of " + report->GetName().ToUtf8() + ": \"" + t.text.toStdString() +
                                     "\" ends at " + std::to_string(right) + ", beyond the " + std::to_string(reach) +
                                     " pixels the report window shows or scrolls to");
            }
        }
        if (i < 64) {
            outer->repaint();
            ui::ProcessEvents();
            outer->grab().save(
                QString::fromStdString(progtest::OutputFile(pngPrefix + std::to_string(i + 1) + ".png")));
        }
    }
    return faults;
}

} // namespace layoutcheck
