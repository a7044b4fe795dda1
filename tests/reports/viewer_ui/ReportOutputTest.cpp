// Printing and PDF output as independent readers see them: the page count
// (pdfinfo), "Page n of T" in every page's header (pdftotext), pages
// rendered to PNG (pdftoppm, kept in the build folder) holding a header
// band and never blank; the PDF writer's error messages and refusals.

#include "ViewerUiFixture.h"

#include <gtest/gtest.h>

#include "platform/ui/Windows.h"
#include "reports/viewer_ui/OutputMessages.h"
#include "reports/viewer_ui/OutputTestDocument.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "reports/viewer_ui/PdfOutput.h"
#include "reports/viewer_ui/ReportOutput.h"
#include "reports/viewer_ui/ReportPrintDialog.h"
#include "reports/viewer_ui/ReportPrinting.h"
#include "reports/viewer_ui/ReportSaveAs.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

// Answers the modal dialogs as they come up, one action each, and records
// each dialog's kind: 'R' the report choice, 'P' the printer's dialog,
// '?' any other (closed). A dialog that never comes fails the test after
// ten seconds instead of hanging it.
class CModalAnswers {
public:
    explicit CModalAnswers(std::vector<std::function<void(QDialog&)>> actions)
    {
        auto pending = std::make_shared<std::vector<std::function<void(QDialog&)>>>(std::move(actions));
        auto ticks = std::make_shared<int>(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, pending, ticks] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible() && dialog != m_last) {
                m_last = dialog;
                seen += qobject_cast<CReportPrintDialog*>(dialog) ? 'R'
                        : qobject_cast<QPrintDialog*>(dialog)     ? 'P'
                                                                  : '?';
                if (pending->empty() || seen.back() == '?') {
                    dialog->reject();
                    return;
                }
                std::function<void(QDialog&)> act = pending->front();
                pending->erase(pending->begin());
                act(*dialog);
            } else if (++*ticks > 1000 && dialog) {
                dialog->reject();
            }
        });
        m_timer.start(10);
    }
    std::string seen;

private:
    QTimer m_timer;
    QDialog* m_last = nullptr;
};

bool HasPoppler()
{
    return output_test::HasTool("pdfinfo") && output_test::HasTool("pdftotext") && output_test::HasTool("pdftoppm");
}

int PdfPageCount(const std::string& pdf)
{
    bool ok = false;
    const std::string info = output_test::RunTool("pdfinfo '" + pdf + "'", ok);
    const std::size_t at = info.find("Pages:");
    if (!ok || at == std::string::npos)
        return -1;
    return std::atoi(info.c_str() + at + 6);
}

std::string PdfPageText(const std::string& pdf, int page)
{
    bool ok = false;
    const std::string n = std::to_string(page);
    return output_test::RunTool("pdftotext -f " + n + " -l " + n + " '" + pdf + "' -", ok);
}

// Renders every page to <prefix>-<n>.png in the artefact folder and checks
// each: not blank, and ink in the header band (the top inch).
void CheckRenderedPages(const std::string& pdf, const std::string& prefix, int pages)
{
    const std::string base = output_test::ArtefactDir() + "/" + prefix;
    bool ok = false;
    output_test::RunTool("pdftoppm -r 48 -png '" + pdf + "' '" + base + "'", ok);
    ASSERT_TRUE(ok);
    for (int i = 1; i <= pages; ++i) {
        SCOPED_TRACE(i);
        // pdftoppm numbers with as many digits as the last page needs.
        const QImage page(QString::fromStdString(base + "-" + std::to_string(i) + ".png"));
        ASSERT_FALSE(page.isNull());
        int ink = 0, headerInk = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 160) {
                    ++ink;
                    headerInk += y < 48 ? 1 : 0;
                }
        EXPECT_GT(ink, 500);
        EXPECT_GT(headerInk, 20);
    }
}

// A writer that refuses chosen pages and answers a chosen error code,
// drawing into a picture.
class CRefusingPdfBackend : public IPdfBackend {
public:
    CRefusingPdfBackend(int code, int refusePage, int* taken = nullptr)
        : m_code(code), m_refuse(refusePage), m_taken(taken ? taken : &m_ownCount)
    {
    }
    bool Begin(int width, int height, double) override
    {
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        return true;
    }
    QPainter* GetCanvas() override
    {
        if (!m_painter.isActive())
            m_painter.begin(&m_image);
        return &m_painter;
    }
    bool AddFirstPage() override { return Take(); }
    bool AddPage() override { return Take(); }
    bool Finish(std::string& bytes) override
    {
        m_painter.end();
        bytes = "%PDF-1.4 fake";
        return m_refuse != -2;
    }
    int LastErrorCode() const override { return m_code; }

private:
    bool Take()
    {
        const int page = (*m_taken)++;
        return page != m_refuse;
    }
    int m_code;
    int m_refuse;
    int m_ownCount = 0;
    int* m_taken;
    QImage m_image;
    QPainter m_painter;
};

// Pixels of the rendered page near the colour (each channel within 40).
int CountColouredPixels(const QImage& page, QColor colour)
{
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            n += std::abs(qRed(c) - colour.red()) < 40 && std::abs(qGreen(c) - colour.green()) < 40 &&
                         std::abs(qBlue(c) - colour.blue()) < 40
                     ? 1
                     : 0;
        }
    return n;
}

} // namespace

// The program's viewer prints and exports every item kind as the report
// windows draw it: the header with its logo on every page, the folding
// table, the rich text, the picture and both graphs; printed to a PDF
// printer and saved as ".PDF" alike.
TEST(ReportOutput, FixtureDocumentPrintedAndExportedShowsEveryItemKind)
{
    test::EnsureQtApp();
    if (!HasPoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    viewerui_test::CInstalledReportViewer installed;
    output_test::COutputMessages messages;
    test::TempDir dir;
    std::shared_ptr<CReportModel> doc = viewerui_test::MakeFixtureDocument(dir.Path());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("printed.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(150);
    CReportPrintCommand command;
    const int printed = command.Print(*doc, {}, printer);
    ASSERT_GT(printed, 2);
    ASSERT_TRUE(SaveReportsAsFile(*doc, CFileSpec(CStr::FromUtf8(dir.File("exported.PDF")))));

    for (const char* name : {"printed", "exported"}) {
        SCOPED_TRACE(name);
        const std::string pdf = dir.File(std::string(name) + (name[0] == 'p' ? ".pdf" : ".PDF"));
        ASSERT_EQ(PdfPageCount(pdf), printed);
        const std::string prefix = std::string("fixture-") + name;
        CheckRenderedPages(pdf, prefix, printed);
        const std::string text = PdfPageText(pdf, 1);
        for (const char* seen : {"Isotherm Report", "Relative", "Summary", "Isotherm Linear Plot", "Adsorption"})
            EXPECT_NE(text.find(seen), std::string::npos) << seen;
        std::string all;
        for (int page = 1; page <= printed; ++page) {
            const std::string pageText = PdfPageText(pdf, page);
            EXPECT_NE(pageText.find("Page " + std::to_string(page) + " of " + std::to_string(printed)),
                      std::string::npos)
                << page;
            all += pageText;
            // The logo (drawn by the header window) heads every page.
            const QImage shot(QString::fromStdString(output_test::ArtefactDir() + "/" + prefix + "-" +
                                                     std::to_string(page) + ".png"));
            EXPECT_GT(CountColouredPixels(shot.copy(0, 0, shot.width(), 96), QColor(30, 80, 160)), 20) << page;
        }
        EXPECT_NE(all.find("Pore Size Distribution"), std::string::npos);
        // The picture is drawn, not only framed.
        int picture = 0;
        for (int page = 1; page <= printed; ++page)
            picture += CountColouredPixels(QImage(QString::fromStdString(output_test::ArtefactDir() + "/" + prefix +
                                                                         "-" + std::to_string(page) + ".png")),
                                           QColor(160, 60, 30));
        EXPECT_GT(picture, 100);
    }
}

TEST(ReportOutput, PdfOfReportsOfOneAndTwoPagesHasThreeNumberedPages)
{
    test::EnsureQtApp();
    if (!HasPoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    output_test::COutputMessages messages;
    output_test::CGraphDocument doc;
    doc.AddReport(u"Isotherm", 1);
    doc.AddReport(u"Pore size", 2);
    // A document of three reports outputs only the two named.
    doc.AddReport(u"Not output", 1);
    test::TempDir dir;
    const std::string pdf = dir.File("reports.pdf");
    ASSERT_TRUE(ExportReportsToPdf(doc.model, {u"Isotherm"_s, u"Pore size"_s}, pdf));
    EXPECT_EQ(PdfPageCount(pdf), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(PdfPageText(pdf, page).find("Page " + std::to_string(page) + " of 3"), std::string::npos) << page;
    EXPECT_TRUE(messages.Logged("The PDF file " + pdf + " was written."));
    // The canvas of 8.27 by 11.7 inches is an A4 page to the writer.
    bool ok = false;
    const std::string info = output_test::RunTool("pdfinfo '" + pdf + "'", ok);
    EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
    CheckRenderedPages(pdf, "pdf-page", 3);
    // The page cells got their own text back.
    EXPECT_EQ(GetPageCellText(*doc.model.GetReportAt(0)->GetHeader()), CStr());
}

// Two builds' PDFs of one sample are compared byte for byte under a frozen
// clock (scripts/report-identity): the file holds nothing random (a
// document identifier, an order by address), only the creation time
// depends on the clock. Written twice within one second, the files are
// equal; a second passing between them is tried again.
TEST(ReportOutput, TheSameReportsWrittenTwiceGiveTheSameBytes)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    output_test::CGraphDocument doc;
    doc.AddReport(u"Isotherm", 1);
    doc.AddReport(u"Pore size", 2);
    test::TempDir dir;
    const auto creation = [](const std::string& bytes) {
        const std::size_t at = bytes.find("/CreationDate");
        return at == std::string::npos ? std::string() : bytes.substr(at, bytes.find(')', at) - at);
    };
    std::string first, second;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(ExportReportsToPdf(doc.model, {u"Isotherm"_s, u"Pore size"_s}, dir.File("a.pdf")));
        ASSERT_TRUE(ExportReportsToPdf(doc.model, {u"Isotherm"_s, u"Pore size"_s}, dir.File("b.pdf")));
        first = test::ReadFileBytes(dir.File("a.pdf"));
        second = test::ReadFileBytes(dir.File("b.pdf"));
        if (creation(first) == creation(second))
            break;
    }
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(creation(first), creation(second)) << "three tries each crossed a second";
    std::size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    EXPECT_TRUE(first == second) << "sizes " << first.size() << " and " << second.size()
                                 << ", first difference at byte " << at << ": "
                                 << first.substr(at > 40 ? at - 40 : 0, 80);
}

TEST(ReportOutput, PrintingThreeReportsOfTwoOneAndThreePagesNumbersOneToSixOfSix)
{
    test::EnsureQtApp();
    if (!HasPoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    output_test::CGraphDocument doc;
    doc.AddReport(u"A", 2);
    doc.AddReport(u"B", 1);
    doc.AddReport(u"C", 3);
    test::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.File("printed.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(150);
    CReportOutputRun run(doc.model);
    EXPECT_EQ(PrintOutputRun(run, printer), 6);
    const std::string pdf = dir.File("printed.pdf");
    ASSERT_EQ(PdfPageCount(pdf), 6);
    for (int page = 1; page <= 6; ++page)
        EXPECT_NE(PdfPageText(pdf, page).find("Page " + std::to_string(page) + " of 6"), std::string::npos) << page;
    CheckRenderedPages(pdf, "printed-page", 6);
}

TEST(ReportOutput, APrinterGivenAPageRangePrintsOnlyThosePagesAndItsDialogOffersNone)
{
    test::EnsureQtApp();
    if (!HasPoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    output_test::CGraphDocument doc;
    doc.AddReport(u"A", 2);
    doc.AddReport(u"B", 1);
    doc.AddReport(u"C", 3);
    test::TempDir dir;
    auto print = [&](const char* name, int from, int to, QPrinter::PrintRange mode) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir.File(name)));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(150);
        printer.setFromTo(from, to);
        printer.setPrintRange(mode);
        CReportOutputRun run(doc.model);
        return PrintOutputRun(run, printer);
    };
    // Pages 3 to 5 of the six: B's page and C's first two, numbered as in
    // the whole run.
    EXPECT_EQ(print("range.pdf", 3, 5, QPrinter::PageRange), 3);
    const std::string pdf = dir.File("range.pdf");
    ASSERT_EQ(PdfPageCount(pdf), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(PdfPageText(pdf, page).find("Page " + std::to_string(page + 2) + " of 6"), std::string::npos) << page;
    // A range kept from before with every page asked for prints every page.
    EXPECT_EQ(print("all.pdf", 3, 5, QPrinter::AllPages), 6);
    // A range past the run prints nothing.
    EXPECT_EQ(print("none.pdf", 7, 9, QPrinter::PageRange), 0);

    // The printer's dialog offers no page range, selection, current page or
    // file: the reports are chosen in the list before it.
    QPrinter printer;
    QPrintDialog dialog(&printer);
    LimitReportPrinterDialog(dialog);
    for (const auto option : {QAbstractPrintDialog::PrintPageRange, QAbstractPrintDialog::PrintToFile,
                              QAbstractPrintDialog::PrintSelection, QAbstractPrintDialog::PrintCurrentPage})
        EXPECT_FALSE(dialog.testOption(option)) << option;
    EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintCollateCopies));
}

// The print preview shows the pages Print prints: as many, numbered the
// same, drawn the same (the preview's paint request to a PDF printer and
// Print's run give the same page images).
TEST(ReportOutput, PrintPreviewShowsThePagesPrintPrints)
{
    test::EnsureQtApp();
    output_test::CGraphDocument doc;
    doc.AddReport(u"A", 2);
    doc.AddReport(u"B", 1);
    doc.AddReport(u"C", 3);
    const std::vector<CStr> chosen{u"A"_s, u"C"_s};
    test::TempDir dir;
    auto pdfPrinter = [&](QPrinter& printer, const char* name) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(QString::fromStdString(dir.File(name)));
    };
    CReportPrintCommand command;
    QPrinter printed;
    pdfPrinter(printed, "printed.pdf");
    ASSERT_EQ(command.Print(doc.model, chosen, printed), 5);

    // The preview on the screen lays out the five pages of A and C.
    QPrinter previewed;
    pdfPrinter(previewed, "unused.pdf");
    QPrintPreviewDialog preview(&previewed);
    ConnectReportPreview(preview, command, doc.model, chosen);
    preview.resize(900, 760);
    preview.show();
    ui::ProcessEvents();
    auto* pages = preview.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageCount(), 5);
    preview.grab().save(QString::fromStdString(output_test::ArtefactDir() + "/print-preview.png"));
    EXPECT_FALSE(command.IsPrinting());

    // Its paint request on a PDF printer prints what Print printed.
    QPrinter requested;
    pdfPrinter(requested, "previewed.pdf");
    Q_EMIT preview.paintRequested(&requested);
    preview.close();
    if (!HasPoppler())
        GTEST_SKIP() << "poppler-utils not installed";
    ASSERT_EQ(PdfPageCount(dir.File("previewed.pdf")), 5);
    ASSERT_EQ(PdfPageCount(dir.File("printed.pdf")), 5);
    bool ok = false;
    for (const char* name : {"printed", "previewed"}) {
        output_test::RunTool(
            "pdftoppm -r 40 -png '" + dir.File(std::string(name) + ".pdf") + "' '" + dir.File(name) + "'", ok);
        ASSERT_TRUE(ok) << name;
    }
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_NE(PdfPageText(dir.File("previewed.pdf"), page).find("Page " + std::to_string(page) + " of 5"),
                  std::string::npos);
        const QImage a(QString::fromStdString(dir.File("printed-" + std::to_string(page) + ".png")));
        const QImage b(QString::fromStdString(dir.File("previewed-" + std::to_string(page) + ".png")));
        ASSERT_FALSE(a.isNull());
        EXPECT_TRUE(a == b);
    }
}

TEST(ReportOutput, HeaderFillingThePageLeavesTheReportOutWithOneLogLine)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    output_test::CGraphDocument doc;
    doc.AddReport(u"Fits", 1);
    doc.AddReport(u"Tall header", 1)->GetHeader()->SetRect({0, 0, 799, 1199}, false);
    const CFixedPitchMetrics device(96);
    CReportOutputRun run(doc.model);
    EXPECT_EQ(run.Prepare(device, {0, 0, 792, 1122}), 1);
    EXPECT_TRUE(messages.Logged("The report Tall header was not output"));
    EXPECT_EQ(run.GetPageReport(0)->GetName(), CStr(u"Fits"));
    EXPECT_EQ(run.GetPageReport(1), nullptr);
}

TEST(ReportOutput, PdfWriterErrorsAreLoggedByTheirMessagesAndPagesGoOn)
{
    // The writer's error-code table.
    const std::pair<int, int> table[] = {{0, 2980},   {101, 2981}, {104, 2984}, {202, 2986}, {303, 2989}, {401, 2990},
                                         {405, 2994}, {412, 3001}, {501, 3002}, {999, 3003}, {777, 0},    {105, 0}};
    for (const auto& [code, message] : table)
        EXPECT_EQ(PdfErrorMessage(code), message) << code;

    test::EnsureQtApp();
    output_test::COutputMessages messages;
    output_test::CGraphDocument doc;
    doc.AddReport(u"One", 1);
    doc.AddReport(u"Two", 2);
    test::TempDir dir;
    // Page 2 refused with code 405: message 2994 logged, the export goes
    // on with page 3 and saves.
    int taken = 0;
    EXPECT_TRUE(ExportReportsToPdf(doc.model, {u"One"_s, u"Two"_s}, dir.File("a.pdf"),
                                   std::make_unique<CRefusingPdfBackend>(405, 1, &taken)));
    EXPECT_EQ(taken, 3);
    EXPECT_TRUE(messages.Logged(CStr(2994).ToUtf8()));
    // The written file is named in the program log.
    EXPECT_TRUE(messages.Logged("The PDF file " + dir.File("a.pdf") + " was written."));
    // An unlisted code logs nothing; a failed save leaves no file.
    EXPECT_FALSE(ExportReportsToPdf(doc.model, {u"One"_s}, dir.File("b.pdf"),
                                    std::make_unique<CRefusingPdfBackend>(777, -2)));
    EXPECT_FALSE(test::ReadFileBytes(dir.File("b.pdf")).size() > 0);
    EXPECT_FALSE(messages.Logged("The PDF file " + dir.File("b.pdf") + " was written."));
    // The user is told, in a box naming the file.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_TRUE(messages.BoxShowed(dir.File("b.pdf"))) << messages.boxes.front().text.ToUtf8();
    messages.boxes.clear();
    // No reports named: no file, nothing logged or shown.
    const std::string before = messages.LogText();
    EXPECT_FALSE(ExportReportsToPdf(doc.model, {}, dir.File("c.pdf")));
    EXPECT_EQ(messages.LogText(), before);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_TRUE(test::ReadFileBytes(dir.File("c.pdf")).empty());
    // A library without a writer shows message 3005 and writes nothing.
    CPdfLibrary none(nullptr);
    EXPECT_FALSE(none.IsUsable());
    EXPECT_FALSE(none.Save(dir.File("d.pdf")));
    EXPECT_TRUE(messages.BoxShowed("PDF output is not available"));
    // The canvas at 96 pixels per inch.
    CPdfLibrary lib(MakeQtPdfBackend());
    EXPECT_EQ(lib.GetCanvasWidth(), 793);
    EXPECT_EQ(lib.GetCanvasHeight(), 1123);
}

TEST(ReportOutput, PrintChoiceNeedsOneReportAndDirectPrintingPrintsEvery)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    output_test::CGraphDocument doc;
    doc.AddReport(u"A", 1);
    doc.AddReport(u"B", 2);
    doc.AddReport(u"C", 1);
    CReportPrintChoice choice(doc.model);
    ASSERT_EQ(choice.GetRowCount(), 3u);
    // OK with nothing selected: message 3075, the dialog stays open.
    EXPECT_FALSE(choice.Accept());
    EXPECT_TRUE(messages.BoxShowed("Choose at least one report"));
    struct SChoiceCase {
        int how; // 0 all, 1 shown (A and C), 2 current (B)
        std::vector<CStr> chosen;
    };
    const SChoiceCase cases[] = {{0, {u"A"_s, u"B"_s, u"C"_s}}, {1, {u"A"_s, u"C"_s}}, {2, {u"B"_s}}};
    for (const SChoiceCase& c : cases) {
        choice.SelectNone();
        if (c.how == 0)
            choice.SelectAll();
        else if (c.how == 1)
            choice.SelectShown([](const CStr& name) { return name != CStr(u"B"); });
        else
            choice.SelectCurrent(u"B"_s);
        ASSERT_TRUE(choice.Accept());
        EXPECT_EQ(choice.GetChosenNames(), c.chosen);
    }
    // The chosen reports print with their own numbering: A and C, 2 pages.
    test::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(100);
    printer.setOutputFileName(QString::fromStdString(dir.File("chosen.pdf")));
    CReportPrintCommand command;
    choice.SelectShown([](const CStr& name) { return name != CStr(u"B"); });
    ASSERT_TRUE(choice.Accept());
    EXPECT_EQ(command.Print(doc.model, choice.GetChosenNames(), printer), 2);
    // A name without a report (deleted since it was chosen) is passed over
    // and counts no page in the total of the headers.
    printer.setOutputFileName(QString::fromStdString(dir.File("gone.pdf")));
    EXPECT_EQ(command.Print(doc.model, {u"Gone"_s, u"C"_s}, printer), 1);
    // Direct printing prints every report, whatever was chosen.
    printer.setOutputFileName(QString::fromStdString(dir.File("direct.pdf")));
    EXPECT_EQ(command.PrintDirect(doc.model, printer), 4);
    EXPECT_TRUE(command.IsDirect());
    EXPECT_FALSE(command.IsPrinting());
    if (HasPoppler()) {
        EXPECT_EQ(PdfPageCount(dir.File("chosen.pdf")), 2);
        EXPECT_NE(PdfPageText(dir.File("chosen.pdf"), 2).find("Page 2 of 2"), std::string::npos);
        EXPECT_EQ(PdfPageCount(dir.File("direct.pdf")), 4);
        EXPECT_NE(PdfPageText(dir.File("gone.pdf"), 1).find("Page 1 of 1"), std::string::npos);
    }
    // A printer that cannot be painted on: -1 and one log line.
    printer.setOutputFileName(QString::fromStdString(dir.File("no such folder/x.pdf")));
    EXPECT_EQ(command.PrintDirect(doc.model, printer), -1);
    EXPECT_TRUE(messages.Logged("could not be printed"));
}

TEST(ReportOutput, PrintDialogButtonsSelectRowsAndOkNeedsOne)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    output_test::CGraphDocument doc;
    doc.AddReport(u"A", 1);
    doc.AddReport(u"B", 1);
    doc.AddReport(u"C", 1);
    CReportPrintDialog dialog(doc.model, [](const CStr& name) { return name != CStr(u"A"); }, u"A"_s);
    ASSERT_EQ(dialog.GetList()->count(), 3);
    EXPECT_EQ(dialog.GetList()->item(1)->text(), QStringLiteral("B"));
    auto selectedRows = [&] {
        std::vector<int> rows;
        for (int i = 0; i < dialog.GetList()->count(); ++i)
            if (dialog.GetList()->item(i)->isSelected())
                rows.push_back(i);
        return rows;
    };
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2})) << "it opens on the shown reports";
    // Titled as the command, the list headed as the reports it offers.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print"));
    const QLabel* heading = dialog.findChild<QLabel*>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("Reports"));
    EXPECT_EQ(heading->buddy(), dialog.GetList());
    dialog.adjustSize();
    dialog.grab().save(QString::fromStdString(output_test::ArtefactDir() + "/print-choice.png"));
    const std::pair<int, std::vector<int>> clicks[] = {{0, {0, 1, 2}}, {1, {}}, {2, {1, 2}}, {3, {0}}};
    for (const auto& [button, rows] : clicks) {
        dialog.GetButton(button)->click();
        EXPECT_EQ(selectedRows(), rows) << button;
    }
    // OK with nothing selected keeps the dialog open and shows 3075.
    dialog.GetButton(1)->click();
    dialog.open();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(messages.BoxShowed("Choose at least one report"));
    // A row picked by hand is taken.
    dialog.GetList()->item(2)->setSelected(true);
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetChoice().GetChosenNames(), (std::vector<CStr>{u"C"_s}));
}

// Print with the dialogs: the report choice comes first, the printer's
// dialog second; cancelling either prints nothing and leaves the command
// free for the next print.
TEST(ReportOutput, CancellingEitherPrintDialogPrintsNothingAndTheNextPrintRuns)
{
    test::EnsureQtApp();
    output_test::COutputMessages messages;
    output_test::CGraphDocument doc;
    doc.AddReport(u"A", 1);
    doc.AddReport(u"B", 2);
    const auto accept = [](QDialog& d) { d.accept(); };
    const auto reject = [](QDialog& d) { d.reject(); };
    struct SCase {
        const char* what;
        std::vector<std::function<void(QDialog&)>> answers;
        std::string dialogs;
    };
    const SCase cases[] = {
        {"the report choice cancelled", {reject}, "R"},
        {"the printer's dialog cancelled", {accept, reject}, "RP"},
    };
    CReportPrintCommand command;
    for (const SCase& c : cases) {
        CModalAnswers answers(c.answers);
        const int pages = PrintReportsWithDialog(
            command, doc.model, [](const CStr&) { return true; }, u"A"_s, nullptr);
        EXPECT_EQ(pages, 0) << c.what;
        EXPECT_EQ(answers.seen, c.dialogs) << c.what;
        EXPECT_FALSE(command.IsPrinting()) << c.what;
    }
    EXPECT_FALSE(messages.Logged("could not be printed"));
    test::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(100);
    printer.setOutputFileName(QString::fromStdString(dir.File("after.pdf")));
    EXPECT_EQ(command.Print(doc.model, {}, printer), 3);
}

namespace {

// A writer that notes the canvas it is asked for and takes every page.
class CCanvasNotingPdfBackend : public IPdfBackend {
public:
    CCanvasNotingPdfBackend(int& width, int& height, double& resolution)
        : m_width(width), m_height(height), m_resolution(resolution)
    {
    }
    bool Begin(int width, int height, double resolution) override
    {
        m_width = width;
        m_height = height;
        m_resolution = resolution;
        m_image = QImage(width, height, QImage::Format_RGB32);
        return true;
    }
    QPainter* GetCanvas() override
    {
        if (!m_painter.isActive())
            m_painter.begin(&m_image);
        return &m_painter;
    }
    bool AddFirstPage() override { return true; }
    bool AddPage() override { return true; }
    bool Finish(std::string& bytes) override
    {
        m_painter.end();
        bytes = "%PDF-1.4\n";
        return true;
    }
    int LastErrorCode() const override { return 0; }

private:
    int& m_width;
    int& m_height;
    double& m_resolution;
    QImage m_image;
    QPainter m_painter;
};

constexpr const char* kScreenChildVariable = "POROSA_PDF_SCREEN_PPI";

} // namespace

// The PDF canvas is an A4 page at the screen's resolution: 793 x 1123 at 96
// pixels per inch; on a screen of 120 (run in a child process whose
// offscreen screen says so) 992 x 1404.
TEST(ReportOutput, PdfCanvasIsAnA4PageAtTheScreensResolution)
{
    test::EnsureQtApp();
    const QByteArray childPpi = qgetenv(kScreenChildVariable);
    const int ppi = childPpi.isEmpty() ? 96 : childPpi.toInt();
    ASSERT_EQ(PdfScreenPixelsPerInch(), std::make_pair(ppi, ppi)) << "the screen of this run";
    output_test::CGraphDocument doc;
    doc.AddReport(u"Isotherm", 1);
    test::TempDir dir;
    int width = 0, height = 0;
    double resolution = 0.0;
    ASSERT_TRUE(ExportReportsToPdf(doc.model, {u"Isotherm"_s}, dir.File("canvas.pdf"),
                                   std::make_unique<CCanvasNotingPdfBackend>(width, height, resolution)));
    EXPECT_EQ(width, static_cast<int>(ppi * 8.27));
    EXPECT_EQ(height, static_cast<int>(ppi * 11.7));
    EXPECT_DOUBLE_EQ(resolution, ppi);
    if (!childPpi.isEmpty())
        return;
    // The same test on a screen of 120 pixels per inch.
    const std::string config = dir.File("screen.json");
    {
        QFile file(QString::fromStdString(config));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1280, "height": 800,)"
                   R"( "logicalDpi": 120, "logicalBaseDpi": 120, "dpr": 1}]})");
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=") + QString::fromStdString(config));
    env.insert(QString::fromLatin1(kScreenChildVariable), QStringLiteral("120"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ReportOutput.PdfCanvasIsAnA4PageAtTheScreensResolution")});
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
