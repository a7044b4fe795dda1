#pragma once
// CGasCollPressTable: the measured points of one sample, one pressure row per
// point in the order the analyzer measured them.
//
// Rows before the adsorption point count form the adsorption branch, the
// rows after them the desorption branch. The top point belongs to both
// branches unless Po was measured over the sample (the Po-on-sample flag):
// then the desorption branch starts after it. Each row's selection word has
// one bit per report of the table's report list; a set bit means that
// report leaves the point out.
//
// Stored form (version 3, after the version byte): the row table's record
// (its own version byte and body), u16 adsorption point count, u16
// pressure-kind word. Bodies of versions 1 and 2 carry one more u16, the
// selection-conversion switch. The Po-on-sample flag is not stored.

#include "collected/CollectedReportOptions.h"
#include "collected/OldCollectedRecords.h"
#include "conditions/CPressureTable.h"
#include "foundation/CDataContainer.h"

#include <cstdint>
#include <vector>

class CGasCollPressTable : public CDataContainer {
public:
    static constexpr std::uint8_t kVersion = 3;

    // reportList: the report ids of the sample document's report list in
    // list order (position n owns selection bit n).
    explicit CGasCollPressTable(std::vector<std::uint16_t> reportList = {});

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return kVersion; }

    // Defaults, then one default row as the only (adsorption) point.
    void ResetToOnePoint();

    // A received point: the table is cut or grown to index + 1 rows; row
    // index gets the measured pressure (also as corrected pressure), the
    // quantity dosed and the elapsed minutes. The adsorption point count
    // grows to index + 1 for an adsorption point and never exceeds the rows.
    void SetPoint(std::uint16_t index, double measured, double dosed, std::uint16_t minutes, bool adsorption);
    // Entered points: all four lists of one length and lastAdsorption below
    // it, else the table stays empty. False when the table stays empty
    // because the lists do not fit together.
    bool SetPoints(const std::vector<double>& measured, const std::vector<double>& relative,
                   const std::vector<double>& adsorbed, const std::vector<double>& dosed,
                   std::uint16_t lastAdsorption);

    // Merges the points of the same table read back from the file (a shared
    // sample saved by two owners): 1 when merged, 0 when the stored table
    // has fewer rows than this one or the counts still differ.
    int MergeFrom(const CGasCollPressTable& stored);
    // The reduced columns of every row (corrected pressure, relative
    // pressure, quantity adsorbed), resized to the row count; gives it.
    std::uint16_t GetReducedColumns(std::vector<double>& corrected, std::vector<double>& relative,
                                    std::vector<double>& adsorbed) const;
    // Copies all 31 selection bits of every row of other.
    void CopySelectionsFrom(const CGasCollPressTable& other);

    // Turns the per-report point selections of tables stored before
    // version 2 (a set bit: the report used the point) into a pressure
    // range per report and leave-out bits (a set bit: the report leaves the
    // point out). Unless forced, runs only for a table read from such a
    // file and not converted since. True when it ran.
    bool InitPointSelections(ICollectedReportOptions& options, bool force);
    // The rows were read from a layout older than version 2 (the oldest
    // collected-data records read the rows themselves and say so here).
    void MarkOlderSelections() { m_olderSelections = true; }
    bool HasOlderSelections() const { return m_olderSelections; }

    // Points of older sample files (see OldCollectedRecords.h). A: the
    // adsorption branch ends at the first point whose pressure and amount
    // both fall. B: the pressures and doses of a reduced table (pressure
    // kind 1, reduced rows). C, D, E: the record's counts; relative pressures
    // (record kind 4, when allowed) times meanPo, pressure kind 0; false
    // without a Po for them.
    bool ImportOldPointsA(const SOldPointRecord& record);
    bool ImportOldPointsB(const SOldDoseRecord& record);
    bool ImportOldPointsC(const SOldPointRecord& record, double meanPo, bool relativeAllowed);

    CPressureTable& Rows() { return m_rows; }
    const CPressureTable& Rows() const { return m_rows; }
    std::uint16_t GetCount() const { return m_rows.GetCount(); }
    CPressureData& GetAt(std::uint16_t index) { return m_rows.GetAt(index); }
    const CPressureData& GetAt(std::uint16_t index) const { return m_rows.GetAt(index); }

    std::uint16_t GetAdsorptionCount() const { return m_adsorptionCount; }
    void SetAdsorptionCount(std::uint16_t count) { m_adsorptionCount = count; }
    bool IsPoOnSample() const { return m_poOnSample != 0; }
    void SetPoOnSample(bool on) { m_poOnSample = on ? 1 : 0; }
    std::uint16_t GetPressureKind() const { return m_pressureKind; }
    void SetPressureKind(std::uint16_t kind) { m_pressureKind = kind; }
    std::uint16_t GetSelectionConversion() const { return m_selectionConversion; }
    void SetSelectionConversion(std::uint16_t value) { m_selectionConversion = value; }
    // Status flags, not stored: the reduction's "every point has its
    // relative pressure" flag, and the flag of older layouts whose rows came
    // reduced. The table holds reduced data when either is set.
    bool IsRelativeComplete() const { return m_relativeComplete != 0; }
    void SetRelativeComplete(bool on) { m_relativeComplete = on ? 1 : 0; }
    void SetReducedRows(bool on) { m_reducedRows = on ? 1 : 0; }
    bool ReportsReducedData() const { return m_relativeComplete != 0 || m_reducedRows != 0; }
    // First row of the desorption branch.
    std::uint16_t GetDesorptionStart() const;

    // Report ids whose branch is the desorption branch.
    static bool IsDesorptionReport(std::uint16_t reportId) { return reportId == 107 || reportId == 121; }
    static constexpr std::uint16_t kSummaryReport = 100;
    static constexpr std::uint16_t kIsothermReport = 102;
    // Upper end of an absolute pressure range (mmHg).
    static constexpr double kAbsoluteRangeEnd = 1000.0;

private:
    CPressureTable m_rows;
    std::uint16_t m_adsorptionCount = 0;
    std::uint8_t m_poOnSample = 0;
    std::uint16_t m_pressureKind = 0;
    std::uint16_t m_selectionConversion = 1;
    std::uint16_t m_relativeComplete = 0;
    std::uint16_t m_reducedRows = 0;
    bool m_olderSelections = false; // not stored
};
