/*
 * Turns a histogram item's settings into a stored record and into a report graph. Generate adds
 * the graph, lets BuildGraph set up axes, columns and curves, and then has FillBins count the
 * records into those columns. FillBins finds its columns through the graph's curves, so it relies
 * on BuildGraph having added them in position order. WriteBody and ReadBody must keep the same
 * field order, with ReadBody also accepting older versions.
 */
#include "scriptreports/CScrRptHistogram.h"

#include "calc/CNumHistogram.h"
#include "foundation/BinaryIO.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/ReportGridDefaults.h"
#include "scriptreports/CScrTableRecords.h"
#include "scriptreports/ScrReportLayout.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrVariables.h"

#include <algorithm>

namespace {

constexpr std::int32_t kHistGray = 128 | (128 << 8) | (128 << 16);
// Logarithmic bins need positive bounds.
constexpr double kLogFloor = 1e-30;

} // namespace

CScrRptHistogram::CScrRptHistogram(std::int32_t flavour) : CScrRptItem(flavour)
{
    // The class is named because a virtual call in a constructor does not reach a derived
    // override.
    CScrRptHistogram::SetDefaults();
}

void CScrRptHistogram::SetDefaults()
{
    ResetShowIf();
    variable = {0, 1, 1, 1, 1, 1};
    enabled = {1, 0, 0, 0, 0, 0};
    linear = 1;
    lower = 0.0;
    upper = 1.0;
    bins = 128;
    m_title = CStr(scrrpttext::kHistogramTitle);
}

// The fixed fields take 12 + 12 + 2 + 8 + 8 + 2 = 44 bytes; GetSize's 45 adds the version byte, so
// a new field must change both.
bool CScrRptHistogram::WriteBody(std::ostream& os) const
{
    WriteShowIf(os);
    for (const std::uint16_t v : variable)
        bin::Write<std::uint16_t>(os, v);
    m_title.Write(os);
    for (const std::uint16_t e : enabled)
        bin::Write<std::uint16_t>(os, e);
    bin::Write<std::uint16_t>(os, linear);
    bin::Write<double>(os, lower);
    bin::Write<double>(os, upper);
    bin::Write<std::uint16_t>(os, bins);
    return static_cast<bool>(os);
}

bool CScrRptHistogram::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Versions 2 and below store no condition, so their show-if stays as reset here.
    SetDefaults();
    if (v >= 4)
        ReadShowIf(is);
    else if (v == 3)
        ReadSingleCondition(is);
    for (std::uint16_t& id : variable)
        id = bin::Read<std::uint16_t>(is);
    if (v <= 1)
        m_title.ReadLegacy(is, kScrLegacyText);
    else
        m_title.Read(is);
    for (std::uint16_t& e : enabled)
        e = bin::Read<std::uint16_t>(is);
    linear = bin::Read<std::uint16_t>(is);
    lower = bin::Read<double>(is);
    upper = bin::Read<double>(is);
    bins = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

void CScrRptHistogram::BuildGraph(CReportGraphData& graph, CReportModel& model) const
{
    graph.SetTitle(m_title);
    CRSGraphAxisData* x = graph.AddAxis(
        CRSGraphAxisData::kBottom, 1,
        ScrTitleWithUnit(scrvars::GetName(m_flavour, variable[0]), scrvars::GetOwnUnitText(m_flavour, variable[0])));
    x->autoMin = x->autoMax = 0;
    // Bounds entered in reverse still give a rising axis: lower 5 and upper 2 show 2 to 5.
    x->minimum = std::min(lower, upper);
    x->maximum = std::max(lower, upper);
    x->linear = linear ? 1 : 0;
    x->titleFont.SetColor(0);
    x->titleFont.style = 0;
    x->scaleFont.SetColor(static_cast<ReportColor>(kHistGray));
    x->scaleFont.style = 0;
    x->gridColor = kHistGray;
    CRSGraphAxisData* y = graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Counts"));
    y->autoMin = 0;
    y->minimum = 0.0;
    y->autoMax = 1;
    y->linear = 1;
    ApplyGraphGridDefaults(graph);
    CDataSetColumn* centres = model.GetOrAddColumn(model.GetFreeColumnId());
    // Every position gets a counts column, enabled or not; disabled ones just have no curve. Each
    // free id is asked for after the previous column was created.
    std::array<CDataSetColumn*, kPositions> counts{};
    for (std::size_t p = 0; p < kPositions; ++p)
        counts[p] = model.GetOrAddColumn(model.GetFreeColumnId());
    for (std::size_t p = 0; p < kPositions; ++p) {
        if (!enabled[p])
            continue;
        CRSGraphCurveData* c = graph.AddCurve(scrvars::GetName(m_flavour, variable[p]), centres, 1, counts[p], 2);
        if (!c)
            continue;
        // The colour follows the position, not the curve's rank, so switching one variable off
        // leaves the others' colours unchanged.
        const auto colour = static_cast<std::int32_t>(GetDefaultCurveColor(static_cast<unsigned>(p)));
        c->Show();
        c->SetLineColor(colour);
        c->SetSymbolColor(colour);
        c->SetLineStyle(0);
        c->SetDrawType(0);
        // Solid bars under the program's histogram-fill setting (the
        // curve's own fill, -1, is solid), else the default hatch.
        if (IsReportHistogramFill())
            c->SetSwitchA(0);
    }
    graph.SetLegendStyle(2);
}

void CScrRptHistogram::FillBins(CReportGraphData& graph, const ScrVariableList& variables,
                                const CScrTableRecords& records) const
{
    std::vector<std::pair<CDataSetColumn*, std::size_t>> curves;
    CDataSetColumn* centres = nullptr;
    bool complete = true;
    std::size_t curve = 0;
    for (std::size_t p = 0; p < kPositions; ++p) {
        if (!enabled[p])
            continue;
        // Curves exist for enabled positions only, hence the separate counter: with positions 0
        // and 2 enabled, position 2 is curve 1.
        CRSGraphCurveData* c = graph.GetCurveAt(curve++);
        if (!c)
            continue;
        if (!centres)
            centres = c->slots[0].bound;
        // An index equal to the list's length means the table does not record the variable.
        const std::size_t k = FindTableVariable(variable[p], variables);
        complete = complete && k < variables.size();
        curves.emplace_back(c->slots[1].bound, k);
    }
    // Clearing comes before the early return, so a graph that cannot be filled ends up empty
    // instead of keeping earlier counts.
    if (centres)
        centres->Clear();
    for (auto& [column, k] : curves)
        if (column)
            column->Clear();
    // One enabled variable missing from the table leaves all curves empty, not just its own.
    if (!complete || curves.empty())
        return;
    const bool logarithmic = linear == 0;
    double lo = lower;
    double hi = upper;
    if (logarithmic) {
        // A bound of zero or below, or one that is not a number, becomes the floor; a lower bound
        // of 0 turns into 1e-30.
        lo = lo > 0.0 ? lo : kLogFloor;
        hi = hi > 0.0 ? hi : kLogFloor;
    }
    const std::int32_t scale = logarithmic ? CNumHistogram::kLogarithmic : CNumHistogram::kLinear;
    std::vector<CNumHistogram> histograms(curves.size());
    for (CNumHistogram& h : histograms)
        h.Init(bins, lo, hi, scale);
    const std::uint32_t m = std::min(records.GetRecordCount(), kMaxRecords);
    // BinFor gives a reference to the counter for the value, which is raised by one; each curve
    // has its own histogram.
    for (std::uint32_t i = 0; i < m; ++i)
        for (std::size_t c = 0; c < curves.size(); ++c)
            histograms[c].BinFor(static_cast<double>(records.GetValue(i, curves[c].second))) += 1.0;
    // All histograms were set up with the same bins and bounds, so the first one's centres serve
    // every curve. It exists because an empty curve list has already returned.
    const CNumVector<double> mids = histograms[0].Centres();
    const std::uint32_t n = histograms[0].GetBinCount();
    if (centres)
        for (std::uint32_t b = 0; b < n; ++b)
            centres->AppendValue(mids[b]);
    for (std::size_t c = 0; c < curves.size(); ++c)
        if (CDataSetColumn* column = curves[c].first)
            for (std::uint32_t b = 0; b < n; ++b)
                column->AppendValue(histograms[c].GetBins()[b]);
}

CReportDataItemBase* CScrRptHistogram::Generate(CReportTypeData& report, CReportModel& model,
                                                CReportDataItemBase* previous, const ScrVariableList& variables,
                                                const CScrTableRecords& records, const std::shared_ptr<CSampleLogBase>&)
{
    CReportGraphData* graph = report.AddGraph();
    // The rectangle is set first, then the graph is placed relative to the previous item;
    // returning it lets the caller anchor the next item below.
    graph->SetRect(SReportRect{75, 0, 775, 650});
    PlaceScrItemBelow(graph, previous);
    BuildGraph(*graph, model);
    FillBins(*graph, variables, records);
    return graph;
}
