/*
 * Builds the graphs of an SPC report from a sample series: up to three y variables, each on its
 * own graph, plotted against the sample order (control chart) or against an x variable
 * (regression). The settings are stored per slot 0 to 2, and a slot with id 0 is unused.
 * DoSPCReport first resolves the ids to variables, then for each one found adds a graph, its axes,
 * the data columns and the curve, and last the lines and a table of statistics. Each graph is
 * placed below the last item of the one before it. Values are plotted and evaluated in display
 * units.
 */
#include "spc/CSPCGraphSet.h"

#include <utility>
#include <vector>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportGridDefaults.h"
#include "spc/CSPCAllData.h"
#include "spc/CSPCReportOpt.h"
#include "spc/SPCStatistics.h"

namespace {

constexpr int kNoVariablesTitle = 2324;
constexpr int kControlCurveTitle = 2307;
constexpr int kRegressionCurveTitle = 2591;
constexpr int kUnknownVariableError = 3725;
constexpr int kNoVariableError = 3726;
constexpr std::int32_t kRed = 255;        // colour value 0x00BBGGRR
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::int32_t kGraphGap = 18;
constexpr std::uint8_t kLabelAboveLeft = 0; // point-label position 0 of the curve
constexpr std::int32_t kTableGap = 6;
constexpr std::uint32_t kXAxisId = 1;
constexpr std::uint32_t kYAxisId = 2;

void AddHorizontalLine(CReportGraphData& graph, double y, std::int32_t style)
{
    // A slope of 0 makes the overlay horizontal, with y as its intercept. Without an overlay there
    // is no line to set up.
    CRSGraphOverlayData* line = graph.AddLineOverlay(0.0, y, kXAxisId, kYAxisId);
    if (!line)
        return;
    line->color = kRed;
    line->style = style;
    line->visible = 1;
}

void SetScale(CRSGraphAxisData& axis, bool automatic, double minimum, double maximum)
{
    // One flag drives both ends of the axis; under automatic scaling the stored minimum and
    // maximum stay untouched.
    axis.autoMin = axis.autoMax = automatic ? 1 : 0;
    if (!automatic) {
        axis.minimum = minimum;
        axis.maximum = maximum;
    }
}

void SetAxisScale(CRSGraphAxisData& axis, const CGraphAxisOptions& options)
{
    // Takes display values because the points are plotted in display units too.
    SetScale(axis, options.IsAutomatic(), options.minimum.GetDisplayValue(), options.maximum.GetDisplayValue());
}

template <typename T>
CStr Cell(int text, T value)
{
    return (FormatFromResource(text) % value).Str();
}

// The one-row statistics table below a graph: one cell per (text, value,
// width), each a data-set column of its own.
CReportTableData* AddStatisticsTable(CReportTypeData& report, CReportModel& model, CReportDataItemBase& graph,
                                     const CStr& title,
                                     const std::vector<std::pair<CStr, std::int32_t>>& cells)
{
    // The table is as wide as the graph, 75 to 775, so the widths passed in should add up to 700:
    // 160 + 220 + 160 + 160 for a control chart, 150 + 150 + 250 + 150 for a regression.
    CReportTableData* table = report.AddTable();
    table->SetRect(SReportRect{75, 0, 775, 14});
    table->PlaceBelow(&graph, kTableGap);
    // The title names the table among the report's items; the table itself
    // shows only its one row of cells, so that it reads as the graph's
    // caption, with no title line or headings between the two.
    if (!title.IsEmpty())
        table->SetTitle(title);
    table->ShowTitle(false);
    table->SetDisplayFlag1(false);
    table->SetDisplayFlag2(false);
    table->ShowColumnHeadings(false);
    for (const auto& [text, width] : cells) {
        // A column holding a single string gives the table its single row.
        CDataSetColumn* column = model.AddDataSetColumn()->element.get();
        column->AddString(text);
        STableColumnInfo* info = table->InsertColumn(-1, CStr(), column);
        // Clears the alignment bits and keeps the column's other flags.
        info->flags = static_cast<std::uint8_t>(info->flags & ~STableColumnInfo::kAlignMask);
        table->SetColumnWidth(info->position, width);
    }
    return table;
}

} // namespace

CSPCGraphSet::CSPCGraphSet(CBaseDataContainer* parent, std::uint16_t slot) : CSPCReport(parent, slot)
{
    SetDefaults();
}

// Hands on the parent and this report's subset type as the slot; the new object starts from
// SetDefaults and takes over none of the chosen variables, axes or limits.
std::unique_ptr<CReportTypeBase> CSPCGraphSet::Clone(CBaseDataContainer* parent) const
{
    return std::make_unique<CSPCGraphSet>(parent, GetSubsetType());
}

void CSPCGraphSet::SetDefaults()
{
    calculation = kRegression;
    order = NSPC::kName;
    xId = 0;
    xAxis.SetDefaults();
    yIds = {};
    for (auto& axis : yAxes)
        axis.SetDefaults();
    for (auto& data : control)
        data.SetDefaults();
}

std::uint32_t CSPCGraphSet::GetSize() const
{
    // The version byte and six u16 fields (calculation, order, x id and three y ids) make the 13.
    std::uint32_t size = 13 + xAxis.GetSize();
    for (int g = 0; g < 3; ++g)
        size += yAxes[g].GetSize() + control[g].GetSize();
    return size;
}

bool CSPCGraphSet::ReadBody(std::istream& is)
{
    // The fields are grouped by kind, not by slot: all y ids, then all y axes, then all control
    // records. WriteBody keeps the same sequence, and a change to one needs the same change in the
    // other and in GetSize.
    calculation = bin::Read<std::uint16_t>(is);
    order = bin::Read<std::uint16_t>(is);
    xId = bin::Read<std::uint16_t>(is);
    if (!is || !xAxis.Read(is))
        return false;
    for (auto& id : yIds)
        id = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    for (auto& axis : yAxes)
        if (!axis.Read(is))
            return false;
    for (auto& data : control)
        if (!data.Read(is))
            return false;
    return true;
}

bool CSPCGraphSet::WriteBody(std::ostream& os) const
{
    bin::Write(os, calculation);
    bin::Write(os, order);
    bin::Write(os, xId);
    if (!xAxis.Write(os))
        return false;
    for (const auto id : yIds)
        bin::Write(os, id);
    for (const auto& axis : yAxes)
        if (!axis.Write(os))
            return false;
    for (const auto& data : control)
        if (!data.Write(os))
            return false;
    return static_cast<bool>(os);
}

CStr CSPCGraphSet::LabelOf(std::uint16_t id, int form) const
{
    const CSPCReportOpt* options = GetOptions();
    if (!options)
        return CStr();
    const CBaseSPCVarList& list = options->GetVarList();
    const CBaseSPCVariable* variable = list.FindVariable(id);
    // An id the list does not know takes the label of the list's entry for id 0, if it has one;
    // without options or such an entry the label is empty.
    if (!variable)
        variable = list.FindVariable(0);
    return variable ? variable->GetLabel(form) : CStr();
}

// Joins the labels of the used slots, then adds the x label for a regression and the instance
// number when it is not 0. Labels A and B against X give "A_B vs. X", and instance 2 makes it "A_B
// vs. X 2". With no y variable chosen, a fixed text replaces the labels and no x label is added.
CStr CSPCGraphSet::GetTitle() const
{
    CStr title;
    bool any = false;
    for (const std::uint16_t id : yIds) {
        if (id == 0)
            continue;
        const CStr label = LabelOf(id, 1);
        if (!any) {
            title = label;
            any = true;
        } else if (label.Differs(title)) {
            title.Append(u", "_s);
            title.Append(label);
        }
    }
    if (!any)
        title = CStr(kNoVariablesTitle);
    else if (calculation != kControl)
        title = (FormatFromText(u"%s vs. %s") % title % LabelOf(xId, 1)).Str();
    if (m_instance != 0)
        title = (FormatFromText(u"%s %u") % title % m_instance).Str();
    return title;
}

bool CSPCGraphSet::IsSameChart(const CSPCGraphSet* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // Slots are compared by position, so ids 5, 7, 0 and 7, 5, 0 count as different charts. Axis
    // scales and control limits play no part.
    if (yIds != other->yIds)
        return false;
    // A control chart runs over the sample order and does not use its x id, so that id is not
    // compared.
    return calculation == kControl || xId == other->xId;
}

int CSPCGraphSet::OrderAxisText(std::uint16_t sort)
{
    switch (sort) {
    case NSPC::kDate: return 2300;
    case NSPC::kName: return 2301;
    case NSPC::kYear: return 2318;
    case NSPC::kMinutes: return 2319;
    case NSPC::kDays: return 2320;
    // For an unknown order DoSPCReport turns the 0 into an empty axis title.
    default: return 0;
    }
}

void CSPCGraphSet::DoSPCReport(unsigned k, const CSPCAllData& series, const CSPCSampleList& samples,
                               CReportModel& model, CReportTypeData& report)
{
    (void)k;
    (void)samples;
    const CSPCReportOpt* options = GetOptions();
    if (!options)
        return;
    const CBaseSPCVarList& list = options->GetVarList();
    const bool isControl = calculation == kControl;

    // Variables keep their slot index, since the axis options and control records are looked up by
    // it; n counts only those found. An unknown id is reported, yet the remaining slots are still
    // drawn.
    std::array<const CBaseSPCVariable*, 3> ys{};
    unsigned n = 0;
    for (int g = 0; g < 3; ++g) {
        if (yIds[g] == 0)
            continue;
        ys[g] = list.FindVariable(yIds[g]);
        if (!ys[g])
            AddErrorId(kUnknownVariableError);
        else
            ++n;
    }
    const CBaseSPCVariable* xVariable = nullptr;
    if (!isControl) {
        // An x id of 0 is not reported as unknown; the missing variable is caught by the test
        // below.
        xVariable = xId != 0 ? list.FindVariable(xId) : nullptr;
        if (xId != 0 && !xVariable)
            AddErrorId(kUnknownVariableError);
    }
    // Without a y variable, or without x in a regression, nothing can be plotted, so the report
    // ends with the error alone.
    if (n == 0 || (!isControl && !xVariable)) {
        AddErrorId(kNoVariableError);
        DoError(report, model, nullptr);
        return;
    }

    // GetXValue maps the order the same way, so index i means the same sample for the values and
    // for the x position. The minutes order, for example, walks the samples by date.
    const int sampleOrder = NSPC::OrderOf(order);
    const std::size_t count = series.GetCount();
    const int orderText = OrderAxisText(order);
    const CStr orderTitle = orderText ? CStr(orderText) : CStr();
    CReportDataItemBase* previous = nullptr;
    for (int g = 0; g < 3; ++g) {
        const CBaseSPCVariable* y = ys[g];
        if (!y)
            continue;
        CReportGraphData* graph = report.AddGraph();
        // The height depends on how many variables were found, not on how many slots are filled.
        graph->SetRect(SReportRect{75, 0, 775, GraphHeight(n)});
        // The first graph has nothing above it to hang from; later ones follow the previous
        // statistics table, or the graph itself where that one had no data.
        if (!previous)
            graph->ClearAnchors();
        else
            graph->PlaceBelow(previous, kGraphGap);
        previous = graph;
        if (isControl)
            graph->SetTitle(FormatFromResource(2299) % y->GetLabel(2) % orderTitle);
        else
            graph->SetTitle(FormatFromResource(2310) % y->GetLabel(2) % xVariable->GetLabel(2));
        // A graph without data keeps its title and place but gets no axes, curve or table. Each
        // variable is counted on its own, so a regression can pass this test and still find no
        // sample that has both values.
        if (series.CountWithValue(*y) == 0 || (!isControl && series.CountWithValue(*xVariable) == 0))
            continue;

        CRSGraphAxisData* horizontal =
            graph->AddAxis(CRSGraphAxisData::kBottom, kXAxisId, isControl ? orderTitle : xVariable->GetLabel(3));
        CRSGraphAxisData* vertical = graph->AddAxis(CRSGraphAxisData::kLeft, kYAxisId, y->GetLabel(3));
        if (isControl) {
            // Position orders get a fixed scale with one free place at each end: 10 samples stand
            // at 1 to 10 on an axis from 0 to 11. The time-based orders scale automatically.
            const bool byPosition = order == NSPC::kDate || order == NSPC::kName;
            SetScale(*horizontal, !byPosition, 0.0, static_cast<double>(count) + 1.0);
        } else {
            SetAxisScale(*horizontal, xAxis);
        }
        SetAxisScale(*vertical, yAxes[g]);
        ApplyGraphGridDefaults(*graph);

        CDataSetColumn* xs = model.AddDataSetColumn()->element.get();
        CDataSetColumn* values = model.AddDataSetColumn()->element.get();
        CDataSetColumn* labels = nullptr;
        if (!isControl && options->GetPointLabels())
            labels = model.AddDataSetColumn()->element.get();
        // Both lists grow together: a sample lacking a needed value is skipped before anything is
        // added, so xv[j] and yv[j] belong to one sample.
        std::vector<double> xv, yv;
        for (std::size_t i = 0; i < count; ++i) {
            if (!series.HasValue(i, *y, sampleOrder))
                continue;
            const double yValue = series.GetValue(i, *y, sampleOrder).GetDisplayValue();
            if (isControl) {
                xv.push_back(series.GetXValue(i, order));
            } else {
                if (!series.HasValue(i, *xVariable, sampleOrder))
                    continue;
                xv.push_back(series.GetValue(i, *xVariable, sampleOrder).GetDisplayValue());
                // The label is the sample's position in the chosen order, not the point's: if
                // sample 2 has no value, the points read 1 and 3. It is added only for a plotted
                // point, so labels and points stay in step.
                if (labels)
                    labels->AddString((FormatFromText(u"%d") % (i + 1)).Str());
            }
            yv.push_back(yValue);
        }
        xs->SetValues(xv.data(), xv.size());
        values->SetValues(yv.data(), yv.size());

        // The curve is titled by its kind and slot; the legend names the variable.
        CRSGraphCurveData* curve = graph->AddCurve(
            (FormatFromResource(isControl ? kControlCurveTitle : kRegressionCurveTitle) % g).Str(), xs, kXAxisId,
            values, kYAxisId);
        // Replaces the slot-based curve title as the name shown in the legend.
        curve->name = y->GetLabel(2);
        curve->SetMarkerMode(0);
        curve->SetDrawType(isControl ? 3 : 2);
        curve->SetSymbol(1);
        curve->SetLineColor(kBlue);
        curve->SetLineStyle(0);
        curve->Show();
        if (labels) {
            curve->SetDataColumn(3, labels, kYAxisId);
            // The numbers stand above and left of their points, clear of
            // the symbols. The label font keeps the colour value 255; the
            // viewer draws point labels in the curve's line colour.
            curve->fourthStyle = kLabelAboveLeft;
            curve->labelFont.SetColor(kRed);
        }

        if (isControl) {
            // The statistics cover just the plotted samples and are in display units, so the mean
            // can be drawn on the y axis as it is.
            const SSPCControlStats stats = ComputeControlStats(yv);
            // Taken by slot, so an unused slot before this one does not shift the settings.
            const CSPCControlData& limits = control[g];
            if (limits.centerKind == CSPCControlData::kMeanCenter)
                AddHorizontalLine(*graph, stats.mean, 0);
            else if (limits.centerKind == CSPCControlData::kEnteredCenter)
                AddHorizontalLine(*graph, limits.centerValue, 0);
            // Sigma limits follow the mean also under an entered centre line.
            if (limits.limitKind == CSPCControlData::kSigmaLimits) {
                // With mean 10, standard deviation 0.5 and a multiple of 3, the lines stand at
                // 11.5 and 8.5.
                AddHorizontalLine(*graph, stats.mean + limits.sigma * stats.sd, 1);
                AddHorizontalLine(*graph, stats.mean - limits.sigma * stats.sd, 1);
            } else if (limits.limitKind == CSPCControlData::kEnteredLimits) {
                AddHorizontalLine(*graph, limits.upper, 1);
                AddHorizontalLine(*graph, limits.lower, 1);
            }
            // The statistics title carries the graph's slot (0 to 2), as the curve's title does.
            previous = AddStatisticsTable(report, model, *graph, (FormatFromResource(2308) % g).Str(),
                                          {{Cell(2302, stats.mean), 160},
                                           {Cell(2303, stats.sd), 220},
                                           {Cell(2304, stats.cv), 160},
                                           {Cell(2306, stats.count), 160}});
        } else {
            // The fit uses the display values of both variables, so slope and intercept match the
            // plotted axes without conversion.
            const SSPCRegression fit = ComputeRegression(xv, yv);
            // If no overlay comes back, only the line is left out; the table below still shows the
            // fit.
            if (CRSGraphOverlayData* line = graph->AddLineOverlay(fit.slope, fit.intercept, kXAxisId, kYAxisId)) {
                line->color = kRed;
                line->style = 0;
                line->visible = 1;
            }
            // The table becomes the item the next graph is placed under, which keeps it directly
            // below its own graph.
            previous = AddStatisticsTable(report, model, *graph, CStr(),
                                          {{Cell(2311, fit.slope), 150},
                                           {Cell(2312, fit.intercept), 150},
                                           {Cell(2313, fit.r), 250},
                                           {Cell(2314, fit.count), 150}});
        }
    }
}
