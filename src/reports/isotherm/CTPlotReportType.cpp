/*
 * Computes, lists and prints a t-plot: the quantity adsorbed against the thickness of the adsorbed
 * layer, with a straight line fitted inside a thickness window. Fields() declares the stored
 * options once for the record, the descriptions and the XML. DoInitReport must run before any
 * output: it turns each data set into an input, calculates it and keeps the result in m_results,
 * along with m_problem. The tables, graph, warnings and exported values then read those kept
 * results and convert them to display units as they write. For the editor, SetupEditorGraph comes
 * before RefreshEditorGraph.
 */
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/ReportMargins.h"

#include "reports/framework/LegacyReportFlags.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/CThicknessFunction.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/ReportXml.h"
#include "reports/isotherm/COldTPlotReportConverter.h"
#include "reports/isotherm/SurfaceAreaReflection.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"
#include "reports/isotherm/SurfaceAreaSource.h"
#include "reports/isotherm/TPlotFamilyParts.h"

namespace {

// Report type ids under which ComputeTotalArea looks up the sample's own BET or Langmuir report.
constexpr std::uint16_t kBETId = 103;
constexpr std::uint16_t kLangmuirId = 104;
using reportpage::kTableLeft;
using reportpage::kTableRight;
// The narrow gap goes above the graph and the closing text of the tabular report; tables keep the
// wider one between them.
constexpr std::int32_t kTPlotTableGap = 6;
constexpr std::int32_t kTableGap = 12;
// The unit code of cm3/g STP among the units of the quantity adsorbed.
constexpr std::int16_t kCm3StpPerGram = 27;

// Stacks an item under the one before it. The first item has no predecessor and keeps the position
// it already has.
void Place(CReportDataItemBase& item, CReportDataItemBase* previous, std::int32_t gap)
{
    if (previous)
        item.PlaceBelow(previous, gap);
}

// The unit of the slope, quantity per thickness. A quantity in cm3/g STP
// takes the thickness into its denominator, "cm3/g\u00B7nm STP": written after
// the whole unit, "cm3/g STP\u00B7nm" reads as the quantity times a length.
// The molar units have no STP to move and take the thickness after them.
CStr SlopeUnitText(const CStr& quantityUnit, const CStr& thicknessUnit)
{
    // The quantity's unit is taken apart here, so quantityUnit itself goes unused on this path:
    // the thickness unit is set between two separate texts instead of being appended.
    if (units::GasAdsorbed.IsActiveUnit(kCm3StpPerGram))
        return (FormatFromText(u"%s\u00B7%s %s") % CStr(1860) % thicknessUnit % CStr(56620)).Str();
    return (FormatFromText(u"%s\u00B7%s") % quantityUnit % thicknessUnit).Str();
}

// Plain functions rather than lambdas, since ApplyPlotRanges passes the address of this one.
// Called with 1.0 they give the factor from the calculation's unit to the displayed one, which the
// slope and intercept are scaled by.
double ThicknessToDisplay(double t) { return DThickness(t).GetDisplayValue(); }
double QuantityToDisplay(double q) { return DVolumeAds(q).GetDisplayValue(); }

CStr ValueWithUnit(const TFormattedNumeric<double>& value)
{
    return (FormatFromText(u"%s %s") % value.GetDisplayText() % value.GetUnitsText()).Str();
}

} // namespace

// ---------------------------------------------------------------- construction

CTPlotReportType::CTPlotReportType(CBaseDataContainer* parent) : TDeclaredReportType(parent, kRow.availabilitySwitch)
{
    // The position in this array is the thickness type: GetSelectedEquation uses thicknessType
    // directly as the index, and the curve fields in Fields() name the same positions 0 to 5.
    // Reordering the curves would make stored options select another equation.
    m_curves[0] = std::make_unique<HalseyEquation>();
    m_curves[1] = std::make_unique<HarkinsEquation>();
    m_curves[2] = std::make_unique<CCarbonEquation>();
    m_curves[3] = std::make_unique<BroekhoffDeBoerEquation>();
    m_curves[4] = std::make_unique<UserDefinedEquation>();
    m_curves[5] = std::make_unique<KrukJaroniecSayariEquation>();
    // Comes after the curves exist, because the declared fields include records that live inside
    // them. The qualified call fixes which class's version runs during construction.
    CTPlotReportType::SetDefaults();
}

CTPlotReportType::~CTPlotReportType() = default;

// The selection is kept in the shared legacy flags under the t-plot's key, not in a member of this
// object.
void CTPlotReportType::NotifySelected(bool selected)
{
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kTPlot, selected ? 1 : 0);
}

std::unique_ptr<COldReportConverter> CTPlotReportType::CreateOldOptionsConverter()
{
    return std::make_unique<COldTPlotReportConverter>(*this);
}

// ---------------------------------------------------------------- record

namespace {

// The fields before the two switches, which a record older than version 3
// keeps in a block of its own; the fields after them.
constexpr std::size_t kTPlotFieldsUpToSwitches = 7;
// Index of the first field after the two switches: seven fields come before them, so the switches
// are fields 7 and 8. ReadBody relies on both counts, so a field added or moved ahead of this
// point in Fields() must change them too.
constexpr std::size_t kTPlotFieldsAfterSwitches = 9;

// The index is the position in params: lower limit, upper limit, correction factor. Anything else
// gets a general text instead of failing.
CStr TPlotParameterText(std::size_t i)
{
    switch (i) {
    case 0: return ComposeDescribers(DescriberFromValue(8782), DescriberFromValue(3549))();
    case 1: return ComposeDescribers(DescriberFromValue(8782), DescriberFromValue(3550))();
    case 2: return ComposeDescribers(DescriberFromValue(3592), DescriberFromValue(3627))();
    default: return CStr(3433);
    }
}

CStr TPlotAreaSourceText(std::int32_t v)
{
    switch (v) {
    case 0: return ComposeDescribers(DescriberFromValue(3627), DescriberFromValue(8785))();
    case 1: return ComposeDescribers(DescriberFromValue(3627), DescriberFromValue(8787))();
    case 2: return ComposeDescribers(DescriberFromValue(3627), DescriberFromValue(3460))();
    default: return CStr(3433);
    }
}

NMeta::Serializer TPlotCurveGroup()
{
    return NMeta::MakeGroupSerializer<Equation>();
}

NMeta::Serializer TPlotSwitchFlag()
{
    return NMeta::MakeFlagSerializer<std::int16_t>();
}

// The curve index is a template argument so that each curve has its own function of the plain
// pointer type a field's .at member takes; such a pointer could not carry an index along.
template <std::size_t Curve>
void* TPlotCurveAt(CTPlotReportType& type)
{
    return &type.GetEquation(Curve);
}

template <std::size_t Curve>
void WriteTPlotCurveXml(pugi::xml_node report, const CTPlotReportType& type, const CStr&)
{
    type.GetEquation(Curve).WriteXml(report);
}

// Writes both limits as one range, which is why only the lower thickness field has an XML entry
// and the upper one has none.
void WriteTPlotThicknessXml(pugi::xml_node report, const CTPlotReportType& type, const CStr&)
{
    WriteXmlRange(report, "thickness", type.params[CTPlotReportType::kLowerThickness],
                  type.params[CTPlotReportType::kUpperThickness]);
}

void WriteTPlotCurveTypeXml(pugi::xml_node report, const CTPlotReportType& type, const CStr&)
{
    WriteThicknessEquationSelectList(report, type.thicknessType);
}

// The range for new options, and for records that are new enough to have a range. ReadBody
// replaces it with the range's own defaults when the record is of the first layout.
void TPlotRangeDefaults(CPressureRange& range)
{
    range.Set(0.05, 0.7, 1);
}

// The position in this list is the stored areaSource value, so the entries must stay in the order
// BET, Langmuir, entered.
constexpr SXmlChoice kTPlotAreaSourceXml[] = {
    {"bet", u"BET"},
    {"lang", u"Langmuir"},
    {"entered", u"Entered"},
};

} // namespace

// Two orders live in this table. The position of an entry is the order in the binary record, which
// ReadBody addresses by index; .order is the place in the XML, so the pressure range is written
// first there although it is entry 10 here. The .since value is the record version that first held
// the field.
std::span<const TOptionField<CTPlotReportType>> CTPlotReportType::Fields()
{
    using T = CTPlotReportType;
    using K = EOptionKind;
    using X = EXmlForm;
    // Built at the first call and then shared by all objects: the entries hold accessors that take
    // the object, not pointers into one. Building on demand also lets the registration during
    // static initialisation use the table whatever the order of initialisers.
    static const TOptionField<T> fields[] = {
        {.kind = K::kWideSwitch,
         .at = &FieldAt<T, &T::thicknessType>,
         .value = CThicknessFunction::kHarkinsJura,
         .label = 8776,
         .describe = [] { return NMeta::MakeEnumSerializer<std::int32_t>(GetThicknessTypeText); },
         .xml = {.form = X::kOwn, .order = 2, .write = &WriteTPlotCurveTypeXml}},
        {.kind = K::kRecord,
         .at = &TPlotCurveAt<0>,
         .label = 8770,
         .describe = &TPlotCurveGroup,
         .xml = {.form = X::kOwn, .order = 3, .write = &WriteTPlotCurveXml<0>}},
        {.kind = K::kRecord,
         .at = &TPlotCurveAt<1>,
         .label = 8771,
         .describe = &TPlotCurveGroup,
         .xml = {.form = X::kOwn, .order = 4, .write = &WriteTPlotCurveXml<1>}},
        {.kind = K::kPlot, .at = &FieldAt<T, &T::plot>, .label = 3569, .qualifier = 3568},
        {.kind = K::kNumber,
         .at = &ElementAt<T, &T::params, kLowerThickness>,
         .value = 3.5,
         .label = 3475,
         .describe =
             [] { return NMeta::MakeArraySerializer<double, 3>(NMeta::MakeValueSerializerB(), TPlotParameterText); },
         .xml = {.form = X::kOwn, .order = 1, .write = &WriteTPlotThicknessXml}},
        {.kind = K::kNumber, .at = &ElementAt<T, &T::params, kUpperThickness>, .value = 5.0},
        {.kind = K::kNumber,
         .at = &ElementAt<T, &T::params, kCorrectionFactor>,
         .value = 1.0,
         .xml = {.name = "surfaceAreaCorrectionFactor", .form = X::kNumber, .order = 11}},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::tabular>,
         .since = 3,
         .value = 1,
         .label = 3567,
         .describe = &TPlotSwitchFlag},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::plotSwitch>,
         .since = 3,
         .value = 1,
         .label = 3568,
         .describe = &TPlotSwitchFlag},
        {.kind = K::kRecord,
         .at = &TPlotCurveAt<2>,
         .since = 2,
         .label = 8772,
         .describe = &TPlotCurveGroup,
         .xml = {.form = X::kOwn, .order = 5, .write = &WriteTPlotCurveXml<2>}},
        {.kind = K::kRecord,
         .at = &PressureRangeAt<T>,
         .since = 2,
         .recordDefaults = &RecordDefaults<&TPlotRangeDefaults>,
         .label = 3566,
         .qualifier = 3514,
         .describe = [] { return NMeta::MakeGroupSerializer<CPressureRange>(); },
         .xml = {.name = "relativePressure", .form = X::kRange, .order = 0}},
        {.kind = K::kRecord,
         .at = &TPlotCurveAt<3>,
         .since = 3,
         .label = 8773,
         .describe = &TPlotCurveGroup,
         .xml = {.form = X::kOwn, .order = 6, .write = &WriteTPlotCurveXml<3>}},
        {.kind = K::kRecord,
         .at = &TPlotCurveAt<4>,
         .since = 3,
         .label = 3615,
         .describe = &TPlotCurveGroup,
         .xml = {.form = X::kOwn, .order = 7, .write = &WriteTPlotCurveXml<4>}},
        {.kind = K::kRecord,
         .at = &TPlotCurveAt<5>,
         .since = 4,
         .label = 8774,
         .describe = &TPlotCurveGroup,
         .xml = {.form = X::kOwn, .order = 8, .write = &WriteTPlotCurveXml<5>}},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::areaSource>,
         .since = 3,
         .value = kAreaBET,
         .label = 3627,
         .qualifier = 3465,
         .describe = [] { return NMeta::MakeEnumSerializer<std::int16_t>(TPlotAreaSourceText); },
         .xml = {.name = "surfaceArea", .form = X::kChoice, .order = 9, .choices = kTPlotAreaSourceXml}},
        // Written as a typed float element, as the other report types write
        // their entered numbers, with six significant digits (a value typed
        // as 123.4 would otherwise read 123.40000000000001).
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::enteredArea>,
         .since = 3,
         .value = 1.0,
         .label = 3627,
         .qualifier = 3460,
         .describe = &surfacearea::QuantityOfDouble<DSurfaceArea>,
         .xml = {.name = "enteredArea", .form = X::kNumber, .order = 10}},
    };
    return fields;
}

// Registers the members from the same table that drives reading and writing, so a field needs to
// be declared only once.
bool CTPlotReportType::RegisterMembers()
{
    return optionfields::RegisterMembers<CTPlotReportType>(3405, Fields());
}

// Reads the record in the order it was laid out: thickness type, fields 1 to 6, for versions
// before 3 a ten-byte block with the switches, then the remaining fields. Fields the version lacks
// get defaults afterwards. The stream position carries from step to step, so none can be moved or
// left out.
bool CTPlotReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Only records older than the current version carry the legacy header. It has to be passed
    // over before the first field, or every later read would start at the wrong byte.
    if (v < kVersion && !SkipLegacyReportHeader(is))
        return false;
    // A curve type beyond the known ones leaves the current one.
    auto type = static_cast<CThicknessFunction::EType>(thicknessType);
    // Works on a typed copy that starts at the current value, so a type the reader does not accept
    // leaves thicknessType as it was.
    ReadThicknessType(is, type);
    thicknessType = type;
    // Starts at 1 because field 0, the thickness type, has just been read by its own routine.
    bool ok = ReadDeclaredFields(is, 1, kTPlotFieldsUpToSwitches, v);
    if (v < 3) {
        std::uint8_t block[10] = {};
        if (!bin::ReadBytes(is, block, sizeof block))
            return false;
        // Joins two bytes, low byte first, into a signed 16-bit value whatever the machine's byte
        // order: 01 00 gives 1, and FF FF gives -1.
        auto word = [&](int at) { return static_cast<std::int16_t>(block[at] | (block[at + 1] << 8)); };
        // Of the five words in the block, those at 0 and 2 are the switches and the one at 6 goes
        // to the legacy flags. The words at 4 and 8 are read only to move the stream past them.
        tabular = word(0);
        plotSwitch = word(2);
        legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kTPlot, word(6));
    }
    // The read stands to the left of && so that it runs even when the first part failed; the other
    // way round it would be skipped.
    ok = ReadDeclaredFields(is, kTPlotFieldsUpToSwitches, Fields().size(), v) && ok;
    // Begins after the switches on purpose. Their .since is 3, so starting earlier would put the
    // defaults over the values just taken from an older record's block.
    optionfields::SetDefaultsNotHeld(*this, Fields(), kTPlotFieldsAfterSwitches, Fields().size(), v);
    // The first layout has no range: the plain record's, every relative
    // pressure, as that layout always had.
    if (v < 2)
        GetPressureRange().SetDefaults();
    // Both conditions count: a field may have been refused while the stream is still good, and the
    // stream may have failed in a step whose result is not checked.
    return ok && static_cast<bool>(is);
}

// ---------------------------------------------------------------- names

Equation& CTPlotReportType::GetSelectedEquation()
{
    // A type outside the known ones yields curve 0, so the returned reference is always valid.
    // Callers that must tell an unknown type from curve 0 test thicknessType themselves, as
    // BuildCalcInput and AddOptionsTable do.
    const bool known = thicknessType >= 0 && thicknessType < CThicknessFunction::kTypeCount;
    return *m_curves[known ? static_cast<std::size_t>(thicknessType) : 0];
}

const Equation& CTPlotReportType::GetSelectedEquation() const
{
    // The cast is sound because the other overload only reads members; it shares the fallback
    // instead of repeating it.
    return const_cast<CTPlotReportType*>(this)->GetSelectedEquation();
}

CStr CTPlotReportType::GetThicknessCurveName() const
{
    switch (thicknessType) {
    case CThicknessFunction::kHalsey: return CStr(5041);
    case CThicknessFunction::kHarkinsJura: return CStr(5040);
    case CThicknessFunction::kCarbonBlackSTSA: return CStr(5047);
    case CThicknessFunction::kBroekhoffDeBoer: return CStr(5048);
    // The only name that comes from the curve object, since the reference curve carries its own;
    // the others are fixed texts. An unknown type gives an empty name.
    case CThicknessFunction::kReference: return m_curves[4]->GetName();
    case CThicknessFunction::kKrukJaroniecSayari: return CStr(5050);
    default: return CStr();
    }
}

CStr CTPlotReportType::GetTotalAreaSourceText() const
{
    switch (areaSource) {
    case kAreaBET: return CStr(5562);
    case kAreaLangmuir: return CStr(5563);
    case kAreaEntered: return CStr(5564);
    default: return CStr();
    }
}

// Stores the limits as given, without ordering them. The lower must not exceed the upper, because
// a point has to pass both limits and a reversed window holds none.
void CTPlotReportType::SetThicknessRange(double lower, double upper)
{
    params[kLowerThickness] = lower;
    params[kUpperThickness] = upper;
}

// ---------------------------------------------------------------- listing

CReportDataItemBase* CTPlotReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                       const CExportOptions* exportOptions,
                                                       CReportDataItemBase* lastTable)
{
    // Without a model nothing can be built. Returning lastTable unchanged lets the caller go on
    // stacking below it.
    if (!context)
        return lastTable;
    // Labels are on unless export options are given and switch them off.
    const bool labels = !exportOptions || exportOptions->flag1 != 0;
    CReportOptionsTable table(labels, report, nullptr, GetName(), kTableLeft, kTableRight, *context);
    Place(*table.GetTable(), lastTable, kTableGap);
    table.AddYesNoRow(7120u, tabular != 0);
    table.AddYesNoRow(7121u, plotSwitch != 0);
    table.AddRow(7123u, ValueWithUnit(DThickness(params[kLowerThickness])));
    table.AddRow(7124u, ValueWithUnit(DThickness(params[kUpperThickness])));
    // The points the thickness window is taken from.
    AddPressureRangeRow(table, GetPressureRange());
    table.AddNumberRow(7125u, 3, params[kCorrectionFactor], u"");
    // Tested here because GetSelectedEquation would hand back curve 0 for an unknown type, and its
    // parameters would then be listed as if chosen.
    if (thicknessType >= 0 && thicknessType < CThicknessFunction::kTypeCount) {
        std::vector<SEquationOptionsRow> rows;
        GetSelectedEquation().AddOptionsRows(rows);
        // A row is a heading, a text or a number, tested in that order, so a text wins over a
        // number in the same row. %g keeps six significant digits: 0.1234567 is listed as
        // 0.123457.
        for (const SEquationOptionsRow& r : rows) {
            if (r.heading)
                table.AddRow(r.label, CStr(u" "));
            else if (!r.valueText.IsEmpty())
                table.AddRow(r.label, r.valueText);
            else
                table.AddRow(r.label, (FormatFromText(u"%g") % r.value).Str());
        }
    }
    table.AddRow(5572u, GetTotalAreaSourceText());
    // The entered area is the micropore area's total when it is chosen.
    if (areaSource == kAreaEntered) {
        constexpr unsigned kTextEnteredArea = 57205;
        const CStr areaUnit(1861);
        table.AddNumberRow(kTextEnteredArea, 4, enteredArea, areaUnit.GetWide());
    }
    return table.GetTable();
}

// ---------------------------------------------------------------- XML

void CTPlotReportType::WriteOptionsXml(pugi::xml_node root) const
{
    WriteOptionsXml(root, CStr());
}

// ---------------------------------------------------------------- calculation

const STPlotResult& CTPlotReportType::ResultOf(std::size_t n) const
{
    // Stands in for data sets without a kept result, for example those after an early end of
    // DoInitReport, so readers need no test of their own. References into m_results last only
    // until DoInitReport clears it.
    static const STPlotResult empty;
    return n < m_results.size() ? m_results[n] : empty;
}

// Tells other reports whether the line may be quoted. The status alone is not enough: at least
// three points must lie in the window, because two points fit any line exactly. With a window of
// 3.5 to 5.0 and thicknesses 3.4, 3.6, 4.2 and 4.9, all with quantities not below 0, three count
// and the line is quotable.
bool STPlotResult::HasQuotableLine() const
{
    // A missing total area does not touch the slope or intercept, so that status still has a line
    // to quote.
    if (calc.status != CTPlotCalc::kCalculated && calc.status != CTPlotCalc::kNoTotalArea)
        return false;
    std::size_t fitted = 0;
    for (std::uint32_t i = 0; i < calc.thicknesses.GetSize() && i < calc.quantities.GetSize(); ++i)
        if (calc.thicknesses[i] >= calc.thicknessMinimum && calc.thicknesses[i] <= calc.thicknessMaximum &&
            calc.quantities[i] >= 0.0)
            ++fitted;
    return fitted > 2;
}

// Stricter than HasQuotableLine: kNoTotalArea passes there but not here, since the micropore area
// depends on the total area. The volume must be above 0, while an area of exactly 0 is accepted.
bool STPlotResult::HasQuotableMicroporeArea() const
{
    return HasQuotableLine() && calc.status == CTPlotCalc::kCalculated && calc.microporeVolume > 0.0 &&
           calc.microporeArea >= 0.0;
}

// Finds the total area by the options' choice of source. The entered value is returned as it
// stands; otherwise the sample's BET or Langmuir report computes it. A result of 0 means there is
// none, either because the sample lacks that report or because its type cannot supply an area, and
// the result rows treat it so.
double CTPlotReportType::ComputeTotalArea(const CTPlotReportType& options, const GAD& set)
{
    if (options.areaSource == kAreaEntered)
        return options.enteredArea;
    // Every source other than BET and entered ends up at Langmuir, an unknown value included.
    const std::uint16_t id = options.areaSource == kAreaBET ? kBETId : kLangmuirId;
    const CReportType* source = set.FindReportType(id);
    if (!source)
        return 0.0;
    // A fresh clone computes with the source type's default options (not
    // the sample's own, which the user may have narrowed for that report)
    // and leaves the results of the sample's own type untouched.
    std::unique_ptr<CReportTypeBase> clone = source->Clone(const_cast<CTPlotReportType*>(&options));
    auto* area = dynamic_cast<ISurfaceAreaSource*>(clone.get());
    return area ? area->ComputeSurfaceArea(set) : 0.0;
}

// Collects what the calculation needs from one data set. Two sets of options meet here: the curve,
// window, factor and pressure range come from the sample's own t-plot if it has one, but the
// source of the total area comes from the options passed in, so one report uses a single source
// for all its data sets.
STPlotInput CTPlotReportType::BuildCalcInput(const CTPlotReportType& options, const GAD* set)
{
    STPlotInput input;
    if (!set)
        return input;
    // Curve, window and factor come from the data set's own sample; a data
    // set without one (or whose sample has no t-plot) uses the options'.
    const CTPlotReportType* own = set->FindReportTypeAs<CTPlotReportType>();
    const CTPlotReportType& settings = own ? *own : options;
    std::vector<double> x, y;
    // The pressure range filters the points here, before any thickness is known; the thickness
    // window is applied later, to the points that remain.
    set->GetReportPointArrays(x, y, SReportPoint::kRelative, kReportId, settings.GetPressureRange(), 0);
    input.relativePressures = CNumVector<double>(static_cast<std::uint32_t>(x.size()), x.data());
    input.quantities = CNumVector<double>(static_cast<std::uint32_t>(y.size()), y.data());
    input.densityConversionFactor = set->GetDensityConversionFactor();
    // A borrowed pointer into the settings' own curve, so the settings must outlive the use of
    // this input.
    input.curve = &settings.GetSelectedEquation();
    // Takes back the fallback to curve 0: null marks that no curve is chosen, rather than letting
    // the calculation run on one nobody selected.
    if (settings.thicknessType < 0 || settings.thicknessType >= CThicknessFunction::kTypeCount)
        input.curve = nullptr;
    input.thicknessMinimum = settings.params[kLowerThickness];
    input.thicknessMaximum = settings.params[kUpperThickness];
    input.areaCorrectionFactor = settings.params[kCorrectionFactor];
    input.totalSurfaceArea = ComputeTotalArea(options, *set);
    return input;
}

// Runs the calculation and turns its status into error texts, one for each outcome other than
// kCalculated. Statuses without a case of their own, such as kNotCalculated and kTooFewInRange,
// share the default text. The errors stay with the result; DoInitReport passes them on to the
// report.
STPlotResult CTPlotReportType::Calculate(const CTPlotReportType& options, const STPlotInput& input)
{
    STPlotResult result{CTPlotCalc(input), {}};
    switch (result.calc.status) {
    case CTPlotCalc::kCalculated: break;
    // The text depends on the source: one for a missing BET area, another for the rest. The result
    // rows choose between the same two.
    case CTPlotCalc::kNoTotalArea: result.errors.emplace_back(options.areaSource == kAreaBET ? 5577 : 5590); break;
    case CTPlotCalc::kTooFewPoints: result.errors.emplace_back(5575); break;
    case CTPlotCalc::kNoCurve: result.errors.emplace_back(5600); break;
    case CTPlotCalc::kBadCorrectionFactor: result.errors.emplace_back(41560); break;
    case CTPlotCalc::kNonFiniteInput: result.errors.emplace_back(5578); break;
    default: result.errors.emplace_back(5576); break;
    }
    return result;
}

STPlotResult CTPlotReportType::Compute(const CTPlotReportType& options, const GAD& set)
{
    return Calculate(options, BuildCalcInput(options, &set));
}

// Calculates all data sets and keeps the results in list order, so that an index into m_results is
// an index into the list. Returns false only when the first data set has nothing to show; failures
// in later ones are recorded as errors and the report goes on.
bool CTPlotReportType::DoInitReport(GADList& list, unsigned n)
{
    // The upper bound protects the loop below: its 16-bit index wraps from 65535 to 0 and would
    // never reach a larger n.
    if (n == 0 || n > 0xFFFF) {
        AddNoDataError();
        return false;
    }
    // State from an earlier run must go first, or old results would keep their places and shift
    // the new ones.
    m_problem = 0;
    m_results.clear();
    for (std::uint16_t i = 0; i < n; ++i) {
        const GAD* set = list.GetAt(i);
        NoteDataSet(i, set);
        // Each data set is computed once; the items, the editor and the
        // reports that quote the t-plot read the kept results.
        const STPlotResult& result = m_results.emplace_back(set ? Compute(*this, *set) : Calculate(*this, {}));
        const std::int32_t status = result.calc.status;
        if (status == CTPlotCalc::kCalculated) {
            NoteDataSetCalculated();
            continue;
        }
        // Any data set that is not fully calculated sets this, not just the first. It adds an item
        // ahead of the table and graph, which moves their numbers up by one.
        m_problem = 1;
        for (const CStr& row : result.errors)
            AddError(row);
        // kNoTotalArea and kTooFewInRange are missing from this list on purpose: the points exist,
        // so the first data set still gets its table and graph.
        if (i == 0 && (status == CTPlotCalc::kNotCalculated || status == CTPlotCalc::kTooFewPoints ||
                       status == CTPlotCalc::kNoCurve || status == CTPlotCalc::kBadCorrectionFactor ||
                       status == CTPlotCalc::kNonFiniteInput))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- items

CShownReportItems CTPlotReportType::ShownItems() const
{
    // This order is also the numbering DoReport works with: problem, table, graph, each counted
    // only if shown.
    return {m_problem != 0, tabular != 0, plotSwitch != 0};
}

unsigned CTPlotReportType::GetItemCount() const
{
    return ShownItems().Count();
}

CStr CTPlotReportType::GetItemName(unsigned k) const
{
    return ShownItems().ItemName(k, GetDisplayName(), {3070, 3071, 3072});
}

// Overlaid samples appear only in the graph; the table shows the main result alone, so without a
// plot they are not needed.
bool CTPlotReportType::WantsOverlaySamples() const { return plotSwitch != 0 && plot.overlays != 0; }

void CTPlotReportType::ExportResults(SReportResults& results, unsigned n) const
{
    if (n >= 26)
        return;
    // The values go out in the calculation's units, without the display conversion the printed
    // rows use.
    const CTPlotCalc& calc = ResultOf(n).calc;
    // Without a line (too few points in the window, or not calculated) the
    // results are zeros, not values a script should take.
    if (calc.status != CTPlotCalc::kCalculated && calc.status != CTPlotCalc::kNoTotalArea)
        return;
    results.values["external surface area"] = calc.externalArea;
    results.values["micropore volume"] = calc.microporeVolume;
}

// ---------------------------------------------------------------- warnings

bool CTPlotReportType::RunCheck(CReportOptionsTable* table, int label, bool warns) const
{
    return AddCheckRow(table, warns, CStr(label), CStr(8029), CStr(8030));
}

// This and the next two checks share one pattern: strictly below 0 warns, exactly 0 does not.
// Given a table they also add their row; CheckWarnings passes null because it wants only the
// answer.
bool CTPlotReportType::CheckExternalAreaWarning(CReportOptionsTable* table) const
{
    return RunCheck(table, 5545, MainResult().calc.externalArea < 0.0);
}

bool CTPlotReportType::CheckMicroporeAreaWarning(CReportOptionsTable* table) const
{
    return RunCheck(table, 5574, MainResult().calc.microporeArea < 0.0);
}

bool CTPlotReportType::CheckMicroporeVolumeWarning(CReportOptionsTable* table) const
{
    return RunCheck(table, 5573, MainResult().calc.microporeVolume < 0.0);
}

bool CTPlotReportType::CheckWarnings(const GADList& list) const
{
    (void)list;
    return CheckExternalAreaWarning(nullptr) || CheckMicroporeAreaWarning(nullptr) ||
           CheckMicroporeVolumeWarning(nullptr);
}

CReportDataItemBase* CTPlotReportType::DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                       CReportDataItemBase* previous)
{
    CReportDataItemBase* note = AddNotGeneratedNote(list, report, previous);
    // A different item coming back means a note was added, and it takes the place of the check
    // table.
    if (note != previous)
        return note;
    CReportOptionsTable table(&report, GetName(), kTableLeft, kTableRight, model);
    Place(*table.GetTable(), previous, kTableGap);
    // Called one by one, not joined with || as in CheckWarnings, where the first warning would end
    // the chain and leave out the later rows.
    CheckExternalAreaWarning(&table);
    CheckMicroporeAreaWarning(&table);
    CheckMicroporeVolumeWarning(&table);
    table.AddBlankRow();
    return table.GetTable();
}

// ---------------------------------------------------------------- output

CReportDataItemBase* CTPlotReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                GADList& list, CReportDataItemBase* previous)
{
    // Maps item number k to its output. With a problem, a table and a graph, k is 0, 1 and 2 in
    // that order; without a problem the table is 0 and the graph 1; with the table also switched
    // off, the graph is 0.
    CReportDataItemBase* last = AddWarningNote(list, report, previous);
    if (m_problem && k == 0)
        return DoError(report, model, previous);
    if (list.GetCount() == 0) {
        AddNoDataError();
        return last;
    }
    if (tabular && k == (m_problem ? 1u : 0u))
        return AddTabularReport(model, report, list, last);
    // Whatever is neither the problem item nor the table is the graph, so k must come from the
    // range GetItemCount gives.
    return AddGraph(model, report, list, last, previous != nullptr);
}

void CTPlotReportType::AddFittedRows(CReportOptionsTable& table, const CTPlotCalc& w) const
{
    // The points the line went through, as the calculation chose them: those
    // of the report's relative-pressure range whose thickness lies in the
    // window. Their thickness and their relative pressures are what was
    // fitted; the window alone does not say.
    constexpr unsigned kTextPressuresFitted = 57203;
    bool any = false;
    double tLow = 0.0, tHigh = 0.0, pLow = 0.0, pHigh = 0.0;
    // The shortest of the three arrays bounds the loop, so no index runs past any of them.
    const std::uint32_t n = std::min({w.thicknesses.GetSize(), w.relativePressures.GetSize(), w.quantities.GetSize()});
    for (std::uint32_t i = 0; i < n; ++i) {
        const double t = w.thicknesses[i];
        // The test is written as a negated "inside", so a NaN thickness or quantity, for which
        // every comparison is false, is skipped too. Both limits belong to the window.
        if (!(t >= w.thicknessMinimum && t <= w.thicknessMaximum && w.quantities[i] >= 0.0))
            continue;
        const double p = w.relativePressures[i];
        // The first accepted point sets all four limits; starting from the zeros would leave the
        // lows at 0. Thicknesses 4.2, 3.6 and 4.9 give a range of 3.6 to 4.9.
        tLow = any ? std::min(tLow, t) : t;
        tHigh = any ? std::max(tHigh, t) : t;
        pLow = any ? std::min(pLow, p) : p;
        pHigh = any ? std::max(pHigh, p) : p;
        any = true;
    }
    if (!any)
        return;
    AddRangeRow(table, CStr(surfacearea::kTextRangeFitted), DThickness(tLow), DThickness(tHigh), nullptr);
    surfacearea::AddRangeFittedRow(table, kTextPressuresFitted, DPressureRel(pLow), DPressureRel(pHigh));
}

void CTPlotReportType::AddResultRows(CReportOptionsTable& table, const GADList& list) const
{
    const CTPlotCalc& w = MainResult().calc;
    // kTooFewInRange is let through here, unlike in ExportResults, so the page still shows the
    // settings that led to it. The remaining statuses get one row in place of a column of zeros.
    if (w.status != CTPlotCalc::kCalculated && w.status != CTPlotCalc::kNoTotalArea &&
        w.status != CTPlotCalc::kTooFewInRange) {
        table.AddRow(5063u, 5066u);
        return;
    }
    const GAD* d0 = list.GetAt(0);
    // Factors from the calculation's units to the displayed ones, which works because both
    // conversions are pure scalings without an offset.
    const double fQ = QuantityToDisplay(1.0);
    const double fT = ThicknessToDisplay(1.0);
    const CStr areaUnit(1861);
    const CStr quantityUnit = DVolumeAds().GetUnitsText();
    const CStr thicknessUnit = DThickness().GetUnitsText();

    table.AddRow(5543u, ValueWithUnit(DPoreVolume(w.microporeVolume)));
    // A micropore area is printed only when there is a micropore volume and the total area exceeds
    // the external one. A total of 500 with an external area of 120 and a volume of 0.15
    // qualifies; a total of 100 with the same external area prints "*".
    const bool micropores = w.microporeVolume > 0.0 && w.totalSurfaceArea > w.externalArea;
    if (micropores)
        table.AddNumberRow(5544u, 4, w.microporeArea, areaUnit.GetWide());
    else
        table.AddRow(5544u, CStr(u"*"));
    table.AddNumberRow(5545u, 4, w.externalArea, areaUnit.GetWide());
    // What the "*" stands for, on the page that shows it, one cause only:
    // without a total area (a failed BET fit) that is the cause, whatever the
    // volume; then a volume not above 0; else the external area reaching the
    // total area.
    constexpr int kTextNoMicroporeVolume = 58302, kTextExternalReachesTotal = 58303;
    if (!micropores)
        table.AddRow(CStr(u" "),
                     w.totalSurfaceArea <= 0.0
                         ? (FormatFromText(u"* %s") % CStr(areaSource == kAreaBET ? 5577 : 5590)).Str()
                         : CStr(w.microporeVolume <= 0.0 ? kTextNoMicroporeVolume : kTextExternalReachesTotal));
    const CStr slopeUnit = SlopeUnitText(quantityUnit, thicknessUnit);
    // A slope is quantity over thickness, so it is multiplied by one factor and divided by the
    // other; the intercept is a quantity and takes only fQ. With fQ 1 and fT 0.1, a slope of 2
    // prints as 20. The errors scale the same way as their values.
    table.AddValueErrorRow(5550u, 6, w.slope * fQ / fT, w.slopeError * fQ / fT, slopeUnit.GetWide());
    table.AddValueErrorRow(5551u, 6, w.intercept * fQ, w.interceptError * fQ, quantityUnit.GetWide());
    table.AddNumberRow(5552u, 6, w.correlation, u"");
    table.AddNumberRow(5555u, 3, params[kCorrectionFactor], u"");
    // The list's first entry may be null; the row then shows 0.
    table.AddNumberRow(5561u, 7, d0 ? d0->GetDensityConversionFactor() : 0.0, u"");
    const CStr areaLabel = (FormatFromResource(5560) % GetTotalAreaSourceText()).Str();
    if (w.totalSurfaceArea > 0.0)
        table.AddNumberRow(areaLabel, 4, w.totalSurfaceArea, areaUnit.GetWide());
    else
        table.AddRow(areaLabel, CStr(areaSource == kAreaBET ? 5577 : 5590));
    AddRangeRow(table, CStr(5553), DThickness(params[kLowerThickness]), DThickness(params[kUpperThickness]),
                nullptr);
    AddFittedRows(table, w);
    table.AddRow(5570u, GetThicknessCurveName());
}

// Prints the main result as three stacked tables: results, thickness curve, points. lastTable
// links them: it is set by hand after the first table and handed by address to the later ones.
// Returns an empty closing text, below which the next item is placed.
CReportDataItemBase* CTPlotReportType::AddTabularReport(CReportModel& model, CReportTypeData& report,
                                                        const GADList& list, CReportDataItemBase* last) const
{
    const CTPlotCalc& w = MainResult().calc;
    CReportTableData* lastTable = nullptr;
    {
        CReportOptionsTable results(&report, CStr(5542), kTableLeft, kTableRight, model);
        Place(*results.GetTable(), last, kTableGap);
        AddResultRows(results, list);
        lastTable = results.GetTable();
    }
    const CStr pressureUnit = DPressureRel().GetUnitsText();
    const CStr thicknessUnit = DThickness().GetUnitsText();
    auto centre = [](CReportStdTable& t, std::uint16_t c, const SNumberFormat& format) {
        // Column information may be missing; the column then keeps its default format and
        // alignment.
        STableColumnInfo* info = t.GetColumnInfo(c);
        if (!info)
            return;
        SetColumnNumberFormat(*info, format);
        info->SetAlignment(STableColumnInfo::kAlignCenter);
    };
    // A reference curve is a list of points and has no formula, so its pressure and thickness
    // pairs are listed; every other type prints its equation.
    if (thicknessType == CThicknessFunction::kReference) {
        CReportStdTable curve(&report, &lastTable, CStr(5620), 2, kTableLeft, kTableRight, model);
        curve.SetColumnTitle(0, (FormatFromResource(5565) % pressureUnit).Str());
        curve.SetColumnTitle(1, (FormatFromResource(5566) % thicknessUnit).Str());
        centre(curve, 0, DPressureRel().GetFormatter().GetDisplayFormat());
        centre(curve, 1, DThickness().GetFormatter().GetDisplayFormat());
        const Equation& table = GetEquation(CThicknessFunction::kReference);
        // The two lists are parallel and the pressures give the count, so each pressure needs a
        // thickness at the same index.
        for (std::size_t r = 0; r < table.referencePressures.size(); ++r) {
            curve.AddNumber(0, table.referencePressures[r]);
            curve.AddNumber(1, ThicknessToDisplay(table.referenceThicknesses[r]));
        }
    } else {
        CReportOptionsTable curve(&report, &lastTable, CStr(5620), kTableLeft, kTableRight, model);
        // The curves' parameters are in angstroms whatever the thickness
        // unit of the columns, so the equation names its unit.
        CStr formula = GetSelectedEquation().GetFormulaText();
        formula.Append(CStr(u"   ") + CStr(52040));
        curve.AddRow(CStr(), formula);
    }
    {
        CReportStdTable points(&report, &lastTable, (FormatFromResource(5073) % CStr(5542)).Str(), 4, kTableLeft, kTableRight, model);
        points.SetColumnTitle(0, (FormatFromResource(5565) % pressureUnit).Str());
        points.SetColumnTitle(1, (FormatFromResource(5566) % thicknessUnit).Str());
        points.SetColumnTitle(2, (FormatFromResource(5567) % DVolumeAds().GetUnitsText()).Str());
        points.SetColumnTitle(3, CStr(5621));
        centre(points, 0, DPressureRel().GetFormatter().GetDisplayFormat());
        centre(points, 1, DThickness().GetFormatter().GetDisplayFormat());
        centre(points, 2, DVolumeAds().GetFormatter().GetDisplayFormat());
        if (STableColumnInfo* info = points.GetColumnInfo(3))
            info->SetAlignment(STableColumnInfo::kAlignRight);
        const std::int32_t widths[4] = {100, 100, 80, 50};
        // The width is set on the table through lastTable, by the column's own position there,
        // which need not be the logical number c.
        for (std::uint16_t c = 0; c < 4; ++c)
            if (STableColumnInfo* info = points.GetColumnInfo(c))
                lastTable->SetColumnWidth(info->position, widths[c]);
        for (std::size_t j = 0; j < w.thicknesses.size(); ++j) {
            const double t = w.thicknesses[j];
            // A point with no positive thickness, NaN included, has no place on the curve and is
            // left out, as it is in FillPlotData.
            if (!(t > 0.0))
                continue;
            points.AddNumber(0, ToMeasuredPrecision(w.relativePressures[j]));
            points.AddNumber(1, ThicknessToDisplay(t));
            points.AddNumber(2, QuantityToDisplay(w.quantities[j]));
            // Marks the points whose thickness lies in the window, limits included: for 3.5 to
            // 5.0, a thickness of 3.5 gets the "*" and 5.01 does not.
            const bool inFit = w.thicknessMinimum <= t && t <= w.thicknessMaximum;
            points.AddCell(3, inFit ? CStr(u"*") : CStr());
        }
    }
    // A micropore area not calculated is explained beside its "*" in the
    // results, by its one cause; a note after the points named two causes
    // and could land alone on the next page.
    CReportDataItemBase* end = lastTable;
    CReportTextData* closing = report.AddText();
    closing->SetText(CStr());
    closing->PlaceBelow(end, kTPlotTableGap);
    return closing;
}

void CTPlotReportType::SetAxisTitles(CRSGraphAxisData* x, CRSGraphAxisData* y) const
{
    // RefreshEditorGraph passes the results of a lookup, which may find no axis, so null is
    // accepted here.
    if (!x || !y)
        return;
    x->title = (FormatFromResource(5615) % DThickness().GetUnitsText()).Str();
    y->title = (FormatFromResource(5614) % DVolumeAds().GetUnitsText()).Str();
}

CReportDataItemBase* CTPlotReportType::AddGraph(CReportModel& model, CReportTypeData& report, const GADList& list,
                                                CReportDataItemBase* last, bool hadPrevious) const
{
    CReportGraphData* graph = report.AddGraph();
    graph->SetTitle(CStr(5612));
    graph->SetSubtitle(GetThicknessCurveName());
    // Twenty units shorter when an item already stands before it, to leave room for that item on
    // the page.
    graph->SetRect(SReportRect{kTableLeft, 0, kTableRight, hadPrevious ? 630 : 650});
    Place(*graph, last, kTPlotTableGap);
    // The ids 1 and 2 tie things together: the curves are attached to the axes by them, and
    // RefreshEditorGraph finds the axes again with the same numbers.
    CRSGraphAxisData* x = graph->AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"X-Axis"));
    CRSGraphAxisData* y = graph->AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Y-Axis"));
    SetAxisTitles(x, y);
    ApplyPlotRanges(x, y);
    graph->SetLegendStyle(2);
    // Without overlays only the first data set is drawn, and none when the list is empty: 5 data
    // sets give 1 curve, 0 give 0.
    const std::size_t sets = plot.overlays ? list.GetCount() : std::min<std::size_t>(list.GetCount(), 1);
    for (std::size_t i = 0; i < sets; ++i) {
        const GAD* set = list.GetAt(i);
        const CStr label = set ? set->FormatLabel() : CStr();
        CRSGraphCurveData* curve = AddDataSetCurves(model, *graph, static_cast<unsigned>(i), 1, 2, label);
        FillPlotData(*curve, i);
    }
    surfacearea::FloatZeroBasedAxesAwayFromData(*graph);
    return graph;
}

// Creates the curves for one data set, still without points. The main curve takes the points
// inside the window and carries the fitted line; a second one chained to it takes those outside,
// in a paler shade of the same colour. FillPlotData fills both and depends on this pairing.
CRSGraphCurveData* CTPlotReportType::AddDataSetCurves(CReportModel& model, CReportGraphData& graph, unsigned i,
                                                      std::uint32_t xAxis, std::uint32_t yAxis,
                                                      const CStr& label) const
{
    // The model owns the columns and the curve is given plain pointers to them, so the model must
    // outlive the graph.
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    CRSGraphCurveData* curve = graph.AddCurve(label, x, xAxis, y, yAxis);
    const ReportColor c = GetDefaultCurveColor(i);
    curve->SetDrawType(2);
    curve->SetLineColor(static_cast<std::int32_t>(c));
    curve->SetLineStyle(0);
    curve->SetSymbol(1);
    curve->Show();
    // A placeholder line, set so that curve->fit exists before its colour and style are written;
    // FillPlotData puts in the real slope and intercept.
    curve->SetFitLine(0.0, 0.0);
    curve->fit->color = static_cast<std::int32_t>(c);
    curve->fit->style = 0;
    curve->fit->visible = 1;

    auto chained = std::make_unique<CRSGraphCurveData>();
    chained->SetDataColumn(0, model.AddDataSetColumn()->element.get(), xAxis);
    chained->SetDataColumn(1, model.AddDataSetColumn()->element.get(), yAxis);
    chained->SetDrawType(2);
    chained->title = CStr(5062);
    chained->furtherStyle = 1;
    chained->SetLineColor(static_cast<std::int32_t>(ScaleColorSaturation(c, 0.4f)));
    chained->SetLineStyle(0);
    // Data sets 0, 1, 2 take symbol indices 0, 2, 3, so index 1 is passed over.
    chained->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(i == 0 ? 0 : i + 1)));
    chained->Show();
    // The main curve takes ownership here, and the local pointer must not be used afterwards.
    curve->ChainCurve(std::move(chained));
    return curve;
}

// Puts the kept result i into the curve pair made by AddDataSetCurves. It can be called again
// after each new calculation. A data set without a kept result gets the empty one.
void CTPlotReportType::FillPlotData(CRSGraphCurveData& curve, std::size_t i) const
{
    const CTPlotCalc& w = ResultOf(i).calc;
    CDataSetColumn* x = curve.slots[0].bound;
    CDataSetColumn* y = curve.slots[1].bound;
    CRSGraphCurveData* outside = curve.chained.get();
    CDataSetColumn* ox = outside ? outside->slots[0].bound : nullptr;
    CDataSetColumn* oy = outside ? outside->slots[1].bound : nullptr;
    // Emptied first because the loop below only appends; a refill would otherwise add the new
    // points to the old.
    for (CDataSetColumn* column : {x, y, ox, oy})
        if (column)
            column->Clear();
    for (std::size_t j = 0; j < w.thicknesses.size(); ++j) {
        const double t = w.thicknesses[j];
        if (!(t > 0.0))
            continue;
        const bool inside = w.thicknessMinimum <= t && t <= w.thicknessMaximum;
        // A point goes to exactly one of the two curves, so nothing is drawn twice.
        CDataSetColumn* cx = inside ? x : ox;
        CDataSetColumn* cy = inside ? y : oy;
        if (cx && cy) {
            cx->AppendValue(ThicknessToDisplay(t));
            cy->AppendValue(QuantityToDisplay(w.quantities[j]));
        }
    }
    const double fQ = QuantityToDisplay(1.0);
    const double fT = ThicknessToDisplay(1.0);
    // Read before SetFitLine, so that the line keeps its colour across the refill; a curve that
    // had no line yet takes its own line colour.
    const std::int32_t color = curve.fit ? curve.fit->color : curve.lineColor;
    // The line must be in the same units as the plotted points, so it is scaled exactly as the
    // slope and intercept rows of the results table are.
    curve.SetFitLine(w.slope * fQ / fT, w.intercept * fQ);
    curve.fit->color = color;
    curve.fit->visible = 1;
}

namespace {
// The variable exists only for its initialiser, which registers the members during static
// initialisation, without any explicit call.
[[maybe_unused]] const bool s_tplotreporttypeMembersRegistered = CTPlotReportType::RegisterMembers();
} // namespace

// Lays out the editor's graph once: titles, axes and one empty curve pair per used data set. The
// points come from RefreshEditorGraph, which finds the curves by index, so they are added in list
// order. Returns the number of data sets in use.
unsigned CTPlotReportType::SetupEditorGraph(CReportModel& model, CReportGraphData& graph, const GADList& list)
{
    graph.SetTitle(CStr(5612));
    graph.SetSubtitle(GetThicknessCurveName());
    CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"X-Axis"));
    CRSGraphAxisData* y = graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Y-Axis"));
    SetAxisTitles(x, y);
    ApplyPlotRanges(x, y);
    const unsigned used = GetUsedSampleCount(list);
    for (unsigned i = 0; i < used; ++i) {
        const GAD* set = list.GetAt(i);
        AddDataSetCurves(model, graph, i, 1, 2, set ? set->FormatLabel() : CStr());
    }
    return used;
}

// The plot settings hold thickness limits in the calculation's unit, so the conversion is passed
// along to bring them to the unit the axis shows.
void CTPlotReportType::ApplyPlotRanges(CRSGraphAxisData* x, CRSGraphAxisData* y) const
{
    ApplyPlotSettingsAxes(plot, x, y, &ThicknessToDisplay, false);
}

// Refills the graph that SetupEditorGraph laid out, without adding axes or curves. The subtitle
// and axis titles are set again because the curve or the display units may have changed since.
// Returns the number of data sets in use.
unsigned CTPlotReportType::RefreshEditorGraph(CReportGraphData& graph, const GADList& list) const
{
    graph.SetSubtitle(GetThicknessCurveName());
    SetAxisTitles(graph.FindAxis(1), graph.FindAxis(2));
    // The axes follow the plot settings at every refill, as the printed
    // graph's do.
    ApplyPlotRanges(graph.FindAxis(1), graph.FindAxis(2));
    const unsigned used = GetUsedSampleCount(list);
    for (unsigned i = 0; i < used; ++i)
        if (CRSGraphCurveData* curve = graph.GetCurveAt(i))
            FillPlotData(*curve, i);
    return used;
}
