#include "reports/poresize/CPoreColumns.h"

#include "calc/CDFTCalc.h"
#include "foundation/QuantityTypes.h"

namespace {

// The report's own column titles (base units in the text), by kind.
constexpr int kPoreColumnHeadings[10] = {0, 7470, 7421, 7420, 7425, 7422, 7418, 7417, 7424, 7419};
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
    return kind >= 1 && kind <= 9 ? CStr(kPoreColumnHeadings[kind]) : CStr();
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
    if (kind == NPoreCols::kPoreWidth)
        return DPoreWidth::GetStaticFormatter().GetDisplayFormat();
    if (kind >= NPoreCols::kIncrementalVolume && kind <= NPoreCols::kVolumePerLogWidth)
        return DDFTPoreVolume::GetStaticFormatter().GetDisplayFormat();
    return DDFTSurfaceArea::GetStaticFormatter().GetDisplayFormat();
}
