/*
 * Keeps the options of a plot with up to two curves: which are shown, whether overlays are drawn,
 * and for each axis an automatic flag with a fixed range. The values come from the defaults, the
 * current stream form or an older fixed-layout record turned into the same fields. AddOptionsTable
 * lists them in a report, converting the bounds to the chosen units and picking enough decimals to
 * tell them apart. A second, separate listing goes through the type registration at the end, where
 * switches and corners are addressed by index.
 */
#include "reports/framework/CPlotData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/BinaryIO.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CFormat.h"
#include "foundation/TFormatter.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

void CPlotData::SetDefaults()
{
    firstPlot = secondPlot = xAuto = yAuto = 1;
    overlays = 0;
    // These ranges, 0 to 1 in x and 0 to 1000 in y, are not listed until the matching automatic
    // flag is cleared.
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
    // Values go straight into the fields in WriteBody's order and the stream is checked once at
    // the end, so a false result does not mean the object is unchanged.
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
    // The record needs 19 bytes: two that are skipped, four floats in bytes 2 to 17, and the curve
    // choice in byte 18.
    if (!record || size < 19)
        return false;
    float f[4];
    // Copied bytewise because offset 2 need not be aligned for a float. The order is x low, x
    // high, y low, y high.
    std::memcpy(f, record + 2, sizeof f);
    const std::uint8_t choice = record[18];
    // Choice 0 shows both curves, 1 only the second, 2 only the first, and any other value
    // neither.
    firstPlot = (choice == 0 || choice == 2) ? 1 : 0;
    secondPlot = (choice == 0 || choice == 1) ? 1 : 0;
    // A range of 0 to 0 stands for automatic. Floats 0.05, 0.3, 0, 0 give a fixed x axis and an
    // automatic y axis; the automatic axis keeps the bounds it already had, and overlays is not
    // touched either.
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

namespace {

// The fewest decimals (1 to 10) that show a bound to six significant
// digits: one decimal would list a relative-pressure range of 0.05 to 0.3
// as 0.1 to 0.3, and a logarithmic range from 1e-5 as starting at 0.0.
int BoundDecimals(double value)
{
    // Without this exit an infinity or NaN would fail each comparison below and come out with ten
    // decimals.
    if (!std::isfinite(value) || value == 0.0)
        return 1;
    for (int decimals = 1; decimals < 10; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        // The tolerance is relative, so it absorbs float rounding from old records: 0.05 stored as
        // a float is about 0.0500000007. One decimal gives 0.1 and misses; two give 0.05, off by
        // under 1e-9 against an allowed 5e-8, so 2 is returned.
        if (std::fabs(std::round(value * scale) / scale - value) <= 1e-6 * std::fabs(value))
            return decimals;
    }
    return 10;
}

// "low to high unit", both bounds with the decimals the finer one needs.
void AddBoundsRow(CReportOptionsTable& table, const CStr& label, double low, double high, const CStr& unit)
{
    // For 0.05 and 0.3 the needs are 2 and 1, so both bounds are formatted with 2.
    const TFormatter<double>& f = FixedDigitsFormatter(std::max(BoundDecimals(low), BoundDecimals(high)));
    table.AddRow(label, (FormatFromText(u"%s to %s %s") % f.FormatDisplay(low) % f.FormatDisplay(high) % unit).Str());
}

// The unit a range is listed in. A logarithmic axis has no unit text of
// its own (its numbers are logarithms), yet they are logarithms of values
// in the chosen unit: "log(kPa)" says which, where a bare range would read
// as a number without a unit.
CStr ListedUnitText(const CCompositeUnit& unit)
{
    CStr text = unit.GetText();
    // A unit with text of its own is done here. The size test also guards the front() call below,
    // which needs a category to exist.
    if (!text.IsEmpty() || unit.GetCategories().size() != 1)
        return text;
    const struct {
        const CUnitCategory* logarithm;
        const CUnitCategory* of;
        int form;
    } logarithms[] = {{&units::GasPressure_Log, &units::GasPressure, 52210},
                      {&units::GasAdsorbed_Log, &units::GasAdsorbed, 52210},
                      {&units::GasPressure_Ln, &units::GasPressure, 52211}};
    for (const auto& l : logarithms)
        if (unit.GetCategories().front() == l.logarithm)
            return (FormatFromResource(l.form) % CCompositeUnit::FromCategory(*l.of).GetText()).Str();
    return text;
}

} // namespace

CReportTableData* CPlotData::AddOptionsTable(CReportTypeData* owner, CReportModel& model, CReportTableData** previous,
                                             const CCompositeUnit& xUnit, const CCompositeUnit& yUnit,
                                             const CStr& name, bool showCurveSwitches, bool showOverlays,
                                             bool showLabels) const
{
    // Stands in for the caller's chain when none is passed. It is declared before the table so
    // that it outlives it.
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
    // Bounds are listed only for a fixed axis. ToDisplay turns the stored numbers into the unit
    // whose text ends the row, so value and unit must come from the same xUnit.
    if (!xAuto)
        AddBoundsRow(table, CStr(showLabels ? 1910 : 1926), xUnit.ToDisplay(minimum.x), xUnit.ToDisplay(maximum.x),
                     ListedUnitText(xUnit));
    table.AddYesNoRow(1908u, yAuto != 0);
    if (!yAuto)
        AddBoundsRow(table, CStr(showLabels ? 1911 : 1926), yUnit.ToDisplay(minimum.y), yUnit.ToDisplay(maximum.y),
                     ListedUnitText(yUnit));
    return table.GetTable();
}

#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace {

const CPlotData* Plot(const void* o) { return static_cast<const CPlotData*>(o); }

CStr SwitchName(std::size_t i)
{
    // The index must follow the order of the fields array in the registration below; a new switch
    // needs a place in both and a higher count there.
    switch (i) {
    case 0: return CStr(3572);
    case 1: return CStr(3524);
    case 2: return ComposeDescribers([] { return CStr(u"X"_s); }, DescriberFromValue(3573))();
    case 3: return ComposeDescribers([] { return CStr(u"Y"_s); }, DescriberFromValue(3573))();
    case 4: return CStr(3559);
    default: return CStr(3433);
    }
}

CStr CornerName(std::size_t i) { return CStr(i == 0 ? 3574 : i == 1 ? 3575 : 3433); }

// The five switches as one array of flags (text 3561) and the two corners
// as one array of points (text 3571); the class is text 3569.
[[maybe_unused]] const bool s_plotDataRegistered = NMeta::RegisterType(
    typeid(CPlotData),
    NMeta::MakeStructDesc(
        DescriberFromValue(3569),
        {
            NMeta::MakeMemberEntry(
                NMeta::MemberAccessor{}, DescriberFromValue(3561),
                [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                    const NMeta::ElementAccessor at = [](const void* o, std::size_t i) -> const void* {
                        const CPlotData* p = Plot(o);
                        // Position decides the label: element 2 is xAuto and SwitchName(2) is the
                        // X text. The bound of 5 here and the count passed to SerializeStructArray
                        // have to agree with this array.
                        const std::int16_t* fields[] = {&p->firstPlot, &p->secondPlot, &p->xAuto, &p->yAuto,
                                                        &p->overlays};
                        return i < 5 ? fields[i] : nullptr;
                    };
                    return NMeta::SerializeStructArray(5, at, NMeta::MakeFlagSerializer<std::int16_t>(), SwitchName,
                                                       desc, parent);
                }),
            NMeta::MakeMemberEntry(
                NMeta::MemberAccessor{}, DescriberFromValue(3571),
                [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                    const NMeta::ElementAccessor at = [](const void* o, std::size_t i) -> const void* {
                        return i == 0 ? &Plot(o)->minimum : i == 1 ? &Plot(o)->maximum : nullptr;
                    };
                    // Each corner is listed as a nested value under typeid(CKVPoint), so the
                    // layout of a point comes from that type's own description.
                    const NMeta::Serializer point = [](const NMeta::SMemberDesc& d,
                                                       NMeta::STypeValue& p) -> NMeta::STypeValue& {
                        return NMeta::SerializeNested(typeid(CKVPoint), d.data, NMeta::ENestForm::Value, d, p);
                    };
                    return NMeta::SerializeStructArray(2, at, point, CornerName, desc, parent);
                }),
        }));

} // namespace
