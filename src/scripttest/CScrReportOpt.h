#pragma once
// CScrReportOpt: the reports of a script test, the ordered report list that
// says which reports are made from the collected data. A section of the
// script-test sample (1053, or 1622 for the "-067" flavour) and also a file
// of its own, the report-options file ("*.SRO", "*.SRO-067", tag "ROpts").
// The list lives in a segment of the file (CScrSegmentSection).
//
// The report list's record is a 16-bit report count followed by each
// report's kind code and record. The reports belong to the report layer,
// which sits above this library, so the section keeps the list as its
// stored bytes: a file saved without the report layer (a tool, a test)
// loses nothing, and a list written back unchanged is byte for byte the
// one read. The report layer reads and edits the list as items through
// the hooks below (installed by the program's wiring): the count of its
// reports and of the selected ones, the editor on a frame and the modal
// list of check marks.

#include "scripttest/CScrSegmentSection.h"
#include "scripttest/ScrReportRows.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {
class IWindow;
}

class CContainer;
class CExportOptions;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

// What the report layer reads of a stored report list (whole or not at
// all: a list that cannot be read counts no report).
class IScrReportListReader {
public:
    virtual ~IScrReportListReader() = default;
    virtual int CountReports(std::int32_t flavour, const CScrRawRecord& list) const = 0;
    virtual int CountSelected(std::int32_t flavour, const CScrRawRecord& list) const = 0;
    // The listing of the report options below last: a table with the
    // description, then every report's settings in list order (a data
    // report's items, a summary's sub-reports). Gives the new last item.
    virtual CReportDataItemBase* AddListing(std::int32_t flavour, const CStr& description, const CScrRawRecord& list,
                                            CReportTypeData* report, CReportModel* model,
                                            CReportDataItemBase* last) const
    {
        return last;
    }
    // Plain rows as one listing table titled title below last.
    virtual CReportDataItemBase* AddRowsTable(const CStr& title, const ScrReportRows& rows, CReportTypeData* report,
                                              CReportModel* model, CReportDataItemBase* last) const
    {
        return last;
    }
};

class CScrReportOpt : public CScrSegmentSection {
public:
    CScrReportOpt(std::int32_t flavour, CCoordSubset* sample);
    CScrReportOpt(std::int32_t flavour, CFileManager* manager, const CFileSpec& path, std::int32_t access);

    static std::uint16_t TypeForFlavour(std::int32_t flavour);

    bool ReleaseListSegment(CSubsetFile* file) { return ReleaseSegment(file); }
    const CScrRawRecord& GetReportList() const { return static_cast<const CScrRawRecord&>(Content()); }
    CScrRawRecord& GetReportList() { return static_cast<CScrRawRecord&>(Content()); }
    std::uint16_t GetListSegmentId() const { return GetSegmentId(); }
    // The number of reports in the list: as the report layer reads it when
    // installed (0 for a list it cannot read), else the stored count (0 for
    // a list that is too short).
    int GetReportCount() const;
    // The number of reports whose check mark is set; 0 without the report
    // layer, which alone reads the reports' records.
    int GetSelectedReportCount() const;

    // The description and the number of reports.
    void AddReportRows(ScrReportRows& rows) const;
    // The listing (File > Export lists a script-test file's parts): through
    // the report layer, which alone reads the reports; nothing without it.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;
    // Its group on a form: AttachSimpleFields (scripttest_ui/ScrFileCombo.h).

    // The editor on a frame (the report list and its buttons); 0 when none
    // is installed or it could not open.
    int OpenEditor(CContainer* parent) override;
    using EditorOpener = std::function<int(CScrReportOpt& options, CContainer* parent)>;
    static void SetEditorOpener(EditorOpener opener);
    // The modal list of the reports' check marks (parent: a native window
    // or null for the main window); true when the user confirmed. False
    // without an installed dialog.
    bool EditListDialog(ui::IWindow* parent);
    using ListDialogRunner = std::function<bool(CScrReportOpt& options, ui::IWindow* parent)>;
    static void SetListDialogRunner(ListDialogRunner runner);
};

void SetScrReportListReader(const IScrReportListReader* reader);
const IScrReportListReader* GetScrReportListReader();

std::unique_ptr<CCoordSubset> NewScrReportOptionsFile(std::int32_t flavour, const CFileSpec& path,
                                                      std::int32_t access);
