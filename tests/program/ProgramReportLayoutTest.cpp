// The layout of what a user reads, checked without a person looking: every
// report of the synthetic sample, opened by File > Report, is printed to a
// PDF file page by page and shown in the report window, while a listener
// takes every text the drawing puts down with the rectangle it was given
// and the rectangle it took. A text wider than its cell or column, a word
// cut in two to fit, two texts over each other, a text past the page, a
// text cut off by its window, or a table without rows in a report of a
// sample with data fails the test, naming the report and the text. The
// pages are kept as PNG files (pdftoppm) beside the test's output.

#include "ProgramSampleSupport.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer_ui/CReportFrameWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/DrawnTextProbe.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/viewer_ui/ReportOutput.h"

#include <QImage>
#include <QWidget>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace layoutcheck {

struct SPageText {
    int page = 0;
    SDrawnText text;
};

// The Qt PDF writer, counting the pages it is asked for and the size of
// its canvas, so each drawn text is known by its page.
class CCountingPdfBackend : public IPdfBackend {
public:
    explicit CCountingPdfBackend(int& page, QRect& canvas) : m_inner(MakeQtPdfBackend()), m_page(page), m_canvas(canvas) {}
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

std::string Describe(const SDrawnText& t)
{
    std::ostringstream os;
    os << '"' << t.text.toStdString() << "\" drawn " << t.drawn.x() << ',' << t.drawn.y() << ' ' << t.drawn.width()
       << 'x' << t.drawn.height();
    if (!t.box.isNull())
        os << " in " << t.box.x() << ',' << t.box.y() << ' ' << t.box.width() << 'x' << t.box.height();
    return os.str();
}

// The faults of one page's (or one window's) texts. bounds: where every
// text must stay (the page, the window); every pair of texts is checked
// for overlap.
std::vector<std::string> LayoutFaults(const std::vector<SDrawnText>& texts, const QRect& bounds)
{
    std::vector<std::string> faults;
    for (const SDrawnText& t : texts) {
        if (t.text.trimmed().isEmpty())
            continue;
        // One pixel of rounding between measuring and drawing is allowed.
        if (!t.box.isNull() && t.drawn.width() > t.box.width() + 1)
            faults.push_back("wider than its cell: " + Describe(t));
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
        }
    return faults;
}

// Tables of the document without a row (the header's own tables aside).
std::vector<std::string> EmptyTables(CReportModel& document)
{
    std::vector<std::string> empty;
    for (std::size_t i = 0; i < document.GetReportCount(); ++i) {
        CReportTypeData* report = document.GetReportAt(i);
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

std::string Join(const std::vector<std::string>& lines, std::size_t most = 12)
{
    std::string all;
    for (std::size_t i = 0; i < lines.size() && i < most; ++i)
        all += "\n  " + lines[i];
    if (lines.size() > most)
        all += "\n  ... and " + std::to_string(lines.size() - most) + " more";
    return all;
}

// Prints the document to a PDF file with the listener on; the faults of
// each page, named by page and report.
std::vector<std::string> PrintedPageFaults(CReportModel& document, const std::string& pdf)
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
        const std::string where = "page " + std::to_string(p) + " (" + (report ? report->GetName().ToUtf8() : "?") + "): ";
        for (const std::string& f : LayoutFaults(onPage, canvas))
            faults.push_back(where + f);
    }
    return faults;
}

// Shows each report in the frame with the listener on; the faults of the
// texts each item window draws (within the window's own rectangle).
std::vector<std::string> ShownReportFaults(os::CTestEventLoop& loop, CReportFrameWin& frame, const std::string& pngPrefix)
{
    std::vector<std::string> faults;
    CReportModel& document = *frame.GetDocument();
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
            QImage image(w->size(), QImage::Format_ARGB32);
            w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            SetDrawnTextProbe({});
            for (const std::string& f : LayoutFaults(texts, QRect(QPoint(0, 0), w->size())))
                faults.push_back("window of " + report->GetName().ToUtf8() + ": " + f);
        }
        if (i < 40) {
            outer->repaint();
            ui::ProcessEvents();
            outer->grab().save(QString::fromStdString(progtest::OutputFile(pngPrefix + std::to_string(i + 1) + ".png")));
        }
    }
    return faults;
}

} // namespace layoutcheck

using namespace layoutcheck;

TEST(ProgramReportLayout, EveryReportOfTheSyntheticSampleLaysOutWithoutClippedOrOverprintedText)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());

        // File > Report of the sample file.
        answers.paths.push_back(samplePath);
        frame->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 1u) << "File > Report opened no report frame";
        CReportFrameWin* reports = GetOpenReportFrames().front();
        CReportModel& document = *reports->GetDocument();
        ASSERT_GT(document.GetReportCount(), 10u);

        // The sample has data for every report type it reports.
        const std::vector<std::string> empty = EmptyTables(document);
        EXPECT_TRUE(empty.empty()) << "tables without rows:" << Join(empty);

        const std::string pdf = progtest::OutputFile("program_layout.PDF");
        std::filesystem::remove(pdf);
        const std::vector<std::string> printed = PrintedPageFaults(document, pdf);
        EXPECT_TRUE(printed.empty()) << printed.size() << " layout faults on the printed pages:" << Join(printed);
        const std::string pages = progtest::OutputFile("program_layout_page");
        EXPECT_EQ(std::system(("pdftoppm -r 60 -png '" + pdf + "' '" + pages + "'").c_str()), 0);

        const std::vector<std::string> shown = ShownReportFaults(loop, *reports, "program_layout_window_");
        EXPECT_TRUE(shown.empty()) << shown.size() << " layout faults in the report window:" << Join(shown);
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramReportLayout, ReportWindowsOpenInsideTheMainWindowsArea)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        // A main window smaller than a report window's own size.
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 800, 560});
        progtest::Settle(loop);
        const std::string samplePath = progtest::SaveSyntheticSample();
        ASSERT_FALSE(samplePath.empty());
        const auto inside = [](CReportFrameWin& reports, const char* how) {
            QWidget* outer = reports.GetOuterWindow();
            ASSERT_NE(outer, nullptr);
            const QWidget* area = outer->parentWidget();
            ASSERT_NE(area, nullptr);
            EXPECT_TRUE(QRect(QPoint(0, 0), area->size()).contains(outer->geometry()))
                << how << ": window " << outer->x() << ',' << outer->y() << ' ' << outer->width() << 'x'
                << outer->height() << " in an area of " << area->width() << 'x' << area->height();
        };

        // File > Report, twice (the second window cascades below the first).
        for (int i = 0; i < 2; ++i) {
            answers.paths.push_back(samplePath);
            frame->OnCommand(CMainFrameBase::kCmdReport, 0);
            progtest::Settle(loop, 10);
        }
        ASSERT_EQ(GetOpenReportFrames().size(), 2u) << "File > Report opened no report frame";
        for (CReportFrameWin* reports : GetOpenReportFrames())
            inside(*reports, "File > Report");
        GetOpenReportFrames().back()->GetOuterWindow()->grab().save(
            QString::fromStdString(progtest::OutputFile("program_layout_small_main.png")));

        // File > Open Report of a saved report.
        const std::string rep = std::filesystem::path(samplePath).replace_filename("LAYOUT.REP").string();
        ASSERT_TRUE(GetOpenReportFrames().front()->SaveReportsAs(CStr::FromUtf8(rep)));
        answers.paths.push_back(rep);
        frame->OnCommand(CMainFrameBase::kCmdOpenReport, 0);
        progtest::Settle(loop, 10);
        ASSERT_EQ(GetOpenReportFrames().size(), 3u) << "File > Open Report opened nothing";
        inside(*GetOpenReportFrames().back(), "File > Open Report");
    });
    EXPECT_EQ(code, 0);
}

TEST(ProgramReportLayout, EveryRegisteredDialogTemplateShowsItsTextsWhole)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 950});
        // The sample's editors and a report frame register their parts'
        // templates on first use.
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr);
        docFrame->SetPresentation(1);
        progtest::Settle(loop);
        answers.paths.push_back(samplePath);
        GetMainFrameBase()->OnCommand(CMainFrameBase::kCmdReport, 0);
        progtest::Settle(loop, 10);

        const std::vector<int> ids = ui::RegisteredDialogTemplateIds();
        EXPECT_GT(ids.size(), 50u);
        std::vector<std::string> faults;
        for (int id : ids) {
            std::unique_ptr<ui::IWindow> window = ui::CreateDialogWindow(id, nullptr);
            if (!window)
                continue;
            window->Show(true);
            ui::ProcessEvents();
            auto* widget = static_cast<QWidget*>(window->GetNativeHandle());
            if (!widget)
                continue;
            const std::vector<std::string> clipped = progtest::ClippedTexts(*widget);
            for (const std::string& c : clipped)
                faults.push_back("template " + std::to_string(id) + ": " + c);
            if (!clipped.empty())
                window->SaveImage(progtest::OutputFile("program_layout_template_" + std::to_string(id) + ".png"));
            window->Show(false);
        }
        EXPECT_TRUE(faults.empty()) << faults.size() << " clipped texts in " << ids.size() << " dialog templates:"
                                    << Join(faults, 40);
    });
    EXPECT_EQ(code, 0);
}
