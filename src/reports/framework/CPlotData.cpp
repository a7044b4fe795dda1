#include "reports/framework/CPlotData.h"

#include <cstring>

#include "foundation/BinaryIO.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

void CPlotData::SetDefaults()
{
    firstPlot = secondPlot = xAuto = yAuto = 1;
    overlays = 0;
    minimum = CKVPoint(0.0, 0.0);
    maximum = CKVPoint(1.0, 1000.0);
}

void CPlotData::Assign(const CPlotData& other)
{
    if (this == &other)
        return;
    CDataContainer::Assign(other);
    firstPlot = other.firstPlot;
    secondPlot = other.secondPlot;
    xAuto = other.xAuto;
    yAuto = other.yAuto;
    overlays = other.overlays;
    minimum.CopyValues(other.minimum);
    maximum.CopyValues(other.maximum);
}

bool CPlotData::ReadBody(std::istream& is)
{
    firstPlot = bin::Read<std::int16_t>(is);
    secondPlot = bin::Read<std::int16_t>(is);
    xAuto = bin::Read<std::int16_t>(is);
    yAuto = bin::Read<std::int16_t>(is);
    overlays = bin::Read<std::int16_t>(is);
    minimum.Read(is);
    maximum.Read(is);
    return static_cast<bool>(is);
}

bool CPlotData::WriteBody(std::ostream& os) const
{
    bin::Write(os, firstPlot);
    bin::Write(os, secondPlot);
    bin::Write(os, xAuto);
    bin::Write(os, yAuto);
    bin::Write(os, overlays);
    minimum.Write(os);
    maximum.Write(os);
    return static_cast<bool>(os);
}

bool CPlotData::ConvertOldPlotOptions(const std::uint8_t* record, std::size_t size)
{
    if (!record || size < 19)
        return false;
    float f[4];
    std::memcpy(f, record + 2, sizeof f);
    const std::uint8_t choice = record[18];
    firstPlot = (choice == 0 || choice == 2) ? 1 : 0;
    secondPlot = (choice == 0 || choice == 1) ? 1 : 0;
    xAuto = (f[0] == 0.0f && f[1] == 0.0f) ? 1 : 0;
    yAuto = (f[2] == 0.0f && f[3] == 0.0f) ? 1 : 0;
    if (!xAuto) {
        minimum.x = f[0];
        maximum.x = f[1];
    }
    if (!yAuto) {
        minimum.y = f[2];
        maximum.y = f[3];
    }
    return true;
}

CReportTableData* CPlotData::AddOptionsTable(CReportTypeData* owner, CReportModel& model, CReportTableData** previous,
                                             const CCompositeUnit& xUnit, const CCompositeUnit& yUnit,
                                             const CStr& name, bool showCurveSwitches, bool showOverlays,
                                             bool showLabels) const
{
    CReportTableData* local = nullptr;
    CReportTableData** chain = previous ? previous : &local;
    CReportOptionsTable table(showLabels, owner, chain, name + u" axis data", 75, 475, model);
    if (showCurveSwitches) {
        table.AddYesNoRow(1905u, firstPlot != 0);
        table.AddYesNoRow(1906u, secondPlot != 0);
    }
    if (showOverlays)
        table.AddYesNoRow(1909u, overlays != 0);
    table.AddYesNoRow(1907u, xAuto != 0);
    if (!xAuto)
        AddRangeRow(table, CStr(showLabels ? 1910 : 1926), DGeneric1(xUnit.ToDisplay(minimum.x)),
                    DGeneric1(xUnit.ToDisplay(maximum.x)), xUnit.GetText().GetWide());
    table.AddYesNoRow(1908u, yAuto != 0);
    if (!yAuto)
        AddRangeRow(table, CStr(showLabels ? 1911 : 1926), DGeneric1(yUnit.ToDisplay(minimum.y)),
                    DGeneric1(yUnit.ToDisplay(maximum.y)), yUnit.GetText().GetWide());
    return table.GetTable();
}
