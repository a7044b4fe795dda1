#pragma once
// One pass/fail check of the summary report: which summary value (0 to 30)
// it tests, an optional minimum and maximum in the value's own format, and
// the texts printed when a limit is violated.
//
// Stored form, version 2 (after the version byte): enabled, tested value,
// minimum on, maximum on (16-bit each), adsorption and desorption pressure,
// minimum, maximum (doubles, base units), maximum text, minimum text (text
// records). Version 1 holds the texts as 80 narrow characters each.

#include <cstdint>

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"
#include "foundation/TFormattedNumeric.h"

class CReportOptionsTable;

class CSummaryPassFail : public CDataContainer {
public:
    // The summary values 0 to 30 (single-point area 0 ... Dollimore-Heal
    // desorption average width 30).
    enum EPassFailType : std::int16_t { kFirstValue = 0, kLastValue = 30 };
    static constexpr std::uint8_t kVersion = 2;
    static constexpr int kLegacyTextLength = 80;

    CSummaryPassFail();

    void SetDefaults() override;
    std::uint8_t GetVersion() const override { return kVersion; }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // The format of the limits of a tested value (surface area, pore
    // volume, pore width, particle size, monolayer capacity; a generic
    // number outside 0 to 30).
    static const TFormatter<double>& GetLimitFormat(int value);
    // Both limits take the format of the value with its default.
    void ResetLimits(int value);
    // The value's group text followed by its own label.
    CStr GetLabel() const;

    std::int16_t enabled = 0;
    std::int16_t value = 0;
    std::int16_t minimumOn = 0;
    std::int16_t maximumOn = 0;
    double adsorptionPressure = 0.3;
    double desorptionPressure = 0.3;
    TFormattedNumeric<double> minimum;
    TFormattedNumeric<double> maximum;
    CStr minimumText;
    CStr maximumText;
};

// The value a check judges, as the summary obtained it: not available when
// its source report type is absent, was not initialised or has no valid
// result. labelSuffix is appended to the check's label (the relative
// pressure a total pore volume was taken at).
struct SPassFailValue {
    bool available = false;
    double value = 0.0;
    CStr labelSuffix;
};

// Writes the rows of one check into the checks table: passed (6167), the
// failed limit with the shortfall or excess (6165, 6166) followed by the
// limit's text or a blank row, no limits (6164), or, for a value that is
// not available (or not a finite number) while a limit is on, a row of its
// own (6168): a missing value is never judged as passing.
void AddPassFailRows(CReportOptionsTable& table, const CSummaryPassFail& check, const SPassFailValue& value);
