#pragma once
// CPressureData: one row of a pressure table.
//
// The same row serves the target pressure table of the analysis conditions
// (a range of targets: start, increment, end in value 1, with the dose
// increment and equilibration interval to use in it) and the collected point
// table of a sample (one measured point). Values by index: 0 measured
// pressure, 1 relative pressure, 2 quantity dosed, 3 corrected pressure,
// 4 quantity adsorbed, 5 to 9 gas-composition fractions, 10 the residual of
// the composition fit; only 0 to 2 are stored, the collected data derive
// the others after loading.
//
// Report selections: the row keeps the ids of the reports that leave the
// point out (at most 31) as its stored form and, in memory, a selection word
// whose bit n belongs to position n of the owning table's report list. A set
// bit means that report leaves the point out; positions 31 and later have no
// bit. The word is rebuilt from the ids after every read and the ids from
// the word before every write.
//
// Stored form (no version byte of a container; version 5 of its own):
// tag 0xE0, the NaN marker 00 00 00 00 00 00 F8 7F, u16 version 5, values 0
// to 2, u16 minutes, u16 id count n, n u16 ids, u8 marked, range start,
// increment, dose increment (doubles), u16 equilibration interval.
// 66 + 2n bytes.

#include "foundation/CBaseDataContainer.h"
#include "foundation/QuantityTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class CPressureData : public CBaseDataContainer {
public:
    static constexpr int kValueCount = 11;
    static constexpr int kMaxReportIds = 31;

    CPressureData();
    CPressureData(double measured, double relative, double adsorbed, double dosed, std::uint16_t minutes);
    // A copy gets a fresh assignment word (index 0, flag 1).
    CPressureData(const CPressureData& other);
    // Copies every field but the assignment word.
    CPressureData& operator=(const CPressureData& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // The row body followed by one more byte into the marked flag (the point
    // tables of older files).
    bool ReadBodyWithMark(std::istream& is);

    // Index 0 to 9 address values 0 to 9; any other index value 10.
    double& ValueAt(unsigned index) { return m_values[index < 10 ? index : 10]; }
    const double& ValueAtConst(unsigned index) const { return m_values[index < 10 ? index : 10]; }

    bool TestFlag(std::uint16_t n) const { return n < kMaxReportIds && (m_selection >> n) & 1u; }
    void SetFlag(std::uint16_t n, bool on);
    void SetAllFlags(bool on) { m_selection = on ? 0x7FFFFFFFu : 0u; }
    std::uint32_t GetSelectionWord() const { return m_selection; }

    bool IsMarked() const { return m_marked != 0; }
    void SetMarked(bool marked) { m_marked = marked ? 1 : 0; }
    // Bit (assignment index) of the selection word; false for an index of 31
    // or more.
    bool IsAssigned() const;

    // Rebuilds the selection word from the report ids with the list of
    // report ids of the owning table, in list order.
    void FlagsFromReportIds(const std::vector<std::uint16_t>& reportList);
    // Rebuilds the ids from the selection word: each report of the list is
    // added (bit set, position below 31) or removed; ids of reports not in
    // the list stay.
    void FlagsToReportIds(const std::vector<std::uint16_t>& reportList);
    // Adds (when absent and there is room) or removes one id.
    void UpdateReportId(std::uint16_t reportId, bool on);
    std::uint16_t GetReportIdCount() const { return m_idCount; }
    std::uint16_t GetReportId(int i) const { return m_ids[static_cast<std::size_t>(i)]; }

    std::uint16_t GetMinutes() const { return m_minutes; }
    void SetMinutes(std::uint16_t minutes) { m_minutes = minutes; }
    std::uint8_t GetAssignmentIndex() const { return static_cast<std::uint8_t>(m_assignment & 0xFF); }
    std::uint8_t GetAssignmentFlag() const { return static_cast<std::uint8_t>(m_assignment >> 8); }
    void SetAssignmentIndex(std::uint8_t index) { m_assignment = static_cast<std::uint16_t>((m_assignment & 0xFF00) | index); }
    void SetAssignmentFlag(std::uint8_t flag) { m_assignment = static_cast<std::uint16_t>((m_assignment & 0x00FF) | (flag << 8)); }

    // Target-table fields. In an absolute-mode table, value 1, the range
    // start and the increment hold absolute pressures (mmHg) / 1000.
    double rangeStart = 0.0;
    DPressureRel increment{0.0};
    DDoseIncrement doseIncrement{0.0};
    UIEquilibrationInterval interval;

private:
    bool ReadUntagged(std::istream& is);
    bool ReadIds(std::istream& is, std::uint16_t count);

    std::uint16_t m_assignment = 0x0100;
    std::uint16_t m_minutes = 0;
    std::array<double, kValueCount> m_values{};
    std::uint8_t m_marked = 0;
    std::uint16_t m_idCount = 0;
    std::array<std::uint16_t, kMaxReportIds> m_ids{};
    std::uint32_t m_selection = 0;
};
