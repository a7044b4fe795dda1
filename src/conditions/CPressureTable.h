#pragma once
// CPressureTable: an ordered table of pressure rows with its pressure mode
// (1 absolute, 0 relative), its report list and, for collected tables, the
// absolute-collection flag.
//
// The analysis conditions keep one as the target pressure table: its rows
// are ranges that ExpandTargets turns into the analysis targets. The
// collected data keep one as the measured point table.
//
// The report list is the list of report ids of the data-reduction report
// types in report-list order; position n owns selection bit n of every row
// (a set bit: that report leaves the point out). The report framework gives
// the list (SetReportList); it is not stored.
//
// Stored form (version 7, after the version byte): u16 row count N, u16 0,
// the default row, N rows, u16 pressure mode, u16 absolute-collection flag.

#include "conditions/CPressureData.h"
#include "datafiles/ReportRows.h"
#include "foundation/CDataContainer.h"
#include "foundation/CKVPoint.h"
#include "foundation/SNumberFormat.h"
#include "gasprops/CMassSpecList.h"

#include <cstdint>
#include <vector>

class CPressureTable : public CDataContainer {
public:
    static constexpr std::uint8_t kVersion = 7;
    // The analysis sends at most this many targets.
    static constexpr std::size_t kMaxTargets = 2000;

    CPressureTable();
    explicit CPressureTable(std::vector<std::uint16_t> reportList);
    CPressureTable(const CPressureTable& other);
    CPressureTable& operator=(const CPressureTable& other) { return Assign(other); }

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return kVersion; }

    // Copies rows (keeping each destination row's assignment word), the
    // assignment, the pressure mode and the report list; the default row
    // stays. Assign clears the absolute-collection flag, AssignAll copies it.
    CPressureTable& Assign(const CPressureTable& other);
    CPressureTable& AssignAll(const CPressureTable& other);

    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(m_rows.size()); }
    // The row, or the default row past the end.
    CPressureData& GetAt(std::uint16_t index) { return index < m_rows.size() ? m_rows[index] : m_default; }
    const CPressureData& GetAt(std::uint16_t index) const { return index < m_rows.size() ? m_rows[index] : m_default; }
    // Appends a row (a copy, with the table's assignment); false when full.
    bool Append(const CPressureData& row);
    bool RemoveAt(std::uint16_t index);
    void Clear() { m_rows.clear(); }
    // Grows with copies of the default row or shrinks.
    std::uint16_t Resize(std::uint16_t count);

    std::uint16_t SetPressureModeIfEmpty(std::uint16_t mode);
    void SetPressureMode(std::uint16_t mode) { m_mode = mode; }
    std::uint16_t GetPressureMode() const { return m_mode; }
    bool IsRelativeMode() const { return m_mode == 0; }
    bool UsesRelativePressures() const { return m_mode == 0; }
    bool IsAbsoluteMode() const { return m_mode != 0; }
    bool IsAbsoluteCollection() const { return m_absoluteCollection != 0; }
    void SetAbsoluteCollection(bool on) { m_absoluteCollection = on ? 1 : 0; }

    void SetAssignment(std::uint16_t index);
    void SetAssignmentFlag(std::uint8_t flag);
    void SetAllSelections(bool on);

    void SetReportList(std::vector<std::uint16_t> reportList) { m_reportList = std::move(reportList); }
    const std::vector<std::uint16_t>& GetReportList() const { return m_reportList; }
    void SelectionsToReportIds() const;

    // One point per row: x the value at the index, y the quantity adsorbed.
    std::vector<CKVPoint> ExtractPoints(unsigned valueIndex) const;

    // The analysis targets of a target table (see the .cpp); lists are
    // emptied first. count gives the number of adsorption points. At most
    // kMaxTargets points are made.
    void ExpandTargets(std::vector<double>& absolute, std::vector<double>& relative, std::vector<double>& dose,
                       std::vector<double>& interval, std::uint16_t& count) const;

    // The target-range table of the conditions report.
    void AddReportTables(SReportTables& out, bool absolute, bool withDosing, bool headings) const;
    // The point table of the collected data; nothing when no column applies.
    void AddPointsReportTable(SReportTables& out, bool alternativeTitle, const SReportExportFlags& flags) const;

    // The table's mass-spectrometer gases (not stored): keeps those the
    // given list holds and adds, from the program's gas table, each gas of
    // the list that the table knows with a positive first intensity.
    void UpdateMassSpecGases(const CMassSpecList& gases);
    const CMassSpecList& GetMassSpecGases() const { return m_gases; }

    static SNumberFormat GetShortNumberFormat() { return {8, 4, SNumberFormat::kFixed}; }
    static SNumberFormat GetLongNumberFormat() { return {11, 9, SNumberFormat::kFixed}; }

    // Older conditions: a table stored at version 1 or below held relative
    // pressures.
    bool ResetModeForOldVersion();
    // Report selections of a freshly imported table from the per-point flag
    // bytes of an older file (form A: bits for BET and Langmuir, t-plot, HK,
    // Dubinin, MP; form B: BET and Langmuir, t-plot, BJH adsorption, BJH
    // desorption, summary). Points without a byte keep no selection.
    void SelectFromLegacyFlagsA(const std::vector<std::uint8_t>& flags);
    void SelectFromLegacyFlagsB(const std::vector<std::uint8_t>& flags);
    // The same from an older point block: single-precision pressures, their
    // Po, a flag byte per point and a summary mode (0, 1 or 2).
    void SelectFromLegacyPoints(const std::vector<float>& pressures, float po, const std::vector<std::uint8_t>& flags,
                                std::uint8_t summaryMode);

private:
    bool ReadBaseBody(std::istream& is);
    bool ReadOldBody(std::istream& is);
    void SelectLegacy(const std::vector<std::uint8_t>& flags, const std::uint16_t (&ids)[3]);
    int PositionOf(std::uint16_t reportId) const;
    void Select(std::size_t row, std::uint16_t reportId);

    CPressureData m_default;
    std::vector<CPressureData> m_rows;
    std::uint16_t m_assignmentIndex = 0;
    std::uint8_t m_assignmentFlag = 1;
    std::uint16_t m_mode = 1;
    std::uint16_t m_absoluteCollection = 0;
    std::vector<std::uint16_t> m_reportList;
    CMassSpecList m_gases;
};
