#pragma once
// Dosing options: how gas is dosed when the analysis conditions collect by
// dosing rather than by the target pressure table. An ordered list of at
// most ten entries, each tied to a relative pressure (rising, then possibly
// falling: the adsorption and desorption legs) and dosing either a fixed gas
// increment or a unitless amount, plus the range dosing group.
//
// In absolute-pressure mode an entry's pressure field holds the absolute
// pressure in mmHg divided by 1000; lists and reports show it as an
// absolute pressure (1000 x the field) whatever the dose type.
//
// Stored form (version 2): u16 count (at most 10), the entries' records,
// u16 range dosing flag, range dose, range minimum, range maximum (doubles);
// 29 + 27 x count bytes. Version 1 ends after the entries.

#include "conditions/CLinkSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/CDataContainer.h"
#include "foundation/QuantityTypes.h"

#include <array>
#include <cstdint>
#include <memory>

class CGasAdsDoseOptEntry : public CDataContainer {
public:
    enum EnumDoseType : std::uint16_t { kByIncrement = 0, kByAmount = 1 };

    CGasAdsDoseOptEntry() { SetDefaults(); }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 27; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    DPressureRel GetRelativePressure() const { return relativePressure; }
    DDoseIncrement GetDoseIncrement() const { return doseIncrement; }
    // The line of the editor's list.
    CStr GetText(bool absolute) const;
    // The pressure as shown: relative, or absolute (1000 x the field).
    CStr GetPressureText(bool absolute, bool edit) const;

    DPressureRel relativePressure;
    DDoseIncrement doseIncrement;
    double doseAmount = 10.0;
    std::uint16_t doseType = kByIncrement;
};

class CGasAdsDoseOpt : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr std::uint16_t kMaxEntries = 10;

    explicit CGasAdsDoseOpt(CCoordSubset* owner);
    CGasAdsDoseOpt(const CGasAdsDoseOpt&) = delete;
    CGasAdsDoseOpt& operator=(const CGasAdsDoseOpt& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 29u + 27u * m_count; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    std::uint16_t GetEntryCount() const { return m_count; }
    CGasAdsDoseOptEntry& GetEntry(std::uint16_t index) { return *m_entries[index]; }
    const CGasAdsDoseOptEntry& GetEntry(std::uint16_t index) const { return *m_entries[index]; }
    // Length of the leading run of entries whose pressures do not fall.
    std::uint16_t GetAdsorptionEntryCount() const;
    void ClearEntries();
    bool RemoveEntry(std::uint16_t index);
    // Takes the entry; false (entry dropped) when the list is full or the
    // index is past the end.
    bool InsertEntry(std::unique_ptr<CGasAdsDoseOptEntry> entry, std::uint16_t index);

    void AddReportTables(SReportTables& out, bool absolute, bool headings) const;

    std::uint16_t rangeDosing = 0;
    DLowPressDose rangeDose{0.01};
    double rangeMinimum = 0.0;
    double rangeMaximum = 999.0;
    // The fixed-dose fields of the second editor form; not stored.
    std::uint16_t lowPressureDoseSwitch = 0;
    std::uint16_t volumeIncrementSwitch = 0;
    double lowPressureDose = 0.01;
    double maxVolumeIncrement = 25.0;
    double absoluteTolerance = 5.0;
    double relativeTolerance = 5.0;

private:
    std::uint16_t m_count = 0;
    std::array<std::unique_ptr<CGasAdsDoseOptEntry>, kMaxEntries> m_entries;
};
