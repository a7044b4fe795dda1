#pragma once
// CPlotData: the stored plot settings of one report graph: two curve
// switches, automatic x and y ranges, overlay samples, and the fixed ranges
// (minimum and maximum corner, base units) used when an axis is not
// automatic.
//
// Stored form, version 1 (47 bytes with the version byte): five 16-bit
// switches, then the minimum and the maximum point records (18 bytes each).

#include <cstdint>

#include "foundation/CDataContainer.h"
#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"

class CCompositeUnit;
class CReportModel;
class CReportTableData;
class CReportTypeData;

class CPlotData : public CDataContainer {
public:
    CPlotData() = default;
    CPlotData(const CPlotData& other) : CDataContainer(other) { Assign(other); }
    CPlotData& operator=(const CPlotData& other)
    {
        Assign(other);
        return *this;
    }
    ~CPlotData() override = default;

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 11 + 2 * CKVPoint::kRecordSize; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // An options record of the previous program version: x min, x max,
    // y min, y max as 32-bit floats at offsets 2, 6, 10 and 14, the curve
    // choice at 18 (0 both, 1 second only, 2 first only). An axis whose two
    // floats are 0 becomes automatic and keeps its stored range. A record
    // shorter than 19 bytes changes nothing.
    virtual bool ConvertOldPlotOptions(const std::uint8_t* record, std::size_t size);
    void Assign(const CPlotData& other);

    using CDataContainer::AddOptionsTable;
    // The "axis data" table of the settings (75 to 475), placed below the
    // caller's previous table; gives the new table.
    CReportTableData* AddOptionsTable(CReportTypeData* owner, CReportModel& model, CReportTableData** previous,
                                      const CCompositeUnit& xUnit, const CCompositeUnit& yUnit, const CStr& name,
                                      bool showCurveSwitches, bool showOverlays, bool showLabels) const;

    std::int16_t firstPlot = 1;
    std::int16_t secondPlot = 1;
    std::int16_t xAuto = 1;
    std::int16_t yAuto = 1;
    std::int16_t overlays = 0;
    CKVPoint minimum{0.0, 0.0};
    CKVPoint maximum{1.0, 1000.0};
};
