#pragma once
// CScrRptSummaryVar: a named statistic of one recorded table, the
// identifier a summary's formulas use. Kind 0 is a one-variable statistic
// (0 mean .. 6 largest window range) of one recorded variable, computed
// and scaled as the one-variable statistics item does; kind 1 is a
// two-variable statistic (0 slope .. 14 largest |x - y|) of a pair of
// variables, computed and scaled as the two-variable statistics item does.
//
// Record, version 1: table name, name, label (CStr records), decimals and
// show flag (16 bits each), the one-variable choice (version byte, id,
// window minutes, unit), the two-variable choice (version byte, x mode, x
// id, y id, range on, range min, range max, x unit, y unit), kind (32
// bits), copy count (32 bits), one- and two-variable statistic numbers
// (16 bits each). A newer version is refused.

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"

#include <cstdint>
#include <memory>
#include <vector>

class CScrRecordSetPool;

class CScrRptSummaryVar : public CDataContainer {
public:
    enum EStat : std::int32_t { kOneVariable = 0, kTwoVariables = 1 };

    explicit CScrRptSummaryVar(std::int32_t flavour);
    // Copies every setting but the copy count (which starts at 0); name and
    // label get "-Copy" and the source's copy count (see MakeCopyName).
    CScrRptSummaryVar(const CScrRptSummaryVar& other);
    CScrRptSummaryVar& operator=(const CScrRptSummaryVar&) = delete;

    // Counts one more copy of this variable, then gives the copy.
    std::unique_ptr<CScrRptSummaryVar> Duplicate();

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }

    // The unit of the variable's value: kind 0 none for the coefficient of
    // variation, minutes for the duration, else the chosen unit of the
    // variable; kind 1 "y unit/x unit" (minutes for a time axis).
    CStr GetUnitText() const;

    std::int32_t flavour;
    std::int32_t copyCount = 0;
    CStr tableName;
    CStr name;
    CStr label;
    std::uint16_t decimals = 9;
    std::uint16_t show = 0;
    SScr1DSelection oneChoice;
    SScr2DSelection twoChoice;
    std::int32_t kind = kOneVariable;
    std::uint16_t oneStatistic = 0;
    std::uint16_t twoStatistic = 0;
};

using ScrSummaryVariables = std::vector<std::unique_ptr<CScrRptSummaryVar>>;

// text + "-Copy", then the count when it is above 0.
CStr MakeCopyName(const CStr& text, std::int32_t count);
// value in fixed notation with the given decimals ("%.<d>lf"); an empty
// text for more than 9 decimals.
CStr FormatScrFixed(double value, int decimals);
