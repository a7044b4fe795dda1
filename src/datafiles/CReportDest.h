#pragma once
// CReportDest: where a finished report document goes: the screen (a report
// window that stays open), the printer (a number of copies) or a file of a
// chosen type at a chosen path, with the option words the destination
// dialogs bind (report and export check boxes, the export kind).
//
// Defaults come partly from section "private" of the settings file:
// "ReportDestination" (taken only when 0 to 2: screen, printer, file; no
// dialog offers anything else and the dispatch has nothing to do for other
// values) and "ReportFileType" (taken only when 0 to 4; type 6 is set only by
// callers that need it). The dialogs write both keys when accepted; the
// record never writes them itself.
//
// Stored form, version 6: report flag (i16), destination (u16), copies (i16),
// the path record, export flag (i16), file type (u16), export kind (i16).
// Older versions: 0 and 1 hold an unused byte, the destination and the path
// (report flag 0, copies 1); 2 and 4 hold report flag, destination, copies
// and the path; 3 adds one text record after the path, read and dropped;
// 5 adds export flag and file type. Fields a version does not hold keep
// their values.

#include <cstdint>

#include "datafiles/CFileSpec.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

enum EReportDestinationEnum : std::uint16_t {
    kDestScreen = 0,
    kDestPrinter = 1,
    kDestFile = 2,
};

// File types of file output; 5 is not used. Type 6 (tab-separated table
// data) is never offered by a dialog nor read from the settings.
enum EExportFileType : std::uint16_t {
    kFileReport = 0,     // "*.REP"
    kFileSpreadsheet = 1, // "*.XLS"
    kFileXml = 2,        // "*.XML"
    kFilePdf = 3,        // "*.PDF"
    kFileText = 4,       // "*.TXT"
    kFileTableData = 6,  // "*.ECD"
};

// The file pattern of a file type ("*.REP", "*.XLS", "*.XML", "*.PDF",
// "*.TXT"); any other value gives an empty text.
CStr GetReportFileTypePattern(std::uint16_t fileType);
// The resource text naming a file type in the dialogs' list (0 for none).
int GetReportFileTypeTextId(std::uint16_t fileType);

class CReportDest : public CDataContainer {
public:
    CReportDest();
    // A fresh container part (no snapshots, version byte 0) with the seven
    // fields of the other; the path is copied by its full text.
    CReportDest(const CReportDest& other);
    // Copies the seven fields only (the path by its full text). Editors keep
    // a copy made this way and assign it back when the user cancels.
    CReportDest& operator=(const CReportDest& other);
    ~CReportDest() override = default;

    void SetDefaults() override;
    bool Read(std::istream& is) override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 6; }

    std::int16_t GetReportFlag() const { return m_reportFlag; }
    void SetReportFlag(std::int16_t value) { m_reportFlag = value; }
    std::int16_t GetExportFlag() const { return m_exportFlag; }
    void SetExportFlag(std::int16_t value) { m_exportFlag = value; }
    std::uint16_t GetDestination() const { return m_destination; }
    void SetDestination(std::uint16_t value) { m_destination = value; }
    std::int16_t GetCopies() const { return m_copies; }
    void SetCopies(std::int16_t value) { m_copies = value; }
    std::uint16_t GetFileType() const { return m_fileType; }
    void SetFileType(std::uint16_t value) { m_fileType = value; }
    std::int16_t GetExportKind() const { return m_exportKind; }
    void SetExportKind(std::int16_t value) { m_exportKind = value; }

    const CFileSpec& GetFileSpec() const { return m_path; }
    void SetFileSpec(const CFileSpec& path) { m_path.Assign(path.GetFullPath()); }
    // The text is read as a path.
    void SetPath(const CStr& path) { m_path.Assign(path); }
    CStr GetPath() const { return m_path.GetFullPath(); }

    // The members themselves, for the editors' field bindings.
    std::int16_t& ReportFlagRef() { return m_reportFlag; }
    std::int16_t& ExportFlagRef() { return m_exportFlag; }
    std::uint16_t& DestinationRef() { return m_destination; }
    std::int16_t& CopiesRef() { return m_copies; }
    std::uint16_t& FileTypeRef() { return m_fileType; }
    std::int16_t& ExportKindRef() { return m_exportKind; }
    CFileSpec& FileSpecRef() { return m_path; }

private:
    void CopyFields(const CReportDest& other);

    std::int16_t m_reportFlag = 0;
    std::int16_t m_exportFlag = 0;
    std::uint16_t m_destination = kDestScreen;
    CFileSpec m_path;
    std::int16_t m_copies = 1;
    std::uint16_t m_fileType = kFilePdf;
    std::int16_t m_exportKind = 0;
};

// A destination fixed to the screen; the file type and path pattern still
// follow the settings.
class CPreviewDest : public CReportDest {
public:
    CPreviewDest() { SetDestination(kDestScreen); }
};
