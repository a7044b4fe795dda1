#pragma once
// An SPC chart slot (report ids 3001 to 3012, subset types 583 to 594): up
// to three graphs, one per chosen variable, each followed by a one-row
// statistics table. A control chart (calculation 1) plots each variable
// against the sample's place in the series or its analysis date (the order,
// NSPC::ESort) with an optional centre line and control limits; a
// regression chart (calculation 0) plots it against a second variable and
// adds the least-squares line.
//
// Section body: calculation, order, x id (u16 each), the x-axis record, the
// three y ids (u16 each), the three y-axis records, the three control-data
// records. Size: 13 plus the seven sub-records.
//
// Title: the list label (form 1) of the first y id that is not 0 (text
// 2324 when all are 0), then ", label" for y2 and y3 when their id is not 0
// and their label differs from the title built so far; a regression chart
// adds " vs. x label"; an instance number n (charts with equal content in
// one options file) adds " n".

#include <array>
#include <cstdint>

#include "reports/framework/CGraphAxisOptions.h"
#include "spc/CSPCControlData.h"
#include "spc/CSPCReport.h"

class CSPCGraphSet : public CSPCReport {
public:
    enum ECalcType : std::uint16_t { kRegression = 0, kControl = 1 };
    static constexpr std::uint16_t kFirstSlot = 583;
    static constexpr std::uint16_t kLastSlot = 594;
    static constexpr std::uint16_t kFirstReportId = 3001;
    static constexpr std::uint16_t kEditorTemplate = 1140;
    // Height of the graphs of a chart together, in layout units.
    static constexpr std::int32_t kGraphsHeight = 650;

    CSPCGraphSet(CBaseDataContainer* parent, std::uint16_t slot);

    // ---- record
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }

    // ---- report type
    std::uint16_t GetReportId() const override
    {
        return static_cast<std::uint16_t>(GetSubsetType() - kFirstSlot + kFirstReportId);
    }
    std::unique_ptr<CReportTypeBase> Clone(CBaseDataContainer* parent) const override;
    std::uint16_t GetEditorTemplateId() const override { return kEditorTemplate; }
    std::uint16_t GetResourceId() const override { return static_cast<std::uint16_t>(GetSubsetType() - 582); }
    CStr GetClassText() const override { return u"CSPCGraphSet"_s; }
    CStr GetName() const override { return GetTitle(); }
    CStr GetItemCaption(unsigned k) const override
    {
        (void)k;
        return GetTitle();
    }
    void DoSPCReport(unsigned k, const CSPCAllData& series, const CSPCSampleList& samples, CReportModel& model,
                     CReportTypeData& report) override;

    CStr GetTitle() const;
    bool IsSameChart(const CSPCGraphSet* other) const;
    void SetInstanceNumber(unsigned n) { m_instance = n; }
    unsigned GetInstanceNumber() const { return m_instance; }
    // The graph height of a chart with n valid graphs: 650 / max(n, 1).
    static std::int32_t GraphHeight(unsigned n) { return kGraphsHeight / static_cast<std::int32_t>(n ? n : 1); }
    // The x-axis title text of an order (0 for an order outside 0 to 4).
    static int OrderAxisText(std::uint16_t order);

    std::uint16_t calculation = kRegression;
    std::uint16_t order = 1;
    std::uint16_t xId = 0;
    CGraphAxisOptions xAxis;
    std::array<std::uint16_t, 3> yIds{};
    std::array<CGraphAxisOptions, 3> yAxes;
    std::array<CSPCControlData, 3> control;

private:
    CStr LabelOf(std::uint16_t id, int form) const;

    unsigned m_instance = 0;
};
