#pragma once
// CScrRptList: the ordered report list of a script test's report options,
// owning its reports (0 log, 1 data, 2 summary). The check mark of each
// report (its selected flag) chooses what the sample's report run
// generates; the order is the order of the generated reports.
//
// Record, version 1: report count (16 bits), then per report its kind code
// (16 bits) and its record. A list that cannot be read whole (a damaged
// record, a kind code other than 0 to 2) reads as an empty list: a partial
// list would silently generate fewer reports than the user set up.
//
// Edits (the list editor's buttons and its Ctrl+Up/Down keys call the same
// operations): insert at a position, remove, clear, move one place up or
// down, insert copies of another list's reports.

#include "foundation/CDataContainer.h"
#include "scriptreports/CScrRpt.h"

#include <memory>
#include <vector>

class CScrRptList : public CDataContainer {
public:
    // Reports are counted in 16 bits in the record.
    static constexpr std::size_t kMaxReports = 0xFFFF;

    explicit CScrRptList(std::int32_t flavour) : m_flavour(flavour) {}

    void SetDefaults() override { Clear(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }

    std::int32_t GetFlavour() const { return m_flavour; }
    std::size_t GetCount() const { return m_reports.size(); }
    CScrRpt* GetAt(std::size_t i) const { return i < m_reports.size() ? m_reports[i].get() : nullptr; }
    int CountSelected() const;

    // A new report of a kind code for the list's flavour; null for a code
    // outside 0 to 2.
    std::unique_ptr<CScrRpt> NewReport(std::uint16_t kind) const;
    // Inserts at a position from 0 to the count; false (nothing changes)
    // past the end or when the list is full.
    bool InsertAt(std::unique_ptr<CScrRpt> report, std::size_t position);
    void RemoveAt(std::size_t position);
    void Clear() { m_reports.clear(); }
    // Moves report i one place up (towards 0) or down; false when it is
    // already first or last (or not in the list). The new position is i - 1
    // or i + 1.
    bool MoveUp(std::size_t i);
    bool MoveDown(std::size_t i);
    // Copies of every report of the other list, in order, from position on
    // (a position past the end appends); the number inserted.
    std::size_t InsertCopiesFrom(const CScrRptList& other, std::size_t position);

private:
    std::int32_t m_flavour;
    std::vector<std::unique_ptr<CScrRpt>> m_reports;
};
