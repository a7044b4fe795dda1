/*
 * Draws a sample's isotherm, with further data sets laid over it, in up to four graphs against
 * fixed reference curves, after an optional error item. DoInitReport must run first: it rebuilds
 * the reference curves and axis ranges from option flags of the first sample, copies each data
 * set's points into m_records and marks in m_skip the overlays to leave out. DoReport reads that
 * state for the same list, turns an item number into a block through ShownItems and adds axes,
 * data curves and reference curves. The switches in blocks choose which graphs are shown, while
 * m_blocks holds what goes on them.
 */
#include "reports/isotherm/CManuIsothermReport.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OptionFieldList.h"

namespace {

// Text ids, resolved through CStr or handed to AddErrorId. Some also serve as a reference curve's
// label, where 0 is reserved for a curve without a text of its own.
constexpr int kManuTextOverlayNote = 5417;
constexpr int kManuTextOverlayStart = 5415;
constexpr int kManuTextAccepted = 5420;
constexpr int kManuTextNoPoints = 8147;
constexpr int kManuTextMainNoPoints = 5071;
constexpr int kManuTextErrorItem = 6494;
constexpr int kManuTextRelativeAxis = 5500;
constexpr int kManuTextQuantityAxis = 5502;
constexpr int kManuTextAdsorption = 6491;
constexpr int kManuTextDesorption = 6492;
constexpr int kManuTextBox = 6493;
constexpr int kManuTextLower = 6450;
constexpr int kManuTextUpper = 6451;

// Indexed by the data set's position modulo 16, and used only when the list holds more than one
// data set.
constexpr ReportColor kDataSetColours[16] = {
    MakeReportColor(255, 0, 0),   MakeReportColor(0, 255, 0),   MakeReportColor(0, 0, 255),
    MakeReportColor(0, 128, 128), MakeReportColor(128, 0, 128), MakeReportColor(128, 128, 0),
    MakeReportColor(0, 0, 0),     MakeReportColor(128, 128, 128), MakeReportColor(0, 255, 255),
    MakeReportColor(255, 0, 255), MakeReportColor(0, 255, 255), MakeReportColor(255, 255, 0),
    MakeReportColor(0, 128, 128), MakeReportColor(128, 0, 128), MakeReportColor(0, 128, 0),
    MakeReportColor(0, 0, 128),
};

// Limits a quantity to the range of the static DVolumeAds formatter; DoReport applies it to
// reference values before ToDisplay, because scale is a stored option and can push them out of
// that range.
double Clamp(double v)
{
    const auto& f = DVolumeAds::GetStaticFormatter();
    return std::clamp(v, f.GetMinimum(), f.GetMaximum());
}

} // namespace

CManuIsothermReport::CManuIsothermReport(CBaseDataContainer* parent)
    : TDeclaredReportType(parent, kRow.availabilitySwitch)
{
    SetDefaults();
    // Titles in block order, not in id order. BuildReferenceBlocks clears only curves and ranges,
    // so titles, subtitle and the scaled mark set here last for the object's life.
    static constexpr int kTitles[4] = {6482, 6485, 6483, 6484};
    for (std::size_t b = 0; b < m_blocks.size(); ++b)
        m_blocks[b].title = kTitles[b];
    // The subtitle text is a format: DoReport fills the current scale into it.
    m_blocks[1].subtitle = 6496;
    m_blocks[1].scaled = true;
}

CManuIsothermReport::~CManuIsothermReport() = default;

bool CManuIsothermReport::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    // Records below version 2 carry the older header ahead of the fields, so it has to be consumed
    // before the first field is read; a failed skip ends the read.
    if (version < 2 && !SkipLegacyReportHeader(is))
        return false;
    return ReadDeclaredFields(is, 0, Fields().size(), version) && static_cast<bool>(is);
}

// Appends one curve to block b. A full block refuses it and returns false, while a curve with too
// many points is cut at kMaxPoints and still returns true. An index outside m_blocks makes at()
// throw.
bool CManuIsothermReport::AddReferenceCurve(std::size_t b, std::initializer_list<CKVPoint> points, ReportColor colour,
                                            int label)
{
    SBlock& block = m_blocks.at(b);
    if (block.curves.size() >= kMaxCurves)
        return false;
    SReferenceCurve curve;
    curve.colour = colour;
    curve.label = label;
    for (const CKVPoint& p : points) {
        // An x of the largest double ends the list early, so that point and those behind it are
        // not stored.
        if (curve.count == kMaxPoints || p.x == std::numeric_limits<double>::max())
            break;
        curve.points[curve.count++] = p;
    }
    block.curves.push_back(curve);
    return true;
}

// Resets the skip marks and refills blocks 0, 1 and 3 for the first sample of list. Clearing first
// keeps repeated calculations from piling up curves. A missing data set or sample counts as having
// no flag set, which leaves blocks 0 and 1 without curves.
void CManuIsothermReport::BuildReferenceBlocks(const GADList& list)
{
    m_skip.fill(false);
    // Block 2 carries no built-in curves; whatever was added to it stays.
    for (std::size_t i : {0u, 1u, 3u}) {
        m_blocks[i].curves.clear();
        // An all-zero range means no fixed limits: DoReport then leaves the axis limits as AddAxis
        // made them.
        m_blocks[i].xMin = m_blocks[i].xMax = m_blocks[i].yMin = m_blocks[i].yMax = 0.0;
    }
    const GAD* first = list.GetAt(0);
    const IReportSample* sample = first ? first->GetSample() : nullptr;
    auto flag = [&](int f) { return sample && sample->GetSubsetOptionFlag(f); };

    // a, b and c are the band's offsets from zero at x = 0, 1 and 2; each band is drawn twice,
    // once negated and once as given.
    struct SBand {
        double a, b, c;
        ReportColor colour;
        int lastLabel; // label of the band's upper curve; 0 for the lower/upper pair
    };
    // w is the half height of block 0's y axis. For block 1, r1 and r2 are the axis limits and e
    // and d the lower and upper edges of the box, as factors of scale.
    double w = 0, r1 = 0, r2 = 0, e = 0, d = 0;
    std::vector<SBand> bands;
    const ReportColor blue = MakeReportColor(0, 0, 255);
    // The first flag found decides, so a sample with both 1058 and 1056 set gets the three bands
    // of 1058.
    if (flag(1058)) {
        w = 0.075, r1 = 0.99, r2 = 1.01, e = 0.995, d = 1.005;
        bands = {{0.006, 0.026, 0.006, MakeReportColor(0, 128, 128), 6497},
                 {0.017, 0.073, 0.017, blue, 6498},
                 {0.039, 0.167, 0.039, MakeReportColor(255, 0, 0), 6499}};
    } else if (flag(1057)) {
        w = 0.55, r1 = 0.99, r2 = 1.01, e = 0.995, d = 1.005;
        bands = {{0.15, 0.5, 0.15, blue, 0}};
    } else if (flag(1056)) {
        w = 0.028, r1 = 0.98, r2 = 1.02, e = 0.99, d = 1.01;
        bands = {{0.006, 0.026, 0.006, blue, 0}};
    } else if (flag(1055) || flag(1059)) {
        w = 0.35, r1 = 0.99, r2 = 1.01, e = 0.995, d = 1.005;
        bands = {{0.05, 0.3, 0.15, blue, 0}};
    }
    if (!bands.empty()) {
        SBlock& b0 = m_blocks[0];
        b0.xMin = 0.0, b0.xMax = 2.1, b0.yMin = -w, b0.yMax = w;
        for (const SBand& band : bands) {
            // With three bands only the upper curve has a text. The lower one gets label 0 and is
            // named by its position in the block, so the lower curves appear as Overlay 1, 3 and
            // 5.
            AddReferenceCurve(0, {{0, -band.a}, {1, -band.b}, {2, -band.c}}, band.colour,
                              band.lastLabel ? 0 : kManuTextLower);
            AddReferenceCurve(0, {{0, band.a}, {1, band.b}, {2, band.c}}, band.colour,
                              band.lastLabel ? band.lastLabel : kManuTextUpper);
        }
        SBlock& b1 = m_blocks[1];
        b1.xMin = 0.4, b1.xMax = 1.6, b1.yMin = r1, b1.yMax = r2;
        // Five points for four corners: the last repeats the first to close the outline. At scale
        // 400 its edges 0.995 and 1.005 lie at 398 and 402, inside an axis from 396 to 404.
        AddReferenceCurve(1, {{0.5, e}, {1.5, e}, {1.5, d}, {0.5, d}, {0.5, e}}, blue, kManuTextBox);
    }
    // Block 3 has the same range and curves whatever the flags say.
    SBlock& b3 = m_blocks[3];
    b3.xMin = 0.0, b3.xMax = 0.35, b3.yMin = -0.0015, b3.yMax = 0.004;
    AddReferenceCurve(3, {{0.06, -0.0005}, {0.12, -0.0006}, {0.18, -0.0007}, {0.24, -0.001}, {0.30, -0.0012}}, blue,
                      kManuTextLower);
    AddReferenceCurve(3, {{0.06, 0.0022}, {0.12, 0.0027}, {0.18, 0.0031}, {0.24, 0.0035}, {0.30, 0.0039}}, blue,
                      kManuTextUpper);
}

// Carries the quantity at point k in proportion to a pressure of 760: 100 at pressure 190 gives
// 100 * 760 / 190 = 400. A missing point or a zero pressure gives 0 instead of a division by zero.
double CManuIsothermReport::GetPressureNormalizedQuantity(const SPointRecord& record, std::size_t k)
{
    if (k >= record.absolute.size() || record.absolute[k].x == 0.0)
        return 0.0;
    return record.absolute[k].y * 760.0 / record.absolute[k].x;
}

// Prepares what DoReport draws and writes the message rows. An empty list is the only case that
// returns false; a data set without points gets its message and the loop goes on.
bool CManuIsothermReport::DoInitReport(GADList& list, unsigned n)
{
    (void)n;
    if (list.GetCount() == 0) {
        AddNoDataError();
        return false;
    }
    // Must come before the loop, since it clears the m_skip marks the loop sets.
    BuildReferenceBlocks(list);
    m_errorsPresent = false;
    // Data sets beyond the size of m_skip are neither copied nor drawn, which keeps each record's
    // index valid in m_skip too.
    const std::size_t count = std::min<std::size_t>(list.GetCount(), m_skip.size());
    m_records.clear();
    m_records.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const GAD* set = list.GetAt(i);
        // The introduction to the overlays is written once, before the first of them; each
        // overlay's label then stands between two note rows.
        if (i == 1)
            AddErrorId(kManuTextOverlayStart);
        if (i >= 1) {
            AddErrorId(kManuTextOverlayNote);
            AddError(OverlayLabel(set));
            AddErrorId(kManuTextOverlayNote);
        }
        auto record = std::make_unique<SPointRecord>();
        if (set) {
            const CReportPointTable& table = set->GetIsothermPoints();
            for (std::size_t j = 0; j < table.GetCount(); ++j) {
                const double q = table.GetValue(j, SReportPoint::kAdsorbed);
                // Both lists grow together with the same quantity, so one index names the same
                // point in relative and absolute.
                record->relative.emplace_back(table.GetValue(j, SReportPoint::kRelative), q);
                record->absolute.emplace_back(table.GetValue(j, SReportPoint::kCorrected), q);
            }
            // The cap keeps the adsorption loop in DoReport within the copied points.
            record->adsorptionCount = std::min<std::size_t>(set->GetAdsorptionCount(), table.GetCount());
        }
        record->hasPoints = !record->relative.empty();
        if (!record->hasPoints) {
            AddErrorId(kManuTextNoPoints);
            if (i == 0) {
                AddErrorId(kManuTextMainNoPoints);
            } else {
                // An overlay without points is left out of the graphs, and it turns on the error
                // item, which moves every graph's item number up by one.
                m_skip[i] = true;
                m_errorsPresent = true;
            }
        } else if (i >= 1) {
            AddErrorId(kManuTextAccepted);
        }
        m_records[i] = std::move(record);
    }
    return true;
}

// The error item first, then one graph per block that is switched on.
CShownReportItems CManuIsothermReport::ShownItems() const
{
    // Entry 0 is the error item and entry b + 1 is block b, which is why callers subtract 1 to
    // index m_blocks.
    return CShownReportItems{m_errorsPresent}.AddEach(blocks, blocks.size());
}

unsigned CManuIsothermReport::GetItemCount() const
{
    return ShownItems().Count();
}

CStr CManuIsothermReport::GetItemName(unsigned k) const
{
    const int entry = ShownItems().Find(k);
    if (entry == CShownReportItems::kNone)
        return CStr();
    if (entry == 0)
        return CStr(kManuTextErrorItem);
    return CStr(m_blocks[static_cast<std::size_t>(entry - 1)].title);
}

// Builds item k below previous and returns it, so that the next item can be placed under it. A k
// beyond the shown items adds nothing and returns previous unchanged.
CReportDataItemBase* CManuIsothermReport::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                   GADList& list, CReportDataItemBase* previous)
{
    const int entry = ShownItems().Find(k);
    if (entry == 0)
        return DoError(report, model, previous);
    if (entry == CShownReportItems::kNone)
        return previous;
    const SBlock* block = &m_blocks[static_cast<std::size_t>(entry - 1)];

    CReportGraphData* graph = report.AddGraph();
    graph->SetRect(SReportRect{75, 0, 775, 650});
    if (previous)
        graph->PlaceBelow(previous, 6);
    else
        graph->ClearAnchors();
    graph->SetTitle(CStr(block->title));
    if (block->subtitle != 0)
        graph->SetSubtitle((CFormat(CStr(block->subtitle)) % scale).Str());
    graph->SetLegendStyle(2);

    const auto& relFmt = DPressureRel::GetStaticFormatter();
    const auto& qtyFmt = DVolumeAds::GetStaticFormatter();
    CRSGraphAxisData* x =
        graph->AddAxis(CRSGraphAxisData::kBottom, 1, (CFormat(CStr(kManuTextRelativeAxis)) % relFmt.GetUnitsText()).Str());
    x->linear = 1;
    if (block->xMin != 0.0 || block->xMax != 0.0) {
        x->autoMin = x->autoMax = 0;
        x->minimum = block->xMin;
        x->maximum = block->xMax;
    }
    CRSGraphAxisData* y =
        graph->AddAxis(CRSGraphAxisData::kLeft, 2, (CFormat(CStr(kManuTextQuantityAxis)) % qtyFmt.GetUnitsText()).Str());
    y->linear = 1;
    if (block->yMin != 0.0 || block->yMax != 0.0) {
        // The y limits of a scaled block are factors: 0.99 and 1.01 become 396 and 404 at scale
        // 400, before conversion to display units.
        const double f = block->scaled ? scale : 1.0;
        y->autoMin = y->autoMax = 0;
        y->minimum = qtyFmt.ToDisplay(block->yMin * f);
        y->maximum = qtyFmt.ToDisplay(block->yMax * f);
    }

    if (drawDataSets != 0) {
        const bool single = list.GetCount() == 1;
        // Index j addresses m_records, m_skip and the list alike, so the list must still be the
        // one DoInitReport ran on.
        for (std::size_t j = 0; j < m_records.size(); ++j) {
            if (m_skip[j] || !m_records[j])
                continue;
            const SPointRecord& r = *m_records[j];
            const GAD* set = list.GetAt(j);
            const CStr path = set ? set->GetSampleFileSpec().GetCompactPath(54) : CStr();
            // Scaled blocks plot the quantity carried to pressure 760, comparable with scale; the
            // others plot it as stored.
            auto quantity = [&](std::size_t i) {
                return qtyFmt.ToDisplay(block->scaled ? GetPressureNormalizedQuantity(r, i) : r.relative[i].y);
            };
            auto style = [&](CRSGraphCurveData* c, bool adsorption) {
                c->SetMarkerMode(1);
                c->SetDrawType(3);
                c->SetLineStyle(0);
                // A lone data set tells its two branches apart by colour and symbol. With several,
                // both branches share the data set's colour, symbol and path name, so that data
                // sets are told apart instead.
                if (single) {
                    c->SetLineColor(static_cast<std::int32_t>(adsorption ? MakeReportColor(0, 0, 0)
                                                                          : MakeReportColor(128, 0, 0)));
                    c->SetSymbol(adsorption ? 0 : 1);
                } else {
                    c->SetLineColor(static_cast<std::int32_t>(kDataSetColours[j % 16]));
                    c->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(j)));
                }
            };
            CDataSetColumn* ax = model.AddDataSetColumn()->element.get();
            CDataSetColumn* ay = model.AddDataSetColumn()->element.get();
            for (std::size_t i = 0; i < r.adsorptionCount; ++i) {
                ax->AppendValue(relFmt.ToDisplay(r.relative[i].x));
                ay->AppendValue(quantity(i));
            }
            style(graph->AddCurve(single ? CStr(kManuTextAdsorption) : path, ax, 1, ay, 2), true);
            if (r.relative.size() > r.adsorptionCount) {
                CDataSetColumn* dx = model.AddDataSetColumn()->element.get();
                CDataSetColumn* dy = model.AddDataSetColumn()->element.get();
                // The desorption curve starts at the last adsorption point, so the branches share
                // it: with 5 adsorption points of 8 it takes indices 4 to 7. Without adsorption
                // points it starts at 0, as subtracting 1 from an unsigned 0 would wrap.
                for (std::size_t i = r.adsorptionCount > 0 ? r.adsorptionCount - 1 : 0; i < r.relative.size(); ++i) {
                    // Mirrors desorption to the right of adsorption: a relative pressure of 0.9 is
                    // drawn at 1.100001 and 0.2 at 1.800001. This is why block 0's axis runs to
                    // 2.1 and its bands to x = 2.
                    dx->AppendValue(relFmt.ToDisplay(2.000001 - r.relative[i].x));
                    dy->AppendValue(quantity(i));
                }
                style(graph->AddCurve(single ? CStr(kManuTextDesorption) : path, dx, 1, dy, 2), false);
            }
        }
    }

    // Reference curves are drawn even when drawDataSets is off.
    for (std::size_t c = 0; c < block->curves.size(); ++c) {
        const SReferenceCurve& curve = block->curves[c];
        CDataSetColumn* xs = model.AddDataSetColumn()->element.get();
        CDataSetColumn* ys = model.AddDataSetColumn()->element.get();
        for (std::size_t i = 0; i < curve.count; ++i) {
            double yv = curve.points[i].y;
            // Scaling has to precede the box shift below, which compares with scale: at 400 the
            // edges 398 and 402 end up at 397.95 and 402.05, unless the clamp intervenes.
            if (block->scaled)
                yv = Clamp(yv * scale);
            // The box of the scaled block is drawn just outside its corners,
            // so it stays visible against the data-set curves.
            if (block == &m_blocks[1])
                yv = Clamp(yv < scale ? yv - 0.05 : yv + 0.05);
            xs->AppendValue(relFmt.ToDisplay(curve.points[i].x));
            ys->AppendValue(qtyFmt.ToDisplay(yv));
        }
        const CStr name = curve.label != 0 ? CStr(curve.label) : (CFormat(u"Overlay %d") % (c + 1)).Str();
        CRSGraphCurveData* out = graph->AddCurve(name, xs, 1, ys, 2);
        out->SetMarkerMode(0);
        out->SetDrawType(1);
        out->SetLineStyle(0);
        out->SetLineColor(static_cast<std::int32_t>(curve.colour));
        out->SetSymbol(1);
    }
    return graph;
}

// ---------------------------------------------------------------- member table

namespace {

// Names a block switch for the array describer, counting from 1: index 2 ends in (3). An index
// above 3 gets a general text.
CStr BlockText(std::size_t i)
{
    if (i > 3)
        return CStr(3433);
    return CStr(3465) + CStr(u" (") + CStr::FromUtf8(std::to_string(i + 1)) + CStr(u")");
}

} // namespace

// ReadBody reads the stored options through these rows from first to last, so changing their order
// or kinds changes how existing records are read. The list is built on the first call and kept, so
// the returned span stays valid.
std::span<const TOptionField<CManuIsothermReport>> CManuIsothermReport::Fields()
{
    using T = CManuIsothermReport;
    // The third block (the fixed reference curves) on, the data sets drawn,
    // the scale 400.
    static const std::vector<TOptionField<T>> fields =
        TOptionFieldList<T>()
            .AddElements<&T::blocks, 4>({.kind = EOptionKind::kSwitch,
                                         .label = 3564,
                                         .describe =
                                             [] {
                                                 return NMeta::MakeArraySerializer<std::int16_t, 4>(
                                                     NMeta::MakeFlagSerializer<std::int16_t>(), &BlockText);
                                             }},
                                        {0, 0, 1, 0})
            .Add({.kind = EOptionKind::kSwitch,
                  .at = &FieldAt<T, &T::drawDataSets>,
                  .value = 1,
                  .label = 3635,
                  .qualifier = 3434,
                  .describe = [] { return NMeta::MakeValueSerializerA(); }})
            .Add({.kind = EOptionKind::kNumber,
                  .at = &FieldAt<T, &T::scale>,
                  .value = 400.0,
                  .label = 3525,
                  .qualifier = 3641,
                  .describe = [] { return NMeta::MakeValueSerializerB(); }})
            .Take();
    return fields;
}

namespace {

// Initialised for its side effect: registration runs with the static initialisation of this unit,
// and the call to Fields() builds the list at that point if nothing has done so before.
const bool s_manuIsothermRegistered = optionfields::RegisterMembers<CManuIsothermReport>(3411,
                                                                                         CManuIsothermReport::Fields());

} // namespace
