// The summary's settings as others see them: the labels of its values, its
// member tables (and those of its checks), the options listing, the
// selection by report type, the single-point accessors, the conversion of
// older records and the single-point table of the isotherm editor.

#include <initializer_list>
#include <istream>
#include <type_traits>
#include <utility>
#include <vector>

#include "datafiles/CExportOptions.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/OptionFieldList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/COldSummaryReportConverter.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/SurfaceAreaReflection.h"

namespace {

// A label "H (I)": H is one text or two joined by ", ", I up to three texts
// joined by ", " (0: none).
struct SSummaryLabelParts {
    // Text numbers, not strings; head1 is 0 when the head is a single text.
    int head0, head1;
    // Filled from the left: an inner0 of 0 drops the whole parenthesis, and an inner2 without an
    // inner1 is ignored.
    int inner0, inner1, inner2;
};

// Builds the label from the inside out. {3525, 3581, 8786, 8765, 3604} gives text 3525, a comma
// and text 3581 as the head, then texts 8786, 8765 and 3604, separated by commas, in parentheses.
NMeta::LabelFn SummaryLabelOf(const SSummaryLabelParts& p)
{
    NMeta::LabelFn head = DescriberFromValue(p.head0);
    if (p.head1)
        head = ComposeDescribers(head, DescriberFromValue(p.head1));
    // Without this return a label of one text, such as value 15 with {8796, 0, 0, 0, 0}, would get
    // a parenthesis made from text number 0.
    if (!p.inner0)
        return head;
    NMeta::LabelFn inner = DescriberFromValue(p.inner0);
    if (p.inner1 && p.inner2)
        inner = DescriberJoin3(inner, DescriberFromValue(p.inner1), DescriberFromValue(p.inner2));
    else if (p.inner1)
        inner = ComposeDescribers(inner, DescriberFromValue(p.inner1));
    return ComposeDescribers2(head, inner);
}

// Indexed by the summary value itself, so the 31 rows must stay in value order: row 7 labels value
// 7. A new value needs its row here, a higher kValueCount and a higher upper bound in
// SummaryItemLabel.
constexpr SSummaryLabelParts kSummaryLabels[] = {
    {3627, 0, 8785, 8794, 0},       {3627, 0, 8785, 8795, 0},
    {3627, 0, 8787, 0, 0},          {3627, 0, 8788, 8798, 0},
    {3627, 0, 8788, 3603, 0},       {3627, 0, 8786, 8765, 3584},
    {3627, 0, 8786, 8784, 3584},    {3525, 3581, 8786, 8765, 3604},
    {3525, 3581, 8786, 8784, 3604}, {3525, 3581, 8788, 8798, 0},
    {3525, 3581, 8786, 8765, 3584}, {3525, 3581, 8786, 8784, 3584},
    {3642, 3581, 3591, 0, 0},       {3642, 3581, 8786, 8765, 3591},
    {3642, 3581, 8786, 8784, 3591}, {8796, 0, 0, 0, 0},
    {3627, 0, 8789, 8798, 0},       {3525, 3581, 8789, 8798, 0},
    {3627, 0, 8790, 8798, 0},       {8797, 0, 8790, 0, 0},
    {3627, 0, 8792, 3584, 0},       {3525, 3581, 8792, 3584, 0},
    {3605, 3581, 8792, 0, 0},       {3525, 3581, 8793, 3550, 0},
    {3557, 3581, 8793, 3606, 0},    {3627, 0, 8791, 8765, 3584},
    {3627, 0, 8791, 8784, 3584},    {3525, 3581, 8791, 8765, 3584},
    {3525, 3581, 8791, 8784, 3584}, {3642, 3581, 8791, 8765, 3591},
    {3642, 3581, 8791, 8784, 3591},
};

// Turns a check's stored value number into text for its member table. The second pair of
// parentheses calls the label function that SummaryItemLabel returns.
CStr SummaryCheckValueText(std::int32_t v) { return SummaryItemLabel(v)(); }

NMeta::Serializer SummaryFlag() { return NMeta::MakeFlagSerializer<std::int16_t>(); }

// Yes/No texts of a flag row.
unsigned SummaryOnOffText(bool on) { return on ? 1480u : 1481u; }

} // namespace

NMeta::LabelFn SummaryItemLabel(int value)
{
    // Keeps the index inside kSummaryLabels. The number can come from a check's value member
    // through SummaryCheckValueText, so it is not limited to the constants used in this code.
    if (value < 0 || value > 30)
        return DescriberFromValue(3433);
    return SummaryLabelOf(kSummaryLabels[value]);
}

// ---------------------------------------------------------------- stored fields and member tables

namespace {

// One plain function for each value: labelOf takes a function without arguments, so the value
// number has to travel as a template argument.
template <int V>
NMeta::LabelFn ValueLabel()
{
    return SummaryItemLabel(V);
}

} // namespace

// The order of the Add calls is the byte order of the stored record, so fields must not be
// regrouped or sorted. The fixed part adds up as 1 version byte, 2 for the report switch, 31 x 2
// for the values, 6 x 2 for the blocks and 3 x 8 for the pressures, which is 101 bytes.
std::span<const TOptionField<CSummaryReportType>> CSummaryReportType::Fields()
{
    using T = CSummaryReportType;
    using K = EOptionKind;
    // Built on the first call and kept for the rest of the program, so the returned span stays
    // valid.
    static const std::vector<TOptionField<T>> fields = [] {
        TOptionFieldList<T> list;
        // Include flags of values V, on by default, in the layout they came with.
        auto values = [&list]<int... V>(std::uint8_t since, std::integer_sequence<int, V...>)
        {
            (list.Add({.kind = K::kSwitch,
                       .at = &ElementAt<T, &T::m_include, V>,
                       .since = since,
                       .value = 1,
                       .labelOf = &ValueLabel<V>,
                       .describe = &SummaryFlag}),
             ...);
        };
        // Block flags also default to on. Their labels are passed in because kSummaryLabels covers
        // the values only.
        auto block = [&list]<int B>(std::integral_constant<int, B>, std::uint8_t since, NMeta::LabelFn (*label)()) {
            list.Add({.kind = K::kSwitch,
                      .at = &ElementAt<T, &T::m_blocks, B>,
                      .since = since,
                      .value = 1,
                      .labelOf = label,
                      .describe = &SummaryFlag});
        };
        // A pressure is one f64. Its position in the list and its since version are independent:
        // the single-point pressure came with layout 8 but sits between fields of layout 2.
        auto pressure = [&list](void* (*at)(T&), double value, std::uint8_t since, NMeta::LabelFn (*label)()) {
            list.Add({.kind = K::kNumber,
                      .at = at,
                      .since = since,
                      .value = value,
                      .labelOf = label,
                      .describe = &surfacearea::QuantityOfDouble<DPressureRel>});
        };
        // The report switch adds nothing to the member descriptions.
        list.Add({.kind = K::kSwitch, .at = &FieldAt<T, &T::reportSwitch>, .value = 1});
        // Value 0 stands apart from values 1 to 7 because the single-point pressure is stored
        // between them.
        values(2, std::integer_sequence<int, 0>{});
        // The default 0.0 means automatic. Records older than layout 8 do not hold this field, and
        // ReadBody derives it from the include flag of value 0.
        pressure(&FieldAt<T, &T::m_singlePointPressure>, 0.0, 8, [] {
            return SummaryLabelOf({3514, 0, 8785, 8794, 0});
        });
        values(2, std::integer_sequence<int, 1, 2, 3, 4, 5, 6, 7>{});
        pressure(&ElementAt<T, &T::m_tpvPressure, 0>, 0.95, 2, [] {
            return SummaryLabelOf({3514, 0, 8786, 8765, 3604});
        });
        values(2, std::integer_sequence<int, 8>{});
        pressure(&ElementAt<T, &T::m_tpvPressure, 1>, 0.95, 2, [] {
            return SummaryLabelOf({3514, 0, 8786, 8784, 3604});
        });
        values(2, std::integer_sequence<int, 9, 10, 11, 12, 13, 14>{});
        block(std::integral_constant<int, kFreundlich>{}, 3, [] { return DescriberFromValue(8799); });
        block(std::integral_constant<int, kTemkin>{}, 3, [] { return DescriberFromValue(8800); });
        block(std::integral_constant<int, kAlphaS>{}, 3, [] { return DescriberFromValue(8801); });
        block(std::integral_constant<int, kDFTPoreSize>{}, 4, [] { return SummaryLabelOf({3607, 3581, 3620, 0, 0}); });
        block(std::integral_constant<int, kDFTSurfaceEnergy>{}, 4, [] {
            return SummaryLabelOf({8803, 0, 3620, 0, 0});
        });
        values(6, std::integer_sequence<int, 15>{});
        // The micropore values, in the order the micropore report types came.
        values(2, std::integer_sequence<int, 23, 24, 18, 19, 16, 17, 20, 21, 22>{});
        // Each of the four checks is stored as a record of its own, with its own version, so its
        // layout can change apart from the summary's.
        list.AddElements<&T::checks, 4>({.kind = K::kRecord, .since = 5, .label = 8783, .describe = [] {
                                             return NMeta::MakeArraySerializer<CSummaryPassFail, 4>(
                                                 NMeta::MakeElementSerializer<CSummaryPassFail>());
                                         }});
        values(7, std::integer_sequence<int, 25, 26, 27, 28, 29, 30>{});
        block(std::integral_constant<int, kDFTDualModel>{}, 9, [] { return SummaryLabelOf({3607, 3581, 8802, 0, 0}); });
        return list.Take();
    }();
    return fields;
}

// Reads a record of any layout into the current settings: skip the old header, set the defaults,
// read the fields the layout holds, then correct those it did not. The corrections must follow the
// reading, because some depend on flags just read.
bool CSummaryReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Records before version 10 carry an extra header ahead of the fields. If it cannot be
    // skipped, the settings are left as they were, since the defaults are set only afterwards.
    if (v < 10 && !SkipLegacyReportHeader(is))
        return false;
    // Fields that the record's layout does not hold keep these defaults, which for the include
    // flags means on; the version tests below then switch some of them off.
    SetDefaults();
    // Layout 1 held the report switch alone: the include flags come from
    // the legacy table the report-options head left.
    if (v <= 1) {
        // The range 0 to 1 covers just the first declared field, the report switch, which is why
        // that field has to stay first in Fields().
        ReadDeclaredFields(is, 0, 1, v);
        ApplyLegacyReportFlags();
        return static_cast<bool>(is);
    }
    // The outcome is kept rather than returned at once, so the conversions and working copies
    // below are done even after a failed read.
    const bool ok = ReadDeclaredFields(is, 0, Fields().size(), v);
    // Before layout 8 the single-point pressure followed its include flag:
    // automatic when the value was included, else 0.3.
    if (v < 8)
        m_singlePointPressure = m_include[0] != 0 ? 0.0 : 0.3;
    // The working copies are what GetSinglePointPressure(kind) answers, so they are refreshed
    // here, after the conversion above has settled the single-point pressure.
    m_singlePointUsed = m_singlePointPressure;
    m_tpvWorking = m_tpvPressure;
    // Values a layout did not hold are off, not on by default: the blocks
    // before layout 3 and 4 excepted, which were printed then.
    if (v < 6)
        m_include[15] = 0;
    // The version tests add up. A version 6 record keeps the value 15 it stored, but gets values
    // 25 to 30 and the dual-model block switched off; a version 8 record loses only the dual-model
    // block.
    if (v < 7)
        for (int value = 25; value <= 30; ++value)
            m_include[static_cast<std::size_t>(value)] = 0;
    if (v < 9)
        m_blocks[kDFTDualModel] = 0;
    return ok && static_cast<bool>(is);
}

// The checks are described by hand here, the summary's own members from Fields(). Both
// registrations are carried out even if the first one fails; the result is true only if both
// succeed.
bool CSummaryReportType::RegisterMembers()
{
    using P = CSummaryPassFail;
    // One serializer shared by the minimum and maximum limits.
    const NMeta::Serializer limit = NMeta::MakeQuantitySerializer<TFormattedNumeric<double>>();
    const bool checks = NMeta::RegisterType(
        typeid(P),
        NMeta::MakeStructDesc(
            DescriberFromValue(8783),
            {
                NMeta::MakeMemberEntry(&P::enabled, DescriberFromValue(3601), SummaryFlag()),
                NMeta::MakeMemberEntry(&P::value, DescriberFromValue(3465),
                                       NMeta::MakeEnumSerializer<std::int16_t>(SummaryCheckValueText)),
                NMeta::MakeMemberEntry(&P::minimumOn, DescriberFromValue(3599), SummaryFlag()),
                NMeta::MakeMemberEntry(&P::maximumOn, DescriberFromValue(3600), SummaryFlag()),
                NMeta::MakeMemberEntry(&P::adsorptionPressure, SummaryLabelOf({3514, 0, 3543, 8765, 0}),
                                       surfacearea::QuantityOfDouble<DPressureRel>()),
                NMeta::MakeMemberEntry(&P::desorptionPressure, SummaryLabelOf({3514, 0, 3543, 8784, 0}),
                                       surfacearea::QuantityOfDouble<DPressureRel>()),
                NMeta::MakeMemberEntry(&P::minimum, SummaryLabelOf({3451, 0, 3599, 0, 0}), limit),
                NMeta::MakeMemberEntry(&P::maximum, SummaryLabelOf({3451, 0, 3600, 0, 0}), limit),
                NMeta::MakeMemberEntry(&P::maximumText, SummaryLabelOf({3602, 0, 3600, 0, 0}),
                                       NMeta::MakeValueSerializerC()),
                NMeta::MakeMemberEntry(&P::minimumText, SummaryLabelOf({3602, 0, 3599, 0, 0}),
                                       NMeta::MakeValueSerializerC()),
            }));
    const bool summary = optionfields::RegisterMembers<CSummaryReportType>(3400, Fields());
    return checks && summary;
}

// ---------------------------------------------------------------- settings operations

void CSummaryReportType::SelectItemsOfReport(std::uint16_t reportId)
{
    // Flags are only switched on here, so calls for several report types add up and none undoes an
    // earlier selection.
    auto on = [this](std::initializer_list<int> values) {
        for (int v : values)
            SetIncluded(v, true);
    };
    switch (reportId) {
    // The single-point surface area, value 0, is selected together with the BET area.
    case ReportID::kBET: on({0, 1}); break;
    case ReportID::kLangmuir: on({2}); break;
    case ReportID::kTPlot: on({3, 4, 9}); break;
    case ReportID::kBJHAdsorption: on({5, 10, 13}); break;
    case ReportID::kBJHDesorption: on({6, 11, 14}); break;
    case ReportID::kHorvathKawazoe: on({23, 24}); break;
    case ReportID::kDubinin: on({16, 17, 18, 19}); break;
    case ReportID::kMP: on({20, 21, 22}); break;
    case ReportID::kFreundlich: SetBlockIncluded(kFreundlich, true); break;
    case ReportID::kTemkin: SetBlockIncluded(kTemkin, true); break;
    case ReportID::kAlphaS: SetBlockIncluded(kAlphaS, true); break;
    case ReportID::kDFTPoreSize: SetBlockIncluded(kDFTPoreSize, true); break;
    case ReportID::kDFTSurfaceEnergy: SetBlockIncluded(kDFTSurfaceEnergy, true); break;
    // The DH values alternate by branch: 25, 27 and 29 are adsorption, 26, 28 and 30 desorption.
    case ReportID::kDHAdsorption: on({25, 27, 29}); break;
    case ReportID::kDHDesorption: on({26, 28, 30}); break;
    default: break;
    }
}

double CSummaryReportType::GetSinglePointPressure(int kind) const
{
    switch (kind) {
    case kSinglePointDesorption: return m_tpvWorking[1];
    case kSinglePointArea: return m_singlePointUsed;
    default: return m_tpvWorking[0];
    }
}

// Sets the stored setting and the working copy together, so the getter gives the new pressure back
// at once, without a calculation in between. An unknown kind goes to the adsorption pressure, as
// in the getter.
void CSummaryReportType::SetSinglePointPressure(int kind, double p)
{
    switch (kind) {
    // This is the overload with one argument, not a recursion.
    case kSinglePointArea: SetSinglePointPressure(p); break;
    case kSinglePointDesorption:
        m_tpvPressure[1] = p;
        m_tpvWorking[1] = p;
        break;
    default:
        m_tpvPressure[0] = p;
        m_tpvWorking[0] = p;
        break;
    }
}

void CSummaryReportType::SetSinglePointIncluded(int kind, bool on)
{
    // Maps the kind to its summary value: the area to 0, desorption to 8, and adsorption or any
    // unknown kind to 7.
    SetIncluded(kind == kSinglePointArea ? 0 : kind == kSinglePointDesorption ? 8 : 7, on);
}

// 0 makes the single-point area pick its point automatically; the two total-pore-volume pressures
// are left alone.
void CSummaryReportType::ResetSinglePointPressure() { SetSinglePointPressure(0.0); }

std::unique_ptr<COldReportConverter> CSummaryReportType::CreateOldOptionsConverter()
{
    return std::make_unique<COldSummaryReportConverter>(*this);
}

// ---------------------------------------------------------------- options listing

CReportDataItemBase* CSummaryReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                         const CExportOptions* exportOptions,
                                                         CReportDataItemBase* lastTable)
{
    // Handing back the caller's own table keeps its chain of placed items intact when nothing can
    // be listed.
    if (!report || !context)
        return lastTable;
    const bool labels = exportOptions && exportOptions->flag1 != 0;
    // Each table below the item before it: the first below whatever came
    // before the listing, the others below the one before.
    CReportDataItemBase* last = lastTable;
    // Creates a table, places it below the last one and makes it the new last one. The returned
    // builder ends with its block while last still points to its table, so the table has to
    // outlive the builder.
    auto table = [&](int title) {
        auto t = std::make_unique<CReportOptionsTable>(labels, report, nullptr, CStr(title), 75, 775, *context);
        t->GetTable()->PlaceBelow(last, CReportStdTable::kGap);
        last = t->GetTable();
        return t;
    };
    // The row labels are consecutive texts in value order: value 0 uses text 6091 and value 30
    // text 6121.
    auto flagRow = [this](CReportOptionsTable& t, int v) {
        t.AddRow(static_cast<unsigned>(6091 + v), SummaryOnOffText(IsIncluded(v)));
    };
    auto pressureRow = [](CReportOptionsTable& t, double p) {
        t.AddRow(6129u, DPressureRel(p).GetTextWithLabel(0));
    };
    {
        auto t = table(6083);
        for (int v : {0, 1, 2, 3, 4, 5, 6, 25, 26})
            flagRow(*t, v);
    }
    {
        auto t = table(6084);
        flagRow(*t, 7);
        // The pressure is listed only under an included volume, and it is the stored setting
        // rather than the working copy of the last run.
        if (IsIncluded(7))
            pressureRow(*t, m_tpvPressure[0]);
        flagRow(*t, 8);
        if (IsIncluded(8))
            pressureRow(*t, m_tpvPressure[1]);
        for (int v : {9, 10, 11, 27, 28})
            flagRow(*t, v);
    }
    {
        auto t = table(6085);
        for (int v : {12, 13, 14, 29, 30})
            flagRow(*t, v);
    }
    {
        auto t = table(6086);
        const std::pair<unsigned, int> blocks[] = {{6124, kFreundlich}, {6125, kTemkin}, {6126, kAlphaS},
                                                   {6127, kDFTPoreSize}, {6128, kDFTSurfaceEnergy}};
        for (const auto& [label, b] : blocks)
            t->AddRow(label, SummaryOnOffText(IsBlockIncluded(b)));
        // Value 15 has an ordinary include flag, although it is listed among the blocks.
        flagRow(*t, 15);
    }
    // The micropore values are listed only where the micropore option is on.
    if (IsOptionKeySet(1)) {
        // Each group becomes a table of its own, in the order given here and not by value number.
        const std::pair<unsigned, std::vector<int>> groups[] = {
            {6090, {23, 24}}, {6089, {18, 19}}, {6087, {16, 17}}, {6186, {20, 21, 22}}};
        for (const auto& [title, values] : groups) {
            auto t = table(title);
            for (int v : values)
                flagRow(*t, v);
        }
    }
    {
        auto t = table(6163);
        for (std::size_t n = 0; n < checks.size(); ++n) {
            const CSummaryPassFail& check = checks[n];
            // Checks are counted from 1 in print: index 0 gives text 6163 followed by "1:".
            const CStr label = (FormatFromText(u"%s %d:") % CStr(6163) % static_cast<int>(n + 1)).Str();
            // A disabled check still gets its row, with the same text as a flag that is off, so
            // the table shows all four checks; its limits are skipped.
            t->AddRow(label, check.enabled ? check.GetLabel() : CStr(1481));
            if (!check.enabled)
                continue;
            // Each limit is listed with its message text, and only when that limit is switched on.
            if (check.maximumOn) {
                t->AddRow(6131u, check.maximum.GetTextWithLabel(0));
                t->AddRow(6132u, check.maximumText);
            }
            if (check.minimumOn) {
                t->AddRow(6133u, check.minimum.GetTextWithLabel(0));
                t->AddRow(6134u, check.minimumText);
            }
        }
    }
    // This is the table of the checks, which is added on each complete pass, so the caller can
    // place its next item below it.
    return last;
}

// ---------------------------------------------------------------- single-point table

void CSummaryReportType::WriteSinglePointTable(CReportOptionsTable& table, const GADList& list)
{
    // Set 0 is the main sample. It may be missing, in which case the pore volumes are calculated
    // without a BJH type and the area rows show their placeholders.
    const GAD* set = list.GetAt(0);
    // Must run before the rows are written, since they read the found flags, volumes, working
    // pressures and widths it leaves in the members.
    CalcTotalPoreVolume(list, set ? set->FindReportType(ReportID::kBJHAdsorption) : nullptr);
    // "Pore width (nm)": the dimension picked in Options > Units in lower
    // case, the unit symbol as it is (a lower-case "Å" is no unit). The
    // label names the unit, so the width is the number alone.
    CStr dimension = units::BJHPoreDim.GetUnitText(true);
    const CStr widthLabel = (FormatFromResource(44504) % dimension.MakeLower() % DPoreSize().GetUnitsText()).Str();
    for (int b = 0; b < 2; ++b) {
        const std::size_t i = Index(b);
        // Three conditions have to hold: the value is included, its set pressure is above 0, and
        // the calculation found a volume. Otherwise all the rows of this branch show placeholder
        // texts.
        const bool available = IsIncluded(b == 0 ? 7 : 8) && m_tpvPressure[i] > 0.0 && m_tpvFound[i];
        table.AddRow(b == 0 ? 6181u : 6185u, CStr(u" "));
        table.AddRow(6182u, available ? DPoreVolume(m_tpv[i]).GetTextWithLabel(0) : CStr(3140));
        table.AddRow(6183u, available ? MeasuredLabelText(DPressureRel(m_tpvWorking[i])) : CStr(5069));
        // The width has a condition of its own: a volume can be found while its width is 0, and
        // then only this row shows the placeholder.
        table.AddRow(widthLabel, available && m_widthAtPressure[i] > 0.0 ? DPoreSize(m_widthAtPressure[i]).GetEditText()
                                                                         : CStr(3140));
        table.AddBlankRow();
    }
    // The tests run from left to right, so the area is calculated only when it is wanted and a
    // sample exists. Both outcomes write the same two rows, which keeps the table's shape fixed:
    // five rows for each branch and two for the area, 12 in all.
    if (IsIncluded(0) && set && CalcSinglePointSurfaceArea(*set)) {
        table.AddRow(6171u, DSurfaceArea(m_singlePointArea).GetTextWithLabel(0));
        table.AddRow(6183u, MeasuredLabelText(DPressureRel(GetSinglePointLabelPressure())));
    } else {
        table.AddRow(6171u, CStr(3140));
        table.AddRow(6183u, CStr(5069));
    }
}
