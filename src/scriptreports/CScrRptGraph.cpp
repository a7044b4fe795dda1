/*
 * Draws recorded script variables as curves against time or against another variable. The settings
 * sit in parallel arrays indexed by position: 0 is x, 1 the first curve, 2 and up the further
 * curves. Generate has BuildGraph create axes, columns and curves from the settings alone;
 * FillCurves then finds the columns again through the curves' slots and loads the selected
 * records, so it depends on the order in which BuildGraph added the curves. Stored records are
 * read by version, on top of the defaults.
 */
#include "scriptreports/CScrRptGraph.h"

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

namespace {

// Axis ids are position + 1: x at position 0 has id 1, the first curve's axis id 2, position 2 id
// 3. The curves name their axes by these ids, so both sides must follow the same rule.
constexpr std::uint32_t kXAxis = 1;
// Packed with red in the low byte, as SetFontColour expects: gray is 128 in all three parts, and
// 255 is full red alone.
constexpr std::int32_t kGray = 128 | (128 << 8) | (128 << 16);
constexpr std::int32_t kRed = 255;

template <typename T, std::size_t N>
void WriteArray(std::ostream& os, const std::array<T, N>& a)
{
    for (const T& v : a)
        bin::Write<T>(os, v);
}

// Reads as many values as the record holds, which may differ from N. Surplus values are read and
// dropped so that the next field starts at the right place; elements past the stored count keep
// what they had.
template <typename T, std::size_t N>
void ReadArray(std::istream& is, std::array<T, N>& a, std::size_t stored)
{
    for (std::size_t i = 0; i < stored; ++i) {
        const T v = bin::Read<T>(is);
        if (i < N)
            a[i] = v;
    }
}

// A fixed text colour (red | green << 8 | blue << 16), style flags cleared.
void SetFontColour(CReportFont& font, std::int32_t colour)
{
    font.SetColor(static_cast<ReportColor>(colour));
    font.style = 0;
}

// The data-set column of the model under the lowest id it does not use yet.
CDataSetColumn* NewColumn(CReportModel& model)
{
    return model.GetOrAddColumn(model.GetFreeColumnId());
}

} // namespace

CScrRptGraph::CScrRptGraph(std::int32_t flavour) : CScrRptItem(flavour)
{
    CScrRptGraph::SetDefaults();
}

// Also the starting point of ReadBody, so these values stand for whatever an older record does not
// hold. The relative flag is set after selection is reset, since the reset would overwrite it.
void CScrRptGraph::SetDefaults()
{
    ResetShowIf();
    selection = {};
    symbols = 0;
    lines = 1;
    variable = {kNone, 0, 1, 1, 1, 1, 1};
    linear.fill(1);
    autoscale.fill(1);
    minimum.fill(0.0);
    maximum.fill(1.0);
    enabled = {1, 1, 0, 0, 0, 0, 0};
    xMode = 1;
    selection.relative = 1;
    m_title = CStr(scrrpttext::kGraphTitle);
}

// The 209 covers all parts of fixed size; only the show-if record and the title vary. A field
// added to WriteBody changes this number.
std::uint32_t CScrRptGraph::GetSize() const
{
    return 209 + ShowIfSize() + m_title.GetStreamSize();
}

bool CScrRptGraph::WriteBody(std::ostream& os) const
{
    WriteShowIf(os);
    selection.Write(os, true);
    bin::Write<std::uint16_t>(os, symbols);
    bin::Write<std::uint16_t>(os, lines);
    WriteArray(os, variable);
    WriteArray(os, linear);
    WriteArray(os, autoscale);
    WriteArray(os, minimum);
    WriteArray(os, maximum);
    bin::Write<std::uint16_t>(os, xMode);
    // The relative flag belongs to the selection but is stored apart from it, after the x mode.
    // ReadBody relies on this order.
    bin::Write<std::uint16_t>(os, selection.relative);
    m_title.Write(os);
    WriteArray(os, enabled);
    return static_cast<bool>(os);
}

bool CScrRptGraph::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    // Versions below 5 hold no condition at all, so the show-if reset done here is what they end
    // up with.
    SetDefaults();
    if (v >= 6)
        ReadShowIf(is);
    else if (v == 5)
        ReadSingleCondition(is);
    selection.Read(is, v >= 7);
    symbols = bin::Read<std::uint16_t>(is);
    lines = bin::Read<std::uint16_t>(is);
    // Version 1 stored three positions: x, the first curve and one further curve. The linear and
    // autoscale flags of the remaining positions keep the default of 1.
    const std::size_t stored = v <= 1 ? 3 : kPositions;
    if (v <= 1) {
        // Positions 3 to 6 did not exist.
        for (std::size_t p = 3; p < kPositions; ++p) {
            variable[p] = 1;
            minimum[p] = 0.0;
            maximum[p] = 0.0;
        }
    }
    ReadArray(is, variable, stored);
    ReadArray(is, linear, stored);
    ReadArray(is, autoscale, stored);
    ReadArray(is, minimum, stored);
    ReadArray(is, maximum, stored);
    if (v <= 2) {
        // Versions 1 and 2 hold one switch in place of the x mode and the relative flag: 0 becomes
        // mode 2, x from a variable, and any other value becomes mode 0, the record time.
        const auto old = bin::Read<std::uint16_t>(is);
        xMode = old == 0 ? 2 : 0;
        selection.relative = 0;
    } else {
        xMode = bin::Read<std::uint16_t>(is);
        selection.relative = bin::Read<std::uint16_t>(is);
    }
    if (v <= 3)
        m_title.ReadLegacy(is, kScrLegacyText);
    else
        m_title.Read(is);
    if (v <= 1) {
        // Only the flag of position 2 is stored in version 1; x and the first curve count as on
        // and the later positions as off.
        enabled = {1, 1, 0, 0, 0, 0, 0};
        enabled[2] = bin::Read<std::uint16_t>(is);
    } else {
        ReadArray(is, enabled, kPositions);
    }
    return static_cast<bool>(is);
}

// Gives 1 for lines only, 2 for symbols only and 3 for both. With both switched off the result is
// 3 as well.
std::uint8_t CScrRptGraph::DrawType() const
{
    if (lines && !symbols)
        return 1;
    if (symbols && !lines)
        return 2;
    return 3;
}

// Converts milliseconds to minutes. With time 150000 and t0 30000, mode 1 gives 120000 / 60000 =
// 2.0, while mode 0 ignores t0 and gives 2.5. The subtraction is unsigned, so in mode 1 t0 must
// not be later than time.
double CScrRptGraph::TimeX(std::uint32_t time, std::uint32_t t0) const
{
    const std::uint32_t t = xMode == 1 ? time - t0 : time;
    return static_cast<double>(t) / 60000.0;
}

void CScrRptGraph::BuildGraph(CReportGraphData& graph, CReportModel& model) const
{
    graph.SetTitle(m_title);
    CStr xTitle;
    if (xMode == 0)
        xTitle = ScrTitleWithUnit(CStr(scrrpttext::kRecordTime), CStr(scrrpttext::kMinutesUnit));
    else if (xMode == 1)
        xTitle = ScrTitleWithUnit(CStr(scrrpttext::kTimeFromFirst), CStr(scrrpttext::kMinutesUnit));
    else // the curves plot the recorded values, so the axes name their own units
        xTitle = ScrTitleWithUnit(scrvars::GetName(m_flavour, variable[0]),
                                  scrvars::GetOwnUnitText(m_flavour, variable[0]));
    CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, kXAxis, xTitle);
    std::array<CRSGraphAxisData*, kPositions> axes{};
    axes[0] = x;
    // Axes are made for switched-off positions too. Position 1 goes to the left and all further
    // ones to the right.
    for (std::size_t p = 1; p < kPositions; ++p)
        axes[p] = graph.AddAxis(p == 1 ? CRSGraphAxisData::kLeft : CRSGraphAxisData::kRight,
                                static_cast<std::uint32_t>(p + 1),
                                ScrTitleWithUnit(scrvars::GetName(m_flavour, variable[p]),
                                                 scrvars::GetOwnUnitText(m_flavour, variable[p])));
    for (std::size_t p = 0; p < kPositions; ++p) {
        CRSGraphAxisData* a = axes[p];
        if (!a)
            continue;
        const bool automatic = autoscale[p] != 0;
        a->autoMin = a->autoMax = automatic ? 1 : 0;
        // The stored limits reach the axis only when autoscaling is off; otherwise they stay in
        // the settings unused.
        if (!automatic) {
            a->minimum = minimum[p];
            a->maximum = maximum[p];
        }
        a->linear = linear[p] ? 1 : 0;
        // A position switched off keeps its axis (its title names the
        // stored variable) but the axis is not drawn.
        a->SetEnabled(p < 2 || enabled[p] != 0);
    }
    // Runs before the colours are set below, so that those have the last word.
    ApplyGraphGridDefaults(graph);
    SetFontColour(x->titleFont, 0);
    SetFontColour(x->scaleFont, kGray);
    x->gridColor = kGray;
    // With more than one curve each vertical axis takes its curve's colour.
    std::size_t k = 1;
    for (std::size_t p = 2; p < kPositions; ++p)
        k += enabled[p] ? 1 : 0;
    if (k > 2)
        for (std::size_t p = 1; p < kPositions; ++p)
            if (CRSGraphAxisData* a = axes[p]) {
                // The further curves below take their colour from the same index, p - 1, which is
                // what makes an axis match its curve; change both together.
                const auto colour = static_cast<std::int32_t>(GetDefaultCurveColor(static_cast<unsigned>(p - 1)));
                SetFontColour(a->titleFont, colour);
                SetFontColour(a->scaleFont, colour);
                a->gridColor = colour;
            }
    // Curves: the x column, the first curve's y column, one per further
    // position (each under the lowest free column id).
    CDataSetColumn* xColumn = NewColumn(model);
    CDataSetColumn* firstY = NewColumn(model);
    std::array<CDataSetColumn*, kPositions> columns{};
    // Columns are created for switched-off positions as well, so the number of column ids a graph
    // takes does not depend on its flags.
    for (std::size_t p = 2; p < kPositions; ++p)
        columns[p] = NewColumn(model);
    const std::uint8_t drawType = DrawType();
    if (CRSGraphCurveData* c = graph.AddCurve(scrvars::GetName(m_flavour, variable[1]), xColumn, kXAxis, firstY, 2)) {
        c->Show();
        c->SetSymbol(1);
        c->SetLineColor(kRed);
        c->SetLineStyle(0);
        c->SetMarkerMode(0);
        c->SetDrawType(drawType);
    }
    for (std::size_t p = 2; p < kPositions; ++p) {
        if (!enabled[p])
            continue;
        CRSGraphCurveData* c = graph.AddCurve(scrvars::GetName(m_flavour, variable[p]), xColumn, kXAxis, columns[p],
                                              static_cast<std::uint32_t>(p + 1));
        if (!c)
            continue;
        c->Show();
        // The symbol number equals the position, continuing from the first curve's 1, so a curve
        // keeps its symbol when others are switched off.
        c->SetSymbol(static_cast<std::uint8_t>(p));
        c->SetLineColor(static_cast<std::int32_t>(GetDefaultCurveColor(static_cast<unsigned>(p - 1))));
        c->SetLineStyle(0);
        c->SetMarkerMode(0);
        c->SetDrawType(drawType);
    }
    graph.SetLegendStyle(2);
}

void CScrRptGraph::FillCurves(CReportGraphData& graph, CReportModel&, const ScrVariableList& variables,
                              const CScrTableRecords& records) const
{
    CRSGraphCurveData* first = graph.GetCurveAt(0);
    if (!first)
        return;
    CDataSetColumn* xColumn = first->slots[0].bound;
    CDataSetColumn* yColumn = first->slots[1].bound;
    std::vector<std::pair<CDataSetColumn*, std::size_t>> further;
    std::size_t curve = 1;
    // The graph is filled completely or not at all: one switched-on variable that the table does
    // not hold leaves every curve empty.
    bool complete = xColumn && yColumn;
    for (std::size_t p = 2; p < kPositions; ++p) {
        if (!enabled[p])
            continue;
        // Curve indexes count only the switched-on positions, in the order BuildGraph added them.
        // With only position 4 on, its curve has index 1, not 3.
        CRSGraphCurveData* c = graph.GetCurveAt(curve++);
        CDataSetColumn* column = c ? c->slots[1].bound : nullptr;
        const std::size_t k = FindTableVariable(variable[p], variables);
        complete = complete && k < variables.size();
        further.emplace_back(column, k);
    }
    // Cleared before the test that may return early, so that no old points remain when the
    // variables are not found.
    for (CDataSetColumn* c : {xColumn, yColumn})
        if (c)
            c->Clear();
    for (auto& [column, k] : further)
        if (column)
            column->Clear();
    // FindTableVariable signals a missing variable by an index not below the list's size. For x
    // this matters only in mode 2, as the time modes do not use variable[0].
    const std::size_t kx = FindTableVariable(variable[0], variables);
    const std::size_t ky = FindTableVariable(variable[1], variables);
    if (!complete || ky >= variables.size() || (xMode == 2 && kx >= variables.size()))
        return;
    const SScrRecordSelection::SRange range = selection.Select(records);
    const std::uint32_t n = range.GraphCount();
    // Time zero is the table's first record, even when the selection starts later. Record 0 must
    // exist; the data report ensures this by not generating items for a table without records.
    const std::uint32_t t0 = records.GetTime(0);
    std::vector<double> xs(n), ys(n), vs(n);
    for (std::uint32_t j = 0; j < n; ++j) {
        // The step thins the selection. With start 10 and step 5, point 3 is record 25. The
        // further curves below must use the same formula, because all curves share the x column.
        const std::uint32_t i = range.start + j * range.step;
        xs[j] = xMode == 2 ? static_cast<double>(records.GetValue(i, kx)) : TimeX(records.GetTime(i), t0);
        ys[j] = records.GetValue(i, ky);
    }
    xColumn->SetValues(xs.data(), n);
    yColumn->SetValues(ys.data(), n);
    for (auto& [column, k] : further) {
        if (!column)
            continue;
        for (std::uint32_t j = 0; j < n; ++j)
            vs[j] = records.GetValue(range.start + j * range.step, k);
        column->SetValues(vs.data(), n);
    }
}

CReportDataItemBase* CScrRptGraph::Generate(CReportTypeData& report, CReportModel& model,
                                            CReportDataItemBase* previous, const ScrVariableList& variables,
                                            const CScrTableRecords& records, const std::shared_ptr<CSampleLogBase>&)
{
    CReportGraphData* graph = report.AddGraph();
    graph->SetRect(SReportRect{75, 0, 775, 650});
    PlaceScrItemBelow(graph, previous);
    // The curves must exist before FillCurves runs, since it returns at once when the graph has no
    // first curve.
    BuildGraph(*graph, model);
    FillCurves(*graph, model, variables, records);
    return graph;
}
