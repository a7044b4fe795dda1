#pragma once
// CScrReportOptList: the report list of a report-options section read as
// items, for the editors and the counts. The section (a lower library)
// keeps the list as its stored bytes; this reads them into a CScrRptList
// (whole or not at all, see CScrRptList) and writes an edited list back.
//
// Store writes only when the list differs from what was read: reading and
// writing the same list can change its bytes (an older report record comes
// back in the current version), so a list merely looked at, or edited and
// put back as it was, keeps the exact bytes of the file. A list that could
// not be read is shown empty and keeps its bytes until the user changes it.
//
// InstallScrReportListReader gives the section its counts (the program's
// wiring calls it once).

#include "scriptreports/CScrRptList.h"
#include "scripttest/ScrReportRows.h"

#include <string>

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CScrRawRecord;
class CScrRecordSetPool;
class CScrReportOpt;

class CScrReportOptList {
public:
    explicit CScrReportOptList(CScrReportOpt& options);

    CScrReportOpt& GetOptions() const { return m_options; }
    CScrRptList& GetList() { return m_list; }
    const CScrRptList& GetList() const { return m_list; }
    // The stored list could not be read (it is shown empty).
    bool IsUnreadable() const { return m_unreadable; }
    // The table definitions of the sample's script (an empty pool for a
    // report-options file of its own).
    const CScrRecordSetPool& GetTables() const;

    // Writes the list into the section when it differs from what was read
    // (or last stored); true when the section's bytes changed.
    bool Store();
    // Reads the section's list again (after a load of the section).
    void Reload();

private:
    CScrReportOpt& m_options;
    CScrRptList m_list;
    std::string m_readForm; // the list's record as this class writes it, at the last read or store
    bool m_unreadable = false;
};

// The list's record body as the list writes it.
std::string WriteScrRptListBody(const CScrRptList& list);
// Reads a stored list whole; false (list empty) when it cannot be read.
bool ReadScrRptListBody(CScrRptList& list, const CScrRawRecord& stored);

void InstallScrReportListReader();

// The report options' listing below last: a table titled "Report list"
// with the description, then each report's settings in list order.
CReportDataItemBase* AddScrReportListListing(const CStr& description, const CScrRptList& list, CReportTypeData* report,
                                             CReportModel* model, CReportDataItemBase* last);
// Plain (label, value) rows as one listing table below last.
CReportDataItemBase* AddScrRowsListing(const CStr& title, const ScrReportRows& rows, CReportTypeData* report,
                                       CReportModel* model, CReportDataItemBase* last);
