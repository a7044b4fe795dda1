// The BJH and Dollimore-Heal report types' options as they are stored: the
// rows of the four report ids, the field list of the options they share
// (from which the defaults, the stored size, the writing, the plain part of
// the reading, the member tables of the reflection layer and the options'
// XML follow), and the reading of every layout version. The calculation,
// items and plots are in CBJHBaseReportType.cpp.
#include "reports/poresize/CBJHBaseReportType.h"

#include "calc/CThicknessFunction.h"
#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/ColumnChoiceReflection.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/ReportXml.h"

#include <typeinfo>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- rows

// The four types store one options record, of the layout the base names.
static_assert(CBJHDesReportType::kRow.version == CBJHBaseReportType::kVersion &&
              CDHAdReportType::kRow.version == CBJHBaseReportType::kVersion &&
              CDHDesReportType::kRow.version == CBJHBaseReportType::kVersion);

// ---------------------------------------------------------------- fields

namespace {

// Gives a callable, not a finished text. The text functions below call it at once with a trailing
// (), while the field list and the member entries keep it and have the text composed later.
NMeta::LabelFn BJHLabel2(int a, int b)
{
    return ComposeDescribers2(DescriberFromValue(a), DescriberFromValue(b));
}
// The last two texts are joined first and the result is then joined to the first, because the
// composers take two parts at a time.
NMeta::LabelFn BJHLabel3(int a, int b, int c)
{
    return ComposeDescribers2(DescriberFromValue(a), ComposeDescribers(DescriberFromValue(b), DescriberFromValue(c)));
}

// The quantities of the six plots (BJHPlotEnum), by their default kinds.
CStr BJHPlotText(std::size_t i)
{
    // The index is the plot's place in plotSettings, not its stored kind, so a plot set to another
    // quantity still gets the label of its place here.
    switch (i) {
    case 0: return BJHLabel3(3525, 3581, 3584)();
    case 1: return BJHLabel2(8777, 3581)();
    case 2: return BJHLabel2(8778, 3581)();
    case 3: return BJHLabel3(3585, 3581, 3584)();
    case 4: return BJHLabel2(8779, 3581)();
    case 5: return BJHLabel2(8780, 3581)();
    default: return CStr(3433);
    }
}

// Translates a switch index into a label. Switches 1 to 6 are shifted down by one to reach the
// plot texts, so switch 3 takes the text of plot index 2 (8778 with 3581). An index beyond the
// summary switch gets the fallback text 3433.
CStr BJHSwitchText(std::size_t i)
{
    if (i == kBJHTabular)
        return CStr(3567);
    if (i == kBJHSummary)
        return CStr(3578);
    return i >= kBJHPlot1 && i < kBJHPlot1 + kBJHPlots ? BJHPlotText(i - kBJHPlot1) : CStr(3433);
}

CStr BJHIntervalText(std::int32_t v)
{
    return v == 0 ? CStr(3466) : (v == 1 ? CStr(3438) : CStr(3433));
}

// The stored value is the position in the table, so the order of the texts must not change. The
// range check comes before the indexing because a value from a file may lie outside 0 to 2.
CStr BJHCorrectionText(std::int32_t v)
{
    static constexpr int kTexts[] = {3586, 8774, 8775};
    return v >= 0 && v < 3 ? CStr(kTexts[v]) : CStr(3433);
}

// Names the two values of cumulativeOrder: 0 takes text 3587 and 1 takes 3588, each with the same
// two further parts. Other values get the fallback text.
CStr BJHCumulativeText(std::int32_t v)
{
    if (v == 0)
        return BJHLabel3(3587, 3584, 3525)();
    if (v == 1)
        return BJHLabel3(3588, 3584, 3525)();
    return CStr(3433);
}

// A 16-bit choice named by its list texts.
NMeta::Serializer BJHWord(CStr (*texts)(std::int32_t))
{
    // The template argument has to match the 16-bit width of the member described. The 32-bit
    // choices, thicknessType and correction, therefore build their serializers directly instead of
    // using this helper.
    return NMeta::MakeEnumSerializer<std::uint16_t>(texts);
}

// The plot index is a template parameter because the field list names each defaults function as a
// template argument and passes no index. Every plot thus needs an instantiation of its own.
template <unsigned Plot>
void BJHPlotDefaults(CBJHPlotData& plot)
{
    // Plot 0 gets kind 2 and plot 5 gets kind 7. ReadBody uses the same rule (index + 2) when it
    // replaces an unusable kind, so the two must be changed together.
    plot.kind = static_cast<std::uint16_t>(Plot + 2);
}

// Also matters when old records are read: BJH layouts 1 and 2 do not hold the pressure range, so
// ReadBody asks for its default there.
void BJHRangeDefaults(CPressureRange& range)
{
    range.Set(0.1, 0.995, 1);
}

void BJHAdsorbateDefaults(AdsParameters& table)
{
    table.Store(CStr(u"N2"), 9.53);
    table.Store(CStr(u"Ar"), 10.44);
}

// ---- the options' XML beyond the plain forms

void WritePoreSizeRangeXml(pugi::xml_node report, const CBJHBaseReportType& type, const CStr&)
{
    // One element carries both limits, so this writer is attached to the lower limit's field only.
    // The upper limit's field has no XML entry; giving it one would export the limit twice.
    WriteXmlRange(report, "PoreDiameter", type.poreSizeLower, type.poreSizeUpper);
}

// The factor the calculation uses for the sample's adsorptive (0 when the
// table has no entry of that name).
void WriteAdsorbateFactorXml(pugi::xml_node report, const CBJHBaseReportType& type, const CStr& adsorptiveName)
{
    // Only the factor of this one adsorptive is exported, not the whole table. It is the one
    // writer here that needs the adsorptive's name; the others take the parameter to fit the
    // common signature.
    WriteXmlDoubleElement(report, "adsorbatePropertyFactor", type.adsorbateParameters.Find(adsorptiveName).value);
}

void WriteThicknessTypeXml(pugi::xml_node report, const CBJHBaseReportType& type, const CStr&)
{
    WriteThicknessEquationSelectList(report, type.thicknessType);
}

// Curve is a pointer to a member, so each thickness curve gets a plain function whose address its
// field can hold. The selected thickness type is not consulted: a curve is written whether or not
// it is the one in use.
template <auto Curve>
void WriteCurveXml(pugi::xml_node report, const CBJHBaseReportType& type, const CStr&)
{
    (type.*Curve).WriteXml(report);
}

// The stored value and the exported flag run opposite ways: order 0, cumulating from the largest
// pores, is written as true, and 1 as false.
void WriteCumulativeOrderXml(pugi::xml_node report, const CBJHBaseReportType& type, const CStr&)
{
    WriteXmlBoolParam(report, "CumulativeLarger", type.cumulativeOrder == 0);
}

// The entries hold no number, so only their position can tie them to a correction value. Keep them
// in step with the values and with the text table in BJHCorrectionText.
constexpr SXmlChoice kBJHCorrectionXml[] = {
    {"std", u"Standard"},
    {"kjs", u"Kruk-Jaroniec-Sayari"},
    {"faas", u"Faas"},
};

// A thickness curve: a record of its own, described as a curve.
template <auto Curve>
TOptionField<CBJHBaseReportType> CurveField(int label, std::uint8_t since, int xmlOrder)
{
    using T = CBJHBaseReportType;
    // The describer works through the common Equation type, so one form serves all the curve
    // classes. The since argument is already the number for the wanted numbering; the caller
    // chooses between BJH and Dollimore-Heal.
    return {.kind = EOptionKind::kRecord,
            .at = &FieldAt<T, Curve>,
            .since = since,
            .label = label,
            .describe = [] { return NMeta::MakeGroupSerializer<Equation>(); },
            .xml = {.form = EXmlForm::kOwn, .order = xmlOrder, .write = &WriteCurveXml<Curve>}};
}

// The field list; dollimoreHeal: with the layouts the Dollimore-Heal types
// numbered (they had the five later curves and the pressure range from
// their first layout, the pore fraction and the correction from their
// seventh).
std::vector<TOptionField<CBJHBaseReportType>> MakeBJHFields(bool dollimoreHeal)
{
    using T = CBJHBaseReportType;
    using K = EOptionKind;
    using X = EXmlForm;
    // The first number is the BJH layout, the second the Dollimore-Heal one. With since(5, 7), a
    // version 6 record holds the correction if it is a BJH record but not if it is a
    // Dollimore-Heal one.
    const auto since = [dollimoreHeal](std::uint8_t bjh, std::uint8_t dh) { return dollimoreHeal ? dh : bjh; };
    // The order of the entries is the order of the stored data, so moving or inserting one changes
    // the layout. The XML has its own order numbers: the pressure range is stored last but has
    // order 0. The thickness type must stay the first entry, because ReadBody reads it by hand and
    // starts the list at index 1.
    return {
        {.kind = K::kWideSwitch,
         .at = &FieldAt<T, &T::thicknessType>,
         .value = CThicknessFunction::kHarkinsJura,
         .label = 8776,
         .describe = [] { return NMeta::MakeEnumSerializer<std::int32_t>(GetThicknessTypeText); },
         .xml = {.form = X::kOwn, .order = 4, .write = &WriteThicknessTypeXml}},
        CurveField<&T::halseyCurve>(8770, 1, 5),
        CurveField<&T::harkinsJuraCurve>(8771, 1, 6),
        CurveField<&T::carbonBlackCurve>(8772, since(4, 1), 7),
        CurveField<&T::broekhoffDeBoerCurve>(8773, since(4, 1), 8),
        CurveField<&T::userDefinedCurve>(3615, since(4, 1), 9),
        CurveField<&T::krukJaroniecSayariCurve>(8774, since(5, 1), 10),
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::poreSizeLower>,
         .value = 17.0,
         .labelOf = [] { return ComposeDescribers(BJHLabel2(3549, 3581), DescriberFromValue(3642)); },
         .describe = [] { return NMeta::MakeValueSerializerB(); },
         .xml = {.form = X::kOwn, .order = 1, .write = &WritePoreSizeRangeXml}},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::poreSizeUpper>,
         .value = 3.0e3,
         .labelOf = [] { return ComposeDescribers(BJHLabel2(3550, 3581), DescriberFromValue(3642)); },
         .describe = [] { return NMeta::MakeValueSerializerB(); }},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::poreFraction>,
         .since = since(1, 7),
         .label = 3581,
         .qualifier = 3583,
         .describe = [] { return NMeta::MakeValueSerializerB(); },
         .xml = {.name = "poreFraction", .form = X::kNumber, .order = 2}},
        {.kind = K::kSwitch,
         .at = &ElementAt<T, &T::itemSwitches, 0>,
         .label = 3564,
         .describe =
             [] {
                 // The eight switches are stored as separate entries but described as one array.
                 // Only the first entry carries the label and the describer, which cover all
                 // eight; the other seven serve storage alone.
                 return NMeta::MakeArraySerializer<std::uint16_t, kBJHSwitches>(
                     NMeta::MakeFlagSerializer<std::uint16_t>(), BJHSwitchText);
             }},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 1>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 2>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 3>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 4>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 5>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 6>},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::itemSwitches, 7>},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::intervalSource>,
         .value = 1,
         .label = 3567,
         .describe = [] { return BJHWord(BJHIntervalText); }},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::smoothDerivative>,
         .since = since(2, 1),
         .label = 3555,
         .xml = {.name = "SmoothDerivative", .form = X::kFlag, .order = 12}},
        {.kind = K::kWideSwitch,
         .at = &FieldAt<T, &T::correction>,
         .since = since(5, 7),
         .value = CBJHCalc::kFaas,
         .label = 3592,
         .describe = [] { return NMeta::MakeEnumSerializer<std::int32_t>(BJHCorrectionText); },
         .xml = {.name = "BJHCorrection", .form = X::kChoice, .order = 11, .choices = kBJHCorrectionXml}},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::cumulativeOrder>,
         .since = since(6, 2),
         .label = 3584,
         .describe = [] { return BJHWord(BJHCumulativeText); },
         .xml = {.form = X::kOwn, .order = 13, .write = &WriteCumulativeOrderXml}},
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::fixedPoreTable>,
         .label = 3581,
         .qualifier = 3466,
         .describe = [] { return NMeta::MakeGroupSerializer<CFixedPoreTable>(); }},
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::adsorbateParameters>,
         .recordDefaults = &RecordDefaults<&BJHAdsorbateDefaults>,
         .label = 3468,
         .describe = [] { return NMeta::MakeGroupSerializer<AdsParameters>(); },
         .xml = {.form = X::kOwn, .order = 3, .write = &WriteAdsorbateFactorXml}},
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::columns>,
         .label = 3589,
         .describe = [] { return NMeta::MakeGroupSerializer<BJHColumnArray>(); }},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 0>,
         .recordDefaults = &RecordDefaults<&BJHPlotDefaults<0>>,
         .label = 3559,
         .describe =
             [] {
                 // As with the switches, the first plot's entry describes the whole array of six,
                 // and the entries after it add only their storage and their own default kind.
                 return NMeta::MakeArraySerializer<CBJHPlotData, kBJHPlots>(
                     NMeta::MakeValueRecordSerializer<CBJHPlotData>(), BJHPlotText);
             }},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 1>,
         .recordDefaults = &RecordDefaults<&BJHPlotDefaults<1>>},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 2>,
         .recordDefaults = &RecordDefaults<&BJHPlotDefaults<2>>},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 3>,
         .recordDefaults = &RecordDefaults<&BJHPlotDefaults<3>>},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 4>,
         .recordDefaults = &RecordDefaults<&BJHPlotDefaults<4>>},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plotSettings, 5>,
         .recordDefaults = &RecordDefaults<&BJHPlotDefaults<5>>},
        {.kind = K::kRecord,
         .at = &PressureRangeAt<T>,
         .since = since(3, 1),
         .recordDefaults = &RecordDefaults<&BJHRangeDefaults>,
         .label = 3514,
         .qualifier = 3566,
         .describe = [] { return NMeta::MakeGroupSerializer<CPressureRange>(); },
         .xml = {.name = "relativePressure", .form = X::kRange, .order = 0}},
    };
}

} // namespace

std::span<const TOptionField<CBJHBaseReportType>> CBJHBaseReportType::Fields()
{
    // Built on the first call and never changed afterwards, so the returned span stays valid until
    // the program ends. Building on demand also matters because RegisterMembers asks for the list
    // during static initialization.
    static const std::vector<TOptionField<CBJHBaseReportType>> fields = MakeBJHFields(false);
    return fields;
}

std::span<const TOptionField<CBJHBaseReportType>> CBJHBaseReportType::LayoutFields() const
{
    // This list differs from Fields() only in the layout numbers at which fields appear; members,
    // order, defaults and labels are the same. Being static, it is shared by all objects and built
    // on the first call, even if that comes from a BJH type.
    static const std::vector<TOptionField<CBJHBaseReportType>> dollimoreHeal = MakeBJHFields(true);
    return IsBJHMethod() ? Fields() : std::span<const TOptionField<CBJHBaseReportType>>(dollimoreHeal);
}

// ---------------------------------------------------------------- reading

bool CBJHBaseReportType::ReadBody(std::istream& is)
{
    // The version decides three things below: whether an older header precedes the options, which
    // fields the record holds, and whether plot kind words follow them.
    const std::uint8_t v = GetVersionByte();
    if (v < kVersion && !SkipLegacyReportHeader(is))
        return false;

    // Read apart from the field list because the record holds 16 bits while the member has 32, and
    // because the value has to be checked before it is taken over.
    std::uint16_t type = 0;
    if (!bin::ReadInto(is, type))
        return false;
    // A number above 5 names no curve and leaves the member as it was. The word has been consumed
    // either way, so the fields after it are still read from the right place.
    if (type <= 5)
        thicknessType = type;
    const std::span<const TOptionField<CBJHBaseReportType>> fields = LayoutFields();
    // A failure is remembered instead of returned, so the steps below still give the remaining
    // fields usable values. Index 1 skips the thickness type read above.
    bool ok = optionfields::ReadFields(*this, fields, 1, fields.size(), v, is);
    // Needs the same list, start and version as the read, so that a field is either read or given
    // its default. For a BJH record of version 4, the Kruk-Jaroniec-Sayari curve, the correction
    // and the cumulative order get defaults here.
    optionfields::SetDefaultsNotHeld(*this, fields, 1, fields.size(), v);
    // Copies the summary switch just read to the flag kept for this branch, so it must come after
    // ReadFields. Dollimore-Heal types leave these flags alone.
    if (IsBJHMethod())
        legacy_flags::Set(legacy_flags::kOwnRecord,
                          IsAdsorptionBranch() ? legacy_flags::kBJHAdsorption : legacy_flags::kBJHDesorption,
                          static_cast<std::int16_t>(itemSwitches[kBJHSummary]));
    // Plot 3 with a stored kind of 0, for example, becomes kind 5. This runs before the older kind
    // words are applied; those yield only 2 to 7 and need no check of their own.
    for (unsigned i = 0; i < kBJHPlots; ++i)
        if (plotSettings[i].kind < 2 || plotSettings[i].kind > 8)
            plotSettings[i].kind = static_cast<std::uint16_t>(i + 2);
    // Eight 16-bit words follow the pressure range in BJH layouts 3 to 6 and in Dollimore-Heal
    // layouts up to 2. The range is the last field of the list, so the stream stands at these
    // words now.
    if (IsBJHMethod() ? v >= 3 && v <= 6 : v <= 2) {
        // Plot kinds of the older layouts: words 1 to 6 belong to plots 0 to 5.
        for (unsigned w = 0; w < 8; ++w) {
            // Words 0 and 7 are read without being used, so that the stream ends up behind the
            // whole block.
            std::uint16_t word = 0;
            // The read stands to the left of && so that it is carried out even after an earlier
            // failure.
            ok = bin::ReadInto(is, word) && ok;
            // The old numbering starts at 1 and the current one at 2: a 3 in word 2 sets plot 1 to
            // kind 4. A word outside 1 to 6 leaves the kind read from the plot's record.
            if (w >= 1 && w <= 6 && word >= 1 && word <= 6)
                plotSettings[w - 1].kind = static_cast<std::uint16_t>(word + 1);
        }
    }
    // The stream's state is tested as well, so a read that only marked the stream as failed still
    // makes the result false.
    return ok && static_cast<bool>(is);
}

// ---------------------------------------------------------------- member tables

namespace {

// A template because both the type's identity and the entry that leads to its base part need the
// concrete class at compile time.
template <typename Concrete>
bool RegisterUnderClassLabel(int label)
{
    return NMeta::RegisterType(
        typeid(Concrete),
        NMeta::MakeStructDesc(DescriberFromValue(label), {NMeta::MakeBaseEntry<Concrete, CBJHBaseReportType>()}));
}

} // namespace

bool CBJHBaseReportType::RegisterMembers()
{
    // The column choices and the plot records take part in the member tree
    // (the audit trail compares it), each value named by its list text.
    const bool columnChoices = RegisterColumnChoices<BJHColumnArray, CColumnArray<BJHColumnEnum, 6>>(
        [](std::int32_t v) {
            // The list of choice texts is fetched anew from a temporary array at each call, and
            // the value serves as its index. The test for negative values must come first, since
            // the cast to an unsigned size would turn them into huge ones.
            std::vector<CStr> texts;
            BJHColumnArray().GetChoiceTexts(texts);
            return v >= 0 && static_cast<std::size_t>(v) < texts.size() ? texts[static_cast<std::size_t>(v)]
                                                                        : CStr(3433);
        });
    const NMeta::EnumFormatter overlayText = [](std::int32_t v) {
        // Negative values are ruled out before the cast to unsigned; values above
        // kBJHOverlayImported get the fallback text.
        return v >= 0 && v <= kBJHOverlayImported ? GetOverlayName(static_cast<unsigned>(v)) : CStr(3433);
    };
    // The serializers read the listed members as 16-bit values, so a change of a member's width
    // has to be followed here. The overlay is reached through a function that returns its address
    // instead of through a member pointer.
    const bool plotData = NMeta::RegisterType(
        typeid(CBJHPlotData),
        NMeta::MakeStructDesc(
            {}, {NMeta::MakeBaseEntry<CBJHPlotData, CPlotData>(),
                 NMeta::MakeMemberEntry(&CBJHPlotData::logX, BJHLabel2(3571, 45700),
                                        NMeta::MakeFlagSerializer<std::uint16_t>()),
                 NMeta::MakeMemberEntry(&CBJHPlotData::kind, BJHLabel2(3465, 3597),
                                        NMeta::MakeEnumSerializer<std::uint16_t>(overlayText)),
                 NMeta::MakeMemberEntry(
                     [](const void* o) -> const void* { return &static_cast<const CBJHPlotData*>(o)->overlay; },
                     DescriberFromValue(3465), NMeta::MakeEnumSerializer<std::uint16_t>(overlayText))}));
    // The base's members once; each type lists only its base part under its
    // class label.
    const bool base = optionfields::RegisterMembers<CBJHBaseReportType>(0, Fields());
    const bool ad = RegisterUnderClassLabel<CBJHAdReportType>(3406);
    const bool des = RegisterUnderClassLabel<CBJHDesReportType>(3407);
    const bool dhAd = RegisterUnderClassLabel<CDHAdReportType>(3420);
    const bool dhDes = RegisterUnderClassLabel<CDHDesReportType>(3421);
    // The results are gathered first and combined only here, so one failed registration does not
    // keep the others from being carried out.
    return columnChoices && plotData && base && ad && des && dhAd && dhDes;
}

namespace {
// Exists for its initializer, which registers the tables during static initialization. The value
// itself is not read, hence the attribute that silences the warning.
[[maybe_unused]] const bool s_bjhMembersRegistered = CBJHBaseReportType::RegisterMembers();
} // namespace
