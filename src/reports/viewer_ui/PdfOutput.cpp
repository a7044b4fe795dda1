/*
 * Turns the pages of a report run into one PDF in memory, then writes the finished bytes to a
 * path. An export builds the library round a backend, takes the first canvas, prepares the run
 * against that canvas's metrics, then draws one page per canvas and saves. The document begins
 * only with the first canvas request, so a canvas must be taken before pages are added or the file
 * is saved. Failures leave a code in the backend, which a table turns into a message for the log,
 * while saving also tells the user.
 */
#include "reports/viewer_ui/PdfOutput.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>

#include <algorithm>

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "reports/viewer/ReportExport.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"
#include "reports/viewer_ui/ReportOutput.h"

namespace {

// Text ids. 3004 is filled with the path, 3005 with the writer's name and 3069 with the path and
// then a reason; 53520 is the reason given when the document could not be finished.
constexpr int kPdfTextSaved = 3004;
constexpr int kPdfTextNotAvailable = 3005;
constexpr int kPdfTextFileNotWritten = 3069;
constexpr int kPdfTextNotFinished = 53520;

// Qt's PDF writer drawing into memory: one painter over the whole
// document, a new page begun when the next canvas is asked for.
class CQtPdfBackend : public IPdfBackend {
public:
    bool Begin(int width, int height, double resolution) override
    {
        m_buffer.setBuffer(&m_bytes);
        if (!m_buffer.open(QIODevice::WriteOnly)) {
            m_error = 101;
            return false;
        }
        m_writer = std::make_unique<QPdfWriter>(&m_buffer);
        m_writer->setResolution(static_cast<int>(resolution));
        // The pixel size is turned back into inches: 793 by 1123 pixels at 96 per inch ask for
        // 8.26 by 11.70 inches. Zero margins put the canvas origin at the paper's corner.
        m_writer->setPageLayout(QPageLayout(QPageSize(QSizeF(width / resolution, height / resolution), QPageSize::Inch),
                                            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        m_writer->setCreator(QStringLiteral("Porosa"));
        return true;
    }
    QPainter* GetCanvas() override
    {
        if (!m_writer)
            return nullptr;
        // Beginning the painter opens the first page by itself; each later call starts another
        // page, so a caller must ask exactly once for each page it draws.
        if (!m_painter.isActive()) {
            if (!m_painter.begin(m_writer.get())) {
                m_error = 201;
                return nullptr;
            }
            return &m_painter;
        }
        if (!m_writer->newPage()) {
            m_error = 202;
            return nullptr;
        }
        return &m_painter;
    }
    // The page is already in the writer once its canvas was given out, so adding it only checks
    // that painting is under way.
    bool AddFirstPage() override { return m_painter.isActive(); }
    bool AddPage() override { return m_painter.isActive(); }
    bool Finish(std::string& bytes) override
    {
        // The painter has to end before its writer is destroyed, and the writer goes before the
        // buffer it writes to is closed; only then are the bytes copied out.
        if (m_painter.isActive() && !m_painter.end()) {
            m_error = 301;
            return false;
        }
        m_writer.reset();
        m_buffer.close();
        bytes.assign(m_bytes.constData(), static_cast<std::size_t>(m_bytes.size()));
        if (bytes.empty()) {
            m_error = 302;
            return false;
        }
        return true;
    }
    int LastErrorCode() const override { return m_error; }

private:
    // The order of these members matters: they are destroyed in reverse, so the painter goes
    // before the writer, the writer before the buffer, and the buffer before its bytes.
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    int m_error = 0;
};

} // namespace

std::unique_ptr<IPdfBackend> MakeQtPdfBackend() { return std::make_unique<CQtPdfBackend>(); }

int PdfErrorMessage(int code)
{
    struct SRange {
        int first, last, message;
    };
    static constexpr SRange kRanges[] = {{0, 0, 2980},     {101, 104, 2981}, {201, 202, 2985}, {301, 303, 2987},
                                         {401, 412, 2990}, {501, 501, 3002}, {999, 999, 3003}};
    for (const SRange& r : kRanges)
        if (code >= r.first && code <= r.last)
            return r.message + (code - r.first);
    return 0;
}

CPdfLibrary::CPdfLibrary(std::unique_ptr<IPdfBackend> backend, int screenPpiX, int screenPpiY)
    : m_backend(std::move(backend)), m_resolution(screenPpiX)
{
    // An A4 page of 8.27 by 11.7 inches at the screen's resolution.
    m_width = static_cast<int>(screenPpiX * 8.27);
    m_height = static_cast<int>(screenPpiY * 11.7);
    m_failed = !m_backend;
}

QPainter* CPdfLibrary::GetCanvas()
{
    if (!IsUsable())
        return nullptr;
    if (!m_begun) {
        // Set before the attempt, so the document is begun at most once; a failed start makes the
        // library unusable for every later call.
        m_begun = true;
        if (!m_backend->Begin(m_width, m_height, m_resolution)) {
            ReportLastError();
            m_failed = true;
            return nullptr;
        }
    }
    QPainter* canvas = m_backend->GetCanvas();
    if (!canvas)
        ReportLastError();
    return canvas;
}

bool CPdfLibrary::AddFirstPage()
{
    if (!IsUsable())
        return false;
    if (m_backend->AddFirstPage())
        return true;
    ReportLastError();
    return false;
}

bool CPdfLibrary::AddPage()
{
    if (!IsUsable())
        return false;
    if (m_backend->AddPage())
        return true;
    ReportLastError();
    return false;
}

void CPdfLibrary::ReportLastError()
{
    if (!m_backend)
        return;
    const int message = PdfErrorMessage(m_backend->LastErrorCode());
    if (message == 0)
        return;
    const CStr text(message);
    if (!text.IsEmpty())
        CUserMessage::LogText(text);
}

bool CPdfLibrary::Save(const std::string& path)
{
    const CStr shown = CStr::FromUtf8(path);
    if (!IsUsable()) {
        CUserMessage::ShowError(CFormat(CStr(kPdfTextNotAvailable)) % CStr(u"PDF writer"));
        return false;
    }
    std::string bytes;
    // A document that was never begun is not passed to the backend to finish, but counts as a
    // failure here.
    if (!m_begun || !m_backend->Finish(bytes)) {
        // The writer's own code goes to the log; the user, who asked for the
        // file, is told it was not written (a log line alone let a Save As
        // look successful with no file behind it).
        ReportLastError();
        CUserMessage::ShowError(CFormat(CStr(kPdfTextFileNotWritten)) % shown % CStr(kPdfTextNotFinished));
        return false;
    }
    std::string error;
    if (!WriteExportFile(path, bytes, &error)) {
        CUserMessage::ShowError(CFormat(CStr(kPdfTextFileNotWritten)) % shown % CStr::FromUtf8(error));
        return false;
    }
    CUserMessage::LogText(CFormat(CStr(kPdfTextSaved)) % shown);
    return true;
}

std::pair<int, int> PdfScreenPixelsPerInch()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return {std::max(1, qRound(screen->logicalDotsPerInchX())),
                    std::max(1, qRound(screen->logicalDotsPerInchY()))};
    return {96, 96};
}

bool ExportOutputRunToPdf(CReportOutputRun& run, const std::string& path, std::unique_ptr<IPdfBackend> backend)
{
    const auto [ppiX, ppiY] = PdfScreenPixelsPerInch();
    CPdfLibrary library(backend ? std::move(backend) : MakeQtPdfBackend(), ppiX, ppiY);
    if (library.IsUsable()) {
        const CPdfLibrary& lib = library;
        // Pages are laid out on a measuring device of the canvas's
        // resolution, the size of the canvas.
        QPainter* first = library.GetCanvas();
        if (first) {
            const CPaintDeviceMetrics metrics(first->device());
            const int total =
                run.Prepare(metrics, SDeviceRect{0, 0, lib.GetCanvasWidth() - 1, lib.GetCanvasHeight() - 1});
            for (int i = 0; i < total; ++i) {
                // Page 0 reuses the canvas taken for measuring, since asking again would start a
                // new page and leave the first one blank.
                QPainter* canvas = i == 0 ? first : library.GetCanvas();
                if (!canvas)
                    continue;
                run.DrawPage(*canvas, metrics, i);
                if (i == 0)
                    library.AddFirstPage();
                else
                    library.AddPage();
            }
        }
    }
    // Reached even when no canvas could be had, so that the user gets the error box from the save.
    return library.Save(path);
}

bool ExportReportsToPdf(CReportModel& model, const std::vector<CStr>& names, const std::string& path,
                        std::unique_ptr<IPdfBackend> backend)
{
    if (names.empty())
        return false;
    CReportOutputRun run(model, names);
    return ExportOutputRunToPdf(run, path, std::move(backend));
}
