#pragma once
// Sub-reports: optional parts of a report type's output that the user
// switches on or off (one table or one graph of a report), and the owning
// list of a report type's sub-reports, which stores their on/off flags and
// lists them in the options listing.
//
// CBaseReport record (version 1, 3 bytes with the version byte): the on/off
// flag as 2 bytes. Its name is set by the owner ("ERROR" until then).
//
// CBaseReportList record (version 1): count (2 bytes), then per entry an
// empty mark (2 bytes: 1 null, 0 present) and, for a present entry, its
// sub-report record. Only an owning list reads.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CDataContainer.h"
#include "reports/framework/CReportType.h"

class CBaseReport : public CDataContainer, public CReport {
public:
    CBaseReport();
    explicit CBaseReport(const CStr& name);

    // ---- record
    void SetDefaults() override { SetParameter(1); }
    std::uint32_t GetSize() const override { return 3; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // ---- report
    CStr GetClassText() const override { return CStr(u"CBaseReport"); }
    CStr GetName() const override { return m_name; }
    bool HasOptionsEditor() const override { return false; }
    unsigned GetItemCount() const override { return 1; }

    bool IsOn() const { return (GetParameter() & 0xFFFF) != 0; }
    void SetOn(bool on) { SetParameter(on ? 1 : 0); }
    void SetName(const CStr& name) { m_name = name; }

private:
    CStr m_name;
};

class CBaseReportList : public CDataContainer {
public:
    explicit CBaseReportList(std::size_t count = 0, bool owning = true);
    CBaseReportList(const CBaseReportList&) = delete;
    CBaseReportList& operator=(const CBaseReportList&) = delete;
    ~CBaseReportList() override;

    // ---- record
    // Every present sub-report back to on.
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    // A list that does not own its entries reads nothing and fails; the
    // count read sets the size; a failed entry fails the list at once.
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // ---- table
    std::size_t GetCount() const { return m_entries.size(); }
    // Null past the end.
    CBaseReport* GetAt(std::size_t i) const { return i < m_entries.size() ? m_entries[i] : nullptr; }
    // Replaces the entry (deleting the old one when owning); false past the end.
    bool SetAt(std::size_t i, CBaseReport* report);
    bool RemoveAt(std::size_t i);
    void RemoveAll();
    // New entries are null.
    void SetSize(std::size_t n);
    bool IsOwning() const { return m_owning; }
    // Copies the pointers of another list; only a list that does not own.
    bool AssignFrom(const CBaseReportList& other);
    // The factory of the reader: a new sub-report with its defaults.
    virtual std::unique_ptr<CBaseReport> CreateReport() const { return std::make_unique<CBaseReport>(); }

    // The options listing: a label/value table (text 3067, 75 to 775,
    // below lastTable) with one "name:" row per present sub-report, yes or
    // no by its flag; labels shown as the export options' part headings say.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

private:
    void Release(CBaseReport* report);

    std::vector<CBaseReport*> m_entries;
    bool m_owning;
};
