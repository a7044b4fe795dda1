#pragma once
// PDF output: the reports drawn page by page onto A4 canvases at the
// screen's resolution (8.27 by 11.7 inches: 793 by 1123 pixels at 96 pixels
// per inch) and saved as one PDF file.
//
// The writer is a backend behind CPdfLibrary: Qt's PDF writer, built in
// (so the PDF type is always offered), or one a test injects. A table
// maps a writer's error codes to messages for the program log.

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The report records name a member "slots", which Qt defines as a
// keyword: the macro is set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "reports/framework/CReportModel.h"
#pragma pop_macro("slots")

class QPainter;
class CReportOutputRun;

// A PDF writer: pages are drawn on its canvas, each canvas is then taken as
// the first or a further page, and the collected pages are saved.
class IPdfBackend {
public:
    virtual ~IPdfBackend() = default;
    // Starts a document of canvases of width by height pixels at the
    // resolution (pixels per inch); false when it cannot.
    virtual bool Begin(int width, int height, double resolution) = 0;
    // A painter on the canvas of the page to draw (a fresh page after the
    // first); null when no page could be started.
    virtual QPainter* GetCanvas() = 0;
    // The drawn canvas becomes the first page, or is appended as a new
    // page (and a fresh canvas follows); false when it was refused.
    virtual bool AddFirstPage() = 0;
    virtual bool AddPage() = 0;
    // Ends drawing and gives the document's bytes; false when it failed.
    virtual bool Finish(std::string& bytes) = 0;
    // The code of the last failure (0 none).
    virtual int LastErrorCode() const = 0;
};

// The backend of Qt's PDF writer (drawing into memory).
std::unique_ptr<IPdfBackend> MakeQtPdfBackend();

// The message of a writer error code: 0 2980; 101..104 2981..2984;
// 201..202 2985..2986; 301..303 2987..2989; 401..412 2990..3001; 501 3002;
// 999 3003; 0 (nothing to log) for any other code.
int PdfErrorMessage(int code);

class CPdfLibrary {
public:
    // A null backend makes a library that is not usable.
    explicit CPdfLibrary(std::unique_ptr<IPdfBackend> backend, int screenPpiX = 96, int screenPpiY = 96);

    bool IsUsable() const { return m_backend != nullptr && !m_failed; }
    int GetCanvasWidth() const { return m_width; }
    int GetCanvasHeight() const { return m_height; }
    double GetResolution() const { return m_resolution; }

    QPainter* GetCanvas();
    bool AddFirstPage();
    bool AddPage();
    // Writes the document to path through a temporary file renamed over it
    // (a failure leaves the old file and no partial one): success logs
    // message 3004 with the path; a writer that cannot finish the document
    // logs its mapped message and, like a failed file write, shows error
    // box 3069 with the path. Not usable: error box 3005.
    bool Save(const std::string& path);
    // Logs the mapped message of the writer's last error (nothing for an
    // unlisted code).
    void ReportLastError();

private:
    std::unique_ptr<IPdfBackend> m_backend;
    bool m_failed = false;
    bool m_begun = false;
    int m_width = 0;
    int m_height = 0;
    double m_resolution = 96.0;
};

// The resolution of the PDF canvas: the screen's logical pixels per inch
// across and down, 96 by 96 where there is no screen (a job without a
// window system).
std::pair<int, int> PdfScreenPixelsPerInch();

// Writes the named reports (empty: nothing is written, nothing shown) of
// the document as one PDF: every page of every report, the header on each
// page numbered over the whole file. A null backend is Qt's. Answers
// whether the file was written.
bool ExportReportsToPdf(CReportModel& model, const std::vector<CStr>& names, const std::string& path,
                        std::unique_ptr<IPdfBackend> backend = nullptr);
// The same over a prepared output run (its item drawer and options).
bool ExportOutputRunToPdf(CReportOutputRun& run, const std::string& path, std::unique_ptr<IPdfBackend> backend);
