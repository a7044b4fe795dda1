/*
 * Turns the data sets of a GADList into the isotherm report: an error item, a point table and up
 * to five graphs, plus a set of data checks. Calculate comes first and fills the per-sample
 * records, the skip flags, m_errorsPresent and m_graphsPossible. PresentItems derives the item
 * list from those flags and the option switches, and counting, naming and output of items all
 * index into that one list. The graphs draw from the stored records, while the table and the
 * checks read the points of the first data set directly. The rest of the code reads, lists,
 * declares and converts the options; the declared field list serves both the reading of records
 * and the registration of members.
 */
#include "reports/isotherm/CIsothermReportType.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "calc/CXYInterpolator.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OptionFieldList.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/SurfaceAreaSource.h"

namespace {

// These are numbers of resource texts; a CStr made from one of them holds the text itself, so they
// must not be mixed up with the literal u"" strings used for separators and suffixes.
constexpr int kTextUnknownValue = 3433;
constexpr int kTextErrorItem = 3070;
constexpr int kTextOverlayNote = 5417;
constexpr int kTextAccepted = 5420;
constexpr int kTextMainNote = 5422;
constexpr int kTextNoArea = 5483;
constexpr int kTextNegativePressure = 5484;
constexpr int kTextShiftFormat = 5485;
constexpr int kTextBadCompressibility = 5486;
constexpr int kTextDisplayName = 5488;
constexpr int kTextTableTitle = 5489;
constexpr int kTextRelativeHeading = 5490;
constexpr int kTextRelativeAxis = 5500;
constexpr int kTextQuantityAxis = 5503;
constexpr int kTextAdsorption = 5506;
constexpr int kTextDesorption = 5507;
constexpr int kTextPressureOverWeight = 5515;
constexpr int kTextWeightAxis = 5516;
constexpr int kTextMainNoPoints = 5071;
constexpr int kTextAbsoluteHeading = 7610;
constexpr int kTextQuantityHeading = 7611;
constexpr int kTextElapsedHeading = 7612;
constexpr int kTextIntervalHeading = 7613;
constexpr int kTextSaturationHeading = 7614;
constexpr int kTextLinearRelative = 7615;
constexpr int kTextLogRelative = 7616;
constexpr int kTextAbsoluteAxis = 8121;
constexpr int kTextLinearAbsolute = 8122;
constexpr int kTextWeightGraph = 8123;
constexpr int kTextLogAbsolute = 8124;
constexpr int kTextWeightHeading = 8126;
constexpr int kTextLogAbsoluteRow = 52180;
constexpr int kTextNoPoints = 8147;
constexpr int kTextOrderWarns = 7999;
constexpr int kTextOrderAdvice = 8000;
constexpr int kTextDesorptionWarns = 8001;
constexpr int kTextDesorptionAdvice = 8002;
// Text 10022 is a unit-category name in this program; every report's
// passed checks show the one "no problem" finding (8048).
constexpr int kTextCheckPassed = 8048;

constexpr const char16_t* kNoDataSets = u"1056-  INTERNAL: no GADs in CIsothermReportType::DoPlotReport.";
constexpr const char16_t* kNoBranch =
    u"1055-  INTERNAL: Neither the adsorption nor desorption isotherm is selected for plotting.";

// cm3 STP per mole of an ideal gas: weight percent = q / 22414 * M * 100.
constexpr double kMolarVolumeSTP = 22414.0;
// Marks an unknown value in a table column. It is appended where a row has nothing to show, so
// that each column keeps one entry per row and the rows stay aligned.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

CStr Compose(const CStr& a, const CStr& b) { return a + CStr(u", ") + b; }
CStr Compose2(const CStr& a, const CStr& b) { return a + CStr(u" (") + b + CStr(u")"); }

// The quantity must be the one per gram of sample, without a surface area factor. For example
// 224.14 cm3/g of a gas with M = 28 is 0.01 mol, or 0.28 g per gram of sample, which gives 28 %.
double WeightPercent(double quantity, double molWeight) { return quantity / kMolarVolumeSTP * molWeight * 100.0; }

// The BET surface area (m2/g) of the data set, as the BET report type of the
// data set's own sample calculates it; 0 when the sample has none or the
// fit gives no area. The calculation runs on a copy of that report type so
// a note it raises stays out of the sample's own report.
double BETSurfaceArea(const GAD& set)
{
    constexpr std::uint16_t kBETReportId = 103;
    const CReportType* bet = set.FindReportType(kBETReportId);
    if (!bet)
        return 0.0;
    // The copy gets no parent and dies with this function, so nothing outside keeps a pointer to
    // it.
    std::unique_ptr<CReportTypeBase> copy = bet->Clone(nullptr);
    // The copy is needed in two roles, as a container that can read options and as a source of an
    // area. A report type that lacks either role counts as one without an area.
    auto* container = dynamic_cast<CDataContainer*>(copy.get());
    auto* source = dynamic_cast<ISurfaceAreaSource*>(copy.get());
    if (!container || !source)
        return 0.0;
    // The options of the sample's report reach the copy by being written to memory and read back.
    // If either step fails the result is 0, which GetSurfaceAreaFactor treats as no area, rather
    // than an area calculated with other options.
    std::stringstream options;
    if (!bet->Write(options) || !container->Read(options))
        return 0.0;
    return source->ComputeSurfaceArea(set);
}

// The plot settings index of an item switch (kIsoLinearRelative .. kIsoWeightPercent).
constexpr int PlotIndex(int item) { return item - 1; }

CStr QuantityUnit() { return DVolumeAds::GetStaticFormatter().GetUnitsText(); }
CStr RelativeUnit() { return DPressureRel::GetStaticFormatter().GetUnitsText(); }
CStr AbsoluteUnit() { return DPressureAbs::GetStaticFormatter().GetUnitsText(); }

} // namespace

// The value is an index into branches, so the cases have to follow the order of that array; the
// same holds for the item and table option texts below with their own arrays.
CStr IsothermBranchText(int value)
{
    switch (value) {
    case 0: return CStr(8765);
    case 1: return CStr(8784);
    default: return CStr(kTextUnknownValue);
    }
}

// Items 3 and 4 are the absolute-pressure graphs: they take the texts of items 1 and 2 in swapped
// order, each with text 3544 added. The order of the cases is that of the items array.
CStr IsothermItemText(int value)
{
    switch (value) {
    case 0: return CStr(3567);
    case 1: return CStr(3594);
    case 2: return CStr(3593);
    case 3: return Compose(CStr(3594), CStr(3544));
    case 4: return Compose(CStr(3593), CStr(3544));
    case 5: return CStr(3595);
    default: return CStr(kTextUnknownValue);
    }
}

CStr IsothermTableOptionText(int value)
{
    switch (value) {
    case 0: return Compose(CStr(3537), CStr(3608));
    case 1: return Compose(CStr(3537), CStr(8805));
    case 2: return CStr(8806);
    default: return CStr(kTextUnknownValue);
    }
}

CStr IsothermBasisText(int value)
{
    switch (value) {
    case 0: return CStr(8807);
    case 1: return Compose2(CStr(3627), CStr(8785));
    case 2: return Compose2(CStr(3627), CStr(3609));
    default: return CStr(kTextUnknownValue);
    }
}

// Gives hours and minutes, so 135 becomes "02:15". Hours do not wrap at a day: 1500 becomes
// "25:00" and 6000 becomes "100:00". Zero minutes gives an empty text, which leaves the cell of a
// point without a time blank.
CStr FormatElapsedMinutes(long minutes)
{
    if (minutes == 0)
        return CStr();
    return (CFormat(u"%02d:%02d") % (minutes / 60) % (minutes % 60)).Str();
}

// ---------------------------------------------------------------- options

CIsothermReportType::CIsothermReportType(CBaseDataContainer* parent)
    : TDeclaredReportType(parent, kRow.availabilitySwitch), enteredArea(DSurfaceArea().GetValue()),
      m_molWeight(DAdsorbateMolWeight().GetValue())
{
    // enteredArea and m_molWeight have their starting values from the initializer list by now;
    // Fields marks both as keptByDefaults, so the defaults set here are those of the other
    // options.
    SetDefaults();
}

CIsothermReportType::~CIsothermReportType() = default;

// Reads one stored options record. The version byte decides the layout: below 7 an older header is
// skipped first, from 2 on the declared field list does the reading, and before that the values
// are taken by hand. On a false return some members may already hold values from the record.
bool CIsothermReportType::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    if (version < 7 && !SkipLegacyReportHeader(is))
        return false;
    // Defaults go in before the stream is read, so that a field the record is too old to hold gets
    // its default and does not keep whatever this object held before.
    optionfields::SetDefaultsNotHeld(*this, Fields(), 0, Fields().size(), version);
    // Before layout 3 there were no absolute-pressure graphs to print.
    if (version < 3) {
        // The declared default of the item switches is 1, so the step above would leave both
        // graphs switched on. For these records the field reader has no value for them either, and
        // the zeros set here stand.
        items[kIsoLinearAbsolute] = 0;
        items[kIsoLogAbsolute] = 0;
    }
    bool ok = true;
    if (version >= 2) {
        ok = ReadDeclaredFields(is, 0, Fields().size(), version);
    } else {
        // The oldest layout has a fixed order: scale, one plot block, the branch switches, then
        // the table and graph switches. The reads must keep this order, since nothing in the
        // stream marks where a value begins.
        const std::int16_t scale = bin::Read<std::int16_t>(is);
        ok = plots[PlotIndex(kIsoLinearRelative)].Read(is);
        for (std::int16_t& s : branches)
            s = bin::Read<std::int16_t>(is);
        items[kIsoTabular] = bin::Read<std::int16_t>(is);
        items[kIsoLinearRelative] = bin::Read<std::int16_t>(is);
        items[kIsoLogRelative] = 0;
        // Records of this age kept the scale as a word: 0 drew the
        // relative-pressure graph on a logarithmic axis.
        if (items[kIsoLinearRelative] != 0 && scale == 0) {
            // A record with the graph switched on and scale 0 becomes a logarithmic graph with the
            // linear one off. The plot settings are copied along, because each graph has its own
            // entry in plots and the stored axis ranges would otherwise stay with the graph that
            // is now off.
            items[kIsoLinearRelative] = 0;
            items[kIsoLogRelative] = 1;
            plots[PlotIndex(kIsoLogRelative)] = plots[PlotIndex(kIsoLinearRelative)];
        }
    }
    // basis selects a case in the area calculation and in the listings. A value beyond the last
    // one fits none of them, so the whole record is refused instead of being read as some other
    // basis.
    if (basis > kIsoPerEnteredArea)
        return false;
    m_oldVersion = version < 6;
    // The values read one by one above are not tested as they come; a record that ends too early
    // shows here, in the state of the stream.
    return ok && static_cast<bool>(is);
}

// Runs over the item switches from the first graph to the last, so the graph enumerators have to
// stay in one unbroken run. The table switch lies outside it and does not count.
bool CIsothermReportType::AnyGraphSelected() const
{
    for (int i = kIsoLinearRelative; i <= kIsoWeightPercent; ++i)
        if (items[static_cast<std::size_t>(i)] != 0)
            return true;
    return false;
}

// Looks at the settings of all plots, including those whose graph is switched off. Calculate is
// stricter and counts overlays for graphs that are switched on.
bool CIsothermReportType::WantsOverlaySamples() const
{
    return std::any_of(plots.begin(), plots.end(), [](const CPlotData& p) { return p.overlays != 0; });
}

// ---------------------------------------------------------------- helpers for other code

bool CIsothermReportType::GetSurfaceAreaFactor(const GADList& list, std::size_t i, double& factor) const
{
    // The factor turns a quantity per gram into one per square metre: an area of 250 m2/g gives
    // 0.004, so 100 cm3/g becomes 0.4. It is set to 0 first so that it has a defined value after a
    // failed call, which AddPlot relies on when it goes on with a weight percent graph.
    factor = 0.0;
    if (basis == kIsoPerGram) {
        factor = 1.0;
        return true;
    }
    const GAD* set = list.GetAt(i);
    // This report's basis decides whether to divide at all, but where the area comes from is the
    // choice of the data set's own isotherm options. One overlay may thus use its entered area and
    // another its BET area. A data set whose own options say per gram has no area to offer, and
    // the call fails.
    const auto* own = set ? dynamic_cast<const CIsothermReportType*>(set->FindReportType(kReportId)) : nullptr;
    if (!own)
        return false;
    double x = 0.0;
    if (own->basis == kIsoPerEnteredArea)
        x = own->enteredArea;
    else if (own->basis == kIsoPerBETArea)
        x = BETSurfaceArea(*set);
    else
        return false;
    // An area that is not above 0 cannot be a divisor: failing keeps every
    // quantity from silently reading 0.
    if (!(x > 0.0))
        return false;
    // Here x is certainly above 0. The negated comparison also turns away a NaN, which a test for
    // x <= 0.0 would let through.
    factor = 1.0 / x;
    return true;
}

double CIsothermReportType::GetMolecularWeight(const GADList& list, std::size_t i) const
{
    const GAD* set = list.GetAt(i);
    const IReportSample* sample = set ? set->GetSample() : nullptr;
    const double adsorptive = sample ? sample->GetAdsorptiveMolecularWeight() : 0.0;
    // The option stands in only for an adsorptive that gives none.
    return adsorptive != 0.0 ? adsorptive : m_molWeight;
}

// ---------------------------------------------------------------- calculation

bool CIsothermReportType::DoInitReport(GADList& list, unsigned n)
{
    // The result is kept because DoReport depends on it to choose between the real items and the
    // note that the report was not generated. A calculation that bypasses this method leaves
    // m_initOk at its earlier value.
    m_initOk = Calculate(list, n);
    return m_initOk;
}

// Works in two stages: a loop that collects the points of each data set and notes what is wrong
// with them, then tests that concern the report as a whole. It returns false when there is no data
// set or the main one has no points. Other findings set m_errorsPresent, which adds the error
// item, and still let the report be made.
bool CIsothermReportType::Calculate(GADList& list, unsigned n)
{
    if (n == 0 || n > 65535 || list.GetCount() == 0) {
        AddError(CStr(kNoDataSets));
        m_errorsPresent = true;
        AddNoDataError();
        return false;
    }
    // The count is cut to what the list holds and to kMaxDataSets, so that the fixed set of skip
    // flags and the records can be indexed by i throughout. AddPlot later limits itself to the
    // number of records made here.
    n = std::min<unsigned>({n, static_cast<unsigned>(list.GetCount()), static_cast<unsigned>(kMaxDataSets)});
    m_errorsPresent = false;
    m_skip.fill(false);
    m_graphsPossible = false;
    m_records.clear();
    m_records.resize(n);

    for (unsigned i = 0; i < n; ++i) {
        const GAD* set = list.GetAt(i);
        if (i == 0) {
            // The last main note is remembered and compared, so calculating again with the same
            // note does not add it to the error rows a second time. The accepted note further down
            // is handled in the same way.
            const CStr note(kTextMainNote);
            if (note != m_mainNote) {
                AddError(note);
                m_mainNote = note;
            }
        } else {
            AddOverlayNoteOnce(OverlayLabel(set), m_overlayLabels);
        }

        // For a null data set the record stays empty. It then falls into the case without points
        // below, which ends the calculation for the main sample and skips an overlay.
        auto record = std::make_unique<SPointRecord>();
        if (set) {
            // The data set's own isotherm options decide which pressures are reported; the range
            // of this report stands in where the data set has no such options.
            const CReportType* own = set->FindReportType(kReportId);
            const CPressureRange& range = own ? own->GetPressureRange() : GetPressureRange();
            record->cycles = set->HasCycles();
            // A set with cycles is taken as a whole run, because AddCycleCurves looks for the
            // turning points in the unbroken sequence of pressures. For other sets the points are
            // gathered within the pressure range.
            if (record->cycles) {
                set->GetAllPoints(record->relative, record->absolute);
            } else {
                // Both lists must describe the same points in the same order, as later code pairs
                // relative[j] with absolute[j]. The 2 asks for both branches, while 0 and 1 below
                // ask for adsorption and desorption alone.
                set->CollectReportPoints(record->relative, SReportPoint::kRelative, kReportId, range, 2, false);
                set->CollectReportPoints(record->absolute, SReportPoint::kCorrected, kReportId, range, 2, false);
            }
            // This list serves for counting and is used twice, which relies on CollectReportPoints
            // replacing its content and not appending to it.
            std::vector<CKVPoint> branch;
            set->CollectReportPoints(branch, SReportPoint::kRelative, kReportId, range, 0, false);
            record->adsorptionCount = branch.size();
            set->CollectReportPoints(branch, SReportPoint::kRelative, kReportId, range, 1, false);
            record->desorptionCount = branch.size();
            record->desorptionStart = set->GetBranchFirstPoint(false);
            record->path = set->GetSampleFileSpec();
        }
        record->hasAdsorption = !record->relative.empty() && record->adsorptionCount != 0;
        // The reference is taken before the record is moved into m_records and stays good
        // afterwards, since the move hands over the pointer and leaves the record where it is.
        // Using record itself after the move would dereference null.
        const SPointRecord& r = *record;
        m_records[i] = std::move(record);

        // One sample is enough to make the graphs possible. Adsorption counts as soon as it is
        // selected, desorption when a sample has at least two points for a line. While this stays
        // false PresentItems leaves out all graphs.
        if (branches[kIsoAdsorption] != 0 || (branches[kIsoDesorption] != 0 && r.desorptionCount > 1))
            m_graphsPossible = true;

        bool negative = false;
        bool scanOk = true;
        if (r.hasAdsorption) {
            // Limits the search for negative pressures to the points of the selected branches.
            // With both selected all points are searched, with adsorption alone the first
            // adsorptionCount points, and with desorption alone the tail: 40 points of which 15
            // are desorption are searched from index 25.
            std::size_t first = 0, last = r.absolute.size();
            if (branches[kIsoAdsorption] != 0) {
                if (branches[kIsoDesorption] == 0)
                    last = std::min(last, r.adsorptionCount);
            } else if (branches[kIsoDesorption] != 0) {
                if (r.desorptionCount < 2)
                    scanOk = false;
                first = r.absolute.size() - std::min(r.absolute.size(), r.desorptionCount);
            } else {
                last = 0;
            }
            for (std::size_t j = first; scanOk && j < last; ++j)
                if (r.absolute[j].x < 0.0)
                    negative = true;
        }
        // Desorption alone was selected and this sample has fewer than two such points. It gets
        // neither the accepted note nor an error of its own; if no other sample can supply a
        // curve, the message about branches after the loop reports it.
        if (!scanOk)
            continue;

        if (r.adsorptionCount >= 1 && r.hasAdsorption) {
            CStr note;
            if (negative)
                note += CStr(kTextNegativePressure);
            double shift = 0.0;
            // A result of 0 or below means that the compressibility cannot be used. The call also
            // reports a temperature shift through its argument, which is looked at after the
            // compressibility has proved usable.
            const double z = set ? set->GetTopPointCompressibility(shift) : 0.0;
            if (z <= 0.0) {
                note += CStr(kTextBadCompressibility);
            } else if (shift != 0.0) {
                // The shift is compared as displayed text, not as a number. A shift too small to
                // change the displayed digits is not mentioned, because the note would show the
                // user a shift that reads like none.
                const CStr shiftText = DBathTemp(shift).GetDisplayText();
                if (shiftText != DBathTemp(0.0).GetDisplayText())
                    note += (CFormat(CStr(kTextShiftFormat)) % shiftText %
                             DBathTemp::GetStaticFormatter().GetUnitsText())
                                .Str();
            }
            // An empty note means that nothing was found. The accepted text is added once for all
            // samples and does not set m_errorsPresent, whereas findings are added for every
            // sample that has them and bring up the error item.
            if (note.IsEmpty()) {
                note = CStr(kTextAccepted);
                if (note != m_acceptedNote) {
                    AddError(note);
                    m_acceptedNote = note;
                }
            } else {
                AddError(note);
                m_errorsPresent = true;
            }
        } else {
            // The main sample cannot be replaced, so without its points the calculation ends here.
            // An overlay without points is marked in m_skip, and the graphs are drawn without it.
            AddErrorId(kTextNoPoints);
            m_errorsPresent = true;
            if (i == 0) {
                AddErrorId(kTextMainNoPoints);
                return false;
            }
            m_skip[i] = true;
        }
    }

    if (AnyGraphSelected() && !m_graphsPossible) {
        AddError(CStr(kNoBranch));
        m_errorsPresent = true;
    }

    // Quantities per area need an area from each overlaid sample, but that matters when a graph
    // that is switched on asks for overlays. The overlay choice of a graph that is off is ignored.
    bool overlaidGraph = false;
    for (int item = kIsoLinearRelative; item <= kIsoWeightPercent; ++item)
        if (items[static_cast<std::size_t>(item)] != 0 && plots[static_cast<std::size_t>(PlotIndex(item))].overlays != 0)
            overlaidGraph = true;
    if (overlaidGraph && basis != kIsoPerGram) {
        AddErrorId(kTextOverlayNote);
        for (unsigned i = 0; i < n; ++i) {
            double f = 0.0;
            // Each sample without an area is named by its file, as AddPlot will leave it out of an
            // overlaid graph. Samples already skipped for lack of points have had their message
            // and are passed over.
            if (!m_skip[i] && !GetSurfaceAreaFactor(list, i, f)) {
                AddError(CStr(kTextNoArea) + m_records[i]->path.GetCompactPath(54));
                m_errorsPresent = true;
            }
        }
    } else if (basis != kIsoPerGram) {
        // Without the main sample's area its quantities per area are
        // unknown: the error item, printed first, says why the quantity
        // column is empty and the quantity graphs have no curve.
        double f = 0.0;
        if (!GetSurfaceAreaFactor(list, 0, f)) {
            AddError(CStr(kTextNoArea) + m_records[0]->path.GetCompactPath(54));
            m_errorsPresent = true;
        }
    }
    return true;
}

// ---------------------------------------------------------------- items

std::vector<CIsothermReportType::SItem> CIsothermReportType::PresentItems() const
{
    // Builds the list that an item number k refers to: the error item if there is one, the table,
    // then the graphs. Numbers shift with the state: with errors and a table the first graph is k
    // = 2, without errors it is k = 1. Count, name and output therefore have to be asked for with
    // the same flags and switches in force.
    std::vector<SItem> present;
    if (m_errorsPresent)
        present.push_back({-1, 0, 0});
    if (items[kIsoTabular] != 0)
        present.push_back({-2, 0, kTextTableTitle});
    static constexpr struct {
        int item, kind, text;
    } kGraphs[] = {
        {kIsoLinearRelative, kLinearRelative, kTextLinearRelative},
        {kIsoLogRelative, kLogRelative, kTextLogRelative},
        {kIsoLinearAbsolute, kLinearAbsolute, kTextLinearAbsolute},
        {kIsoLogAbsolute, kLogAbsolute, kTextLogAbsolute},
        {kIsoWeightPercent, kWeightPercent, kTextWeightGraph},
    };
    // kind and plot are separate numbers. kind selects axes and title while drawing, plot is the
    // position of the settings, and their orders differ, so neither can be derived from the other.
    for (const auto& g : kGraphs)
        if (items[static_cast<std::size_t>(g.item)] != 0 && m_graphsPossible)
            present.push_back({g.kind, PlotIndex(g.item), g.text});
    return present;
}

unsigned CIsothermReportType::GetItemCount() const { return static_cast<unsigned>(PresentItems().size()); }

CStr CIsothermReportType::GetItemName(unsigned k) const
{
    const std::vector<SItem> present = PresentItems();
    if (k >= present.size())
        return CStr(kTextDisplayName) + CStr(u" Unknown");
    if (present[k].kind == -1)
        return CStr(kTextDisplayName) + CStr(kTextErrorItem);
    return CStr(present[k].nameText);
}

CReportDataItemBase* CIsothermReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                   GADList& list, CReportDataItemBase* previous)
{
    // Tested before the item list is made. After a failed calculation the records may be missing
    // or half filled, so whichever item is asked for leads to the reasons and not to a table or a
    // graph.
    if (!m_initOk) {
        // The one item of a report that could not be calculated: why, then
        // the framework's not-generated note below it.
        CReportDataItemBase* errors = HasErrorRows() ? DoError(report, model, previous) : previous;
        return AddNotGeneratedNote(list, report, errors);
    }
    const std::vector<SItem> present = PresentItems();
    // An unknown item number returns previous unchanged, so the next item is still anchored to the
    // last one that exists.
    if (k >= present.size())
        return previous;
    const SItem& item = present[k];
    if (item.kind == -1)
        return DoError(report, model, previous);
    if (item.kind == -2)
        return AddTabularReport(report, model, list, previous);
    return AddPlot(report, model, list, previous, plots[static_cast<std::size_t>(item.plot)], item.kind);
}

namespace {

// Anchors an output item below the warning note or the previous item.
void PlaceItem(CReportDataItemBase& item, CReportDataItemBase* note)
{
    if (note)
        item.PlaceBelow(note, 6);
    else
        item.ClearAnchors();
}

} // namespace

// Fills the columns row by row from the main data set and inserts them in the table afterwards,
// because headings and number formats depend on values known at the end of the loop. Every row
// puts an entry in all seven columns, even in those that are not inserted later; leaving one out
// would shift the values below it.
CReportDataItemBase* CIsothermReportType::AddTabularReport(CReportTypeData& report, CReportModel& model,
                                                           GADList& list, CReportDataItemBase* previous)
{
    CReportDataItemBase* note = AddWarningNote(list, report, previous);
    CReportTableData* table = report.AddTable();
    table->SetTitle(CStr(kTextTableTitle));
    table->SetRect(SReportRect{75, 0, 775, 0});
    table->ShowColumnHeadings(true);
    table->SetDisplayFlag1(false);
    table->SetDisplayFlag2(false);
    PlaceItem(*table, note);

    enum { kRel, kAbs, kQty, kWeight, kElapsed, kInterval, kSaturation, kCount };
    CDataSetColumn* columns[kCount];
    for (CDataSetColumn*& c : columns)
        c = model.AddDataSetColumn()->element.get();

    const GAD* set = list.GetAt(0);
    const IReportSample* sample = set ? set->GetSample() : nullptr;
    // Mode 0 is a sample with measured times and mode 1 one with entered points. The switch
    // decides here whether saturation readings are placed by time and, further down, which columns
    // the table gets. Without a sample the mode is taken as 0.
    const int mode = sample ? sample->GetSampleModeSwitch() : 0;
    // A supercritical adsorptive has no saturation pressure: no relative
    // pressures and no saturation-pressure column.
    const bool supercritical = sample && sample->IsAdsorptiveSupercritical();
    const bool tableSwitch = sample && sample->GetPointTableSwitch();
    const std::vector<SSaturationReading> readings =
        sample ? sample->GetTimedSaturationReadings() : std::vector<SSaturationReading>();
    // A missing area was noted by the calculation, in the error item.
    double factor = 0.0;
    const bool haveFactor = GetSurfaceAreaFactor(list, 0, factor);
    const double molWeight = GetMolecularWeight(list, 0);
    const CReportPointTable* points = set ? (set->HasCycles() ? &set->GetAllPointsTable() : &set->GetIsothermPoints())
                                          : nullptr;
    const auto& relFmt = DPressureRel::GetStaticFormatter();
    const auto& absFmt = DPressureAbs::GetStaticFormatter();
    const auto& qtyFmt = DVolumeAds::GetStaticFormatter();
    double lastRel = 0.0, lastAbs = 0.0, lastQty = 0.0, lastSaturation = 0.0;
    std::size_t nextReading = 0;
    long previousMinute = 0;
    // Readings are timed in milliseconds and cut to whole minutes, so 119999 ms counts as minute
    // 1. Both sides are whole minutes when a reading is matched with a point.
    auto readingMinute = [&](std::size_t r) { return static_cast<long>(readings[r].milliseconds / 60000u); };
    auto interval = [](long minutes) { return (CFormat(u"%04d") % minutes).Str(); };
    for (std::size_t j = 0; points && j < points->GetCount(); ++j) {
        // An excluded point is passed over before anything is updated, so the interval of the next
        // row counts from the last row that is shown.
        if (points->IsExcluded(j, kReportId))
            continue;
        const long t = points->Row(j).minutes;
        // Readings taken before this point (all of them for entered points)
        // stand on rows of their own.
        while (nextReading < readings.size() && (readingMinute(nextReading) < t || mode == 1)) {
            // After a point at minute 60, a reading at minute 75 gets its own row with "01:15" and
            // the interval "0015". previousMinute then moves to 75, so a point at minute 90 also
            // shows "0015" and the intervals add up to the elapsed time.
            const long m = readingMinute(nextReading);
            for (int c : {kRel, kAbs, kQty, kWeight})
                columns[c]->AppendValue(kNaN);
            columns[kElapsed]->AddString(FormatElapsedMinutes(m));
            columns[kInterval]->AddString(previousMinute != 0 ? interval(m - previousMinute) : CStr());
            lastSaturation = absFmt.ToDisplay(readings[nextReading++].pressure);
            columns[kSaturation]->AppendValue(lastSaturation);
            previousMinute = m;
        }
        const double p = points->GetValue(j, SReportPoint::kRelative);
        const double pa = points->GetValue(j, SReportPoint::kCorrected);
        const double q = points->GetValue(j, SReportPoint::kAdsorbed);
        lastRel = MeasuredDisplayValue(relFmt, p);
        lastAbs = MeasuredDisplayValue(absFmt, pa);
        columns[kRel]->AppendValue(lastRel);
        columns[kAbs]->AppendValue(lastAbs);
        // Without a surface area the per-area quantity is unknown: the cell
        // stays empty rather than reading 0.
        lastQty = haveFactor ? qtyFmt.ToDisplay(q * factor) : kNaN;
        columns[kQty]->AppendValue(lastQty);
        // Weight percent is a mass ratio: it comes from the per-gram quantity
        // whatever the basis of the quantity column.
        columns[kWeight]->AppendValue(WeightPercent(q, molWeight));
        columns[kElapsed]->AddString(FormatElapsedMinutes(t));
        columns[kInterval]->AddString(interval(t - previousMinute));
        // A reading of the same minute belongs to the point's row.
        if (nextReading < readings.size() && readingMinute(nextReading) == t) {
            // One reading shares the row of the point. A second reading in the same minute waits
            // for the loop at the next point, where its minute is smaller, and gets a row of its
            // own there.
            lastSaturation = absFmt.ToDisplay(readings[nextReading++].pressure);
            columns[kSaturation]->AppendValue(lastSaturation);
        } else if (readings.empty() && !supercritical && (mode == 0 || tableSwitch) && p > 0.0 && pa > 0.0) {
            // No Po was read (it was entered): each point's row shows the
            // Po it was reduced with, not an empty column.
            lastSaturation = absFmt.ToDisplay(pa / p);
            columns[kSaturation]->AppendValue(lastSaturation);
        } else {
            columns[kSaturation]->AppendValue(kNaN);
        }
        previousMinute = t;
    }

    // The text names m²/g whatever the quantity unit is, because the factor applied to the cells
    // is one over an area in m²/g.
    const CStr suffix = basis != kIsoPerGram ? CStr(u"/(m²/g)") : CStr();
    auto insert = [&](CDataSetColumn* column, const CStr& heading, const SNumberFormat* format) {
        STableColumnInfo* info = table->InsertColumn(-1, heading, column);
        info->flags = static_cast<std::uint8_t>((info->flags & ~2u) | 4u);
        if (format)
            SetColumnNumberFormat(*info, *format);
        return info;
    };
    SNumberFormat f;
    if (!supercritical) {
        // A column has a single number format, chosen here by the value of its last point. This is
        // why the last values are carried out of the loop.
        f = relFmt.GetDisplayFormatForValue(lastRel);
        insert(columns[kRel], (CFormat(CStr(kTextRelativeHeading)) % RelativeUnit()).Str(), &f);
    }
    // Entered points show absolute pressures only when they were entered
    // with them.
    if (mode == 0 || tableSwitch) {
        f = absFmt.GetDisplayFormatForValue(lastAbs);
        insert(columns[kAbs], (CFormat(CStr(kTextAbsoluteHeading)) % AbsoluteUnit()).Str(), &f);
    }
    // When the area is missing the last quantity is NaN, which has no magnitude to choose digits
    // by, so the format is chosen for 0.
    f = qtyFmt.GetDisplayFormatForValue(std::isnan(lastQty) ? 0.0 : lastQty);
    insert(columns[kQty], (CFormat(CStr(kTextQuantityHeading)) % QuantityUnit() % suffix).Str(), &f);
    // Entered points carry no times: no weight, time or interval columns.
    if (mode == 0) {
        if (tableColumns[kIsoWeightColumn] != 0) {
            // The heading carries the molecular weight used, since the percentages depend on it
            // and it may come from the option and not from the adsorptive.
            STableColumnInfo* info = insert(
                columns[kWeight],
                (CFormat(CStr(kTextWeightHeading)) % DAdsorbateMolWeight(molWeight).GetEditText()).Str(), nullptr);
            info->notation = STableColumnInfo::kFixed;
            info->digits = 3;
        }
        if (tableColumns[kIsoElapsedTime] != 0)
            insert(columns[kElapsed], CStr(kTextElapsedHeading), nullptr);
        if (tableColumns[kIsoInterval] != 0)
            insert(columns[kInterval], CStr(kTextIntervalHeading), nullptr);
    }
    // Every sample whose adsorptive has a saturation pressure gets the
    // column, with or without readings, so that the table has the same
    // columns from one sample to the next (an empty column is formatted
    // for the formatter's initial value).
    if (!supercritical) {
        f = absFmt.GetDisplayFormatForValue(lastSaturation);
        insert(columns[kSaturation], (CFormat(CStr(kTextSaturationHeading)) % AbsoluteUnit()).Str(), &f);
    }
    return table;
}

// Sets up the axes for the kind of graph and then adds the curves, for one sample by branch or
// cycle, for several as overlays. The graph is returned even if no curve could be drawn, so that
// the next item can be placed below it.
CReportDataItemBase* CIsothermReportType::AddPlot(CReportTypeData& report, CReportModel& model, GADList& list,
                                                  CReportDataItemBase* previous, const CPlotData& settings, int kind)
{
    CReportDataItemBase* note = AddWarningNote(list, report, previous);
    CReportGraphData* graph = report.AddGraph();
    graph->SetRect(SReportRect{75, 0, 775, previous ? 630 : 650});
    PlaceItem(*graph, note);
    static constexpr int kTitles[] = {kTextLogRelative, kTextLinearRelative, kTextLogAbsolute, kTextLinearAbsolute,
                                      kTextWeightGraph};
    // The title table is indexed by kind. Its order is relative pressure first, then absolute,
    // then weight percent, with the logarithmic graph before the linear one; the comparisons with
    // kLinearRelative and kLinearAbsolute below depend on that same order.
    graph->SetTitle(CStr(kTitles[kind]));
    graph->SetLegendStyle(2);

    const CStr suffix = basis != kIsoPerGram ? CStr(u"/(m²/g)") : CStr();
    const CStr quantityTitle = (CFormat(CStr(kTextQuantityAxis)) % QuantityUnit() % suffix).Str();
    CStr xTitle, yTitle = quantityTitle;
    if (kind <= kLinearRelative) {
        xTitle = (CFormat(CStr(kTextRelativeAxis)) % RelativeUnit()).Str();
    } else if (kind <= kLinearAbsolute) {
        xTitle = (CFormat(CStr(kTextAbsoluteAxis)) % AbsoluteUnit()).Str();
    } else {
        // The weight percent graph turns the axes round: the amount is on x and the pressure on y,
        // so both titles are replaced.
        const GAD* first = list.GetAt(0);
        xTitle = (CFormat(CStr(kTextWeightAxis)) % (first ? first->GetAdsorptiveName() : CStr())).Str();
        yTitle = (CFormat(CStr(kTextPressureOverWeight)) % AbsoluteUnit()).Str();
    }

    CRSGraphAxisData* x = graph->AddAxis(CRSGraphAxisData::kBottom, 1, xTitle);
    x->linear = (kind == kLinearRelative || kind == kLinearAbsolute || kind == kWeightPercent) ? 1 : 0;
    if (settings.xAuto != 0) {
        x->autoMax = 1;
        // A linear pressure axis starts at 0. A logarithmic axis has no place for 0 and must find
        // its minimum from the data; the weight percent axis does so as well.
        x->autoMin = (kind == kLinearRelative || kind == kLinearAbsolute) ? 0 : 1;
        if (!x->autoMin)
            x->minimum = 0.0;
    } else {
        // A fixed range is kept as stored; one entered maximum first is
        // drawn reversed (the axis record's mark, bit 0 of its scale
        // option: the maximum at the left). An absolute-pressure range is
        // stored in mmHg and drawn, like the curve, in the user's unit.
        const bool absolute = kind == kLogAbsolute || kind == kLinearAbsolute;
        const auto shown = [absolute](double stored) {
            return absolute ? DPressureAbs::GetStaticFormatter().ToDisplay(stored) : stored;
        };
        x->autoMin = x->autoMax = 0;
        // For example a stored minimum of 1.0 with a maximum of 0.2 becomes an axis from 0.2 to
        // 1.0 with the reversed mark set. minimum stays the smaller number in either case.
        x->minimum = shown(std::min(settings.minimum.x, settings.maximum.x));
        x->maximum = shown(std::max(settings.minimum.x, settings.maximum.x));
        x->scaleOption = settings.minimum.x > settings.maximum.x ? 1 : 0;
    }
    ApplyHorzGridDefaults(*x);
    CRSGraphAxisData* y = graph->AddAxis(CRSGraphAxisData::kLeft, 2, yTitle);
    // In the weight percent graph y is the pressure and is logarithmic, which is also why its
    // automatic minimum below is left to the data and not fixed at 0.
    y->linear = kind == kWeightPercent ? 0 : 1;
    ApplyVertGridDefaults(*y);
    if (settings.yAuto != 0) {
        y->autoMax = 1;
        y->autoMin = kind == kWeightPercent ? 1 : 0;
        if (!y->autoMin)
            y->minimum = 0.0;
    } else {
        // Fixed limits are stored in base units and converted like the curve values. On the weight
        // percent graph y is a pressure, so the pressure formatter has to be used there.
        const auto& fmt = kind == kWeightPercent ? DPressureAbs::GetStaticFormatter() : DVolumeAds::GetStaticFormatter();
        y->autoMin = y->autoMax = 0;
        y->minimum = fmt.ToDisplay(settings.minimum.y);
        y->maximum = fmt.ToDisplay(settings.maximum.y);
    }

    // 1 draws the first plot style, 2 the second and 3 both. With neither chosen the value stays
    // 3, so a curve does not become invisible.
    std::uint8_t draw = 3;
    if (settings.firstPlot != 0 && settings.secondPlot == 0)
        draw = 1;
    else if (settings.firstPlot == 0 && settings.secondPlot != 0)
        draw = 2;

    // The list may hold more samples than the last calculation accepted; the smaller number keeps
    // the loop within m_records. At least one record exists here, because DoReport comes this far
    // after a successful Calculate, which needs a data set.
    const std::uint16_t n = std::min<std::uint16_t>(GetUsedSampleCount(list), static_cast<std::uint16_t>(m_records.size()));
    const SPointRecord& main = *m_records[0];
    if (n <= 1) {
        // f may be 0 past the test below, but then the graph is a weight percent one, for which
        // AddBranchCurve uses the quantity per gram and leaves the factor out of the plotted
        // values.
        double f = 0.0;
        // Quantities per an area that cannot be had are unknown, not 0: no
        // curve rather than one lying on the x axis. Weight percent is a
        // mass ratio and needs no area.
        if (!GetSurfaceAreaFactor(list, 0, f) && kind != kWeightPercent)
            return graph;
        const double m = GetMolecularWeight(list, 0);
        const GAD& set = *list.GetAt(0);
        if (main.cycles) {
            AddCycleCurves(*graph, model, set, main, draw, f, m, kind);
        } else {
            if (branches[kIsoAdsorption] != 0)
                AddBranchCurve(*graph, nullptr, true, true, model, set, main, 0, 0, 1, draw, f, m, kind, 0, 0);
            if (branches[kIsoDesorption] != 0)
                AddBranchCurve(*graph, nullptr, false, true, model, set, main, 1, 1, 2, draw, f, m, kind, 0, 0);
        }
        return graph;
    }
    for (std::uint16_t i = 0; i < n; ++i) {
        double f = 0.0;
        // A sample left out does not move the others: colour and symbol follow the index i, so the
        // third sample looks the same whether or not the second one is drawn.
        if (m_skip[i] || !m_records[i] || !GetSurfaceAreaFactor(list, i, f))
            continue;
        const double m = GetMolecularWeight(list, i);
        const GAD& set = *list.GetAt(i);
        const SPointRecord& r = *m_records[i];
        if (main.cycles) {
            // With cycles in the main sample each overlay is one curve through all its points,
            // whatever branches are selected. The range is given explicitly, since 0 to 0 would be
            // replaced by the adsorption branch.
            if (!r.relative.empty())
                AddBranchCurve(*graph, nullptr, true, false, model, set, r, i, i, i, draw, f, m, kind, 0,
                               r.relative.size() - 1);
            continue;
        }
        // The desorption curve is chained to the adsorption curve of the same sample. Where there
        // is none, because the branch is off or has no points, a stays null and desorption becomes
        // a curve with a full name of its own.
        CRSGraphCurveData* a = nullptr;
        if (branches[kIsoAdsorption] != 0)
            a = AddBranchCurve(*graph, nullptr, true, false, model, set, r, i, i, 3 + 2 * i, draw, f, m, kind, 0, 0);
        if (branches[kIsoDesorption] != 0)
            AddBranchCurve(*graph, a, false, false, model, set, r, i, i, 4 + 2 * i, draw, f, m, kind, 0, 0);
    }
    return graph;
}

// Adds one curve for the points first to last, both included. If both are 0 the range of the
// branch is worked out from the counts in the record, so a range consisting of point 0 alone
// cannot be asked for directly. Returns null when there is nothing to draw; a caller may pass that
// on as chainTo.
CRSGraphCurveData* CIsothermReportType::AddBranchCurve(CReportGraphData& graph, CRSGraphCurveData* chainTo,
                                                       bool adsorption, bool single, CReportModel& model,
                                                       const GAD& set, const SPointRecord& record, unsigned colour,
                                                       unsigned symbol, int cycle, std::uint8_t drawType,
                                                       double factor, double molWeight, int kind, std::size_t first,
                                                       std::size_t last)
{
    // The two lists are read with one index, so the shorter one sets the limit.
    const std::size_t count = std::min(record.relative.size(), record.absolute.size());
    if (count == 0)
        return nullptr;
    if (first == 0 && last == 0) {
        if (adsorption) {
            if (record.adsorptionCount == 0)
                return nullptr;
            last = std::min(record.adsorptionCount, count) - 1;
        } else {
            if (record.desorptionCount < 2)
                return nullptr;
            // The desorption branch is the tail of the points. With 40 points, 25 of them
            // adsorption and 16 desorption, adsorption covers 0 to 24 and desorption 24 to 39; a
            // turning point counted in both branches joins the two curves.
            first = count - std::min(count, record.desorptionCount);
            last = count - 1;
        }
    }
    last = std::min(last, count - 1);
    if (first > last)
        return nullptr;

    // The columns are added to the model after the range has been checked, so a branch without
    // points leaves no empty columns behind.
    CDataSetColumn* xs = model.AddDataSetColumn()->element.get();
    CDataSetColumn* ys = model.AddDataSetColumn()->element.get();
    const auto& relFmt = DPressureRel::GetStaticFormatter();
    const auto& absFmt = DPressureAbs::GetStaticFormatter();
    const auto& qtyFmt = DVolumeAds::GetStaticFormatter();
    for (std::size_t j = first; j <= last; ++j) {
        const double p = record.relative[j].x;
        const double pa = record.absolute[j].x;
        const double q = record.relative[j].y * factor;
        double xv = 0.0, yv = 0.0;
        if (kind == kWeightPercent) {
            // A mass ratio, as in the table: from the per-gram quantity
            // whatever the basis.
            xv = WeightPercent(record.relative[j].y, molWeight);
            yv = absFmt.ToDisplay(pa);
        } else {
            xv = kind <= kLinearRelative ? relFmt.ToDisplay(p) : absFmt.ToDisplay(pa);
            yv = qtyFmt.ToDisplay(q);
        }
        xs->AppendValue(xv);
        ys->AppendValue(yv);
    }

    const IReportSample* sample = set.GetSample();
    const CStr label = (CFormat(u"%s : %s") % set.GetSampleFileSpec().GetBaseName() %
                        (sample ? sample->GetIdentificationText() : CStr()))
                           .Str();
    const CStr branchText(adsorption ? kTextAdsorption : kTextDesorption);
    CStr name;
    // A single sample names its branch in each curve. In an overlay the adsorption curve carries
    // the sample's label alone, and a desorption curve chained to it needs no more than the branch
    // text. An unchained one has to say both.
    if (single)
        name = label + CStr(u" : ") + branchText;
    else if (adsorption)
        name = label + CStr(u"   ");
    else if (chainTo)
        name = branchText;
    else
        name = label + CStr(u" : ") + branchText;
    // Numbers the curves of a cycled sample, as in "...-2" for the second cycle. For overlays, and
    // for sets without cycles, the cycle argument has no effect.
    if (record.cycles && cycle > 0 && single)
        name = (CFormat(u"%s-%d") % name % cycle).Str();

    CRSGraphCurveData* curve = nullptr;
    if (chainTo) {
        auto chained = std::make_unique<CRSGraphCurveData>();
        chained->title = name;
        chained->SetDataColumn(0, xs, 1);
        chained->SetDataColumn(1, ys, 2);
        // The raw pointer has to be taken before the move. Afterwards chained is null and the
        // curve belongs to chainTo, yet the pointer still refers to the same object for the
        // settings below.
        curve = chained.get();
        chainTo->ChainCurve(std::move(chained));
    } else {
        curve = graph.AddCurve(name, xs, 1, ys, 2);
    }
    curve->SetMarkerMode(kind == kWeightPercent ? 0 : 1);
    curve->SetDrawType(drawType);
    curve->SetLineStyle(0);
    // The two branches of a single sample share a base colour. Callers pass 0 for adsorption and 1
    // for desorption, the latter is brought back to 0 here, and desorption is then told apart by
    // half the saturation. In an overlay the colour is the sample index and is used as it is.
    const unsigned colourIndex = (!adsorption && single && colour > 0) ? colour - 1 : colour;
    ReportColor c = GetDefaultCurveColor(colourIndex);
    if (!adsorption)
        c = ScaleColorSaturation(c, 0.5f);
    curve->SetLineColor(static_cast<std::int32_t>(c));
    curve->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(symbol)));
    return curve;
}

// Splits a run with several cycles into pairs of curves. The first adsorption and desorption come
// from the counts in the record; the later ones are found by looking for the turns in pressure.
// The branch switches are not consulted here.
void CIsothermReportType::AddCycleCurves(CReportGraphData& graph, CReportModel& model, const GAD& set,
                                         const SPointRecord& record, std::uint8_t drawType, double factor,
                                         double molWeight, int kind)
{
    const std::size_t count = std::min(record.relative.size(), record.absolute.size());
    if (count == 0)
        return;
    if (record.adsorptionCount > 0)
        AddBranchCurve(graph, nullptr, true, true, model, set, record, 0, 0, 1, drawType, factor, molWeight, kind, 0,
                       std::min(record.adsorptionCount, count) - 1);
    // end is the index of the last point drawn so far, and the search for further cycles starts
    // just behind it.
    std::size_t end = record.adsorptionCount > 0 ? record.adsorptionCount - 1 : 0;
    // The start of the first desorption is taken from the record and not counted back from the end
    // of the list, since the points of later cycles follow it. A start at 24 with 16 points covers
    // 24 to 39, and the search goes on at 40.
    if (record.desorptionCount > 0 && record.desorptionStart < count) {
        const std::size_t desEnd = std::min(record.desorptionStart + record.desorptionCount, count) - 1;
        AddBranchCurve(graph, nullptr, false, true, model, set, record, 1, 1, 1, drawType, factor, molWeight, kind,
                       record.desorptionStart, desEnd);
        end = desEnd;
    }
    std::vector<double> pressures;
    pressures.reserve(count);
    for (std::size_t j = 0; j < count; ++j)
        pressures.push_back(kind <= kLinearRelative ? record.relative[j].x : record.absolute[j].x);
    // Pressure changes are judged against 2 % of the highest pressure, so with 760 mmHg at the top
    // the tolerance is 15.2 mmHg. count is at least 1 here, so there is a largest element to
    // dereference.
    const double tolerance = 0.02 * *std::max_element(pressures.begin(), pressures.end());
    std::size_t s = end + 1;
    for (int c = 2; s < count && c <= 99; ++c) {
        // Both start at s, so the indices are within the data before the search for the turn sets
        // them.
        std::size_t top = s, bottom = s;
        FindTurnaround(pressures, s, tolerance, top, bottom);
        // Each cycle takes two symbols: cycle 2 uses 2 and 3, cycle 3 uses 4 and 5, following the
        // 0 and 1 of the first cycle. The colours stay the same, so symbol and number tell the
        // cycles apart.
        const auto sym = static_cast<unsigned>(2 * c);
        // The curve begins at s - 1, the last point of the cycle before, so the line continues
        // from where that one ended. s is at least 1, because it starts at end + 1.
        AddBranchCurve(graph, nullptr, true, true, model, set, record, 0, sym - 2, c, drawType, factor, molWeight,
                       kind, s - 1, top);
        // A cycle that ends at its top still has its desorption curve: that
        // one point, drawn in the desorption colour.
        AddBranchCurve(graph, nullptr, false, true, model, set, record, 1, sym - 1, c, drawType, factor, molWeight,
                       kind, top, bottom);
        // The next cycle begins behind whichever of the two indices lies further on, so the loop
        // moves forward also for a cycle that ends at its top.
        s = std::max(bottom, top) + 1;
    }
}

// ---------------------------------------------------------------- checks

bool CIsothermReportType::CheckPointOrder(const GADList& list, CReportOptionsTable* table) const
{
    // Like the other checks this one works on the main data set and returns true when there is
    // something to warn about. With a table it also adds a row, and for a null table it just
    // answers.
    const GAD* set = list.GetAt(0);
    bool warns = false;
    if (set) {
        const CReportPointTable& points = set->GetIsothermPoints();
        const auto& absFmt = DPressureAbs::GetStaticFormatter();
        const auto& qtyFmt = DVolumeAds::GetStaticFormatter();
        double prevP = 0.0, prevQ = 0.0;
        bool falling = false;
        for (std::size_t j = 0; j < points.GetCount(); ++j) {
            const double p = absFmt.ToDisplay(points.GetValue(j, SReportPoint::kCorrected));
            const double q = qtyFmt.ToDisplay(points.GetValue(j, SReportPoint::kAdsorbed));
            if (!falling) {
                if (p < prevP) {
                    // The first drop in pressure is no fault but marks the start of desorption,
                    // and from then on pressure and quantity are expected to fall. With pressures
                    // 100, 300, 280, 250, 260 the drop to 280 switches over, and 260 after 250
                    // raises the warning.
                    falling = true;
                    continue;
                }
                if (q < prevQ)
                    warns = true;
            } else if (p > prevP || q > prevQ) {
                warns = true;
            }
            prevP = p;
            prevQ = q;
        }
    }
    if (table)
        table->AddTwoLineRow(CStr(1859) + CStr(u"/") + CStr(7053) + CStr(u":"),
                             CStr(warns ? kTextOrderWarns : kTextCheckPassed), warns ? CStr(kTextOrderAdvice) : CStr());
    return warns;
}

// Compares each desorption point below a relative pressure of 0.4 with the adsorption branch at
// the same absolute pressure. At such low pressures the two branches of a nitrogen isotherm
// normally coincide. A data set without desorption points returns before the table is touched and
// so gets no row.
bool CIsothermReportType::CheckDesorptionBranch(const GADList& list, CReportOptionsTable* table) const
{
    const GAD* set = list.GetAt(0);
    if (!set)
        return false;
    const CReportPointTable& points = set->GetIsothermPoints();
    // The adsorption count is capped by the number of points, so the loops below stay within the
    // table. d is also the index of the first desorption point.
    const std::size_t d = std::min<std::size_t>(set->GetAdsorptionCount(), points.GetCount());
    if (points.GetCount() == d)
        return false;
    // The adsorption branch as a linear table of quantity over absolute
    // pressure: points at one pressure count as their mean, and a
    // desorption point beyond the branch's pressures is compared with the
    // line of the branch's end segment carried on.
    std::vector<double> adsP, adsQ;
    for (std::size_t j = 0; j < d; ++j) {
        adsP.push_back(points.GetValue(j, SReportPoint::kCorrected));
        adsQ.push_back(points.GetValue(j, SReportPoint::kAdsorbed));
    }
    CXYInterpolator branch(CXYInterpolator::kLinear);
    branch.SetData(static_cast<std::uint32_t>(adsP.size()), adsP.data(), adsQ.data());
    auto interpolate = [&branch](double p) { return branch.Evaluate(p); };
    // Tolerances by the analyzer model's subset-option flags; with none set
    // every deviation counts. They are the analyzer's resolution in cm3 STP
    // and so shrink per gram with a heavier sample.
    double f = 0.0, g = 0.0, h = 0.0;
    const IReportSample* sample = set->GetSample();
    static constexpr struct {
        int flag;
        double f, g, h;
    } kTolerances[] = {{1058, 0.039, 0.167, 0.039},
                       {1057, 0.15, 0.5, 0.15},
                       {1056, 0.006, 0.026, 0.006},
                       {1055, 0.05, 0.3, 0.15},
                       {1059, 0.05, 0.3, 0.15}};
    // The first flag that is set decides and the rest are not looked at, so the order of the rows
    // matters if a sample has more than one.
    for (const auto& t : kTolerances)
        if (sample && sample->GetSubsetOptionFlag(t.flag)) {
            f = t.f, g = t.g, h = t.h;
            break;
        }
    // A sample without a mass entered is taken as one gram.
    const double enteredMass = sample ? sample->GetSampleMass() : 0.0;
    const double mass = enteredMass > 0.0 ? enteredMass : 1.0;
    // Here f and h become the fixed part of the tolerance and g the part that grows with relative
    // pressure. With flag 1058 and 0.5 g, h is (0.039 + 0.039) / 0.5 = 0.156 and g is 2 x 0.167 /
    // 0.5 = 0.668. At x = 0.2 a difference up to 0.1336 + 0.156 = 0.2896 is accepted.
    h = (h + f) / mass;
    g = 2.0 * g / mass;
    bool warns = false;
    for (std::size_t j = d; j < points.GetCount(); ++j) {
        const double x = points.GetValue(j, SReportPoint::kRelative);
        // Desorption runs from high to low pressure, so the points of interest come last. The loop
        // must pass over the high ones and not stop at the first.
        if (x >= 0.4)
            continue;
        const double q = points.GetValue(j, SReportPoint::kAdsorbed);
        if (std::fabs(interpolate(points.GetValue(j, SReportPoint::kCorrected)) - q) > x * g + h)
            warns = true;
    }
    if (table)
        table->AddTwoLineRow(CStr(kTextDesorption), CStr(warns ? kTextDesorptionWarns : kTextCheckPassed),
                             warns ? CStr(kTextDesorptionAdvice) : CStr());
    return warns;
}

namespace {

// Subset-option flag under which the free-space check is not run.
constexpr int kFlagNoFreeSpaceCheck = 8203;

// A data set without a sample counts as one to be checked; CheckFreeSpaceRatio then finds no free
// spaces and reports no problem.
bool FreeSpaceCheckApplies(const GADList& list)
{
    const GAD* set = list.GetAt(0);
    const IReportSample* sample = set ? set->GetSample() : nullptr;
    return !(sample && sample->GetSubsetOptionFlag(kFlagNoFreeSpaceCheck));
}

} // namespace

// In the code a is the ambient and b the analysis free space. For an ambient value of 20 the
// analysis value may lie from 60 to 68; 58 gives the text for too low a ratio and 70 the one for
// too high. A sample that supplies no free spaces passes.
bool CIsothermReportType::CheckFreeSpaceRatio(const GADList& list, CReportOptionsTable* table) const
{
    const GAD* set = list.GetAt(0);
    const IReportSample* sample = set ? set->GetSample() : nullptr;
    double a = 0.0, b = 0.0;
    int result = kTextCheckPassed, advice = 0;
    // The analysis free space is expected at 3 to 3.4 times the ambient one
    // (bath level and cold-zone volume); both ends are acceptable.
    if (sample && sample->GetFreeSpaces(a, b)) {
        if (b < 3.0 * a)
            result = 7992, advice = 7993;
        else if (b > 3.4 * a)
            result = 7994, advice = 7995;
    }
    if (table)
        table->AddTwoLineRow((CFormat(u"%s:") % CStr(6730)).Str(), CStr(result), advice ? CStr(advice) : CStr());
    return result != kTextCheckPassed;
}

bool CIsothermReportType::CheckSaturationPressures(const GADList& list, CReportOptionsTable* table) const
{
    const GAD* set = list.GetAt(0);
    const IReportSample* sample = set ? set->GetSample() : nullptr;
    const std::vector<double> readings = sample ? sample->GetSaturationReadings() : std::vector<double>();
    int result = kTextCheckPassed, advice = 0;
    if (!readings.empty()) {
        // The limits start as infinite, so a sample that sets none of them has no reading outside.
        // sample cannot be null in this block, because readings come from it alone.
        double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
        sample->GetSaturationPressureLimits(lo, hi);
        // The spread is measured from the mean: 755, 760 and 777 have the mean 764, and 777 is off
        // by 13, or 1.7 %, which is over the limit of 1 %.
        double mean = 0.0;
        for (double r : readings)
            mean += r;
        mean /= static_cast<double>(readings.size());
        bool outside = false, spread = false;
        for (double r : readings) {
            if (r < lo || r > hi)
                outside = true;
            // A spread of exactly 1 % of the mean is still accepted.
            if (mean != 0.0 && std::fabs(r - mean) / mean > 0.01)
                spread = true;
        }
        // A reading outside the limits outranks a wide spread; one result is reported and the
        // spread is not mentioned beside it.
        if (outside)
            result = 7996;
        else if (spread)
            result = 7997, advice = 7998;
    }
    if (table)
        // The unit alone ("mmHg: No problem found") did not say what was
        // checked: the label names the saturation pressure with its unit.
        table->AddTwoLineRow(
            (CFormat(u"%s:") % (FormatFromResource(3233) % DPressureAbs::GetStaticFormatter().GetUnitsText()).Str())
                .Str(),
            CStr(result), advice ? CStr(advice) : CStr());
    return result != kTextCheckPassed;
}

// Asks whether any check has something to say and stops at the first that does. It must run the
// same checks under the same conditions as DoWarningReport; otherwise a warning could be signalled
// that the list does not show, or the reverse.
bool CIsothermReportType::CheckWarnings(const GADList& list) const
{
    return (FreeSpaceCheckApplies(list) && CheckFreeSpaceRatio(list, nullptr)) ||
           CheckSaturationPressures(list, nullptr) || CheckPointOrder(list, nullptr) ||
           CheckDesorptionBranch(list, nullptr);
}

// Runs all the checks one after another, so that those which passed get their row as well. The
// free-space row is left out when the sample's flag switches that check off.
CReportDataItemBase* CIsothermReportType::DoWarningReport(GADList& list, CReportTypeData& report,
                                                          CReportModel& model, CReportDataItemBase* previous)
{
    // Below whatever came before it, a table or another report's note (the
    // validation report lists one report's warnings after another's).
    return AddChecksTable(list, report, model, previous, GetName(), [&](CReportOptionsTable& table) {
        if (FreeSpaceCheckApplies(list))
            CheckFreeSpaceRatio(list, &table);
        CheckSaturationPressures(list, &table);
        CheckPointOrder(list, &table);
        CheckDesorptionBranch(list, &table);
    });
}

// Lists the options as a table below lastTable, followed by a table of settings for each graph
// that is switched on. Returns the last table added for the caller to continue below, or lastTable
// itself when there is no report or context to write to.
CReportDataItemBase* CIsothermReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                          const CExportOptions* exportOptions,
                                                          CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    // The listing's title mode: with headings switched off in the export
    // options the table goes without its title and labels, as every other
    // report type's listing does; a caller without options gets them.
    const bool labels = !exportOptions || exportOptions->flag1 != 0;
    CReportOptionsTable table(labels, report, nullptr, GetName(), 75, 775, *context);
    table.GetTable()->PlaceBelow(lastTable, CReportStdTable::kGap);
    table.AddYesNoRow(7047u, tableColumns[kIsoElapsedTime] != 0);
    table.AddYesNoRow(7050u, tableColumns[kIsoInterval] != 0);
    // The branches affect the graphs and not the point table, so their rows appear when at least
    // one graph is selected.
    if (AnyGraphSelected()) {
        table.AddYesNoRow(7044u, branches[kIsoAdsorption] != 0);
        table.AddYesNoRow(7045u, branches[kIsoDesorption] != 0);
    }
    if (basis == kIsoPerEnteredArea)
        table.AddRow(CStr(7053), DSurfaceArea(enteredArea).GetDisplayText() + CStr(u" ") +
                                     DSurfaceArea::GetStaticFormatter().GetUnitsText());
    table.AddRow(7053u, basis == kIsoPerEnteredArea ? 7058u : (basis == kIsoPerBETArea ? 7059u : 7060u));
    table.AddBlankRow();
    table.AddYesNoRow(7041u, items[kIsoTabular] != 0);
    table.AddYesNoRow(7043u, items[kIsoLinearRelative] != 0);
    table.AddYesNoRow(7046u, items[kIsoLogRelative] != 0);
    table.AddYesNoRow(7051u, items[kIsoLinearAbsolute] != 0);
    // Every graph the report can draw has its row, so a listed settings
    // table below never stands for a graph the listing does not name.
    table.AddYesNoRow(static_cast<unsigned>(kTextLogAbsoluteRow), items[kIsoLogAbsolute] != 0);
    table.AddYesNoRow(7055u, items[kIsoWeightPercent] != 0);
    CReportTableData* previous = table.GetTable();
    // Each graph's fixed ranges are listed in the units of its own axes, as
    // its options form shows them: an absolute-pressure range in the user's
    // pressure unit, the weight-percent graph's x range as a plain percent
    // and its y range as a pressure.
    const CCompositeUnit relative = DPressureRel::GetStaticFormatter().GetUnit();
    const CCompositeUnit absolute = DPressureAbs::GetStaticFormatter().GetUnit();
    const CCompositeUnit quantity = DVolumeAds::GetStaticFormatter().GetUnit();
    const CCompositeUnit percent;
    // The rows hold references to the four units above, which therefore have to stay alive through
    // the loop. The order of a row is item, title, x unit, y unit, and the weight percent graph
    // has its pressure on y.
    const struct {
        int item, title;
        const CCompositeUnit& x;
        const CCompositeUnit& y;
    } graphs[] = {{kIsoLinearRelative, kTextLinearRelative, relative, quantity},
                  {kIsoLogRelative, kTextLogRelative, relative, quantity},
                  {kIsoLinearAbsolute, kTextLinearAbsolute, absolute, quantity},
                  {kIsoLogAbsolute, kTextLogAbsolute, absolute, quantity},
                  {kIsoWeightPercent, kTextWeightGraph, percent, absolute}};
    // previous is passed by address, so each settings table is placed below the one before it and
    // becomes the new last table. The loop has to start from the options table for the first of
    // them to find its place.
    for (const auto& g : graphs) {
        if (items[static_cast<std::size_t>(g.item)] == 0)
            continue;
        plots[static_cast<std::size_t>(PlotIndex(g.item))].AddOptionsTable(report, *context, &previous, g.x, g.y,
                                                                           CStr(g.title), true, true, labels);
    }
    return previous;
}

// ---------------------------------------------------------------- member table

namespace {

NMeta::LabelFn L(int text) { return DescriberFromValue(text); }
NMeta::LabelFn P(int a, NMeta::LabelFn b) { return ComposeDescribers2(L(a), std::move(b)); }

template <class Q>
NMeta::Serializer QuantityOfDouble()
{
    // The option is kept as a plain double in base units; its display text
    // is that of its quantity type.
    return NMeta::MakeNumberSerializer<double>(6, [](double v) { return Q(v).GetTextWithLabel(0); });
}

// Describes an array of N switches and names element i by text(i). The text function must
// therefore have its cases in the order of the array, or the listing shows the state of one switch
// under another's name.
template <std::size_t N>
NMeta::Serializer Switches(CStr (*text)(int))
{
    return NMeta::MakeArraySerializer<std::int16_t, N>(NMeta::MakeFlagSerializer<std::int16_t>(),
                                                       [text](std::size_t i) { return text(static_cast<int>(i)); });
}

CStr InterPlotText(int value)
{
    switch (value) {
    case 0: return Compose(CStr(3514), CStr(3543));
    case 1: return Compose(CStr(3514), CStr(3544));
    case 2: return CStr(8806);
    default: return CStr(kTextUnknownValue);
    }
}

NMeta::Serializer AreaSerializer()
{
    return QuantityOfDouble<DSurfaceArea>();
}
NMeta::Serializer MolWeightSerializer()
{
    return QuantityOfDouble<DAdsorbateMolWeight>();
}

// The element index is a template argument because .at takes the address of a function made for
// that one element. since is the first record version that holds the field; PlotField<2>(3, ...)
// is thus not read from a record of version 2.
template <std::size_t I>
TOptionField<CIsothermReportType> PlotField(std::uint8_t since, NMeta::LabelFn (*label)())
{
    return {.kind = EOptionKind::kPlot,
            .at = &ElementAt<CIsothermReportType, &CIsothermReportType::plots, I>,
            .since = since,
            .labelOf = label};
}

} // namespace

// Declares the stored options. ReadBody takes them from the stream in the order of this list, so
// entries must not be reordered, and a new one needs a since value that older records do not
// reach. In AddElements the two trailing lists give defaults and first versions element by
// element: the last item switch comes in with version 4. The list is built on the first call and
// lives on, so the returned span stays valid.
std::span<const TOptionField<CIsothermReportType>> CIsothermReportType::Fields()
{
    using T = CIsothermReportType;
    using K = EOptionKind;
    // The member descriptions keep one entry per line, as the listing shows them.
    // clang-format off
    static const std::vector<TOptionField<T>> fields =
        TOptionFieldList<T>()
            .Add(PlotField<0>(2, [] { return P(3569, ComposeDescribers(L(3568), L(3580))); }))
            .Add(PlotField<1>(2, [] { return P(3569, ComposeDescribers(L(3568), L(3593))); }))
            .Add(PlotField<2>(3, [] { return P(3569, DescriberJoin3(L(3568), L(3594), L(3544))); }))
            .Add(PlotField<3>(3, [] { return P(3569, DescriberJoin3(L(3568), L(3593), L(3544))); }))
            .Add(PlotField<4>(4, [] { return P(3569, ComposeDescribers(L(3568), L(3595))); }))
            .AddElements<&T::tableColumns, kIsoTableCount>(
                {.kind = K::kSwitch, .label = 3569, .qualifier = 3567,
                 .describe = [] { return Switches<kIsoTableCount>(&IsothermTableOptionText); }},
                {1, 0, 0}, {3, 3, 4})
            .Add({.kind = K::kSwitch, .at = &FieldAt<T, &T::basis>, .since = 3, .label = 3569, .qualifier = 8804,
                  .describe = [] {
                      return NMeta::MakeEnumSerializer<std::uint16_t>(
                          [](std::int32_t v) { return IsothermBasisText(v); });
                  }})
            .Add({.kind = K::kNumber, .at = &FieldAt<T, &T::enteredArea>, .since = 3, .label = 3627,
                  .describe = &AreaSerializer, .keptByDefaults = true})
            .AddElements<&T::branches, kIsoBranchCount>(
                {.kind = K::kSwitch, .value = 1, .label = 3569, .qualifier = 3568,
                 .describe = [] { return Switches<kIsoBranchCount>(&IsothermBranchText); }})
            .AddElements<&T::items, kIsoItemCount>(
                {.kind = K::kSwitch, .since = 2, .value = 1, .label = 3465, .qualifier = 3580,
                 .describe = [] { return Switches<kIsoItemCount>(&IsothermItemText); }},
                {}, {2, 2, 2, 3, 3, 4})
            .Add({.kind = K::kNumber, .at = &FieldAt<T, &T::m_molWeight>, .since = 4, .label = 3489,
                  .qualifier = 3468, .describe = &MolWeightSerializer, .keptByDefaults = true})
            .Add({.kind = K::kSwitch, .at = &FieldAt<T, &T::interPlotType>, .since = 5, .label = 3465,
                  .qualifier = 3576,
                  .describe = [] {
                      return NMeta::MakeEnumSerializer<std::int16_t>([](std::int32_t v) { return InterPlotText(v); });
                  }})
            .Take();
    // clang-format on
    return fields;
}

namespace {

// The variable exists for the call that initialises it, which registers the members before main
// runs. Fields keeps its list in a function-local static, so it is built on demand and does not
// depend on the order in which static objects are initialised.
const bool s_isothermReportTypeRegistered = optionfields::RegisterMembers<CIsothermReportType>(
    3402, CIsothermReportType::Fields());

} // namespace

// ---------------------------------------------------------------- older layouts

namespace {

// A byte of an older record; past its end the byte reads as 0.
std::uint8_t ByteAt(std::span<const std::uint8_t> r, std::size_t at) { return at < r.size() ? r[at] : 0; }
// Takes the byte as signed, so 0xFF becomes -1 and not 255.
std::int16_t SignedByteAt(std::span<const std::uint8_t> r, std::size_t at)
{
    return static_cast<std::int16_t>(static_cast<std::int8_t>(ByteAt(r, at)));
}

// The older plot block (axis floats at +2, curve choice at +18) built from
// the record's four floats and its curve-choice byte.
void ConvertPlot(CPlotData& plot, std::span<const std::uint8_t> r, std::size_t floats, std::size_t choice)
{
    if (floats + 16 > r.size())
        return;
    // The four floats take bytes 2 to 17 and the curve choice byte 18, with bytes 0 and 1 left at
    // zero. A record too short for all four floats has already left the plot unchanged; a missing
    // choice byte alone reads as 0.
    std::uint8_t block[19] = {};
    std::copy_n(r.begin() + static_cast<std::ptrdiff_t>(floats), 16, block + 2);
    block[18] = ByteAt(r, choice);
    plot.ConvertOldPlotOptions(block, sizeof block);
}

// Sets the isotherm options from three kinds of older records, each with its own byte positions.
// The members are written directly, and what a record kind does not cover keeps the value it had
// before the conversion.
class COldIsoReportConverter : public COldReportConverter {
public:
    explicit COldIsoReportConverter(CIsothermReportType& type) : m_type(type) {}

    // One word of the record is used, the switch of the linear relative-pressure graph. Everything
    // else is fixed: the table on, both branches, both plot styles, automatic axes and no
    // overlays.
    void ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> r) override
    {
        (void)errors;
        m_type.items[kIsoTabular] = 1;
        std::int16_t linear = 0;
        // The word is stored with its low byte first, so bytes 0 and 1 give 256, which is not 0
        // and switches the graph on. A record shorter than 8466 bytes lacks part of the word and
        // leaves the graph off.
        if (r.size() >= 8466)
            linear = static_cast<std::int16_t>(r[8464] | (r[8465] << 8)) != 0 ? 1 : 0;
        m_type.items[kIsoLinearRelative] = linear;
        m_type.items[kIsoLogRelative] = 0;
        m_type.branches = {1, 1};
        CPlotData& plot = m_type.plots[0];
        plot.firstPlot = plot.secondPlot = 1;
        plot.xAuto = plot.yAuto = 1;
        plot.overlays = 0;
    }
    void ConvertGasDatmRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> r,
                              const CStr& adsorptive) override
    {
        (void)errors, (void)adsorptive;
        // The logarithmic graph has an inverted byte: 0 switches it on. Because bytes past the end
        // read as 0, a short record switches it on too.
        m_type.items = {SignedByteAt(r, 36), SignedByteAt(r, 37), static_cast<std::int16_t>(ByteAt(r, 47) == 0),
                        0, 0, 0};
        m_type.branches = {1, 0};
        ConvertPlot(m_type.plots[0], r, 48, 64);
        CPlotData& log = m_type.plots[1];
        // ConvertPlot sets the curve choice together with the ranges, so the choice of the
        // logarithmic plot is saved before the call and put back after it.
        const std::int16_t first = log.firstPlot, second = log.secondPlot;
        ConvertPlot(log, r, 48, 64);
        log.firstPlot = first, log.secondPlot = second; // only its axis ranges come over
        m_type.plots[0].overlays = 0;
    }
    void ConvertGasDatRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> r,
                             const CStr& adsorptive) override
    {
        (void)errors, (void)adsorptive;
        m_type.items = {SignedByteAt(r, 25), SignedByteAt(r, 26), 0, 0, 0, 0};
        // 0 selects adsorption, 1 desorption and 2 both; another value selects neither. A record
        // too short to hold the byte reads as 0 and so gets adsorption alone.
        const std::uint8_t branch = ByteAt(r, 50);
        m_type.branches = {static_cast<std::int16_t>(branch == 0 || branch == 2),
                           static_cast<std::int16_t>(branch == 1 || branch == 2)};
        ConvertPlot(m_type.plots[0], r, 34, 51);
        m_type.plots[0].overlays = 0;
    }

private:
    CIsothermReportType& m_type;
};

} // namespace

// The converter keeps a reference to this object and writes into it, so it must not be used after
// the report type is gone.
std::unique_ptr<COldReportConverter> CIsothermReportType::CreateOldOptionsConverter()
{
    return std::make_unique<COldIsoReportConverter>(*this);
}

// One byte governs the relative-pressure graphs: nonzero switches both on and makes relative
// pressure the interactive plot, 0 or a record too short switches them off and selects absolute
// pressure. The table, the absolute-pressure graphs and both branches are switched on in either
// case.
void CIsothermReportType::ImportOptions(std::span<const std::uint8_t> record)
{
    const std::uint8_t relative = ByteAt(record, 504);
    items[kIsoTabular] = 1;
    items[kIsoLinearRelative] = items[kIsoLogRelative] = relative;
    branches = {1, 1};
    items[kIsoLinearAbsolute] = items[kIsoLogAbsolute] = 1;
    items[kIsoWeightPercent] = 0;
    tableColumns = {0, 0, 0};
    interPlotType = relative == 0 ? kInterAbsolute : kInterRelative;
}

bool CIsothermReportType::OpenInteractiveEditor(unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    // main is fetched before data is moved into the base class call, after which data is empty. A
    // main data set without a summary report is declined here, and the base class is not asked.
    const GAD* main = data ? data->GetAt(0) : nullptr;
    if (main == nullptr || main->FindReportType(CSummaryReportType::kReportId) == nullptr)
        return false;
    return CReportType::OpenInteractiveEditor(n, parent, std::move(data));
}
