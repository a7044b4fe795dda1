#include "reports/poresize/CPoreColumns.h"

#include "calc/CDFTCalc.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/poresize/UnitSymbols.h"

namespace {

// The report's own column titles, by kind; the width and the distributions
// per width take the user's length unit.
constexpr int kPoreColumnHeadings[10] = {0, 7480, 7421, 7420, 7425, 7422, 7418, 7417, 7424, 7419};
constexpr int kTextNoColumn = 5290;

} // namespace

void CPoreColumns::SetDefaults()
{
    using namespace NPoreCols;
    m_choices = {kPoreWidth, kCumulativeVolume, kIncrementalVolume, kCumulativeArea, kIncrementalArea, kNone};
}

void CPoreColumns::GetChoiceTexts(std::vector<CStr>& texts) const
{
    texts.clear();
    texts.push_back(CStr(kTextNoColumn));
    for (unsigned kind = 1; kind <= 9; ++kind)
        texts.push_back(Heading(kind));
}

unsigned CPoreColumns::CountColumns() const
{
    unsigned n = 0;
    for (std::uint16_t c : m_choices)
        n += c != 0 ? 1 : 0;
    return n;
}

CStr CPoreColumns::Heading(unsigned kind)
{
    if (kind < 1 || kind > 9)
        return CStr();
    switch (kind) {
    case NPoreCols::kPoreWidth: return CStr(FormatFromResource(kPoreColumnHeadings[kind]) % poresym::LengthUnit());
    case NPoreCols::kVolumePerWidth:
        return CStr(FormatFromResource(kPoreColumnHeadings[kind]) % poresym::VolumePerWidthUnit());
    case NPoreCols::kAreaPerWidth:
        return CStr(FormatFromResource(kPoreColumnHeadings[kind]) % poresym::AreaPerWidthUnit());
    default: return CStr(kPoreColumnHeadings[kind]);
    }
}

double CPoreColumns::ToDisplay(unsigned kind, double value)
{
    switch (kind) {
    case NPoreCols::kPoreWidth: return poresym::LengthToDisplay(value);
    case NPoreCols::kVolumePerWidth: return poresym::VolumePerWidthToDisplay(value);
    case NPoreCols::kAreaPerWidth: return poresym::AreaPerWidthToDisplay(value);
    default: return value;
    }
}

void CPoreColumns::FillValues(const CDFTCalc& calc, unsigned kind, CNumVector<double>& out)
{
    out.Clear();
    using namespace NPoreCols;
    switch (kind) {
    case kPoreWidth: calc.GetPoreWidths(out); break;
    case kIncrementalVolume: calc.GetIncrementalPoreVolume(out); break;
    case kCumulativeVolume: calc.GetCumulativePoreVolume(out); break;
    case kVolumePerWidth: calc.GetPoreVolumePerWidth(out); break;
    case kVolumePerLogWidth: calc.GetPoreVolumePerLogWidth(out); break;
    case kIncrementalArea: calc.GetIncrementalArea(out); break;
    case kCumulativeArea: calc.GetCumulativeArea(out); break;
    case kAreaPerWidth: calc.GetAreaPerWidth(out); break;
    case kAreaPerLogWidth: calc.GetAreaPerLogWidth(out); break;
    default: break;
    }
}

SNumberFormat CPoreColumns::NumberFormat(unsigned kind)
{
    if (kind == NPoreCols::kPoreWidth) {
        // The widths keep their resolution in a larger length unit.
        SNumberFormat format = DPoreWidth::GetStaticFormatter().GetDisplayFormat();
        format.digits += poresym::LengthExtraDigits();
        return format;
    }
    if (kind >= NPoreCols::kIncrementalVolume && kind <= NPoreCols::kVolumePerLogWidth)
        return DDFTPoreVolume::GetStaticFormatter().GetDisplayFormat();
    return DDFTSurfaceArea::GetStaticFormatter().GetDisplayFormat();
}
