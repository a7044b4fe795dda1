#pragma once
// The one entry through which a finished report document reaches its
// destination (SendReportToDestination): a report window is opened on the
// document and, by the destination (CReportDest), left on the screen,
// printed the set number of copies, or saved in the chosen file type; after
// printer or file output the window closes itself.
//
// The report window is reached through IReportViewer, so the dispatch runs
// headless. Until the report viewer exists, CStandInReportViewer stands in:
// it keeps the document, counts what it prints and writes "*.REP" files and
// report XML itself; spreadsheet, PDF, text and table-data files answer
// "not available" (message 3068).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

class CReportDest;
class CReportModel;

// A report window on one document.
class IReportViewer {
public:
    virtual ~IReportViewer() = default;
    // Creates the window on the shared document for the destination value
    // (its title: text 3067 when the destination is not the screen, else the
    // document's title); false when no window could be made, and nothing is
    // delivered.
    virtual bool Open(std::shared_ptr<CReportModel> document, std::uint16_t destination,
                      std::int32_t fileGroup) = 0;
    // Screen: brings the window to the top without moving it; the save path
    // is what the viewer's own Save As proposes.
    virtual void Show(const CStr& savePath) = 0;
    // Prints the whole document once on the default printer, no dialog.
    virtual void PrintAll() = 0;
    // Writes the document in the format chosen by the path's extension;
    // reports its own failures and answers whether the file was written.
    virtual bool SaveReportsAs(const CFileSpec& path) = 0;
    // Closes the window once the current message has been handled.
    virtual void PostClose() = 0;
    // The document changed in place (a live run added records to its
    // items): the window lays out and redraws the report it shows, keeping
    // which report that is and where it is scrolled.
    virtual void Refill() = 0;
};

using FReportViewerFactory = std::function<std::unique_ptr<IReportViewer>()>;
// The factory of report windows; empty (the default) gives the stand-in.
void SetReportViewerFactory(FReportViewerFactory factory);

// The path file output writes to: the destination's target path, with a
// base name holding "*" completed from the source: the text before the first
// "*" followed by the source's base name (the text after the "*" is
// dropped). The extension is the target's; the dispatch then sets the file
// type's. A target without a folder (a destination's default, "*.PDF")
// takes the source's folder. The completed name never holds a wildcard, a folder separator or
// leading dots: those are left out of both parts, and when nothing is left
// the fallback name (the document's title, likewise cleaned) stands in,
// else text 3067.
CFileSpec ComposeReportOutputPath(const CReportDest& destination, const CFileSpec* source,
                                  const CStr& fallbackName = CStr());

// The extension pattern of file output by file type: 0 "*.REP", 1 "*.XLS",
// 2 "*.XML", 3 "*.PDF", 4 "*.TXT", 6 "*.ECD"; empty for any other (the path
// keeps its own extension).
CStr GetDispatchFileTypePattern(std::uint16_t fileType);

// The file a file destination writes for the source: the composed path with
// the file type's extension (what SendReportToDestination writes).
CFileSpec ReportOutputFile(const CReportDest& destination, const CFileSpec* source, const CStr& fallbackName = CStr());

// Delivers the document. A destination value other than printer (1) or file
// (2) shows the window on the screen: a destination value the dialogs do not
// offer must not make the report vanish. The returned window is null when
// none could be opened; for printer and file output it has already been
// told to close.
std::shared_ptr<IReportViewer> SendReportToDestination(std::shared_ptr<CReportModel> document,
                                                       const CReportDest& destination, const CFileSpec* source,
                                                       std::int32_t fileGroup);

// The stand-in report window: no window at all, what it was asked is kept
// for whoever inspects it (tests, the headless program).
class CStandInReportViewer : public IReportViewer {
public:
    bool Open(std::shared_ptr<CReportModel> document, std::uint16_t destination, std::int32_t fileGroup) override;
    void Show(const CStr& savePath) override;
    void PrintAll() override { ++m_printed; }
    bool SaveReportsAs(const CFileSpec& path) override;
    void PostClose() override { m_closed = true; }
    void Refill() override { ++m_refills; }

    const std::shared_ptr<CReportModel>& GetDocument() const { return m_document; }
    int GetRefillCount() const { return m_refills; }
    const CStr& GetTitle() const { return m_title; }
    const CStr& GetSavePath() const { return m_savePath; }
    int GetPrintedCopies() const { return m_printed; }
    bool IsShown() const { return m_shown; }
    bool IsClosed() const { return m_closed; }
    const std::vector<CStr>& GetSavedPaths() const { return m_saved; }

private:
    std::shared_ptr<CReportModel> m_document;
    CStr m_title;
    CStr m_savePath;
    std::vector<CStr> m_saved;
    int m_printed = 0;
    int m_refills = 0;
    bool m_shown = false;
    bool m_closed = false;
};

// Writes the document as a "*.REP" file or as report XML (by the path's
// extension, ".REP" or ".XML", any case) through a temporary file renamed
// over the target; false (with the reason in error) for any other extension
// or a failed write.
bool WriteReportDocumentFile(const CReportModel& document, const CFileSpec& path, CStr* error = nullptr);
