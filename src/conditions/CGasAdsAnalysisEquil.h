#pragma once
// Equilibration options: how long the analyzer waits for pressure
// equilibrium after each dose. An interval table of one to ten rows (each an
// interval tied to a pressure), the high-pressure equilibration delay and
// the analysis method with the value of its second method. Method 0 is the
// interval table; any other value is the second method (reports and sample
// headers read it the same way).
//
// Stored form (version 3, 109 bytes): u16 row count, ten slots of u16
// interval and double pressure, u16 delay, u16 method, u16 second value.
// Version 2 held one interval, the delay, the method and the value;
// version 1 one interval and the delay.

#include "conditions/CLinkSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/CDataContainer.h"

#include <array>
#include <cstdint>

class CGasAdsAnalysisEquil : public CDataContainer, public CLinkSubsetOptions {
public:
    static constexpr std::uint16_t kMaxRows = 10;
    struct SEquil {
        std::uint16_t interval = 5;
        // Relative pressure, or absolute pressure (mmHg) / 1000 in
        // absolute-pressure mode.
        double pressure = 1.0;
    };

    explicit CGasAdsAnalysisEquil(CCoordSubset* owner) : CLinkSubsetOptions(owner) { SetDefaults(); }
    CGasAdsAnalysisEquil& operator=(const CGasAdsAnalysisEquil& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 109; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 3; }

    std::uint16_t GetRowCount() const { return m_count; }
    std::uint16_t GetInterval(std::uint16_t row) const { return m_rows[row < kMaxRows ? row : 0].interval; }
    double GetPressure(std::uint16_t row) const { return m_rows[row < kMaxRows ? row : 0].pressure; }
    std::uint16_t GetHighPressureDelay() const { return highPressureDelay; }
    void SetSingleInterval(std::uint16_t interval);
    void SetHighPressureDelay(std::uint16_t delay) { highPressureDelay = delay; }
    // Replaces the table; false (nothing changed) for 0 or more than ten rows.
    bool SetRows(const std::array<SEquil, kMaxRows>& rows, std::uint16_t count);
    bool UsesSecondMethod() const { return analysisMethod != 0; }
    const std::array<SEquil, kMaxRows>& GetRows() const { return m_rows; }

    void AddReportTables(SReportTables& out, bool absolute, bool headings) const;

    std::uint16_t highPressureDelay = 600;
    std::uint16_t analysisMethod = 0;
    std::uint16_t secondMethodValue = 10;

private:
    std::uint16_t m_count = 1;
    std::array<SEquil, kMaxRows> m_rows{};
};
