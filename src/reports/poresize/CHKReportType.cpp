/*
 * Turns the adsorption points of up to kMaxDataSets data sets into H-K pore-size distributions and
 * presents them as an error item, a table, two plots, an options listing and an interactive graph.
 * DoInitReport builds one SHKCalcInput per data set, runs a CHKCalc on it and keeps the result in
 * m_calculations at the data set's own index; the item, export and editor methods read it back
 * through GetCalculation, so DoInitReport has to run before them. m_failed marks data sets without
 * a usable result, while m_problem only says that the error item has something to show. Results
 * stay in base units until a table cell or curve point is filled. The table in Fields() describes
 * the stored options once for reading, defaults, member registration and XML.
 */
#include "reports/poresize/CHKReportType.h"

#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/poresize/UnitSymbols.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/LegacyReportFlags.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/ColumnChoiceReflection.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportMargins.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/poresize/COldHKReportConverter.h"
#include "reports/framework/ReportXml.h"
#include "reports/poresize/AdsParameters.h"
#include "calc/CImportedPoreDataSet.h"
#include "reports/poresize/ImportedPoreCurves.h"
#include "reports/poresize/PlotRecordListing.h"
#include "datafiles/CExportOptions.h"
#include "foundation/UnitCategories.h"

namespace {

using namespace poresym;

using reportpage::kTableLeft;
using reportpage::kTableRight;

// Digits of the table columns by choice.
constexpr int kColumnDigits[7] = {6, 9, 5, 5, 3, 4, 4};

// The width (hundredths of an inch) a table column of the choice takes:
// the six of the default choice fill the page's table band.
std::int32_t HKColumnWidth(unsigned choice)
{
    // One column of each choice from 1 to 6 gives 110 + 110 + 130 + 100 + 110 + 140 = 700, the
    // width of the band. A choice widened here has to be paid for by another one, or the table
    // outgrows the page.
    return choice == eHKColDerivative         ? 140
           : choice == eHKColQuantityAdsorbed ? 130
           : choice == eHKColPoreWidth        ? 100
                                              : 110;
}

// The names of the column choices as the options listing shows them (the
// choice dialogs name them with texts 5810 onwards).
constexpr int kColumnListingNames = 5860;

// The numbers go out as the record stores them, without the conversion to the user's length unit
// that the options listing applies, so the exported values do not change with the unit settings.
void WritePhysicalParameters(pugi::xml_node report, const char* id, const CPhysParameter& p)
{
    pugi::xml_node node = report.append_child("physicalParameters");
    node.append_attribute("id").set_value(id);
    WriteXmlStringValue(node, "mnemonic", p.GetName());
    WriteXmlDoubleValue(node, "diameter", p.diameter);
    WriteXmlDoubleValue(node, "density", p.density);
    WriteXmlDoubleValue(node, "diameterAtZeroEnergy", p.zeroEnergyDiameter);
    WriteXmlDoubleValue(node, "polarizability", p.polarizability);
    WriteXmlDoubleValue(node, "magneticSusceptibility", p.magneticSusceptibility);
}

// The adsorptive record of that name; an empty record when the table has
// none, so an export or listing never passes another gas's values off as
// the sample's adsorptive's.
const CPhysParameter& AdsorptiveRecord(const CHKPhysicalParams& params, const CStr& name)
{
    // The function returns a reference, so the fallback has to outlive the call; a local record
    // would leave the caller with a dangling one. Otherwise the reference points into params and
    // is good only as long as params is neither changed nor destroyed.
    static const CPhysParameter empty;
    const int at = params.FindByName(name);
    return at >= 0 ? params.GetAt(static_cast<std::uint16_t>(at)) : empty;
}

} // namespace

CHKReportType::CHKReportType(CBaseDataContainer* parent) : TDeclaredReportType(parent, kRow.availabilitySwitch, kError)
{
    // The class name spells out which version runs: during construction a virtual call would not
    // reach a class derived from this one anyway.
    CHKReportType::SetDefaults();
}

CHKReportType::~CHKReportType() = default;

// ---------------------------------------------------------------- stored form

namespace {

// Where the fields up to the plots end: the later layouts differ after them.
constexpr std::size_t kHKFieldsUpToPlots = 13;

} // namespace

// Reads a record by its version byte. Older records carry a legacy header that must be skipped
// first; version 1 then has a layout of its own, and later ones follow Fields(), with extra words
// after the plots in versions 3 and 4. The steps must keep this order because each starts where
// the one before left the stream.
bool CHKReportType::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    if (v < kVersion && !SkipLegacyReportHeader(is))
        return false;
    // The 13 fields read here are the four report switches, the reserved word, the parameter
    // choice, the entered value, the geometry, the Chen-Yang switch, the materials, the columns
    // and the two plots. A field added before the pressure range in Fields() must raise
    // kHKFieldsUpToPlots as well.
    bool ok = v < 2 ? ReadFirstLayout(is) : ReadDeclaredFields(is, 0, kHKFieldsUpToPlots, v);
    if (plots[0].kind < 2 || plots[0].kind > 7)
        plots[0].kind = eHKCumulativeVolume;
    // Each plot falls back to its own quantity, so a record with two unusable kinds still gives
    // one cumulative and one derivative plot. The repair runs even after a failed read, and in
    // versions 3 and 4 the kind words read next replace it.
    if (plots[1].kind < 2 || plots[1].kind > 7)
        plots[1].kind = eHKDerivative;
    if (ok) {
        // These versions keep four words between the plots and the pressure range. Leaving them
        // unread would shift the range and whatever follows by eight bytes.
        if (v == 3 || v == 4)
            ok = ReadPlotKindWords(is);
        // The range from version 3, the smoothing switch from 4; layouts
        // without them take their defaults (they never smoothed).
        ok = ReadDeclaredFields(is, kHKFieldsUpToPlots, Fields().size(), v) && ok;
        // A version 2 record holds neither of the last two fields and gets the range 1e-9 to 0.18
        // with smoothing off; a version 3 record holds the range and gets only the smoothing
        // default.
        optionfields::SetDefaultsNotHeld(*this, Fields(), kHKFieldsUpToPlots, Fields().size(), v);
    }
    // The summary switch is mirrored in the legacy flags as soon as the fields have been gone
    // through, so that table agrees with the member even when the read ends in failure.
    legacy_flags::Set(legacy_flags::kOwnRecord, legacy_flags::kHK, static_cast<std::int16_t>(reportSwitches[eHKInSummaryReport]));
    return ok && static_cast<bool>(is);
}

// Replaces the kinds that the plot records gave. Only the two middle words count, and 2 means the
// derivative: the words 0, 1, 2, 0 make the first plot cumulative and the second a derivative
// plot. The outer two are read just to move the stream past them.
bool CHKReportType::ReadPlotKindWords(std::istream& is)
{
    std::uint16_t w[4] = {};
    bool ok = true;
    // The read stands before the && so that it is tried for each word; with the operands swapped,
    // the first failure would skip the remaining reads.
    for (auto& x : w)
        ok = bin::ReadInto(is, x) && ok;
    plots[0].kind = w[1] == 2 ? eHKDerivative : eHKCumulativeVolume;
    plots[1].kind = w[2] == 2 ? eHKDerivative : eHKCumulativeVolume;
    return ok;
}

// Reads the oldest layout and fills in what it does not hold. Its three leading doubles are the
// adsorbent's two diameters and the interaction parameter, and its adsorptive table has just a
// name and two diameters per gas, which are merged into the present materials table. The reads
// must stay in this order, as the layout has no markers between its parts.
bool CHKReportType::ReadFirstLayout(std::istream& is)
{
    bool ok = true;
    double d[3] = {};
    for (double& x : d)
        ok = bin::ReadInto(is, x) && ok;
    for (auto& s : reportSwitches)
        ok = bin::ReadInto(is, s) && ok;
    std::uint16_t reserved = 0;
    ok = bin::ReadInto(is, reserved) && ok;
    ok = columns.Read(is) && ok;
    // Read into a local table because this record type is no longer a member; its entries are
    // carried over by name further down.
    AdsParameters older;
    ok = older.Read(is) && ok;
    ok = plots[0].Read(is) && ok;
    ok = plots[1].Read(is) && ok;
    ipSelection = eIPEntered;
    poreGeometry = CHKCalc::kSlit;
    applyChenYang = 0;
    // The old record stores the mantissa alone: 3.49 in the stream becomes 3.49e-43, which is the
    // default value in Fields().
    enteredIP = d[2] * 1e-43;
    // The defaults must come first. They supply the densities, polarizabilities and
    // susceptibilities that this layout lacks, and setting them later would wipe out the diameters
    // taken from the record.
    physicalParams.SetDefaults();
    physicalParams.Select(5);
    // Taken by reference so that the two diameters land in the table itself. The index has to
    // match the one selected just above, or the record's diameters would go to an adsorbent that
    // is not in use.
    CPhysParameter& adsorbent = physicalParams.Adsorbents().GetAt(5);
    adsorbent.diameter = d[0];
    adsorbent.zeroEnergyDiameter = d[1];
    for (std::size_t i = 0; i < AdsParameters::kEntries; ++i) {
        const AdsData& e = older.GetAt(i);
        // Blank entries and gases unknown to the default table are dropped, since there would be
        // no density or polarizability to go with their diameters.
        if (e.name.IsEmpty() || physicalParams.FindByName(e.name) < 0)
            continue;
        // Works on a copy of the default record, so the fields not assigned here keep their
        // default values when Store puts it back.
        CPhysParameter record = physicalParams.Lookup(e.name);
        record.diameter = e.value;
        record.zeroEnergyDiameter = e.second;
        physicalParams.Store(record);
    }
    return ok;
}

// ---------------------------------------------------------------- options listing

CReportDataItemBase* CHKReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                    const CExportOptions* exportOptions,
                                                    CReportDataItemBase* lastTable)
{
    // The given last table is handed back unchanged, so the caller can go on placing its next
    // table below it.
    if (!report || !context)
        return lastTable;
    CReportOptionsTable table(report, CStr(5791), 75, 775, *context);
    if (lastTable)
        table.GetTable()->PlaceBelow(lastTable, CReportStdTable::kGap);
    // Any geometry value other than 1 and 2 is listed with the text of geometry 0, the slit.
    table.AddRow(CStr(5848), CStr(poreGeometry == 1 ? 5825 : poreGeometry == 2 ? 5826 : 5824));
    table.AddYesNoRow(5847u, applyChenYang != 0);
    table.AddYesNoRow(5846u, smoothDerivative != 0);
    table.AddBlankRow();
    // The range's bounds are relative pressures: shown as the program shows
    // those, with their unit.
    for (const auto& [label, value] :
         {std::pair{5800, GetPressureRange().GetMinimum()}, std::pair{5801, GetPressureRange().GetMaximum()}}) {
        // Going through DPressureRel keeps value and unit text together, so a change of the
        // pressure unit shows in both.
        const DPressureRel pressure(value);
        table.AddRow(CStr(label), pressure.GetDisplayText() + CStr(u" ") + pressure.GetUnitsText());
    }
    table.AddBlankRow();
    // The listing shows either the material constants or the entered interaction parameter, not
    // both: the first when the parameter is calculated, the second when it was typed in.
    const bool calculated = ipSelection == eIPCalculated;
    auto material = [&](int nameLabel, const CPhysParameter& p) {
        table.AddRow(CStr(nameLabel), p.GetName());
        table.AddNumberRow(5835u, 3 + LengthExtraDigits(), LengthToDisplay(p.diameter), LengthUnit().GetWide());
        table.AddNumberRow(5840u, 3 + LengthExtraDigits(), LengthToDisplay(p.zeroEnergyDiameter),
                           LengthUnit().GetWide());
        if (calculated) {
            table.AddRow(CStr(5844), CStr(CFormat(u"%0.3e") % p.polarizability));
            table.AddRow(CStr(5845), CStr(CFormat(u"%0.3e") % p.magneticSusceptibility));
            table.AddRow(CStr(5842), CStr(CFormat(u"%0.3e %s") % p.density % CStr(5843)));
        }
    };
    material(5833, physicalParams.GetEntry(-1));
    table.AddBlankRow();
    material(5834, AdsorptiveRecord(physicalParams, physicalParams.GetSelectedAdsorptive()));
    if (!calculated)
        table.AddRow(CStr(5841), CStr(CFormat(u"%0.3e %s") % enteredIP % CStr(5012)));
    table.AddBlankRow();
    table.AddYesNoRow(5796u, reportSwitches[eHKTabularReport] != 0);
    for (unsigned i = 0; i < 2; ++i) {
        const std::uint32_t kind = plots[i].kind;
        const CStr label = kind == eHKCumulativeVolume ? CStr(5797)
                           : kind == eHKDerivative    ? CStr(5798)
                                                      : CStr(u"INTERNAL: Unspecified HK plot option.");
        // The switch index is computed, so eHKFirstPlot and eHKSecondPlot must stay next to each
        // other and in the order of the plots array.
        table.AddYesNoRow(label, reportSwitches[eHKFirstPlot + i] != 0);
    }
    CReportDataItemBase* last = table.GetTable();
    if (reportSwitches[eHKTabularReport]) {
        CReportOptionsTable cols(report, CStr(5796), 75, 775, *context);
        cols.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
        // Both texts are found by adding to a base number: column 0 is labelled by text 6421 and
        // column 5 by 6426, while a choice of 4 is named by text 5864. Reordering the choices
        // means reordering the texts too.
        for (unsigned i = 0; i < 6; ++i)
            cols.AddRow(CStr(static_cast<int>(6421 + i)), CStr(kColumnListingNames + columns.GetColumn(i)));
        last = cols.GetTable();
    }
    // Each switched-on plot: its axis table without the curve-switch rows
    // (the distribution plots draw one curve), then its overlay.
    const bool labels = exportOptions && exportOptions->flag1 != 0;
    for (unsigned i = 0; i < 2; ++i) {
        if (!reportSwitches[eHKFirstPlot + i])
            continue;
        const HKPlotData& plot = plots[i];
        SPlotRecordListing listing;
        listing.name = plot.kind == eHKCumulativeVolume ? CStr(5797)
                       : plot.kind == eHKDerivative    ? CStr(5798)
                                                       : CStr(u"INTERNAL: Unspecified HK plot option.");
        listing.xUnit = CCompositeUnit::FromCategory(units::Length);
        listing.yUnit = plot.kind == eHKDerivative ? PoreSizeQuantityUnit(EPoreSizeQuantity::kVolumeDistribution)
                        : plot.kind == eHKCumulativeVolume ? PoreSizeQuantityUnit(EPoreSizeQuantity::kVolume)
                                                           : CCompositeUnit();
        // The overlay texts run on from 5820 in the order of the overlay values, up to
        // eHKImportedData. A larger stored value gets text 3433 instead of some unrelated text
        // further on.
        listing.overlayText = plot.overlay <= eHKImportedData ? CStr(static_cast<int>(5820 + plot.overlay))
                                                              : CStr(3433);
        listing.curveSwitches = false;
        listing.showLabels = labels;
        // Each listing is placed below the one before, so the running last table has to be updated
        // even if only the second plot is on.
        last = AddPlotRecordListing(plot, listing, report, *context, last);
    }
    return last;
}

// ---------------------------------------------------------------- calculation

bool CHKReportType::FillCalcInput(SHKCalcInput& input, const GAD& set) const
{
    // The options come from the H-K report of the set's own sample, not from this object, so each
    // overlay sample is calculated with its own range, geometry and materials. A sample that has
    // no such report yields an input without points.
    const auto* own = dynamic_cast<const CHKReportType*>(set.FindReportType(GetReportId()));
    if (!own && !set.GetSample())
        own = this; // a data set built without a sample uses these options
    if (!own)
        return true; // no points: the calculation reports too few points
    std::vector<double> x, y;
    set.GetReportPointArrays(x, y, SReportPoint::kRelative, GetReportId(), own->GetPressureRange(), 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        input.relativePressures.Append(x[i]);
        input.quantities.Append(y[i]);
    }
    x.clear();
    y.clear();
    // The Chen-Yang points are taken from the relative pressures 0 to 1, not from the report's
    // range. With the default upper bound of 0.18 the correction would otherwise lose the points
    // above it.
    set.GetReportPointArrays(x, y, SReportPoint::kRelative, GetReportId(), CPressureRange(0.0, 1.0, 1), 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        input.chenYangPressures.Append(x[i]);
        input.chenYangQuantities.Append(y[i]);
    }
    input.geometry = own->poreGeometry;
    input.chenYang = own->applyChenYang != 0;
    input.smoothDerivative = own->smoothDerivative != 0;
    input.temperature = set.GetAnalysisTemperature();
    input.densityConversionFactor = set.GetDensityConversionFactor();
    input.adsorbent = own->physicalParams.GetEntry(-1);
    input.calculateInteractionParameter = own->ipSelection == eIPCalculated;
    // The value is passed on only when it is in force; with the calculated choice the input holds
    // 0, so a number left over from an earlier choice cannot slip into the calculation.
    input.enteredInteractionParameter = own->ipSelection == eIPEntered ? own->enteredIP : 0.0;
    // An adsorptive without physical parameters gives no meaningful
    // distribution when the interaction parameter is calculated from them.
    if (own->physicalParams.FindByName(set.GetAdsorptiveName()) < 0)
        return false;
    // Reached only when the adsorptive was found by name, whichever way the interaction parameter
    // is chosen; an unknown one has already made the method return false, which DoInitReport
    // reports with text 5940.
    input.adsorptive = own->physicalParams.Lookup(set.GetAdsorptiveName());
    return true;
}


// Calculates the first n data sets and then the model overlays of the main one. A failed overlay
// sample is noted in the error list and the report goes on without it, but a failure of data set 0
// ends the report with false.
bool CHKReportType::DoInitReport(GADList& list, unsigned n)
{
    if (!BeginDataSets(list, n))
        return false;
    m_problem = false;
    m_calculations.clear();
    for (unsigned i = 0; i < n; ++i) {
        const GAD* set = list.GetAt(i);
        const CStr note = NoteDataSet(i, set);
        if (i == 0) {
            // Only the main data set's absolute pressures are kept, because the table shows no
            // other set. They are fetched here since the calculation input carries relative
            // pressures alone.
            m_absolutePressures.clear();
            std::vector<double> y;
            set->GetReportPointArrays(m_absolutePressures, y, SReportPoint::kCorrected, GetReportId(),
                                      GetPressureRange(), 0);
        }
        SHKCalcInput input;
        if (!FillCalcInput(input, *set)) {
            // An empty calculation holds the place. Without it the results of later data sets
            // would move down one index and be drawn under another sample's name.
            m_calculations.push_back(std::make_shared<CHKCalc>());
            m_failed[i] = true;
            m_problem = true;
            AddError(note);
            AddErrorId(5940);
            continue;
        }
        auto calc = std::make_shared<CHKCalc>(input);
        m_calculations.push_back(calc);
        if (calc->status == CHKCalc::kCalculated)
            continue;
        // The statuses are ordered: those below kTooFewPoints concern the Chen-Yang correction
        // only and leave a usable distribution, so the set is not marked as failed although its
        // texts still go to the error list. A new status must be put on the right side of that
        // limit.
        m_failed[i] = calc->status >= CHKCalc::kTooFewPoints;
        m_problem = true;
        AddError(note);
        switch (calc->status) {
        // The Chen-Yang cases add two texts each; the second is shared by the first two cases and
        // differs for the capacity case.
        case CHKCalc::kChenYangTooFewPoints: AddErrorId(5932), AddErrorId(5935); break;
        case CHKCalc::kChenYangPoorFit: AddErrorId(5933), AddErrorId(5935); break;
        case CHKCalc::kChenYangCapacity: AddErrorId(5934), AddErrorId(5936); break;
        case CHKCalc::kTooFewPoints: AddErrorId(5930); break;
        case CHKCalc::kZeroTemperature: AddErrorId(5938); break;
        case CHKCalc::kNonFiniteInput: AddErrorId(5941); break;
        default: AddErrorId(5939); break; // the width search did not converge
        }
    }
    // Tested only after the loop, so the error list also holds the texts of the other data sets
    // when the main one fails.
    if (m_failed[0])
        return false;
    // Model calculations of the main data set for the overlays that ask for them.
    SHKCalcInput model;
    // The result is not tested, because the same call for data set 0 in the loop would have
    // returned false and marked the set as failed.
    FillCalcInput(model, *list.GetAt(0));
    for (std::int32_t g = 0; g < 3; ++g) {
        const std::uint16_t overlay = static_cast<std::uint16_t>(eHKSlitModel + g);
        // Old models are dropped even when no plot asks for them now, so a result from earlier
        // options cannot be drawn. With the sphere overlay on one plot, only the model at index 2
        // is calculated.
        m_models[g].reset();
        if (plots[0].overlay == overlay || plots[1].overlay == overlay) {
            // Only the geometry changes between the models; points, materials and interaction
            // parameter stay those of the main data set, so the curves differ by the pore shape
            // alone.
            model.geometry = g;
            m_models[g] = std::make_shared<CHKCalc>(model);
        }
    }
    EndDataSets();
    return true;
}

// Gives an empty calculation for an index without a result, which spares callers a null test. They
// should not hold on to the reference across another DoInitReport, which clears the list.
const CHKCalc& CHKReportType::GetCalculation(unsigned n) const
{
    static const CHKCalc empty;
    if (n < m_calculations.size() && m_calculations[n])
        return *m_calculations[n];
    return empty;
}

// Gives the text number of a Chen-Yang problem in the main data set, the same number that
// DoInitReport put first in the error list. Other outcomes, outright failures included, give 0.
int CHKReportType::GetSummaryHKWidthWarning() const
{
    switch (GetCalculation(0).status) {
    case CHKCalc::kChenYangTooFewPoints: return 5932;
    case CHKCalc::kChenYangPoorFit: return 5933;
    case CHKCalc::kChenYangCapacity: return 5934;
    default: return 0;
    }
}

// One test for two callers: CheckWarnings passes no table and wants just the answer,
// DoWarningReport passes one and wants the row. Keeping both on this method makes the warning and
// its explanation agree.
bool CHKReportType::CheckHKPressures(const GADList& list, CReportOptionsTable* table) const
{
    const GAD* set = list.GetAt(0);
    std::vector<CKVPoint> points;
    if (set)
        set->CollectReportPoints(points, SReportPoint::kRelative, GetReportId(), GetPressureRange(), 0, true);
    if (points.empty()) {
        if (table)
            table->AddTwoLineRow(CStr(), CStr(), CStr());
        return false;
    }
    // A single point at a relative pressure of 0.1 or more is enough. The default range reaches
    // 0.18, so a point at 0.12 raises the warning, while an upper bound set below 0.1 avoids it.
    const bool applies =
        std::any_of(points.begin(), points.end(), [](const CKVPoint& p) { return p.x >= 0.1; });
    return AddCheckRow(table, applies, CStr(8013), CStr(8042), CStr(8043));
}

bool CHKReportType::CheckWarnings(const GADList& list) const { return CheckHKPressures(list, nullptr); }

CReportDataItemBase* CHKReportType::DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                    CReportDataItemBase* previous)
{
    return AddChecksTable(list, report, model, previous, CStr(5789),
                          [this, &list](CReportOptionsTable& table) { CheckHKPressures(list, &table); });
}

void CHKReportType::NotifySelected(bool selected)
{
    legacy_flags::Set(legacy_flags::kSelected, legacy_flags::kHK, selected ? 1 : 0);
}

// An overlay choice on a plot that is switched off does not count, so the other samples are not
// asked for when nothing would show them.
bool CHKReportType::WantsOverlaySamples() const
{
    return (reportSwitches[eHKFirstPlot] && plots[0].overlay == eHKOverlaySamples) ||
           (reportSwitches[eHKSecondPlot] && plots[1].overlay == eHKOverlaySamples);
}

void CHKReportType::ExportResults(SReportResults& results, unsigned n) const
{
    if (n >= kMaxDataSets || n >= m_calculations.size())
        return;
    const CHKCalc& c = GetCalculation(n);
    // Leaves the caller's record untouched when there is no usable distribution. A Chen-Yang
    // problem does not stop the export, as its status lies below the limit.
    if (c.status >= CHKCalc::kTooFewPoints || HasFailed(n))
        return;
    // The record keeps the report's name (the script looks the report up by
    // it); the distribution goes under its own result name.
    results.text = CStr(u"incremental distribution");
    results.x.clear();
    results.y.clear();
    double previous = 0.0;
    // Turns the cumulative volumes into increments. A point without a positive width is skipped
    // and does not move the previous value on, so its volume goes to the next exported point:
    // cumulative 0.10, 0.15 and 0.18 with the middle width 0 give 0.10 and 0.08, which still add
    // up to 0.18.
    for (std::uint32_t i = 0; i < c.poreWidths.GetSize() && i < c.cumulativeVolumes.GetSize(); ++i) {
        if (!(c.poreWidths[i] > 0.0))
            continue;
        results.x.push_back(c.poreWidths[i]);
        results.y.push_back(c.cumulativeVolumes[i] - previous);
        previous = c.cumulativeVolumes[i];
    }
}

// ---------------------------------------------------------------- items

// The error item first, then the table and the two plots (the fourth
// switch is not an item).
CShownReportItems CHKReportType::ShownItems() const
{
    // Item numbers depend on what is shown: with a problem noted and only the table and the second
    // plot on, item 0 is the error, 1 the table and 2 the plot. Counting and finding kinds both
    // start from this list, which keeps them in step.
    return CShownReportItems{m_problem}.AddEach(reportSwitches, 3);
}

unsigned CHKReportType::GetItemCount() const
{
    return ShownItems().Count();
}

unsigned CHKReportType::GetItemKind(unsigned k) const
{
    return ShownItems().FindAfterError(k, kError);
}

// Plot names follow the plotted quantity and not the position, because either plot can be set to
// the derivative.
CStr CHKReportType::GetItemName(unsigned k) const
{
    switch (GetItemKind(k)) {
    case kTabular: return CStr(5870);
    case kPlot1: return CStr(plots[0].kind == eHKDerivative ? 5921 : 5920);
    case kPlot2: return CStr(plots[1].kind == eHKDerivative ? 5921 : 5920);
    default: return CStr(5791) + CStr(3070);
    }
}

// The geometry text comes from this report's option, the correction texts from the calculation
// passed in, since a correction that was asked for may not be in force.
CStr CHKReportType::BuildSubtitle(const CHKCalc& calc) const
{
    CStr text;
    switch (poreGeometry) {
    case CHKCalc::kSlit: text = CStr(5886); break;
    case CHKCalc::kCylinder: text = CStr(5887); break;
    case CHKCalc::kSphere: text = CStr(5890); break;
    default: break;
    }
    if (calc.chenYangInForce) {
        text += CStr(5891);
        if (calc.widthsNotIncreasing)
            text += CStr(u"\n") + CStr(FormatFromResource(5937) % DPressureRel::GetStaticFormatter().GetUnitsText());
    }
    return text;
}

CReportDataItemBase* CHKReportType::DoItem(unsigned kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                           CReportDataItemBase* previous)
{
    if (kind == kTabular)
        return DoTabular(model, report, previous);
    return DoPlot(kind, model, report, list, previous);
}

// Copies one column in base units; DoTabular converts on output. The absolute pressures are those
// of the main data set whatever n is, so this choice makes sense for n = 0 only. An unknown choice
// returns false with the column empty, whereas eHKColNone counts as a valid empty column.
bool CHKReportType::FillColumnValues(CNumVector<double>& values, unsigned choice, unsigned n) const
{
    const CHKCalc& c = GetCalculation(n);
    values.Clear();
    switch (choice) {
    case eHKColNone: return true;
    case eHKColRelativePressure:
        for (double p : c.relativePressures)
            values.Append(ToMeasuredPrecision(p));
        return true;
    case eHKColAbsolutePressure:
        for (double p : m_absolutePressures)
            values.Append(ToMeasuredPrecision(p));
        return true;
    case eHKColQuantityAdsorbed: values = c.quantities; return true;
    case eHKColPoreWidth: values = c.poreWidths; return true;
    case eHKColCumulativeVolume: values = c.cumulativeVolumes; return true;
    case eHKColDerivative: values = c.derivatives; return true;
    default: return false;
    }
}

// Stacks three tables: the subtitle, the summary values with the materials, and the point table.
// It can end after the first one, so the return value is the last table actually added, below
// which the next item is placed.
CReportDataItemBase* CHKReportType::DoTabular(CReportModel& model, CReportTypeData& report,
                                              CReportDataItemBase* previous)
{
    const CHKCalc& c = GetCalculation(0);
    CReportOptionsTable a(&report, CStr(5870), 75, 775, model);
    if (previous)
        a.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    a.SetNarrowLabels(true);
    a.SetRightAlignedValues(true);
    a.AddRow(CStr(), BuildSubtitle(c));
    CReportDataItemBase* last = a.GetTable();
    const std::uint32_t p = c.relativePressures.GetSize();
    if (p < 2 || p > 65534)
        return last;
    bool ok = true;
    // The columns are filled before the second table is created, so an unknown column choice
    // leaves the page with the subtitle table alone and not with half a report.
    for (unsigned i = 0; i < 6 && ok; ++i)
        ok = FillColumnValues(columns.Values(i), static_cast<unsigned>(columns.GetColumn(i)), 0);
    if (!ok)
        return last;

    CReportOptionsTable b(&report, CStr(), 75, 775, model);
    b.HideTitle();
    b.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    b.AddNumberRow(5871u, 6, c.maximumVolume, u"cm\u00b3/g");
    b.AddNumberRow(5872u, 9, ToMeasuredPrecision(c.pressureAtMaximum), nullptr);
    const CStr length = LengthUnit();
    const std::int32_t extra = LengthExtraDigits();
    b.AddNumberRow(5873u, 3 + extra, LengthToDisplay(c.medianWidth), length.GetWide());
    // Relative pressures, in the format the rest of the report gives them.
    AddRangeRow(b, CStr(5875), DPressureRel(GetPressureRange().GetMinimum()),
                DPressureRel(GetPressureRange().GetMaximum()), nullptr);
    if (c.chenYangInForce) {
        const DVolumeAds capacity(c.chenYangCapacity);
        b.AddNumberRow(5896u, 4, capacity.GetDisplayValue(), capacity.GetUnitsText().GetWide());
    }
    b.AddBlankRow();
    const bool calculated = ipSelection == eIPCalculated;
    auto material = [&](const CPhysParameterBase& m, int diameter, int zero, int density, int dispersion,
                        double constant) {
        b.AddNumberRow(static_cast<unsigned>(diameter), 3 + extra, LengthToDisplay(m.diameter), length.GetWide());
        // The zero-energy diameters are printed for the slit geometry only.
        if (poreGeometry == CHKCalc::kSlit)
            b.AddNumberRow(static_cast<unsigned>(zero), 3 + extra, LengthToDisplay(m.zeroEnergyDiameter),
                           length.GetWide());
        if (calculated) {
            b.AddRow(CStr(density), CStr(CFormat(u"%0.3e %s") % m.density % CStr(5843)));
            b.AddRow(CStr(dispersion), CStr(CFormat(u"%0.3e") % constant));
        }
    };
    // The materials are taken from the calculation and not from the options, so the table
    // documents the records the result was obtained with.
    material(c.adsorptive, 5876, 5880, 5892, 5893, c.adsorptiveDispersion);
    material(c.adsorbent, 5882, 5884, 5894, 5895, c.adsorbentDispersion);
    if (!calculated)
        b.AddRow(CStr(5900), CStr(CFormat(u"%0.2e %s") % enteredIP % CStr(5012)));
    b.AddBlankRow();
    b.AddNumberRow(5901u, 7, c.densityConversionFactor, nullptr);

    // Pressures and quantities in the units chosen in Options > Units, as
    // every other table of the report set shows them.
    const auto& relative = DPressureRel::GetStaticFormatter();
    const auto& absolute = DPressureAbs::GetStaticFormatter();
    const auto& quantity = DVolumeAds::GetStaticFormatter();
    // Converts a single cell. Cumulative volumes have no case of their own and are printed as
    // calculated, in agreement with the fixed cm³/g of the maximum volume above.
    const auto ColumnToDisplay = [&](unsigned choice, double value) {
        switch (choice) {
        // Measured pressures at the measured precision in the chosen unit
        // (304 mmHg in mbar reads 405.3001, not 405.300096).
        case eHKColRelativePressure: return MeasuredDisplayValue(relative, value);
        case eHKColAbsolutePressure: return MeasuredDisplayValue(absolute, value);
        case eHKColQuantityAdsorbed: return quantity.ToDisplay(value);
        case eHKColPoreWidth: return LengthToDisplay(value);
        case eHKColDerivative: return VolumePerWidthToDisplay(value);
        default: return value;
        }
    };

    // Six columns in the page's table band, as every other table: a table
    // a quarter inch wider on either side stood past the page header and
    // past the report window's page on a 1024-pixel screen.
    CReportStdTable table(&report, CStr(), 6, kTableLeft, kTableRight, model);
    table.GetTable()->PlaceBelow(b.GetTable(), CReportStdTable::kGap);
    for (std::uint16_t i = 0; i < 6; ++i) {
        const auto ch = static_cast<unsigned>(columns.GetColumn(i));
        CStr title;
        switch (ch) {
        case 1: title = CStr(FormatFromResource(5903) % relative.GetUnitsText()); break;
        case 2: title = CStr(FormatFromResource(5904) % absolute.GetUnitsText()); break;
        case 3: title = CStr(FormatFromResource(5905) % quantity.GetUnitsText()); break;
        case 4: title = CStr(FormatFromResource(5906) % length); break;
        case 5: title = CStr(5910); break;
        // The heading tells a smoothed derivative from an unsmoothed one, as the numbers alone
        // would not show it.
        case 6: title = CStr(FormatFromResource(smoothDerivative ? 5926 : 5911) % length); break;
        default: break;
        }
        table.SetColumnTitle(i, title);
        if (STableColumnInfo* info = table.GetColumnInfo(i)) {
            info->SetAlignment(STableColumnInfo::kAlignRight);
            // Fixed decimals (the small derivatives in exponent form), the
            // frame's width shared by the six columns: all in exponent form
            // in the default inch, the pressures ran into each other.
            info->notation = ch == eHKColDerivative ? STableColumnInfo::kExponential : STableColumnInfo::kFixed;
            // The derivative's heading ("dV/dw Pore Volume (cm³/g·nm)") the
            // most, then the quantity's ("Quantity Adsorbed (µmol/g)" broke
            // inside its unit at 120), the pore width's the least; the six
            // fill the band's 700 (headings wrap between their words).
            info->columnWidth = std::max<std::int32_t>(info->columnWidth, HKColumnWidth(ch));
            // The index falls back to 0 for a choice outside the digit table. The pore width takes
            // the extra digits of the length unit, so a larger unit does not round neighbouring
            // widths to the same number.
            info->digits = kColumnDigits[ch <= 6 ? ch : 0] + (ch == eHKColPoreWidth ? extra : 0);
        }
        const CNumVector<double>& v = columns.Values(i);
        // The first bound ends a short or empty column early, the second keeps a column fetched
        // separately, such as the absolute pressures, from running past the calculated points.
        for (std::uint32_t r = 0; r < v.GetSize() && r < p; ++r)
            table.AddNumber(i, ColumnToDisplay(ch, v[r]));
    }
    return table.GetTable();
}

// The two value columns belong to the model and the curve merely refers to them; FillHKCurve
// reaches them again through the curve's slots. The title set here is a placeholder by number that
// the callers replace.
CRSGraphCurveData* CHKReportType::AddHKCurve(CReportModel& model, CReportGraphData& graph, const CPlotData& plot,
                                             unsigned n, std::uint32_t xAxis, std::uint32_t yAxis) const
{
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    return AddDataSetCurve(graph, CStr(FormatFromResource(5788) % n), x, xAxis, y, yAxis, plot, n);
}

// Refills a curve from a calculation. It empties the columns before testing for failure, so a data
// set that no longer gives a result shows an empty curve and not its former one. The number n is
// used only for the failure test, which is why model curves pass 0, the set they are derived from.
void CHKReportType::FillHKCurve(CRSGraphCurveData& curve, bool derivative, const CHKCalc& calc, unsigned n) const
{
    CDataSetColumn* x = curve.slots[0].bound;
    CDataSetColumn* y = curve.slots[1].bound;
    if (!x || !y)
        return;
    x->Clear();
    y->Clear();
    if (calc.status >= CHKCalc::kTooFewPoints || HasFailed(n))
        return;
    // Relies on the volumes and derivatives having an entry for each width. Only the derivative
    // needs a volume conversion: being per unit of width, it changes with the length unit.
    for (std::uint32_t i = 0; i < calc.poreWidths.GetSize(); ++i) {
        x->AppendValue(LengthToDisplay(calc.poreWidths[i]));
        y->AppendValue(derivative ? VolumePerWidthToDisplay(calc.derivatives[i]) : calc.cumulativeVolumes[i]);
    }
}

CReportDataItemBase* CHKReportType::DoPlot(unsigned kind, CReportModel& model, CReportTypeData& report, GADList& list,
                                           CReportDataItemBase* previous)
{
    const CHKCalc& c = GetCalculation(0);
    if (c.relativePressures.GetSize() < 2)
        return AddNoPointsNote(report, previous, 5930, 0, 0);
    // Item kinds count the plots from 1, as the table is kind 0, while the array starts at 0.
    const HKPlotData& plot = plots[kind - 1];
    const bool derivative = plot.kind == eHKDerivative;
    CReportGraphData* graph = AddPlotGraph(report, previous, 630, CStr(derivative ? 5921 : 5920));
    graph->SetSubtitle(BuildSubtitle(c));
    // The legend names the sample beside its overlays, as on the other
    // pore-size plots.
    graph->SetLegendStyle(2);
    CRSGraphAxisData* x = graph->AddAxis(CRSGraphAxisData::kBottom, 1, CStr(FormatFromResource(5924) % LengthUnit()));
    CRSGraphAxisData* y = graph->AddAxis(
        CRSGraphAxisData::kLeft, 2,
        derivative ? CStr(FormatFromResource(smoothDerivative ? 5925 : 5923) % LengthUnit()) : CStr(5922));
    // The stored axis bounds are in base units and must pass through the same conversions as the
    // points, or a fixed range would frame the wrong part of the curve after a change of unit.
    ApplyStoredAxisRanges(plot, *x, *y, LengthToDisplay,
                          [derivative](double v) { return derivative ? VolumePerWidthToDisplay(v) : v; });
    CRSGraphCurveData* main = AddHKCurve(model, *graph, plot, 0, 1, 2);
    if (!main)
        return graph;
    FillHKCurve(*main, derivative, c, 0);
    main->title = list.GetAt(0) ? list.GetAt(0)->FormatLabel() : CStr();
    // A record with default settings for the second-quantity and model curves, so they do not take
    // over the curve settings of the plot they are laid over.
    HKPlotData plain;
    switch (plot.overlay) {
    case eHKOverlaySamples:
        for (unsigned i = 1; i < list.GetCount() && i < kMaxDataSets; ++i)
            if (CRSGraphCurveData* curve = AddHKCurve(model, *graph, plot, i, 1, 2)) {
                FillHKCurve(*curve, derivative, GetCalculation(i), i);
                curve->title = list.GetAt(i)->FormatLabel();
            }
        break;
    // Overlay values and plot kinds share these enumerators. The other quantity has another unit
    // and size, so its curve gets the right-hand axis 3 while the width axis 1 is shared.
    case eHKCumulativeVolume:
    case eHKDerivative: {
        const bool second = plot.overlay == eHKDerivative;
        graph->AddAxis(CRSGraphAxisData::kRight, 3,
                       second ? CStr(FormatFromResource(5923) % LengthUnit()) : CStr(5922));
        if (CRSGraphCurveData* curve = AddHKCurve(model, *graph, plain, 1, 1, 3)) {
            FillHKCurve(*curve, second, c, 0);
            curve->title = CStr(second ? (smoothDerivative ? 5867 : 5823) : 5822);
        }
        break;
    }
    case eHKSlitModel:
    case eHKCylinderModel:
    case eHKSphereModel: {
        const unsigned g = plot.overlay - eHKSlitModel;
        if (CRSGraphCurveData* curve = AddHKCurve(model, *graph, plain, 1, 1, 2)) {
            // Without a calculated model the curve stays in the graph, empty but with its title.
            if (const CHKCalc* m = GetModel(g))
                FillHKCurve(*curve, derivative, *m, 0);
            else
                curve->slots[0].bound->Clear(), curve->slots[1].bound->Clear();
            curve->title = CStr(static_cast<int>(5824 + g));
        }
        break;
    }
    case eHKImportedData:
        // The volume filled up to each width grows with the width: the
        // imported volume is summed from the narrowest pores up as well.
        AddImportedPoreCurves(*this, *graph, model, list, SPoreDataKind(derivative ? 2 : 0), false,
                              smoothDerivative != 0, true);
        break;
    default: break;
    }
    return graph;
}

std::unique_ptr<COldReportConverter> CHKReportType::CreateOldOptionsConverter()
{
    return std::make_unique<COldHKReportConverter>(*this);
}

// A negative set number keeps the adsorbent selected so far. The flag chooses between cylinder and
// slit only, so a sphere setting is always replaced.
void CHKReportType::ApplyMethodParameterSet(int parameterSet, int flag)
{
    if (parameterSet >= 0)
        physicalParams.Select(static_cast<std::uint16_t>(parameterSet));
    poreGeometry = flag != 0 ? CHKCalc::kCylinder : CHKCalc::kSlit;
}

// ---------------------------------------------------------------- member tables

namespace {

NMeta::LabelFn HKLabel2(int a, int b) { return ComposeDescribers2(DescriberFromValue(a), DescriberFromValue(b)); }
NMeta::LabelFn HKLabel3(int a, int b, int c)
{
    return ComposeDescribers2(DescriberFromValue(a), ComposeDescribers(DescriberFromValue(b), DescriberFromValue(c)));
}

// The two plotted quantities, as kinds, overlays and plot positions.
CStr HKOverlayText(std::int32_t v)
{
    switch (v) {
    case eHKNone: return CStr(3590);
    case eHKOverlaySamples: return CStr(3434);
    case eHKCumulativeVolume: return HKLabel3(3525, 3581, 3584)();
    case eHKDerivative: return HKLabel2(8777, 3581)();
    case eHKSlitModel: return CStr(3623);
    case eHKCylinderModel: return CStr(3624);
    case eHKSphereModel: return CStr(3625);
    case eHKImportedData: return CStr(3598);
    default: return CStr(3433);
    }
}

// The two plot switches are named by the quantities the plots have by default; the names do not
// follow a later change of a plot's kind.
CStr HKSwitchText(std::size_t i)
{
    switch (i) {
    case eHKTabularReport: return CStr(3567);
    case eHKFirstPlot: return HKOverlayText(eHKCumulativeVolume);
    case eHKSecondPlot: return HKOverlayText(eHKDerivative);
    case eHKInSummaryReport: return CStr(3578);
    default: return CStr(3433);
    }
}

// Works because eHKDerivative directly follows eHKCumulativeVolume: index 0 names the cumulative
// volume and index 1 the derivative.
CStr HKPlotText(std::size_t i) { return i < 2 ? HKOverlayText(static_cast<std::int32_t>(i) + eHKCumulativeVolume) : CStr(3433); }

CStr HKSelectionText(std::int32_t v) { return v == 0 ? CStr(3461) : (v == 1 ? CStr(3460) : CStr(3433)); }

CStr HKGeometryText(std::int32_t v) { return v >= 0 && v <= 2 ? CStr(3623 + v) : CStr(3433); }

CStr HKColumnText(std::int32_t v)
{
    switch (v) {
    case eHKColNone: return CStr(3590);
    case eHKColRelativePressure: return HKLabel2(3514, 3543)();
    case eHKColAbsolutePressure: return HKLabel2(3514, 3544)();
    case eHKColQuantityAdsorbed: return CStr(8804);
    case eHKColPoreWidth: return HKLabel2(3557, 3581)();
    case eHKColCumulativeVolume: return HKOverlayText(eHKCumulativeVolume);
    case eHKColDerivative: return HKOverlayText(eHKDerivative);
    default: return CStr(3433);
    }
}

using HKColumnBase = CColumnArray<HKColumnEnum, 6>;

NMeta::Serializer HKYesNo()
{
    return NMeta::MakeFlagSerializer<std::uint16_t>();
}

void WriteHKMaterialsXml(pugi::xml_node report, const CHKReportType& type, const CStr& adsorptiveName)
{
    WritePhysicalParameters(report, "adsorbent", type.physicalParams.GetEntry(-1));
    WritePhysicalParameters(report, "adsorptive", AdsorptiveRecord(type.physicalParams, adsorptiveName));
}

// The entries stand in the order of the geometry values 0, 1 and 2, the order HKGeometryText
// numbers its texts in; a new shape has to be added in both places.
constexpr SXmlChoice kHKGeometryXml[] = {
    {"slit", u"Slit (original H-K)"},
    {"cylinder", u"Cylinder (Satio Foley)"},
    {"sphere", u"Sphere"},
};

void HKFirstPlotDefaults(HKPlotData& plot)
{
    plot.kind = eHKCumulativeVolume;
}
void HKSecondPlotDefaults(HKPlotData& plot)
{
    plot.kind = eHKDerivative;
}

void HKRangeDefaults(CPressureRange& range)
{
    range.SetMinimum(1e-9);
    range.SetMaximum(0.18);
}

} // namespace

// The order of the entries is the order in the stored record, so moving one makes existing records
// unreadable. A later addition belongs at the end with its version in since, so that older records
// take the default. The order inside the xml part is independent: the pressure range is stored
// near the end but exported first.
std::span<const TOptionField<CHKReportType>> CHKReportType::Fields()
{
    using T = CHKReportType;
    using K = EOptionKind;
    using X = EXmlForm;
    // Static within the function, so the table is built on first use; the registration further
    // down calls for it during static initialization, before a table at namespace level could be
    // counted on. For arrays, the first element carries the label and a describer covering the
    // whole array, and the other elements are left bare so that they are not listed again.
    static const TOptionField<T> fields[] = {
        {.kind = K::kSwitch,
         .at = &ElementAt<T, &T::reportSwitches, 0>,
         .value = 1,
         .label = 3564,
         .describe = [] { return NMeta::MakeArraySerializer<std::uint16_t, 4>(HKYesNo(), HKSwitchText); }},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::reportSwitches, 1>, .value = 1},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::reportSwitches, 2>, .value = 1},
        {.kind = K::kSwitch, .at = &ElementAt<T, &T::reportSwitches, 3>},
        {.kind = K::kReserved},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::ipSelection>,
         .value = eIPCalculated,
         .label = 8810,
         .describe = [] { return NMeta::MakeEnumSerializer<std::uint16_t>(HKSelectionText); },
         .xml = {.name = "enteredIP", .form = X::kIsOne, .order = 2}},
        {.kind = K::kNumber,
         .at = &FieldAt<T, &T::enteredIP>,
         .value = 3.49e-43,
         .label = 8810,
         .qualifier = 3460,
         .describe = [] { return NMeta::MakeValueSerializerB(); },
         .xml = {.name = "enteredIPValue", .form = X::kNumber, .order = 3}},
        {.kind = K::kWideSwitch,
         .at = &FieldAt<T, &T::poreGeometry>,
         .value = CHKCalc::kSlit,
         .label = 3614,
         .qualifier = 3581,
         .describe = [] { return NMeta::MakeEnumSerializer<std::int32_t>(HKGeometryText); },
         .xml = {.name = "poreGeometry", .form = X::kChoice, .order = 1, .choices = kHKGeometryXml}},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::applyChenYang>,
         .label = 3592,
         .qualifier = 8811,
         .describe = &HKYesNo,
         .xml = {.name = "applyChenYang", .form = X::kFlag, .order = 5}},
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::physicalParams>,
         .label = 3468,
         .describe = [] { return NMeta::MakeGroupSerializer<CHKPhysicalParams>(); },
         .xml = {.form = X::kOwn, .order = 4, .write = &WriteHKMaterialsXml}},
        {.kind = K::kRecord,
         .at = &FieldAt<T, &T::columns>,
         .label = 3589,
         .describe = [] { return NMeta::MakeGroupSerializer<HKColumnArray>(); }},
        {.kind = K::kPlot,
         .at = &ElementAt<T, &T::plots, 0>,
         .recordDefaults = &RecordDefaults<&HKFirstPlotDefaults>,
         .label = 3559,
         .describe =
             [] {
                 return NMeta::MakeArraySerializer<HKPlotData, 2>(NMeta::MakeValueRecordSerializer<HKPlotData>(),
                                                                  HKPlotText);
             }},
        {.kind = K::kPlot, .at = &ElementAt<T, &T::plots, 1>, .recordDefaults = &RecordDefaults<&HKSecondPlotDefaults>},
        {.kind = K::kRecord,
         .at = &PressureRangeAt<T>,
         .since = 3,
         .recordDefaults = &RecordDefaults<&HKRangeDefaults>,
         .label = 3566,
         .qualifier = 3514,
         .describe = [] { return NMeta::MakeGroupSerializer<CPressureRange>(); },
         .xml = {.name = "relativePressure", .form = X::kRange, .order = 0}},
        {.kind = K::kSwitch,
         .at = &FieldAt<T, &T::smoothDerivative>,
         .since = 4,
         .label = 3555,
         .describe = &HKYesNo,
         .xml = {.name = "SmoothDerivative", .form = X::kFlag, .order = 6}},
    };
    return fields;
}

// The column choices and the plot record are registered first, and both are tried even if one
// fails; the option members follow only when both succeeded, since those members refer to these
// types.
bool CHKReportType::RegisterMembers()
{
    const bool columnChoices = RegisterColumnChoices<HKColumnArray, HKColumnBase>(HKColumnText);
    const bool plotData = NMeta::RegisterType(
        typeid(HKPlotData),
        NMeta::MakeStructDesc(
            {}, {NMeta::MakeMemberEntry([](const void* o) -> const void* { return &static_cast<const HKPlotData*>(o)->overlay; },
                                        DescriberFromValue(3465), NMeta::MakeEnumSerializer<std::uint16_t>(HKOverlayText)),
                 NMeta::MakeMemberEntry(&HKPlotData::kind, HKLabel2(3597, 3465),
                                        NMeta::MakeEnumSerializer<std::uint32_t>(HKOverlayText))}));
    return columnChoices && plotData && optionfields::RegisterMembers<CHKReportType>(0, Fields());
}

namespace {
// Exists for its side effect: initializing it runs the registration at start-up. Nothing reads the
// value, hence the attribute.
[[maybe_unused]] const bool s_hkMembersRegistered = CHKReportType::RegisterMembers();
} // namespace

// ---------------------------------------------------------------- interactive editor

namespace {

// The imported pore data sets of the main data set's sample, or none.
const CImportedPoreDataSetList* MainImportedSets(const GADList& list)
{
    // Each link of the chain may be missing, and a gap anywhere gives null. The list found remains
    // the property of the sample's report options.
    const GAD* main = list.GetAt(0);
    IReportSample* sample = main != nullptr ? main->GetSample() : nullptr;
    const auto* options = sample != nullptr ? dynamic_cast<const CReportOptionsSubset*>(sample->GetReportOptions())
                                            : nullptr;
    return options != nullptr ? &options->GetImportedPoreDataSets() : nullptr;
}

} // namespace

// Creates the axes and curves, then leaves the data to RefreshInteractiveGraph so that first
// display and later updates fill them in the same way. Curves are added in pairs, cumulative
// volume and then derivative, samples first and imported sets after them; the refresh recognizes a
// curve by its position alone, so this order must not change.
void CHKReportType::BuildInteractiveGraph(CReportModel& model, CReportGraphData& graph, const GADList& list)
{
    // Widths in the user's length unit, as the report's own plots show them.
    const CStr length = LengthUnit();
    const CStr cumulative = CStr(5797);
    const CStr derivative = (CFormat(CStr(5798)) % length).Str();
    graph.SetName(CStr(5920));
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, (CFormat(CStr(5924)) % length).Str());
    // Each y axis is drawn in a curve colour of its own, so the two scales
    // side by side are told apart at a glance.
    if (CRSGraphAxisData* y = graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(5922)))
        y->gridColor = static_cast<std::int32_t>(GetDefaultCurveColor(0));
    if (CRSGraphAxisData* y2 = graph.AddAxis(CRSGraphAxisData::kRight, 3, (CFormat(CStr(5923)) % length).Str()))
        y2->gridColor = static_cast<std::int32_t>(GetDefaultCurveColor(1));
    auto addPair = [&](const CStr& label, unsigned number) {
        for (const bool second : {false, true})
            if (CRSGraphCurveData* c = AddPlotCurve(graph, model, label + u" : " + (second ? derivative : cumulative),
                                                    1, second ? 3 : 2, static_cast<std::uint16_t>(number), 0, false, 0))
                c->SetDrawType(3);
    };
    // At least one pair is made even when no sample is in use, so the editor has curves to fill
    // later.
    const unsigned used = std::min<unsigned>(std::max<unsigned>(1, GetUsedSampleCount(list)), kMaxDataSets);
    for (unsigned i = 0; i < used; ++i) {
        const GAD* set = list.GetAt(i);
        addPair(set != nullptr ? set->FormatLabel() : CStr(), i);
    }
    // Marks where the imported sets begin. With two samples, curves 0 to 3 are theirs and the
    // first imported set has curves 4 and 5.
    m_interactivePairs = used;
    // Reference distributions the analyst pasted or loaded, beside the
    // sample's own, while the editor's overlay of imported data is on.
    if (IsInteractive() && GetOverlayImportedData())
        if (const CImportedPoreDataSetList* sets = MainImportedSets(list))
            for (std::uint16_t j = 0; j < sets->GetCount(); ++j)
                addPair(sets->GetDataSet(j).GetDescription(), used + j);
    RefreshInteractiveGraph(graph, list);
}

// Brings the curves up to date without recalculating or adding any, so DoInitReport must have run
// with the new options before. Curve 5, for example, is the derivative of pair 2.
void CHKReportType::RefreshInteractiveGraph(CReportGraphData& graph, const GADList& list) const
{
    const CImportedPoreDataSetList* sets = MainImportedSets(list);
    for (std::size_t i = 0; i < graph.GetCurveCount(); ++i) {
        CRSGraphCurveData* c = graph.GetCurveAt(i);
        const auto n = static_cast<unsigned>(i / 2);
        const bool second = i % 2 == 1;
        if (c == nullptr || !c->slots[0].bound || !c->slots[1].bound)
            continue;
        // Emptied ahead of the tests below, so a failed sample or an imported set that has since
        // been removed leaves a blank curve and no stale points.
        c->slots[0].bound->Clear();
        c->slots[1].bound->Clear();
        if (n < m_interactivePairs) {
            if (!HasFailed(n))
                FillHKCurve(*c, second, GetCalculation(n), n);
            continue;
        }
        // Cannot wrap below zero, as pairs of samples have been dealt with above. The count is
        // tested again because the list may have become shorter since the graph was built.
        const unsigned j = n - m_interactivePairs;
        if (sets == nullptr || j >= sets->GetCount())
            continue;
        CNumVector<double> xs, ys;
        // Smoothing is asked for on the derivative only, following the report's own switch, so
        // sample and reference curves are compared on equal terms.
        GetImportedPlotData(sets->GetDataSet(j), SPoreDataKind(second ? 2 : 0), false, second && smoothDerivative != 0,
                            xs, ys);
        for (std::uint32_t k = 0; k < xs.GetSize() && k < ys.GetSize(); ++k) {
            c->slots[0].bound->AppendValue(LengthToDisplay(xs[k]));
            c->slots[1].bound->AppendValue(second ? VolumePerWidthToDisplay(ys[k]) : ys[k]);
        }
    }
}

void CHKReportType::AddInteractiveSummaryRows(CReportOptionsTable& table) const
{
    const CHKCalc& c = GetCalculation(0);
    // These three rows use the texts, digits and conversions of the summary table in DoTabular; a
    // change there should be made here too. From status 4 on, one text row replaces them, so
    // numbers that were not calculated are not shown as results.
    if (c.status < 4) {
        table.AddNumberRow(5871u, 6, c.maximumVolume, u"cm\u00b3/g");
        table.AddNumberRow(5872u, 9, ToMeasuredPrecision(c.pressureAtMaximum), nullptr);
        table.AddNumberRow(5873u, 3 + LengthExtraDigits(), LengthToDisplay(c.medianWidth), LengthUnit().GetWide());
    } else {
        table.AddRow(CStr(5063), CStr(5065));
    }
}
