/*
 * Supplies the choices, headings, values and number formats of the pore table's columns, keyed by
 * the kind numbers held in m_choices. A kind goes through Heading for its title, FillValues for
 * the calculated numbers, ToDisplay for the user's unit and NumberFormat for the digits, so a new
 * or renumbered kind has to be carried through them together. Separately, a registration at
 * program start hands over other texts for the same kinds, used in option listings.
 */
#include "reports/poresize/CPoreColumns.h"

#include "calc/CDFTCalc.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/ColumnChoiceReflection.h"
#include "reports/poresize/UnitSymbols.h"

namespace {

// The report's own column titles, by kind; the width and the distributions
// per width take the user's length unit.
constexpr int kPoreColumnHeadings[10] = {0, 7480, 7421, 7420, 7425, 7422, 7418, 7417, 7424, 7419};
constexpr int kTextNoColumn = 5290;

// The kinds as option listings and the audit of secured files name them
// (their own wording, apart from the table's headings).
constexpr int kTextPerLogWidthVolume = 50201, kTextPerWidthArea = 50202, kTextPerLogWidthArea = 50203;

// Helper p composes a text with a describer and calls the result on the spot, so the text is made
// at the time of the call. Kinds outside 0 to 9 fall to text 3433.
CStr PoreColumnListingText(std::int32_t kind)
{
    const auto p = [](int a, const NMeta::LabelFn& b) { return ComposeDescribers2(DescriberFromValue(a), b)(); };
    const auto j = [](int a, int b) { return ComposeDescribers(DescriberFromValue(a), DescriberFromValue(b)); };
    switch (kind) {
    case 0: return CStr(3590);
    case 1: return p(3642, DescriberFromValue(3581));
    case 2: return p(3525, j(3581, 3532));
    case 3: return p(3525, j(3581, 3584));
    case 4: return p(8815, DescriberFromValue(3581));
    case 5: return p(kTextPerLogWidthVolume, DescriberFromValue(3581));
    case 6: return p(3585, j(3581, 3532));
    case 7: return p(3585, j(3581, 3584));
    case 8: return p(kTextPerWidthArea, DescriberFromValue(3581));
    case 9: return p(kTextPerLogWidthArea, DescriberFromValue(3581));
    default: return CStr(3433);
    }
}

// The variable exists for its initializer: the effect needed is the call of RegisterColumnChoices
// during static initialization.
[[maybe_unused]] const bool s_poreColumnsRegistered =
    RegisterColumnChoices<CPoreColumns, CColumnArray<NPoreCols::EPoreCols, 6>>(PoreColumnListingText);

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
    // Texts are pushed in kind order, so a position in the list equals the kind: index 0 is no
    // column, index 4 is kind 4.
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
    // The range check comes before the lookup because kPoreColumnHeadings has ten entries, and a
    // stored kind such as 12 would index past its end.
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
    // Cleared first so that an unknown kind, which reaches no getter, does not leave an earlier
    // column's values in out.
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
        // With nanometres 1 Å shows as 0.1, which gives one extra digit: a width printed as 12.3
        // in Å becomes 1.23 and not 1.2.
        format.digits += poresym::LengthExtraDigits();
        return format;
    }
    // The range test relies on the four volume kinds being numbered 2 to 5 without a gap; the
    // remaining kinds, 0 included, end at the area format.
    if (kind >= NPoreCols::kIncrementalVolume && kind <= NPoreCols::kVolumePerLogWidth)
        return DDFTPoreVolume::GetStaticFormatter().GetDisplayFormat();
    return DDFTSurfaceArea::GetStaticFormatter().GetDisplayFormat();
}
